#pragma once

#include <QString>

// A small INI reader and writer with the reading rules of the Windows private-profile functions:
// section and key names compared without regard to case and trimmed, values trimmed and stripped of one
// pair of enclosing quotes, the first of duplicate keys wins, lines without "=" ignored.
// The file is GBK text (GB18030 codec) with CR LF line ends; a UTF-8 file with a byte-order mark is read too.
// Every call reads or writes the file itself; nothing is cached.
namespace IniFile {

// The value of key in section, or def when the file, the section or the key is missing.
QString ReadString(const QString& path, const QString& section, const QString& key, const QString& def);

// Writes key=value into section, keeping every other line of the file and their order. The section is
// appended when missing, the key after the last key of its section. The file is replaced atomically
// (temporary file in the same folder, then rename), so a failed or interrupted write leaves the old file.
// Returns false when the file cannot be written.
bool WriteString(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace IniFile
