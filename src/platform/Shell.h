#pragma once

#include <QString>
#include <QUrl>

// Hands addresses and files to the desktop ("open" as the desktop understands it: the browser for web
// addresses and HTML files). Nothing here reports a failure: whether the desktop could open the address
// is its business, and an empty address opens nothing.

// Opens a web address (or any URL) as given; percent-encoding is the caller's work.
void OpenAddress(const QString& address);
void OpenAddress(const QUrl& address);
// Opens a local file, optionally at a fragment ("home" opens file.html#home). A missing file opens
// nothing; returns whether the file was handed to the desktop.
bool OpenFile(const QString& path, const QString& fragment = QString());
// The file URL OpenFile hands over.
QUrl FileAddress(const QString& path, const QString& fragment = QString());
