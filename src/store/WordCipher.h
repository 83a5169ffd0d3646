#pragma once

#include <QByteArray>
#include <QString>

// The optional cipher of word texts. A text is enciphered byte by byte over its GBK form, so enciphered
// tables stay readable by older copies of the same data. Book names, table names and the leaderboard are
// never enciphered.

// The fixed key, 14 single-byte characters.
QString GetCipherKey();
// Each byte as two upper-case hexadecimal digits.
QString StrToHexText(const QByteArray& bytes);
// Pairs of hexadecimal digits (either case) back to bytes; false on any other character.
bool HexTextToStr(const QString& hex, QByteArray& bytes);
// The enciphered form: 2 x (GBK bytes + 14) upper-case hexadecimal digits; empty for an empty text.
QString EncodeWordText(const QString& text);
// The plain text; empty for an empty text and for a text that is not hexadecimal.
QString DecodeWordText(const QString& text);
