#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file's contents in one step: the bytes go to a temporary file in the same folder, which
// is then renamed over the old file. A write that fails, or a program that dies in the middle, leaves
// the old file as it was. Returns false when the file cannot be written.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);
