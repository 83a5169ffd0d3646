// The import's reading of a word file: bytes to lines (encoding, byte-order marks, line ends, refusal of
// binary files) and each line taken apart into spelling, pronunciation and meaning.

#include "FuzzSupport.h"

#include "store/formats/LineFormat.h"
#include "store/formats/WordFileText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringList lines;
    QString error;
    if (!ReadWordFile(WriteScratchFile(data, size), lines, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(lines.isEmpty());
        return 0;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Line ends never stay in a line, and a byte-order mark is never part of a word.
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
        if (i == 0) FUZZ_CHECK(!line.startsWith(QChar(0xFEFF)));

        TWordInfo word;
        word.Extra1 = QStringLiteral("left over");
        const bool taken = SplitWordLine(line, word);
        // The spelling ends before the first "[", the meaning is the end of the line.
        FUZZ_CHECK(!word.Spelling.contains(QLatin1Char('[')));
        FUZZ_CHECK(line.startsWith(word.Spelling));
        FUZZ_CHECK(line.endsWith(word.Meaning));
        FUZZ_CHECK(word.Extra1.isEmpty());
        if (taken) FUZZ_CHECK(!word.Spelling.isEmpty());
        if (!line.contains(QLatin1Char('['))) FUZZ_CHECK(!taken);

        // The same line seen through a view gives the same word.
        TWordInfo viewed;
        FUZZ_CHECK(SplitWordLine(QStringView(line), viewed) == taken);
        FUZZ_CHECK(viewed.Spelling == word.Spelling && viewed.Pronunciation == word.Pronunciation &&
                   viewed.Meaning == word.Meaning);
    }
    return 0;
}
