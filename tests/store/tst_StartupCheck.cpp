// The game read from the configuration, checked against a real database before the window plays it.
#include "StoreFixture.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/StartupCheck.h"

#include <QtTest>

class TestStartupCheck : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the configured table, word count and gate; then the book, count and gate
    // expected after the check; then a fragment of each expected problem line, in order. Rows with
    // their own table break the first book's table, so the game falls back to 乙 with its 12 words
    // at gate 1.
    void theGameIsCorrectedAndEachFaultNamed_data() {
        QTest::addColumn<QString>("table"); // "" for the first book's own table
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("gate");
        QTest::addColumn<QString>("playedBook");
        QTest::addColumn<int>("playedWords");
        QTest::addColumn<int>("playedGate");
        QTest::addColumn<QStringList>("named"); // a piece of each line of the answer
        QTest::newRow("nothing wrong") << "" << 25 << 3 << "甲" << 25 << 3 << QStringList{};
        // With 25 words, gate 3 is kept and gate 4 is refused; a refused gate, like 0, becomes 1.
        QTest::newRow("toll gate 0") << "" << 25 << 0 << "甲" << 25 << 1 << QStringList{"TollGateIndex=0"};
        QTest::newRow("toll gate past the end")
            << "" << 25 << 4 << "甲" << 25 << 1 << QStringList{"TollGateIndex=4"};
        // A bad word count is replaced by the book's own 25, while the valid gate 2 is kept.
        QTest::newRow("no word count") << "" << -10 << 2 << "甲" << 25 << 2 << QStringList{"WordCount=-10"};
        // lib99 does not exist, bookinfo is the catalogue itself, empty has no rows, and a blank
        // name names no table; each is reported in its own words.
        QTest::newRow("missing table") << "lib99" << 25 << 2 << "乙" << 12 << 1 << QStringList{"lib99"};
        QTest::newRow("catalogue table")
            << "bookinfo" << 25 << 2 << "乙" << 12 << 1 << QStringList{"bookinfo"};
        QTest::newRow("empty table") << "empty" << 25 << 2 << "乙" << 12 << 1 << QStringList{"没有单词"};
        // Two spaces are not an empty QString, so this row uses them as the table name rather than
        // the first book's table.
        QTest::newRow("no table") << "  " << 25 << 2 << "乙" << 12 << 1 << QStringList{"没有指定"};
    }
    void theGameIsCorrectedAndEachFaultNamed() {
        QFETCH(QString, table);
        QFETCH(int, words);
        QFETCH(int, gate);
        QFETCH(QString, playedBook);
        QFETCH(int, playedWords);
        QFETCH(int, playedGate);
        QFETCH(QStringList, named);
        TStoreFixture store;
        // 甲 is imported first and 乙 second, so 乙 is the book still listed once 甲 is unlisted.
        const std::int32_t first = store.ImportBook("甲", TStoreFixture::NumberedLines(25));
        const std::int32_t second = store.ImportBook("乙", TStoreFixture::NumberedLines(12));
        QVERIFY(first > 0 && second > 0);
        // When the configured table is at fault, the first book is removed from the list: the fallback is
        // the first book still listed.
        QVERIFY(store.Db.ExecuteCommand(
            "CREATE TABLE empty (id INTEGER PRIMARY KEY, spelling, pronunciation, meaning)"));
        TGameSetup setup;
        setup.StoreTableName = table.isEmpty() ? GetBookStoreTable(store.Db, first) : table;
        setup.BookName = "甲";
        setup.WordCount = words;
        setup.TollGateIndex = gate;
        // Only rows whose table is at fault unlist 甲; in the other rows it stays listed and stays
        // the game's book.
        if (!table.isEmpty()) SetBookDefault(store.Db, first, 0);
        // CheckStartupGame corrects setup in place and returns one message per fault found.
        const QStringList problems = CheckStartupGame(store.Db, setup);
        QCOMPARE(problems.size(), named.size());
        for (int i = 0; i < named.size(); ++i)
            QVERIFY2(problems[i].contains(named[i]), qPrintable(problems[i]));
        QCOMPARE(setup.BookName, playedBook);
        QCOMPARE(setup.WordCount, playedWords);
        QCOMPARE(setup.TollGateIndex, playedGate);
        // Whatever table the setup ends on must pass BookTableProblem, so no correction leaves a
        // broken table in place.
        QVERIFY(BookTableProblem(store.Db, setup.StoreTableName).isEmpty());
    }

    // An empty store has no book to fall back on. The check then reports nothing and keeps lib109,
    // leaving the missing table to the game.
    void nothingToFallBackOnLeavesTheGameToSayIt() {
        TStoreFixture store;
        TGameSetup setup;
        setup.StoreTableName = "lib109";
        setup.BookName = "《最新TOEFL词汇》";
        setup.WordCount = 3480;
        setup.TollGateIndex = 1;
        QVERIFY(CheckStartupGame(store.Db, setup).isEmpty());
        QCOMPARE(setup.StoreTableName, QString("lib109"));
    }

    // Words are stored plain while the encrypt setting is 1. The check reports encrypt=1 as the
    // one problem and turns IsEncrypt off, but the stored setting stays 1, and the words then read
    // back as written (w1 first).
    void plainWordsUnderEncryptAreReadPlain() {
        TStoreFixture store; // plain words
        const std::int32_t key = store.ImportBook("甲", TStoreFixture::NumberedLines(10));
        WriteSysInteger("encrypt", 1);
        QVERIFY(IsEncrypt());
        TGameSetup setup;
        setup.StoreTableName = GetBookStoreTable(store.Db, key);
        setup.WordCount = 10;
        setup.TollGateIndex = 1;
        const QStringList problems = CheckStartupGame(store.Db, setup);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0].contains("encrypt=1"));
        QVERIFY(!IsEncrypt());
        QCOMPARE(ReadSysInteger("encrypt"), 1);
        TWordInfos words;
        QVERIFY(LoadGateWords(store.Db, setup.StoreTableName, 1, 10, words));
        QCOMPARE(words[0].Spelling, QString("w1"));
    }

    // The fixture built with true stores enciphered words, which match encrypt, so nothing is
    // reported and encryption stays on.
    void encipheredWordsUnderEncryptAreLeftAlone() {
        TStoreFixture store(true);
        const std::int32_t key = store.ImportBook("甲", TStoreFixture::NumberedLines(10));
        TGameSetup setup;
        setup.StoreTableName = GetBookStoreTable(store.Db, key);
        setup.WordCount = 10;
        setup.TollGateIndex = 1;
        QVERIFY(CheckStartupGame(store.Db, setup).isEmpty());
        QVERIFY(IsEncrypt());
    }
};

QTEST_MAIN(TestStartupCheck)
#include "tst_StartupCheck.moc"
