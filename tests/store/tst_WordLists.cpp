// Toll gates read from a word table, and shuffled copies of books.
#include "StoreFixture.h"
#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/WordCipher.h"

#include <QtTest>

#include <numeric>

namespace {
// Collects only the spellings, in the order LoadGateWords returned them, so a comparison checks
// order as well as content.
QStringList Spellings(const TWordInfos& words) {
    QStringList s;
    for (const TWordInfo& w : words)
        s << w.Spelling;
    return s;
}
// Builds the spellings a numbered book holds from `from` to `to` inclusive; Range(21, 25) gives
// w21 through w25, five names.
QStringList Range(int from, int to) {
    QStringList s;
    for (int i = from; i <= to; ++i)
        s << QString("w%1").arg(i);
    return s;
}
// Reads a whole table: gate 1 with a gate size of -1 yields every row, which the 25- and 3-word
// size checks below rely on.
TWordInfos AllWords(TDataInterface& db, const QString& table) {
    TWordInfos words;
    LoadGateWords(db, table, 1, -1, words);
    return words;
}
} // namespace

class TestWordLists : public QObject {
    Q_OBJECT
private slots:
    // With ten words a gate, a 25-word book splits into 1–10, 11–20 and a short last gate 21–25;
    // gates past the end give no words, and gate 0 reads the same words as gate 1.
    void tollGatesOfA25WordBook_data() {
        QTest::addColumn<int>("gate");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first") << 1 << Range(1, 10);
        QTest::newRow("second") << 2 << Range(11, 20);
        QTest::newRow("last, shorter") << 3 << Range(21, 25);
        QTest::newRow("beyond the last") << 4 << QStringList();
        QTest::newRow("far beyond") << 100000 << QStringList();
        QTest::newRow("zero reads the first") << 0 << Range(1, 10);
    }
    void tollGatesOfA25WordBook() {
        QFETCH(int, gate);
        QFETCH(QStringList, expected);
        TStoreFixture store;
        QCOMPARE(store.ImportBook("b", TStoreFixture::NumberedLines(25)), 1);
        // The list starts non-empty to show that LoadGateWords clears it before filling; "stale"
        // appears in no expected list.
        TWordInfos words{MakeWord("stale")};
        // The call reports success for every row here, even for gates past the end that yield no
        // words.
        QVERIFY(LoadGateWords(store.Db, "lib1", gate, 10, words));
        QCOMPARE(Spellings(words), expected);
        if (!words.empty()) {
            QCOMPARE(words[0].Pronunciation, QString("p"));
            // Each numbered line pairs spelling w<n> with meaning m<n>, so for gate 2 the first
            // meaning is "m11".
            QCOMPARE(words[0].Meaning, QString(expected[0]).replace('w', 'm'));
            QVERIFY(words[0].Extra1.isEmpty());
        }
    }

    void tablesThatGiveNoWords() {
        TStoreFixture store;
        QVERIFY(CreateWordTable(store.Db, "lib1"));
        TWordInfos words{MakeWord("stale")};
        // A table that exists but has no rows gives false, and the stale entry is still cleared.
        QVERIFY(!LoadGateWords(store.Db, "lib1", 1, 10, words));
        QVERIFY(words.empty());
        QVERIFY(!LoadGateWords(store.Db, "lib2", 1, 10, words));
        // A name that is not a plain table name gives false instead of being run as SQL.
        QVERIFY(!LoadGateWords(store.Db, "lib1; DROP TABLE bookinfo", 1, 10, words));
    }

