// The recent-games file: order, no duplicates, at most 30 lines, malformed lines, captions.
#include "TempAppFolder.h"
#include "app/RecentGames.h"
#include "common/TextCodec.h"

#include <QFile>
#include <QtTest>

namespace {
// Builds a game setup for these tests where only the gate, level, table name and book type vary;
// the word count 3480 and the book name are fixed, and the level goes through DifficultyFromInt
// like a parsed one would.
TGameSetup Game(int gate, int level = 1, const QString& table = "lib109", int type = 0) {
    TGameSetup p;
    p.StoreTableName = table;
    p.WordCount = 3480;
    p.BookName = QStringLiteral("《最新TOEFL词汇》");
    p.BookType = type;
    p.TollGateIndex = gate;
    p.Difficulty = DifficultyFromInt(level);
    return p;
}
// Gives an empty array when the file cannot be opened, so a comparison against expected bytes
// fails instead of the test stopping.
QByteArray ReadRaw(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Lets a test plant exact bytes in the file, bypassing AddRecentGame, so reading is checked on
// content the writer would never produce.
void WriteRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestRecentGames : public QObject {
    Q_OBJECT
private slots:
    void lineAndFileFormat() {
        TTempAppFolder app;
        QCOMPARE(RecentGamesFile(), app.File("UseRecord.txt"));
        // Fields are joined by "#@#" in the order table, word count, book name, book type, gate,
        // level; Game(3, 2) therefore ends in "#@#0#@#3#@#2".
        QCOMPARE(RecentGameLine(Game(3, 2)), QString("lib109#@#3480#@#《最新TOEFL词汇》#@#0#@#3#@#2"));
        AddRecentGame(Game(3, 2));
        AddRecentGame(Game(4, 2));
        // The file is GBK-encoded, every line ends in CRLF, and a new game is appended after the
        // ones already there.
        QCOMPARE(ReadRaw(RecentGamesFile()), ToGbk("lib109#@#3480#@#《最新TOEFL词汇》#@#0#@#3#@#2\r\nlib109#@"
                                                   "#3480#@#《最新TOEFL词汇》#@#0#@#4#@#2\r\n"));
    }

    void equalLinesStayWhereTheyAre() {
        TTempAppFolder app;
        AddRecentGame(Game(3, 2));
        AddRecentGame(Game(4, 2));
        AddRecentGame(Game(3, 2, "LIB109")); // equal ignoring case: not added, not moved
        AddRecentGame(Game(3, 1));           // another difficulty: a new line
        const QList<TRecentGame> games = ReadRecentGames();
        // Three lines remain, (3,2), (4,2), (3,1): the case-only duplicate neither added a line
        // nor moved (3,2) behind (4,2).
        QCOMPARE(games.size(), 3);
        QCOMPARE(games[0].Line, RecentGameLine(Game(3, 2)));
        QCOMPARE(games[2].Line, RecentGameLine(Game(3, 1)));
    }

    void atMostThirtyOldestDropped() {
        TTempAppFolder app;
        // Thirty-one distinct gates against a limit of thirty: gate 1, the oldest at the front, is
        // the one dropped, so the list runs from gate 2 to gate 31.
        for (int gate = 1; gate <= 31; ++gate)
            AddRecentGame(Game(gate));
        const QList<TRecentGame> games = ReadRecentGames();
        QCOMPARE(games.size(), 30);
        QCOMPARE(games.first().Line, RecentGameLine(Game(2)));
        QCOMPARE(games.last().Line, RecentGameLine(Game(31)));
    }

    void theMenuListsTheMostRecentFirst() {
        TTempAppFolder app;
        for (int gate : {1, 2, 3})
            AddRecentGame(Game(gate));
        AddRecentGame(Game(1)); // already listed: stays where it is
        QStringList lines;
        for (const TRecentGame& g : RecentGamesNewestFirst())
            lines << g.Line;
        // The file holds 1, 2, 3 and the menu reverses it to 3, 2, 1; re-adding gate 1 did not
        // make it the newest.
        QCOMPARE(lines,
                 (QStringList{RecentGameLine(Game(3)), RecentGameLine(Game(2)), RecentGameLine(Game(1))}));
        // The file keeps the oldest first.
        QCOMPARE(ReadRecentGames().first().Line, RecentGameLine(Game(1)));
    }

    void captions_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("caption");
        // The caption is book name, an order word from the book type, the gate and a difficulty
        // word from the level: type 0 gives 顺序 and level 2 gives 较难.
        QTest::newRow("ordered") << "lib109#@#3480#@#《最新TOEFL词汇》#@#0#@#3#@#2"
                                 << "《最新TOEFL词汇》-顺序 第3关 较难";
        QTest::newRow("shuffled") << "randomlib109#@#3480#@#《最新TOEFL词汇》#@#2#@#1#@#3"
                                  << "《最新TOEFL词汇》-打乱 第1关 困难";
        QTest::newRow("type 1 is the book's own order, as the title row says")
            << "lib109#@#3480#@#B#@#1#@#7#@#1"
            << "B-顺序 第7关 容易";
        // A level with no difficulty word still yields the caption, ending in the space before the
        // missing word.
        QTest::newRow("unknown level") << "lib109#@#3480#@#B#@#0#@#7#@#9"
                                       << "B-顺序 第7关 ";
    }
    void captions() {
        QFETCH(QString, line);
        QFETCH(QString, caption);
        TTempAppFolder app;
        // The line is written raw, so the caption checked is the one built while reading.
        WriteRaw(RecentGamesFile(), ToGbk(line + "\r\n"));
        const QList<TRecentGame> games = ReadRecentGames();
        QCOMPARE(games.size(), 1);
        QCOMPARE(games[0].Caption, caption);
    }

    void malformedLinesAreSkippedAndGoodOnesKept() {
        TTempAppFolder app;
        const QString a = RecentGameLine(Game(1)), b = RecentGameLine(Game(2)), c = RecentGameLine(Game(3));
        // An empty line, a short line and a five-field line among good ones; LF-only line ends too.
        WriteRaw(RecentGamesFile(),
                 ToGbk(a + "\r\n" + b + "\r\n\r\nlib1#@#5\r\nlib1#@#10#@#x#@#0#@#1\n" + c + "\r\n"));
        // Of the six lines, the empty one, the two-field one and the five-field one are dropped;
        // the LF-only ending still separates the five-field line from c.
        QList<TRecentGame> games = ReadRecentGames();
        QCOMPARE(games.size(), 3);
        QCOMPARE(games[2].Line, c);
        QVERIFY(QFile::exists(RecentGamesFile())); // nothing is lost by reading

        // Reading left the file as it was; only this write rewrites it, keeping the three good
        // lines and appending the new one.
        AddRecentGame(Game(4)); // the next write leaves the malformed lines out
        QCOMPARE(ReadRaw(RecentGamesFile()),
                 ToGbk(a + "\r\n" + b + "\r\n" + c + "\r\n" + RecentGameLine(Game(4)) + "\r\n"));
    }

    void parsingRefusesBadNumbersBeforeCopyingAnything() {
        // Preset values that differ from every line parsed below show whether a refused parse
        // copied any field.
        TGameSetup para = Game(9, 3, "lib200", 2);
        // Refused in turn: a word count that is no number, an empty level, and only five fields.
        QVERIFY(!ParseRecentGame("lib1#@#x#@#B#@#0#@#1#@#1", para));
        QVERIFY(!ParseRecentGame("lib1#@#10#@#B#@#0#@#1#@#", para));
        QVERIFY(!ParseRecentGame("lib1#@#10#@#B#@#0#@#1", para));
        QCOMPARE(para.StoreTableName, QString("lib200"));
        QCOMPARE(para.TollGateIndex, 9);

        QVERIFY(ParseRecentGame("lib110#@#25#@#考研#@#2#@#3#@#2", para));
        QCOMPARE(para.StoreTableName, QString("lib110"));
        QCOMPARE(para.WordCount, 25);
        QCOMPARE(para.BookName, QString("考研"));
        QCOMPARE(para.BookType, 2);
        QCOMPARE(para.TollGateIndex, 3);
        QCOMPARE(para.Difficulty, TDifficulty::Harder);
        // The toll gate count is not in the line but follows from the word count: 25 words give 3
        // toll gates.
        QCOMPARE(para.TollGateCount, 3);
    }

    void theDifficultyOfALine_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<QString>("written"); // the line written for the parsed game
        QTest::newRow("1") << "1" << int(TDifficulty::Easy) << "1";
        QTest::newRow("2") << "2" << int(TDifficulty::Harder) << "2";
        QTest::newRow("3") << "3" << int(TDifficulty::Hard) << "3";
        // Levels outside 1 to 3 play easy, and the line written back carries 1, so the stored
        // level changes on the next write.
        QTest::newRow("0 plays easy") << "0" << int(TDifficulty::Easy) << "1";
        QTest::newRow("9 plays easy") << "9" << int(TDifficulty::Easy) << "1";
        QTest::newRow("-2 plays easy") << "-2" << int(TDifficulty::Easy) << "1";
    }
    void theDifficultyOfALine() {
        QFETCH(QString, level);
        QFETCH(int, difficulty);
        QFETCH(QString, written);
        TGameSetup para = Game(9, 3);
        QVERIFY(ParseRecentGame("lib110#@#25#@#考研#@#1#@#3#@#" + level, para));
        QCOMPARE(DifficultyToInt(para.Difficulty), difficulty);
        QCOMPARE(para.BookType, 1); // the book type stays as stored
        QCOMPARE(RecentGameLine(para), "lib110#@#25#@#考研#@#1#@#3#@#" + written);
    }

    void unwritableFileIsSilent() {
        TTempAppFolder app;
        // A folder at the file's path makes both writing and reading fail; AddRecentGame gives up
        // without a message, and reading returns an empty list.
        QDir().mkpath(RecentGamesFile()); // a folder where the file should be
        AddRecentGame(Game(1));           // no exception, no message
        QVERIFY(ReadRecentGames().isEmpty());
    }
};

QTEST_MAIN(TestRecentGames)
#include "tst_RecentGames.moc"
