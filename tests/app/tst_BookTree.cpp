// The book tree of the book dialogs: classes and listed books in their order, removed books, the keys
// the nodes carry, and a catalogue that cannot be read.
#include "StoreFixture.h"
#include "app/BookTree.h"
#include "common/AppError.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"

#include <QTreeWidget>
#include <QtTest>

namespace {
// The tree as "caption" lines, books indented with their key.
QStringList TreeText(QTreeWidget& tree) {
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* c = tree.topLevelItem(i);
        // A class node carrying any key other than -1 gets a trailing "?", so the expected lists
        // below also check that class captions carry no key.
        lines << c->text(0) + (BookNodeKey(c) == -1 ? "" : "?");
        for (int j = 0; j < c->childCount(); ++j)
            lines << QString("  %1 %2").arg(c->child(j)->text(0)).arg(BookNodeKey(c->child(j)));
    }
    return lines;
}
} // namespace

class TestBookTree : public QObject {
    Q_OBJECT
private slots:
    void removedBooksLeaveTheTreeButKeepTheirNames() {
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "A", 10, "lib1", 1, 0, 2, 1));
        QVERIFY(AddBookInfo(store.Db, "B", 10, "lib2", 2, 0, 2, 1));
        // Book 1 is set aside with the last value 0, so only B stays under the class both books
        // share.
        SetBookDefault(store.Db, 1, 0);
        QTreeWidget tree;
        BuildBookTree(store.Db, &tree, true);
        QCOMPARE(TreeText(tree), (QStringList{"中学英语", "  B 2"}));
        // The set-aside book keeps its name and key 1 in the catalogue, which is what
        // ImportRefusal finds when offering to list it again.
        QVERIFY(BookNameExists(store.Db, "A"));
        QCOMPARE(FindBookId(store.Db, "A", 0), 1);
        // Its name is taken: importing it again offers to list it again instead.
        QCOMPARE(ImportRefusal(store.Db, "x.txt", "A"), QString("《A》已被删除，是否恢复？"));
        // B is still listed, so its name is simply refused.
        QCOMPARE(ImportRefusal(store.Db, "x.txt", "B"), QString("您设置的词库已经存在，请重新设置！"));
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
        // The zero-word book and both books added with a last value of 0 are absent. Within a
        // class, books go by key, so 5 comes before 12, and 研究生英语 shows as a caption with no books
        // under it.
        QCOMPARE(TreeText(tree), (QStringList{"生词本", "  new words 4", "小学英语", "  primary 3",
                                              "大学英语", "  five 5", "  twelve 12", "研究生英语"}));
        // Built with false, 生词本 is no longer the first node.
        BuildBookTree(store.Db, &tree, false);
        QCOMPARE(tree.topLevelItem(0)->text(0), QString("小学英语"));

        // Moving key 12 to class 1 places it after primary (key 3) in 小学英语.
        SetBookClass(store.Db, 12, 1);
        BuildBookTree(store.Db, &tree, false);
        QCOMPARE(TreeText(tree).mid(0, 5),
                 (QStringList{"小学英语", "  primary 3", "  twelve 12", "大学英语", "  five 5"}));

        // Freeing the node data leaves the items in place, but their keys then read -1, just as a
        // null item does.
        FreeBookTreeData(&tree);
        QCOMPARE(BookNodeKey(tree.topLevelItem(0)->child(0)), -1);
        QCOMPARE(BookNodeKey(nullptr), -1);
    }

    void anImportedBookJoinsItsClass() {
        TStoreFixture store;
        // The first imported book gets key 1 and appears under the class given as 5.
        QCOMPARE(store.ImportBook("二十五", TStoreFixture::NumberedLines(25), 5), 1);
        QTreeWidget tree;
        BuildBookTree(store.Db, &tree, true);
        QCOMPARE(TreeText(tree), (QStringList{"成人教育", "  二十五 1"}));
    }

    void aMissingCatalogueIsAClearError() {
        TStoreFixture store;
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE bookinfo"));
        QTreeWidget tree;
        // Without the bookinfo table, the build throws rather than leaving an empty tree.
        QVERIFY_THROWS_EXCEPTION(TAppError, BuildBookTree(store.Db, &tree, true));
    }
};

QTEST_MAIN(TestBookTree)
#include "tst_BookTree.moc"