    void aTableNumberedByAnotherProgramIsReadInIdOrder() {
        TStoreFixture store;
        QVERIFY(CreateWordTable(store.Db, "shipped"));
        // Ids 102, 104, …, 150 leave gaps and start far from 1, yet gate 2 still returns the 11th
        // to 20th rows, so gates count rows in id order rather than by id value.
        for (int i = 1; i <= 25; ++i)
            QVERIFY(store.Db.ExecuteCommand("INSERT INTO shipped (id, spelling) VALUES (?, ?)",
                                            {100 + 2 * i, QString("w%1").arg(i)}));
        TWordInfos words;
        // The table was created as "shipped" but is read here under its upper-case name.
        QVERIFY(LoadGateWords(store.Db, "SHIPPED", 2, 10, words));
        QCOMPARE(Spellings(words), Range(11, 20));
    }

    void encipheredTextsAreDeciphered() {
        // The fixture flag turns on enciphered storage, which LoadGateWords has to undo on read.
        TStoreFixture store(true);
        QVERIFY(CreateWordTable(store.Db, "lib1"));
        // The blank pronunciation is stored unenciphered next to an enciphered spelling and comes
        // back as an empty string.
        QVERIFY(InsertWordInfo(store.Db, MakeWord(EncodeWordText("book"), "   ", ""), "lib1"));
        QVERIFY(InsertWordInfo(store.Db,
                               MakeWord(EncodeWordText("pen"), EncodeWordText("pen"), EncodeWordText("钢笔")),
                               "lib1"));
        TWordInfos words;
        QVERIFY(LoadGateWords(store.Db, "lib1", 1, 10, words));
        QCOMPARE(words.size(), std::size_t(2));
        QCOMPARE(words[0], MakeWord("book", "", ""));
        QCOMPARE(words[1], MakeWord("pen", "pen", "钢笔"));
    }

    void shuffledCopyFollowsAFreshSeed() {
        TStoreFixture store;
        QVERIFY(store.ImportBook("first", {"a[b]c"}) == 1);
        TImportOptions options;
        options.Key = 7;
        TImportReport report;
        QVERIFY(ImportWordLib(store.Db, store.WriteWordFile("b.txt", TStoreFixture::NumberedLines(25)),
                              "数学", 4, options, &report));
        QCOMPARE(report.Key, 7);

        // Resetting RandSeed before the reference shuffle and again before the copy makes both
        // draw the same sequence, so the copy's order can be predicted.
        RandSeed = 0;
        TIntAry order(25);
        std::iota(order.begin(), order.end(), 0);
        ShuffleIntAry(order);
        RandSeed = 0;
        qint64 last = 0, maximum = 0;
        // Progress positions must rise strictly; for 25 words they end at 50, which is also the
        // reported maximum.
        const std::int32_t copy =
            CreateShuffledCopy(store.Db, 7, "数学", nullptr, [&](qint64 position, qint64 max) {
                QVERIFY(position > last);
                last = position;
                maximum = max;
            });
        // The copy's row gets id 8 here, the next number after key 7, and its table is named
        // randomlib7 after that key.
        QCOMPARE(copy, 8);
        QCOMPARE(last, 50);
        QCOMPARE(maximum, 50);

        QStringList expected;
        // order[i] is a zero-based index into w1..w25, hence the +1.
        for (std::int32_t i : order)
            expected << QString("w%1").arg(i + 1);
        QCOMPARE(Spellings(AllWords(store.Db, "randomlib7")), expected);
        // The copy row keeps the book's name and class 4, records 25 words, is marked booktype 2
        // and is not a default book.
        QCOMPARE(
            store
                .Scalar(
                    "SELECT bookname || ',' || wordnumber || ',' || storetablename || ',' || booktype || ',' "
                    "|| bookclass || ',' || isdefault FROM bookinfo WHERE id = 8")
                .toString(),
            QString("数学,25,randomlib7,2,4,0"));
        QCOMPARE(FindBookId(store.Db, "数学", 2), 8);

        // Asked again, the copy is made anew under a new key and replaces the old row.
        QCOMPARE(CreateShuffledCopy(store.Db, 7, "数学"), 9);
        QCOMPARE(store.Scalar("SELECT count(*) FROM bookinfo WHERE booktype = 2").toInt(), 1);
        QCOMPARE(AllWords(store.Db, "randomlib7").size(), std::size_t(25));
    }

