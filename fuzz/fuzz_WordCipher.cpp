// The word cipher: any stored text deciphers without fault, every text GBK can hold comes back from its
// enciphered form, and hexadecimal text comes back to its bytes.

#include "FuzzSupport.h"

#include "common/TextCodec.h"
#include "store/WordCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = Bytes(data, size);

    // A stored text as a hand-edited or foreign database may hold it.
    (void)DecodeWordText(QString::fromLatin1(bytes));
    (void)DecodeWordText(QString::fromUtf8(bytes));

    QByteArray back;
    const QString hex = StrToHexText(bytes);
    FUZZ_CHECK(hex.size() == 2 * bytes.size());
    FUZZ_CHECK(HexTextToStr(hex, back) && back == bytes);
    FUZZ_CHECK(HexTextToStr(hex.toLower(), back) && back == bytes);

    const QString text = FromGbk(bytes);
    if (FromGbk(ToGbk(text)) == text) {
        const QString enciphered = EncodeWordText(text);
        FUZZ_CHECK(enciphered.size() ==
                   (text.isEmpty() ? 0 : 2 * (ToGbk(text).size() + GetCipherKey().size())));
        FUZZ_CHECK(DecodeWordText(enciphered) == text);
    }
    return 0;
}
