#include "store/WordCipher.h"

#include "common/TextCodec.h"

namespace {

const char* const CipherKey = "#KITE@MORpaoD%";

// The rearrangement shared by both directions: swap halves, swap neighbours, swap halves again. The
// first half is the shorter one when the length is odd; applied twice it gives back the input.
QString Rearrange(const QString& text) {
    const qsizetype h = text.size() / 2;
    QString s = text.mid(h) + text.left(h);
    for (qsizetype k = 0; k < h; ++k)
        std::swap(s[2 * k], s[2 * k + 1]);
    return s.mid(h) + s.left(h);
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

} // namespace

QString GetCipherKey() {
    return QString::fromLatin1(CipherKey);
}

QString StrToHexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool HexTextToStr(const QString& hex, QByteArray& bytes) {
    bytes.clear();
    bytes.reserve(hex.size() / 2 + 1);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        int value = HexDigit(hex[i]);
        if (value < 0) return false;
        if (i + 1 < hex.size()) {
            const int low = HexDigit(hex[i + 1]);
            if (low < 0) return false;
            value = value * 16 + low;
        }
        bytes.append(static_cast<char>(value));
    }
    return true;
}

QString EncodeWordText(const QString& text) {
    if (text.isEmpty()) return QString();
    return Rearrange(StrToHexText(ToGbk(text)) + StrToHexText(QByteArray(CipherKey)));
}

QString DecodeWordText(const QString& text) {
    if (text.isEmpty()) return QString();
    QString s = Rearrange(text);
    // The key's digits are dropped without being compared.
    const qsizetype keyDigits = 2 * qsizetype(qstrlen(CipherKey));
    if (s.size() >= keyDigits) s.chop(keyDigits);
    QByteArray bytes;
    if (!HexTextToStr(s, bytes)) return QString();
    return FromGbk(bytes);
}
