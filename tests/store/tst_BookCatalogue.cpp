// The catalogue: lookups, names that hold statement characters, removal, classes, the listed books and
// the leaderboard.
#include "StoreFixture.h"
#include "common/AppError.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"

#include <QDate>
#include <QtTest>

class TestBookCatalogue : public QObject {
    Q_OBJECT
private slots:
    void lookupsByKeyAndByName() {
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "新概念", 25, "lib7", 7, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "新概念", 25, "randomlib7", 8, 2, 3, 0));
        QCOMPARE(GetBookWordCount(store.Db, 7), 25);
        QCOMPARE(GetBookStoreTable(store.Db, 8), QString("randomlib7"));
        QCOMPARE(GetBookName(store.Db, 7), QString("新概念"));
        QCOMPARE(GetBookClass(store.Db, 7), 3);
        QCOMPARE(FindBookId(store.Db, "新概念", 0), 7);
        QCOMPARE(FindBookId(store.Db, "新概念", 2), 8);
        QVERIFY(ShuffledCopyExists(store.Db, "新概念"));
        // Keys and names that are not there.
        QCOMPARE(GetBookWordCount(store.Db, 99), -1);
        QCOMPARE(GetBookStoreTable(store.Db, 99), QString());
        QCOMPARE(GetBookName(store.Db, 99), QString());
        QCOMPARE(GetBookClass(store.Db, 99), -1);
        QCOMPARE(FindBookId(store.Db, "新概念英语", 0), -1);
        QVERIFY(!BookNameExists(store.Db, "新概念 "));
        QVERIFY(!ShuffledCopyExists(store.Db, "other"));
    }

    void namesWithStatementCharactersAreStoredAndFoundExactly_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << "Tom's book";
        QTest::newRow("double quote") << "the \"best\" words";
        QTest::newRow("semicolon and comment") << "a; b -- c";
        QTest::newRow("statement") << "x'); DROP TABLE bookinfo; --";
        QTest::newRow("spaces") << "  Tom ";
    }
    void namesWithStatementCharactersAreStoredAndFoundExactly() {
        QFETCH(QString, name);
        TStoreFixture store;
        const std::int32_t key = store.ImportBook(name, {"book[buk]书"});
        QCOMPARE(key, 1);
        QVERIFY(BookNameExists(store.Db, name));
        QCOMPARE(FindBookId(store.Db, name, 0), key);
        QCOMPARE(GetBookName(store.Db, key), name);
        QCOMPARE(CreateShuffledCopy(store.Db, key, name), 2);
        QCOMPARE(FindBookId(store.Db, name, 2), 2);
        QVERIFY(AddGameRecord(store.Db, name, 300));
        QCOMPARE(LoadGameRecords(store.Db, 20).at(0).Name, name);
        QVERIFY(TableExists(store.Db, "bookinfo"));
        QVERIFY(TableExists(store.Db, "gamerecord"));
    }

    void listedBooksOfAClass_data() {
        QTest::addColumn<int>("bookClass");
        QTest::addColumn<QStringList>("books"); // "key name words"
        QTest::newRow("by key, books without words too")
            << 3 << QStringList{"5 five 30", "6 none 0", "12 twelve 30"};
        QTest::newRow("removed books and copies left out") << 7 << QStringList{};
        QTest::newRow("the new words") << 8 << QStringList{"4 new words 30"};
        QTest::newRow("no such class") << 9 << QStringList{};
    }
    void listedBooksOfAClass() {
        QFETCH(int, bookClass);
        QFETCH(QStringList, books);
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "twelve", 30, "lib12", 12, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "five", 30, "lib5", 5, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "none", 0, "lib6", 6, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "new words", 30, "lib4", 4, 0, 8, 1));
        QVERIFY(AddBookInfo(store.Db, "removed", 30, "lib7", 7, 0, 7, 0));
        QVERIFY(AddBookInfo(store.Db, "five", 30, "randomlib5", 13, 2, 7, 0));
        QStringList found;
        for (const TBookInfo& b : ReadListedBooks(store.Db, bookClass)) {
            QCOMPARE(b.BookClass, bookClass);
            QCOMPARE(b.IsDefault, 1);
            found << QString("%1 %2 %3").arg(b.Id).arg(b.BookName).arg(b.WordNumber);
        }
        QCOMPARE(found, books);
    }

    void replacingTheCopyRowKeepsOneRowWithTheBooksClass() {
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "B", 10, "lib1", 1, 0, 5, 1));
        QVERIFY(AddBookInfo(store.Db, "B", 10, "randomlib1", 2, 2, 3, 0));
        QVERIFY(ReplaceShuffledBookInfo(store.Db, 3, 9, "B", "randomlib1", 2, 1));
        QCOMPARE(store.Scalar("SELECT count(*) FROM bookinfo WHERE booktype = 2").toInt(), 1);
        QCOMPARE(
            store
                .Scalar(
                    "SELECT bookclass || ',' || isdefault || ',' || wordnumber FROM bookinfo WHERE id = 3")
                .toString(),
            QString("5,0,9"));
    }

    void leaderboard() {
        TStoreFixture store;
        QVERIFY(AddGameRecord(store.Db, "  Tom ", 500, QDate(2024, 3, 5)));
        QCOMPARE(store.Scalar("SELECT name || '|' || score || '|' || recoretime FROM gamerecord").toString(),
                 QString("  Tom |500|2024-03-05"));
        for (int i = 1; i <= 24; ++i)
            QVERIFY(AddGameRecord(store.Db, QString("p%1").arg(i), i * 100));
        const auto best = LoadGameRecords(store.Db, 20);
        QCOMPARE(best.size(), std::size_t(20));
        QCOMPARE(best.front().Name, QString("p24"));
        QCOMPARE(best[19].Score, 500);
        QCOMPARE(best[19].Name, QString("  Tom ")); // equal scores: the earlier entry first
        QCOMPARE(best[19].RecordTime, QString("2024-03-05"));
        QCOMPARE(AddGameRecord(store.Db, "today", 1), true);
        QCOMPARE(store.Scalar("SELECT recoretime FROM gamerecord WHERE name = 'today'").toString(),
                 QDate::currentDate().toString("yyyy-MM-dd"));
    }

    void aMissingTableIsAClearError() {
        TStoreFixture store;
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE gamerecord"));
        QVERIFY_THROWS_EXCEPTION(TAppError, AddGameRecord(store.Db, "x", 1));
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE bookinfo"));
        QVERIFY_THROWS_EXCEPTION(TAppError, GetBookName(store.Db, 1));
        QVERIFY_THROWS_EXCEPTION(TAppError, ReadListedBooks(store.Db, 1));
    }
};

QTEST_MAIN(TestBookCatalogue)
#include "tst_BookCatalogue.moc"
