#pragma once

#include <QString>

// A small INI reader and writer with the reading rules of the Windows private-profile functions:
// section and key names compared without regard to case and trimmed, values trimmed and stripped of one
// pair of enclosing quotes, the first of duplicate keys wins, lines without "=" ignored.
//
// The encoding is decided once per file: UTF-8 when the file starts with a byte-order mark or is valid
// UTF-8 with characters beyond ASCII, GBK (GB18030 codec) otherwise; a new file is GBK with CR LF line
// ends. A write keeps the file's encoding and line ends, and every line it does not change byte for byte.
//
// A file is parsed once per change: the parsed file is kept per path with its size and modification
// times, and parsed again only when these differ on disk (or after the program's own write).
namespace IniFile {

// The value of key in section, or def when the file, the section or the key is missing.
QString ReadString(const QString& path, const QString& section, const QString& key, const QString& def);

// Writes key=value into section, keeping every other line of the file and their order. The section is
// appended when missing, the key after the last key of its section; a key that holds the value already
// is left as it is and the file is not written. The file is replaced atomically (temporary file in the
// same folder, then rename), so a failed or interrupted write leaves the old file.
// Returns false when the file cannot be written.
bool WriteString(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace IniFile
