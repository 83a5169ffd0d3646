// The book selection, class and leaderboard dialogs, driven through their controls.
#include "DialogDriver.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/BookClassDialog.h"
#include "app/BookDialog.h"
#include "app/LeaderboardDialog.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

struct Books {
    TStoreFixture Store;
    std::int32_t Toefl = -1, Kaoyan = -1;
    Books() {
        Toefl = Store.ImportBook(QStringLiteral("《最新TOEFL词汇》"), TStoreFixture::NumberedLines(25), 6);
        Kaoyan = Store.ImportBook(QStringLiteral("考研英语词汇"), TStoreFixture::NumberedLines(12), 4);
        SetBookDefault(Store.Db, Toefl, 1);
        SetBookDefault(Store.Db, Kaoyan, 1);
    }
};

void ClickNode(TBookDialog& d, const QString& caption) {
    const auto found = d.tvLibList->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(d.tvLibList->viewport(), Qt::LeftButton, {},
                      d.tvLibList->visualItemRect(found[0]).center());
}

void Open(TBookDialog& d, const QString& bookName, int bookType) {
    d.GameSetup.BookName = bookName;
    d.GameSetup.BookType = bookType;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
}

} // namespace

class TestBookDialogs : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheCurrentBookAndOrder() {
        Books books;
        TScriptedMessages messages;
        QVERIFY(CreateShuffledCopy(books.Store.Db, books.Toefl, QStringLiteral("《最新TOEFL词汇》")) > 0);
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 2);
        QCOMPARE(d.tvLibList->currentItem()->text(0), QString("《最新TOEFL词汇》"));
        QVERIFY(d.rbRandom->isChecked());
        QCOMPARE(d.ediBookName->text(), QString("《最新TOEFL词汇》"));
        QCOMPARE(d.ediWordCount->text(), QString("25"));
        QVERIFY(d.sProgressBar->isHidden());

        // A click on a book returns the order to the stored one.
        ClickNode(d, QStringLiteral("考研英语词汇"));
        QVERIFY(d.rbLetter->isChecked());
        QCOMPARE(d.ediWordCount->text(), QString("12"));

        // Confirming the shuffled order of a book that has its copy asks nothing.
        ClickNode(d, QStringLiteral("《最新TOEFL词汇》"));
        QTest::mouseClick(d.rbRandom, Qt::LeftButton);
        QTest::mouseClick(d.btnSelect, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(messages.Shown.isEmpty());
        QCOMPARE(d.GameSetup.StoreTableName, QStringLiteral("randomlib%1").arg(books.Toefl));
        QCOMPARE(d.GameSetup.WordCount, 25);
        QCOMPARE(d.GameSetup.TollGateCount, 3);
        QCOMPARE(d.GameSetup.TollGateIndex, 1);
        QCOMPARE(d.GameSetup.BookType, 2);
    }

    void unknownBookSelectsTheFirstClass() {
        Books books;
        TScriptedMessages messages;
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("不存在的书"), 0);
        QVERIFY(d.tvLibList->currentItem());
        QCOMPARE(d.tvLibList->currentItem()->parent(), nullptr); // a class node
        QVERIFY(d.ediBookName->text().isEmpty());
        QVERIFY(d.ediWordCount->text().isEmpty());
        QTest::mouseClick(d.btnSelect, Qt::LeftButton); // a class is no book
        QTest::mouseClick(d.btnDelete, Qt::LeftButton);
        QTest::mouseClick(d.btnEdit, Qt::LeftButton);
        QCOMPARE(messages.Texts(), (QStringList{"请选择课本！", "请选择课本！", "请选择课本！"}));
        QVERIFY(d.isVisible());
    }

    void declinedCopyKeepsTheDialogOpen() {
        Books books;
        TScriptedMessages messages;
        messages.Answers = {false};
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("考研英语词汇"), 0);
        QTest::mouseClick(d.rbRandom, Qt::LeftButton);
        QTest::mouseClick(d.btnSelect, Qt::LeftButton);
        QCOMPARE(messages.Texts(), QStringList{"您需要创建打乱词库，是否创建？"});
        QVERIFY(d.isVisible());
        QVERIFY(d.sProgressBar->isHidden());
        QCOMPARE(FindBookId(books.Store.Db, QStringLiteral("考研英语词汇"), 2), -1);
    }

    void removingABook() {
        Books books;
        TScriptedMessages messages;
        messages.Answers = {false, true};
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 0);
        QTest::mouseClick(d.btnDelete, Qt::LeftButton); // No
        QVERIFY(!d.tvLibList->findItems(QStringLiteral("《最新TOEFL词汇》"), Qt::MatchRecursive).isEmpty());
        QTest::mouseClick(d.btnDelete, Qt::LeftButton); // Yes
        QCOMPARE(messages.Texts(), (QStringList{"您确定要删除课本《最新TOEFL词汇》吗？",
                                                "您确定要删除课本《最新TOEFL词汇》吗？"}));
        QVERIFY(d.tvLibList->findItems(QStringLiteral("《最新TOEFL词汇》"), Qt::MatchRecursive).isEmpty());
        QVERIFY(d.ediBookName->text().isEmpty());
        QVERIFY(d.rbLetter->isChecked());
        // The book keeps its row and words; it is only off the list.
        QCOMPARE(GetBookName(books.Store.Db, books.Toefl), QString("《最新TOEFL词汇》"));
        TBookDialog again(books.Store.Db);
        Open(again, QStringLiteral("《最新TOEFL词汇》"), 0);
        QVERIFY(
            again.tvLibList->findItems(QStringLiteral("《最新TOEFL词汇》"), Qt::MatchRecursive).isEmpty());
    }

    void changingAClassSelectsTheEditedBookAgain() {
        Books books;
        TScriptedMessages messages;
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 0);
        ClickNode(d, QStringLiteral("考研英语词汇"));
        WhenDialogOpens<TBookClassDialog>([](TBookClassDialog* e) {
            QCOMPARE(e->ediBookName->text(), QString("考研英语词汇"));
            QCOMPARE(e->cboBookClass->currentText(), QString("研究生英语"));
            e->cboBookClass->setCurrentIndex(2); // 大学英语
            QTest::mouseClick(e->btnSelect, Qt::LeftButton);
        });
        QTest::mouseClick(d.btnEdit, Qt::LeftButton);
        QCOMPARE(GetBookClass(books.Store.Db, books.Kaoyan), 3);
        QTreeWidgetItem* node = d.tvLibList->currentItem();
        QCOMPARE(node->text(0), QString("考研英语词汇"));
        QCOMPARE(node->parent()->text(0), QString("大学英语"));
        QCOMPARE(d.ediBookName->text(), QString("考研英语词汇"));
        QTest::mouseClick(d.btnSelect, Qt::LeftButton);
        QCOMPARE(d.GameSetup.StoreTableName, GetBookStoreTable(books.Store.Db, books.Kaoyan));
    }

    void classDialogWaitsForAChoice() {
        TBookClassDialog e;
        QCOMPARE(e.cboBookClass->count(), 7);
        QCOMPARE(e.cboBookClass->currentText(), QString("研究生英语"));
        e.SetBook(QStringLiteral("生词本"), 8);
        QCOMPARE(e.cboBookClass->currentIndex(), -1);
        QVERIFY(!e.btnSelect->isEnabled());
        e.cboBookClass->setCurrentIndex(6);
        QVERIFY(e.btnSelect->isEnabled());
        QCOMPARE(e.ChosenClass(), 7);
    }

    void leaderboardListsTheTwentyBest() {
        TStoreFixture store;
        for (int i = 1; i <= 25; ++i)
            QVERIFY(AddGameRecord(store.Db, QStringLiteral("玩家%1").arg(i), i * 100, QDate(2024, 3, 5)));
        TLeaderboardDialog d(store.Db);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QString("排行榜"));
        QCOMPARE(d.lvBookInfo->topLevelItemCount(), 20);
        QCOMPARE(d.lvBookInfo->topLevelItem(0)->text(0), QString("1"));
        QCOMPARE(d.lvBookInfo->topLevelItem(0)->text(1), QString("玩家25"));
        QCOMPARE(d.lvBookInfo->topLevelItem(0)->text(2), QString("2500"));
        QCOMPARE(d.lvBookInfo->topLevelItem(19)->text(0), QString("20"));
        QCOMPARE(d.lvBookInfo->topLevelItem(19)->text(2), QString("600"));
        QCOMPARE(d.lvBookInfo->headerItem()->text(1), QString("用户"));
        QTest::mouseClick(d.sBitBtn1, Qt::LeftButton);
        QVERIFY(!d.isVisible());

        TStoreFixture empty;
        TLeaderboardDialog none(empty.Db);
        none.show();
        QCOMPARE(none.lvBookInfo->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TestBookDialogs)
#include "tst_BookDialogs.moc"
