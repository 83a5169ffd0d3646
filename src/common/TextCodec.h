#pragma once

#include <QByteArray>
#include <QString>

// Texts are QString inside the program; GBK bytes appear only where bytes leave or enter it
// (configuration file, recent-games file, imported word files, the word text cipher).
// GB18030 is byte-identical to GBK for every GBK character and loses nothing for the rest.

QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
