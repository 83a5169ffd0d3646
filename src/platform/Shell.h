#pragma once

#include <QString>
#include <QUrl>

// Hands addresses and files to the desktop ("open" as the desktop understands it: the browser for web
// addresses and HTML files). When the desktop cannot open an address (no web browser installed), the
// player is told so in a message that holds the address to copy; an empty address opens nothing.

// Opens a web address (or any URL) as given; percent-encoding is the caller's work. True when the
// desktop took the address.
bool OpenAddress(const QString& address);
bool OpenAddress(const QUrl& address);
// Opens a local file, optionally at a fragment ("home" opens file.html#home). A missing file opens
// nothing; returns whether the file was handed to the desktop.
bool OpenFile(const QString& path, const QString& fragment = QString());
// The file URL OpenFile hands over.
QUrl FileAddress(const QString& path, const QString& fragment = QString());
// The message shown when the desktop could not open an address.
QString AddressNotOpenedMessage(const QString& address);
