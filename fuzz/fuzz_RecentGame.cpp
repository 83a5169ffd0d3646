// The recent-games reader on any UseRecord.txt: every line is parsed or refused, and a parsed line
// written back parses to the same game.

#include "FuzzSupport.h"

#include "app/RecentGames.h"
#include "common/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = FromGbk(Bytes(data, size)).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        TGameSetup para;
        para.BookName = QStringLiteral("unchanged");
        if (!ParseRecentGame(line, para)) {
            FUZZ_CHECK(para.BookName == QStringLiteral("unchanged"));
            continue;
        }
        FUZZ_CHECK(para.TollGateCount == CeilDiv(para.WordCount, WordsPerTollGate));
        TGameSetup again;
        FUZZ_CHECK(ParseRecentGame(RecentGameLine(para), again));
        FUZZ_CHECK(again.StoreTableName == para.StoreTableName && again.BookName == para.BookName &&
                   again.WordCount == para.WordCount && again.BookType == para.BookType &&
                   again.TollGateIndex == para.TollGateIndex && again.Difficulty == para.Difficulty &&
                   again.TollGateCount == para.TollGateCount);
    }
    return 0;
}
