// The catalogue: lookups, names that hold statement characters, removal, classes, the book tree and
// the leaderboard.
#include "StoreFixture.h"
#include "common/AppError.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"

#include <QDate>
#include <QTreeWidget>
#include <QtTest>

namespace {
// The tree as "caption" lines, books indented with their key.
QStringList TreeText(QTreeWidget& tree) {
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* c = tree.topLevelItem(i);
        lines << c->text(0) + (BookNodeKey(c) == -1 ? "" : "?");
        for (int j = 0; j < c->childCount(); ++j)
            lines << QString("  %1 %2").arg(c->child(j)->text(0)).arg(BookNodeKey(c->child(j)));
    }
    return lines;
}
} // namespace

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

    void removedBooksLeaveTheTreeButKeepTheirNames() {
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "A", 10, "lib1", 1, 0, 2, 1));
        QVERIFY(AddBookInfo(store.Db, "B", 10, "lib2", 2, 0, 2, 1));
        SetBookDefault(store.Db, 1, 0);
        QTreeWidget tree;
        BuildBookTree(store.Db, &tree, true);
        QCOMPARE(TreeText(tree), (QStringList{"中学英语", "  B 2"}));
        QVERIFY(BookNameExists(store.Db, "A"));
        QCOMPARE(FindBookId(store.Db, "A", 0), 1);
        QCOMPARE(ImportRefusal(store.Db, "x.txt", "A"), QString("您设置的词库已经存在，请重新设置！"));
    }

    void treeOrderAndContents() {
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "twelve", 30, "lib12", 12, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "five", 30, "lib5", 5, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "primary", 30, "lib3", 3, 0, 1, 1));
        QVERIFY(AddBookInfo(store.Db, "new words", 30, "lib4", 4, 0, 8, 1));
        QVERIFY(AddBookInfo(store.Db, "no words", 0, "lib6", 6, 0, 4, 1));
        QVERIFY(AddBookInfo(store.Db, "removed", 30, "lib7", 7, 0, 7, 0));
        QVERIFY(AddBookInfo(store.Db, "five", 30, "randomlib5", 13, 2, 3, 0));
        QTreeWidget tree;
        BuildBookTree(store.Db, &tree, true);
        QCOMPARE(TreeText(tree), (QStringList{"生词本", "  new words 4", "小学英语", "  primary 3",
                                              "大学英语", "  five 5", "  twelve 12", "研究生英语"}));
        BuildBookTree(store.Db, &tree, false);
        QCOMPARE(tree.topLevelItem(0)->text(0), QString("小学英语"));

        SetBookClass(store.Db, 12, 1);
        BuildBookTree(store.Db, &tree, false);
        QCOMPARE(TreeText(tree).mid(0, 5),
                 (QStringList{"小学英语", "  primary 3", "  twelve 12", "大学英语", "  five 5"}));

        FreeBookTreeData(&tree);
        QCOMPARE(BookNodeKey(tree.topLevelItem(0)->child(0)), -1);
        QCOMPARE(BookNodeKey(nullptr), -1);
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
        QTreeWidget tree;
        QVERIFY_THROWS_EXCEPTION(TAppError, BuildBookTree(store.Db, &tree, true));
    }
};

QTEST_MAIN(TestBookCatalogue)
#include "tst_BookCatalogue.moc"