    void copiedTextsAreTheStoredTexts_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one word") << QStringList{"only[ˈəʊnli]adj. 唯一的"};
        QTest::newRow("apostrophes") << QStringList{"don't[dount]'不要'", "o'clock[]点钟"};
        QTest::newRow("200-character spelling") << QStringList{QString(200, 'x') + "[]长"};
    }
    void copiedTextsAreTheStoredTexts() {
        QFETCH(QStringList, lines);
        TStoreFixture store;
        QCOMPARE(store.ImportBook("b", lines), 1);
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "b"), 2);
        TWordInfos book = AllWords(store.Db, "lib1"), copy = AllWords(store.Db, "randomlib1");
        // Both lists are sorted by spelling because the copy's rows are in shuffled order; after
        // that every field must match.
        std::sort(book.begin(), book.end(), [](auto& a, auto& b) { return a.Spelling < b.Spelling; });
        std::sort(copy.begin(), copy.end(), [](auto& a, auto& b) { return a.Spelling < b.Spelling; });
        QCOMPARE(copy, book);
    }

    void aBookWithoutRowsGivesAnEmptyCopy() {
        TStoreFixture store;
        QVERIFY(CreateWordTable(store.Db, "lib1"));
        // The word table exists but holds no rows.
        QVERIFY(AddBookInfo(store.Db, "empty", 5, "lib1", 1, 0, 2, 1));
        // Copying an empty book still succeeds, creating an empty randomlib1 table and a copy row
        // that records zero words.
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "empty"), 2);
        QCOMPARE(GetBookWordCount(store.Db, 2), 0);
        QVERIFY(TableExists(store.Db, "randomlib1"));
    }

    void aFailedCopyLeavesNothingBehind() {
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "lost", 5, "lib1", 1, 0, 2, 1)); // its table is missing
        QString error;
        // Failure returns -1, fills the error text, and leaves neither a randomlib1 table nor a
        // copy row.
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "lost", &error), -1);
        QVERIFY(!error.isEmpty());
        QVERIFY(!TableExists(store.Db, "randomlib1"));
        QVERIFY(!ShuffledCopyExists(store.Db, "lost"));
        // Once the table is back, the copy can be made.
        QVERIFY(CreateWordTable(store.Db, "lib1"));
        QVERIFY(InsertWordInfo(store.Db, MakeWord("a", "", "b"), "lib1"));
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "lost"), 2);

        QCOMPARE(CreateShuffledCopy(store.Db, 99, "no such book", &error), -1);
        // An unknown key gives an error text that names the key.
        QVERIFY2(error.contains("99"), qPrintable(error));
        QVERIFY(AddBookInfo(store.Db, "odd", 5, "lib1; DROP TABLE bookinfo", 3, 0, 2, 1));
        QCOMPARE(CreateShuffledCopy(store.Db, 3, "odd", &error), -1);
        QVERIFY(!error.isEmpty());
        // The odd table name is refused and the bookinfo table is still there.
        QVERIFY(TableExists(store.Db, "bookinfo"));
    }

    void aCopyTableLeftWithoutItsRowIsReplaced() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("b", TStoreFixture::NumberedLines(3)), 1);
        // A leftover randomlib1 with one junk row but no bookinfo row is replaced, so it ends with
        // the book's 3 words, not 4.
        QVERIFY(CreateShuffledTable(store.Db, "randomlib1"));
        QVERIFY(InsertWordInfo(store.Db, MakeWord("junk", "", ""), "randomlib1"));
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "b"), 2);
        QCOMPARE(AllWords(store.Db, "randomlib1").size(), std::size_t(3));
    }
};

// Runs the test slots without a GUI application object.
QTEST_GUILESS_MAIN(TestWordLists)
#include "tst_WordLists.moc"
