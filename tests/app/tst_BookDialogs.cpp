// The book selection, class and leaderboard dialogs, driven through their controls.
#include "DialogDriver.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/BookClassDialog.h"
#include "app/BookDialog.h"
#include "app/LeaderboardDialog.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/BookPlaces.h"
#include "store/BookTables.h"
#include "store/LearnerRecord.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Each test builds its own Books, so every test starts from a fresh fixture holding two listed
// books, one of 25 numbered lines and one of 12. The counts the tests expect fit ten words to a
// toll gate: 25 words make 3 gates, and 12 make 2 with 2 words in the last.
struct Books {
    TStoreFixture Store;
    // Both stay -1 until the constructor stores the keys that ImportBook returns.
    std::int32_t Toefl = -1, Kaoyan = -1;
    Books() {
        Toefl = Store.ImportBook(QStringLiteral("《最新TOEFL词汇》"), TStoreFixture::NumberedLines(25), 6);
        Kaoyan = Store.ImportBook(QStringLiteral("考研英语词汇"), TStoreFixture::NumberedLines(12), 4);
        // The flag 1 keeps a book on the dialog's list. removedBooksAreRestoredOrDeletedForGood
        // sets it to 0 to put a book among the removed ones instead.
        SetBookDefault(Store.Db, Toefl, 1);
        SetBookDefault(Store.Db, Kaoyan, 1);
    }
};

// A leaderboard entry made at the given time, 2 minutes 5 seconds played.
TGameRecord Entry(const QString& name, std::int32_t score, const QString& book, std::int32_t difficulty,
                  const QDateTime& at = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))) {
    // Every entry gets the same BookTable. Practice entries clear it afterwards, so the
    // leaderboard tests tell the rows apart by BookName, Difficulty and the Practice flag.
    TGameRecord record;
    record.Name = name;
    record.Score = score;
    record.BookName = book;
    record.BookTable = QStringLiteral("lib1");
    record.Difficulty = difficulty;
    // The leaderboard shows 125 seconds as 2分05秒: the minutes unpadded, the seconds padded to two
    // digits.
    record.PlaySeconds = 125;
    record.RecordedAt = at;
    return record;
}

// The rows of the leaderboard, each "name|book|difficulty".
QStringList Rows(const TLeaderboardDialog& d) {
    QStringList rows;
    // Columns 1, 3 and 4 are the name, book and difficulty. The rank, the score and the time
    // columns are left out, so a row compares only by who played what and how hard.
    for (int i = 0; i < d.scoreList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = d.scoreList->topLevelItem(i);
        rows << item->text(1) + '|' + item->text(3) + '|' + item->text(4);
    }
    return rows;
}

// Lists a combo box's entries in order so whole lists compare at once. A separator comes out as an
// empty string, as the expected lists in the leaderboard tests show.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

void ClickNode(TBookDialog& d, const QString& caption) {
    // MatchRecursive reaches books, which sit under class nodes; the first node whose caption
    // matches exactly is the one clicked.
    const auto found = d.bookTree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    // A failed QVERIFY here returns only from this helper. The failure is still recorded, but the
    // calling test carries on to its own checks.
    QVERIFY(!found.isEmpty());
    // The click goes to the viewport, where item rectangles are measured, at the centre of the
    // node's rectangle. Selection and the current item therefore change as they do for a player's
    // click.
    QTest::mouseClick(d.bookTree->viewport(), Qt::LeftButton, {},
                      d.bookTree->visualItemRect(found[0]).center());
}

// The node of a book in the tree.
QTreeWidgetItem* BookNode(TBookDialog& d, const QString& caption) {
    const auto found = d.bookTree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    // Null when no node has the caption; the removal tests rely on that to show a book is gone.
    return found.isEmpty() ? nullptr : found[0];
}

// Moves the highlight with the arrow keys from the top of the tree down to the book.
void KeyDownTo(TBookDialog& d, const QString& caption) {
    // Home makes the first top-level node, a class, current, and each Down then steps one visible
    // row.
    QTest::keyClick(d.bookTree, Qt::Key_Home);
    // The loop stops after 20 steps, so a book that never comes up ends it and the check below
    // fails. currentItem() must not be null after Home.
    for (int i = 0; i < 20 && d.bookTree->currentItem()->text(0) != caption; ++i)
        QTest::keyClick(d.bookTree, Qt::Key_Down);
    QCOMPARE(d.bookTree->currentItem()->text(0), caption);
}

void Open(TBookDialog& d, const QString& bookName, int bookType) {
    // The dialog reads the book name and the order from GameSetup when it is shown, so both are
    // set before show(). As the radio checks show, BookType 0 is the letter order and 2 the
    // shuffled one.
    d.GameSetup.BookName = bookName;
    d.GameSetup.BookType = bookType;
    d.show();
    // Waits until the window is exposed, so the mouse and key events that follow reach widgets
    // that are on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
}

} // namespace

// QtTest runs each private slot as a test, in order. A slot ending in _data supplies the rows for
// the slot of the same name, which then runs once per row.
class TestBookDialogs : public QObject {
    Q_OBJECT
private slots:
    // The dialog opens on the book and order the game is playing. A click on another book resets
    // the order. Confirming the shuffled order when its copy exists goes through without a
    // question.
    void opensOnTheCurrentBookAndOrder() {
        Books books;
        TScriptedMessages messages;
        // A shuffled copy must exist, so that opening with BookType 2 can keep the shuffled radio
        // checked.
        QVERIFY(CreateShuffledCopy(books.Store.Db, books.Toefl, QStringLiteral("《最新TOEFL词汇》")) > 0);
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 2);
        QCOMPARE(d.bookTree->currentItem()->text(0), QString("《最新TOEFL词汇》"));
        QVERIFY(d.shuffledOrderRadio->isChecked());
        QCOMPARE(d.bookNameEdit->text(), QString("《最新TOEFL词汇》"));
        QCOMPARE(d.wordCountEdit->text(), QString("25"));
        // No copy is being made, so the progress bar stays hidden.
        QVERIFY(d.sProgressBar->isHidden());

        // A click on a book returns the order to the stored one.
        ClickNode(d, QStringLiteral("考研英语词汇"));
        // Kaoyan has no shuffled copy and no saved place, so its node takes the letter order.
        QVERIFY(d.letterOrderRadio->isChecked());
        QCOMPARE(d.wordCountEdit->text(), QString("12"));

        // Confirming the shuffled order of a book that has its copy asks nothing.
        ClickNode(d, QStringLiteral("《最新TOEFL词汇》"));
        QTest::mouseClick(d.shuffledOrderRadio, Qt::LeftButton);
        QTest::mouseClick(d.selectButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(messages.Shown.isEmpty());
        // The shuffled copy's table is named from the source book's key: randomlib followed by
        // Toefl's key.
        QCOMPARE(d.GameSetup.StoreTableName, QStringLiteral("randomlib%1").arg(books.Toefl));
        QCOMPARE(d.GameSetup.WordCount, 25);
        // 25 words make 3 toll gates, and with no place saved for the book the game starts at gate
        // 1.
        QCOMPARE(d.GameSetup.TollGateCount, 3);
        QCOMPARE(d.GameSetup.TollGateIndex, 1);
        QCOMPARE(d.GameSetup.BookType, 2);
    }

    // However the book is highlighted and chosen, the right side shows it and it is the one chosen, at
    // its place.
    void theHighlightedBookIsChosen_data() {
        // The column holds the way of choosing, and the test branches on its text.
        QTest::addColumn<QString>("how");
        QTest::newRow("arrow keys and Enter") << "keys";
        QTest::newRow("a double click") << "double click";
        QTest::newRow("a click and 确定") << "click";
    }
    void theHighlightedBookIsChosen() {
        QFETCH(QString, how);
        Books books;
        TScriptedMessages messages;
        // Kaoyan's letter order has a saved place at gate 2; choosing Kaoyan must resume there,
        // not at gate 3 where the game is.
        QVERIFY(SaveBookPlace(books.Store.Db, GetBookStoreTable(books.Store.Db, books.Kaoyan), 2));
        TBookDialog d(books.Store.Db);
        // The game's own place, gate 3 of Toefl. For the book being played the panel shows this
        // rather than anything from the database.
        d.GameSetup.TollGateIndex = 3;
        d.GameSetup.StoreTableName = GetBookStoreTable(books.Store.Db, books.Toefl);
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 0);
        QCOMPARE(d.bookNameEdit->text(), QString("《最新TOEFL词汇》"));
        // Gate 3 of 3, with nothing met or mastered yet.
        QCOMPARE(d.placeEdit->text(), QString("第 3/3 关 · 已学 0 · 已掌握 0"));

        const QString kaoyan = QStringLiteral("考研英语词汇");
        if (how == "keys") {
            KeyDownTo(d, kaoyan);
            // The panel follows the highlight before anything is chosen.
            QCOMPARE(d.bookNameEdit->text(), kaoyan);
            QCOMPARE(d.wordCountEdit->text(), QString("12"));
            QCOMPARE(d.placeEdit->text(), QString("第 2/2 关 · 已学 0 · 已掌握 0"));
            // Return on the current node chooses it, as 确定 does.
            QTest::keyClick(d.bookTree, Qt::Key_Return);
        } else if (how == "double click") {
            QTreeWidgetItem* node = BookNode(d, kaoyan);
            QVERIFY(node);
            // The first click of a double click arrives as a click of its own.
            const QPoint at = d.bookTree->visualItemRect(node).center();
            QTest::mouseClick(d.bookTree->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(d.bookTree->viewport(), Qt::LeftButton, {}, at);
        } else {
            ClickNode(d, kaoyan);
            QCOMPARE(d.bookNameEdit->text(), kaoyan);
            QTest::mouseClick(d.selectButton, Qt::LeftButton);
        }
        // Each of the three ways accepts without a message. GameSetup then carries Kaoyan: its
        // table, 12 words, 2 gates, its saved gate 2, and the letter order 0 it was opened with.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(messages.Shown.isEmpty());
        QCOMPARE(d.GameSetup.BookName, kaoyan);
        QCOMPARE(d.GameSetup.StoreTableName, GetBookStoreTable(books.Store.Db, books.Kaoyan));
        QCOMPARE(d.GameSetup.WordCount, 12);
        QCOMPARE(d.GameSetup.TollGateCount, 2);
        QCOMPARE(d.GameSetup.TollGateIndex, 2);
        QCOMPARE(d.GameSetup.BookType, 0);
        // Choosing a book this way is not a restart.
        QVERIFY(!d.RestartChosen);
    }

    // Each order of a book keeps its place; highlighting a book puts the order played last.
    void eachOrderResumesAtItsOwnPlace() {
        Books books;
        TScriptedMessages messages;
        // The copy has its own key, and through it its own store table and its own saved place.
        const std::int32_t copy =
            CreateShuffledCopy(books.Store.Db, books.Toefl, QStringLiteral("《最新TOEFL词汇》"));
        QVERIFY(copy > 0);
        QVERIFY(SaveBookPlace(books.Store.Db, GetBookStoreTable(books.Store.Db, books.Toefl), 2));
        // This place is saved after the letter order's, so the shuffled copy is the order played
        // last.
        QVERIFY(SaveBookPlace(books.Store.Db, GetBookStoreTable(books.Store.Db, copy), 3));
        TBookDialog d(books.Store.Db);
        // The game is playing Kaoyan at gate 1, so both of Toefl's places come from the database.
        d.GameSetup.TollGateIndex = 1;
        Open(d, QStringLiteral("考研英语词汇"), 0);
        QVERIFY(d.letterOrderRadio->isChecked());

        KeyDownTo(d, QStringLiteral("《最新TOEFL词汇》"));
        QVERIFY(d.shuffledOrderRadio->isChecked());
        // The shuffled order's place carries the （打乱） mark: gate 3 of 3.
        QCOMPARE(d.placeEdit->text(), QString("第 3/3 关（打乱） · 已学 0 · 已掌握 0"));
        QTest::mouseClick(d.letterOrderRadio, Qt::LeftButton);
        // Switching the radio shows the letter order's own place, gate 2, with no mark.
        QCOMPARE(d.placeEdit->text(), QString("第 2/3 关 · 已学 0 · 已掌握 0"));
        QTest::keyClick(d.bookTree, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.GameSetup.StoreTableName, GetBookStoreTable(books.Store.Db, books.Toefl));
        // The letter order resumes at its own saved gate 2.
        QCOMPARE(d.GameSetup.TollGateIndex, 2);

        // Accepting the first dialog saved no place. A new dialog therefore still finds the
        // shuffled copy played last and checks it on a plain click.
        TBookDialog again(books.Store.Db);
        Open(again, QStringLiteral("考研英语词汇"), 0);
        ClickNode(again, QStringLiteral("《最新TOEFL词汇》"));
        QVERIFY(again.shuffledOrderRadio->isChecked());
        QTest::mouseClick(again.selectButton, Qt::LeftButton);
        // The copy's own table at the copy's own gate 3, in the shuffled order 2.
        QCOMPARE(again.GameSetup.StoreTableName, GetBookStoreTable(books.Store.Db, copy));
        QCOMPARE(again.GameSetup.TollGateIndex, 3);
        QCOMPARE(again.GameSetup.BookType, 2);
        QVERIFY(messages.Shown.isEmpty());
    }

    // 确定 goes on where the book being played is; 从第1关开始 is the one way back to toll gate 1.
    void startingAgainIsAChoiceOfItsOwn_data() {
        // The button column holds an object name, which the test looks up with findChild.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tollGate");
        QTest::addColumn<bool>("restart");
        QTest::newRow("确定") << "selectButton" << 3 << false;
        QTest::newRow("从第1关开始") << "fromStartButton" << 1 << true;
    }
    void startingAgainIsAChoiceOfItsOwn() {
        QFETCH(QString, button);
        QFETCH(int, tollGate);
        QFETCH(bool, restart);
        Books books;
        TScriptedMessages messages;
        // The database still has an older place: the game being played is where it is now.
        QVERIFY(SaveBookPlace(books.Store.Db, GetBookStoreTable(books.Store.Db, books.Toefl), 2));
        TBookDialog d(books.Store.Db);
        // The game is at gate 3 of the same book. 确定 keeps gate 3; 从第1关开始 sets gate 1 and sets
        // RestartChosen.
        d.GameSetup.TollGateIndex = 3;
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 0);
        auto* pressed = d.findChild<QPushButton*>(button);
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.GameSetup.BookName, QString("《最新TOEFL词汇》"));
        QCOMPARE(d.GameSetup.TollGateIndex, tollGate);
        QCOMPARE(d.RestartChosen, restart);
    }

    void aRestartThatChoosesNothingStaysAChoiceOfItsOwn() {
        Books books;
        TScriptedMessages messages;
        // The answers feed the scripted questions in order; false declines creating the shuffled
        // copy.
        messages.Answers = {false}; // no shuffled copy
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("考研英语词汇"), 0);
        QTest::mouseClick(d.shuffledOrderRadio, Qt::LeftButton);
        // Starting again in the shuffled order needs a copy. Once the question is declined, the
        // dialog stays open and no restart is recorded.
        QTest::mouseClick(d.fromStartButton, Qt::LeftButton);
        QVERIFY(d.isVisible());
        QVERIFY(!d.RestartChosen);
    }

    // PlaceText is static and reads only its TBookStanding and the order, so it is tested without
    // a dialog or a database.
    void placeText_data() {
        QTest::addColumn<int>("gate");
        QTest::addColumn<int>("copyGate");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("met");
        QTest::addColumn<int>("mastered");
        QTest::addColumn<QString>("text");
        // With every count at zero only 未开始 is shown, with no counts after it.
        QTest::newRow("never played") << 0 << 0 << 0 << 0 << 0 << "未开始";
        // The counts follow 未开始 once they are nonzero, even though this book has no place.
        QTest::newRow("words met elsewhere") << 0 << 0 << 0 << 5 << 1 << "未开始 · 已学 5 · 已掌握 1";
        QTest::newRow("played") << 37 << 0 << 0 << 362 << 120 << "第 37/348 关 · 已学 362 · 已掌握 120";
        // Order 2 reads CopyGate, 4, not Gate, 37, and adds the （打乱） mark.
        QTest::newRow("the shuffled order")
            << 37 << 4 << 2 << 362 << 120 << "第 4/348 关（打乱） · 已学 362 · 已掌握 120";
        // In order 2 a CopyGate of 0 counts as not started, even though the letter order is at
        // gate 37.
        QTest::newRow("the shuffled order never played")
            << 37 << 0 << 2 << 362 << 120 << "未开始 · 已学 362 · 已掌握 120";
        // Gate 400 lies beyond the 348 gates and is shown as the last one, 348/348.
        QTest::newRow("past the end") << 400 << 0 << 0 << 1 << 0 << "第 348/348 关 · 已学 1 · 已掌握 0";
    }
    void placeText() {
        QFETCH(int, gate);
        QFETCH(int, copyGate);
        QFETCH(int, order);
        QFETCH(int, met);
        QFETCH(int, mastered);
        QFETCH(QString, text);
        TBookStanding book;
        // Every row uses a book of 348 toll gates.
        book.TollGates = 348;
        book.Gate = gate;
        book.CopyGate = copyGate;
        book.WordsMet = met;
        book.WordsMastered = mastered;
        QCOMPARE(TBookDialog::PlaceText(book, order), text);
    }

    // Beside each book its place and the learner's progress in it, as the record has them.
    void theTreeShowsEachBooksPlaceAndProgress() {
        Books books;
        TScriptedMessages messages;
        const QString table = GetBookStoreTable(books.Store.Db, books.Toefl);
        // The letter order of Toefl is at gate 2.
        QVERIFY(SaveBookPlace(books.Store.Db, table, 2));
        std::vector<TGradedWord> words;
        // The spellings come out as w1 to w3, because size() is read before each push_back. Only
        // one word is expected to count as mastered: the one with stability 30.
        for (const double stability : {2.0, 30.0, 1.0}) {
            TGradedWord word;
            word.Spelling = QStringLiteral("w%1").arg(words.size() + 1);
            word.BookName = QStringLiteral("《最新TOEFL词汇》");
            word.BookTable = table;
            word.Stability = stability;
            word.Due = QDateTime::currentDateTime().addDays(3);
            words.push_back(word);
        }
        // Records the three graded words as learned, so the tree's counts come from the record
        // rather than from the place.
        QVERIFY(RecordTollGate(books.Store.Db, words, QDateTime::currentDateTime()));
        TBookDialog d(books.Store.Db);
        // A name that is in no node opens the dialog without a book chosen. Only the tree's second
        // column is checked here.
        Open(d, QStringLiteral("不存在的书"), 0);
        // Column 1 joins the saved gate, 2 of 3, with the record's 3 words met and 1 mastered.
        QCOMPARE(BookNode(d, QStringLiteral("《最新TOEFL词汇》"))->text(1),
                 QString("第 2/3 关 · 已学 3 · 已掌握 1"));
        // With no place saved and no words recorded the text is plain 未开始.
        QCOMPARE(BookNode(d, QStringLiteral("考研英语词汇"))->text(1), QString("未开始"));
    }

    void unknownBookSelectsTheFirstClass() {
        Books books;
        TScriptedMessages messages;
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("不存在的书"), 0);
        QVERIFY(d.bookTree->currentItem());
        QCOMPARE(d.bookTree->currentItem()->parent(), nullptr); // a class node
        QVERIFY(d.bookNameEdit->text().isEmpty());
        QVERIFY(d.wordCountEdit->text().isEmpty());
        // Only this click gives a message. The buttons below are disabled and Qt delivers no click
        // to a disabled button, so the message list holds one line.
        QTest::mouseClick(d.selectButton, Qt::LeftButton); // a class is no book
        // What is done to a book cannot even be asked for.
        for (QPushButton* button : {d.deleteButton, d.editButton, d.exportButton}) {
            QVERIFY(!button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(messages.Texts(), QStringList{"请选择课本！"});
        QVERIFY(d.isVisible());
    }

    // 删除课本, 修改分类 and 导出课本 are for a book: enabled while one is selected, however it was
    // selected, and disabled again when the selection goes (a class highlighted, the book removed, the
    // selection cleared).
    void theBookButtonsFollowTheSelection() {
        Books books;
        TScriptedMessages messages;
        // The single answer is the Yes for the deletion near the end.
        messages.Answers = {true};
        TBookDialog d(books.Store.Db);
        // Returns 1 or 0 when all three buttons agree and -1 when they differ, so any mismatch
        // fails the comparisons below.
        const auto enabled = [&d] {
            const bool on = d.deleteButton->isEnabled();
            return d.editButton->isEnabled() == on && d.exportButton->isEnabled() == on ? int(on) : -1;
        };
        Open(d, QStringLiteral("不存在的书"), 0);
        QCOMPARE(enabled(), 0); // a class
        ClickNode(d, QStringLiteral("考研英语词汇"));
        QCOMPARE(enabled(), 1);
        QTest::keyClick(d.bookTree, Qt::Key_Home); // back up to a class with the keys
        QCOMPARE(enabled(), 0);
        KeyDownTo(d, QStringLiteral("《最新TOEFL词汇》"));
        QCOMPARE(enabled(), 1);
        // Clearing the selection in code, with no click or key, must disable the buttons too.
        d.bookTree->clearSelection();
        QCOMPARE(enabled(), 0);
        ClickNode(d, QStringLiteral("《最新TOEFL词汇》"));
        QCOMPARE(enabled(), 1);
        // The node goes, and no book is left selected, so the buttons turn off.
        QTest::mouseClick(d.deleteButton, Qt::LeftButton); // Yes
        QVERIFY(!BookNode(d, QStringLiteral("《最新TOEFL词汇》")));
        QCOMPARE(enabled(), 0);
        QCOMPARE(messages.Texts(), QStringList{"您确定要删除课本《最新TOEFL词汇》吗？"});
    }

    void declinedCopyKeepsTheDialogOpen() {
        Books books;
        TScriptedMessages messages;
        messages.Answers = {false};
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("考研英语词汇"), 0);
        QTest::mouseClick(d.shuffledOrderRadio, Qt::LeftButton);
        // The shuffled order of a book without a copy asks to create one first, and the No answer
        // stops there.
        QTest::mouseClick(d.selectButton, Qt::LeftButton);
        QCOMPARE(messages.Texts(), QStringList{"您需要创建打乱词库，是否创建？"});
        QVERIFY(d.isVisible());
        QVERIFY(d.sProgressBar->isHidden());
        // FindBookId with type 2 finds no shuffled book named Kaoyan, so declining made nothing.
        QCOMPARE(FindBookId(books.Store.Db, QStringLiteral("考研英语词汇"), 2), -1);
    }

    void aBookExportsAndImportsBackToTheSameWords_data() {
        QTest::addColumn<int>("type"); // the file type chosen in the chooser
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QByteArray>("start");
        // The game's own text format starts with the first word's spelling, its quotes and bracket
        // as they were imported.
        QTest::newRow("the game's own") << 0 << "A_B_ _词汇_.txt" << QByteArray("say \"hi\"[");
        // A csv file starts with the UTF-8 byte order mark.
        QTest::newRow("csv") << 1 << "A_B_ _词汇_.csv" << QByteArray("\xEF\xBB\xBF");
        // A kvtml file is XML and starts with its declaration.
        QTest::newRow("kvtml") << 2 << "A_B_ _词汇_.kvtml" << QByteArray("<?xml");
    }
    void aBookExportsAndImportsBackToTheSameWords() {
        QFETCH(int, type);
        QFETCH(QString, offered);
        QFETCH(QByteArray, start);
        Books books;
        TImportReport imported;
        // The book's name holds '/', ':' and quotes, which cannot stand in a file name. The first
        // spelling holds quotes and its meaning a comma, so each format must carry them through.
        QVERIFY(ImportWordLib(books.Store.Db,
                              books.Store.WriteWordFile(QStringLiteral("odd.txt"),
                                                        {QStringLiteral("say \"hi\"[seɪ]打招呼, 问好"),
                                                         QStringLiteral("kiwi[ˈkiːwiː]猕猴桃")}),
                              QStringLiteral("A/B: \"词汇\""), 4, {}, &imported));
        const std::int32_t odd = imported.Key;
        QVERIFY(odd > 0);
        // Lists the imported book so the dialog can open on it.
        SetBookDefault(books.Store.Db, odd, 1);
        TScriptedMessages messages;
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("A/B: \"词汇\""), 0);
        QCOMPARE(d.bookNameEdit->text(), QStringLiteral("A/B: \"词汇\""));
        // The chooser offers the book's name, made fit for a file name, with the ending of the type chosen;
        // the player saves it in a folder of their own.
        QString named;
        WhenDialogOpens<QFileDialog>([&](QFileDialog* chooser) {
            auto* nameBox = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* typeBox = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // If the chooser is not a save dialog or lacks these named widgets, it is rejected.
            // named then stays empty, and the comparison after the click fails.
            if (!nameBox || !typeBox || chooser->acceptMode() != QFileDialog::AcceptSave) {
                chooser->reject();
                return;
            }
            // Each Down moves one entry from the first file type: 0 the game's own, 1 csv, 2
            // kvtml.
            for (int i = 0; i < type; ++i)
                QTest::keyClick(typeBox, Qt::Key_Down); // as the player picks it from the list
            // The dialog offers "A_B_ _词汇_" plus the type's ending: '/', ':' and each quote became
            // '_' and the space stayed.
            named = nameBox->text();
            // Saves under the fixture's App folder, whatever folder the chooser started in.
            nameBox->setText(books.Store.App.File(named));
            static_cast<QDialog*>(chooser)->accept(); // as the Save button does
        });
        QTest::mouseClick(d.exportButton, Qt::LeftButton);
        QCOMPARE(named, offered);
        const QString file = books.Store.App.File(offered);
        // One message, giving the 2 words and the path with native separators.
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("已把课本《A/B: \"词汇\"》的 2 个单词导出到“%1”。")
                                 .arg(QDir::toNativeSeparators(file))});
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray head = written.read(start.size());
        // On a mismatch the bytes read are printed in hex.
        QVERIFY2(head == start, head.toHex().constData());

        TImportReport report;
        // Imports the file again under another name and class 1; a failure prints the report's
        // error.
        QVERIFY2(ImportWordLib(books.Store.Db, file, QStringLiteral("回来"), 1, {}, &report),
                 qPrintable(report.Error));
        const QString table = GetBookStoreTable(books.Store.Db, report.Key);
        const QString original = GetBookStoreTable(books.Store.Db, odd);
        // Spelling, pronunciation and meaning must each come back as the original book stores
        // them.
        for (const char* column : {"spelling", "pronunciation", "meaning"})
            QCOMPARE(books.Store.Column(table, column), books.Store.Column(original, column));
        // Exporting leaves the book dialog open.
        QVERIFY(d.isVisible());

        // The next export, from the book dialog opened again, starts in the folder of this one.
        TBookDialog again(books.Store.Db);
        Open(again, QStringLiteral("考研英语词汇"), 0);
        QString folder;
        WhenDialogOpens<QFileDialog>([&](QFileDialog* chooser) {
            // Records the folder the chooser starts in before cancelling it; a dialog opened
            // afresh must still start where the last export was saved.
            folder = chooser->directory().absolutePath();
            chooser->reject();
        });
        QTest::mouseClick(again.exportButton, Qt::LeftButton);
        QCOMPARE(folder, QFileInfo(file).absolutePath());
        // Cancelling adds no message to the one from the export.
        QCOMPARE(messages.Shown.size(), 1); // cancelled: nothing more is said
    }

    void anExportThatCannotBeWrittenIsReported() {
        Books books;
        TScriptedMessages messages;
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("考研英语词汇"), 0);
        // The folder does not exist, so the file cannot be created.
        const QString file = books.Store.App.File("no such folder/考研.csv");
        // ExportTo is called directly, without the chooser, and gives false when the file cannot
        // be written.
        QVERIFY(!d.ExportTo(file));
        QCOMPARE(messages.Shown.size(), 1);
        // The failure is shown as an exclamation, not a question.
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Exclamation);
        QVERIFY2(messages.Shown[0].Text.startsWith(QStringLiteral("无法写入文件")),
                 qPrintable(messages.Texts()[0]));
        // The failed export leaves no file behind.
        QVERIFY(!QFile::exists(file));
    }

    void removingABook() {
        Books books;
        TScriptedMessages messages;
        // The first deletion is answered No, the second Yes.
        messages.Answers = {false, true};
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 0);
        QTest::mouseClick(d.deleteButton, Qt::LeftButton); // No
        // After No the node is still in the tree.
        QVERIFY(!d.bookTree->findItems(QStringLiteral("《最新TOEFL词汇》"), Qt::MatchRecursive).isEmpty());
        QTest::mouseClick(d.deleteButton, Qt::LeftButton); // Yes
        QCOMPARE(messages.Texts(), (QStringList{"您确定要删除课本《最新TOEFL词汇》吗？",
                                                "您确定要删除课本《最新TOEFL词汇》吗？"}));
        QVERIFY(d.bookTree->findItems(QStringLiteral("《最新TOEFL词汇》"), Qt::MatchRecursive).isEmpty());
        // With the book gone the panel is cleared and the order goes back to the letter order.
        QVERIFY(d.bookNameEdit->text().isEmpty());
        QVERIFY(d.letterOrderRadio->isChecked());
        // The book keeps its row and words; it is only off the list.
        QCOMPARE(GetBookName(books.Store.Db, books.Toefl), QString("《最新TOEFL词汇》"));
        TBookDialog again(books.Store.Db);
        // A new dialog does not list the removed book either, even when the game names it.
        Open(again, QStringLiteral("《最新TOEFL词汇》"), 0);
        QVERIFY(again.bookTree->findItems(QStringLiteral("《最新TOEFL词汇》"), Qt::MatchRecursive).isEmpty());
    }

    void removedBooksAreRestoredOrDeletedForGood() {
        Books books;
        // Toefl gets a copy, so the later purge of Kaoyan can be shown to leave a shuffled copy
        // alone.
        QVERIFY(CreateShuffledCopy(books.Store.Db, books.Toefl, QStringLiteral("《最新TOEFL词汇》")) > 0);
        TScriptedMessages messages;
        messages.Answers = {true};
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 0);
        // With nothing removed, the removed list is empty and both of its buttons are disabled.
        QCOMPARE(d.removedList->count(), 0);
        QVERIFY(!d.restoreButton->isEnabled());
        QVERIFY(!d.purgeButton->isEnabled());

        QTest::mouseClick(d.deleteButton, Qt::LeftButton); // removed from the list, into the removed ones
        QCOMPARE(d.removedList->count(), 1);
        QCOMPARE(d.removedList->item(0)->text(), QString("《最新TOEFL词汇》"));
        // Once the removed book is listed, restoring it needs no further click in the list.
        QVERIFY(d.restoreButton->isEnabled());

        // Clears the messages so the check below sees whether restoring asks or says anything.
        messages.Clear();
        QTest::mouseClick(d.restoreButton, Qt::LeftButton);
        QVERIFY(messages.Shown.isEmpty());
        QCOMPARE(d.removedList->count(), 0);
        // Restoring puts the book back in the tree as the current node, with its word count.
        QCOMPARE(d.bookTree->currentItem()->text(0), QString("《最新TOEFL词汇》"));
        QCOMPARE(d.wordCountEdit->text(), QString("25"));

        // Deleting for good asks first, naming the book; No keeps it.
        SetBookDefault(books.Store.Db, books.Kaoyan, 0);
        TBookDialog second(books.Store.Db);
        // Fresh answers for the second dialog: No, then Yes for the two purges.
        messages.Answers = {false, true};
        Open(second, QStringLiteral("《最新TOEFL词汇》"), 0);
        QCOMPARE(second.removedList->count(), 1);
        QTest::mouseClick(second.purgeButton, Qt::LeftButton);
        QCOMPARE(messages.Texts().last(),
                 QString("您确定要彻底删除课本《考研英语词汇》吗？它的单词将一并删除，不能恢复。"));
        // Deleting for good is asked as a question.
        QCOMPARE(messages.Shown.last().Kind, TMessageKind::Question);
        QCOMPARE(second.removedList->count(), 1);
        // After No the book's word table lib<key> still exists.
        QVERIFY(TableExists(books.Store.Db, QStringLiteral("lib%1").arg(books.Kaoyan)));
        QTest::mouseClick(second.purgeButton, Qt::LeftButton);
        QCOMPARE(second.removedList->count(), 0);
        // After Yes the table is dropped and the name is gone from the catalogue.
        QVERIFY(!TableExists(books.Store.Db, QStringLiteral("lib%1").arg(books.Kaoyan)));
        QVERIFY(!BookNameExists(books.Store.Db, QStringLiteral("考研英语词汇")));
        // The other book and its copy are untouched.
        QCOMPARE(GetBookWordCount(books.Store.Db, books.Toefl), 25);
        QVERIFY(ShuffledCopyExists(books.Store.Db, QStringLiteral("《最新TOEFL词汇》")));
    }

    void theCountShownIsTheWordsStored() {
        Books books;
        // An older program counted a skipped line: the catalogue says 13 for the 12 words.
        books.Store.Db.ExecuteCommand(QStringLiteral("UPDATE bookinfo SET wordnumber = 13 WHERE id = ?"),
                                      {books.Kaoyan});
        TScriptedMessages messages;
        messages.Answers = {true};
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("考研英语词汇"), 0);
        // The panel shows 12, the words stored, not the catalogue's 13.
        QCOMPARE(d.wordCountEdit->text(), QString("12"));
        QTest::mouseClick(d.shuffledOrderRadio, Qt::LeftButton);
        // The Yes answer creates the shuffled copy, and the choice is then accepted.
        QTest::mouseClick(d.selectButton, Qt::LeftButton); // makes the shuffled copy
        QCOMPARE(d.GameSetup.WordCount, 12);
        QCOMPARE(d.GameSetup.TollGateCount, 2);
        TWordInfos last;
        // The copy's gate 2 must hold exactly the 2 words left after gate 1.
        QVERIFY(LoadGateWords(books.Store.Db, d.GameSetup.StoreTableName, 2, WordsPerTollGate, last));
        QCOMPARE(last.size(), std::size_t(2));
    }

    void changingAClassSelectsTheEditedBookAgain() {
        Books books;
        TScriptedMessages messages;
        TBookDialog d(books.Store.Db);
        Open(d, QStringLiteral("《最新TOEFL词汇》"), 0);
        ClickNode(d, QStringLiteral("考研英语词汇"));
        // The callback works on the class dialog that the edit button opens. It checks that the
        // dialog starts on the book and its class, then picks the entry at index 2 and confirms.
        WhenDialogOpens<TBookClassDialog>([](TBookClassDialog* e) {
            QCOMPARE(e->bookNameEdit->text(), QString("考研英语词汇"));
            QCOMPARE(e->bookClassCombo->currentText(), QString("研究生英语"));
            e->bookClassCombo->setCurrentIndex(2); // 大学英语
            QTest::mouseClick(e->selectButton, Qt::LeftButton);
        });
        QTest::mouseClick(d.editButton, Qt::LeftButton);
        // Index 2 is stored as class 3: a class is one more than its index, as index 6 and class 7
        // show below.
        QCOMPARE(GetBookClass(books.Store.Db, books.Kaoyan), 3);
        // The tree is rebuilt with the book under its new class and that book current again, so 确定
        // still chooses it.
        QTreeWidgetItem* node = d.bookTree->currentItem();
        QCOMPARE(node->text(0), QString("考研英语词汇"));
        QCOMPARE(node->parent()->text(0), QString("大学英语"));
        QCOMPARE(d.bookNameEdit->text(), QString("考研英语词汇"));
        QTest::mouseClick(d.selectButton, Qt::LeftButton);
        QCOMPARE(d.GameSetup.StoreTableName, GetBookStoreTable(books.Store.Db, books.Kaoyan));
    }

    void classDialogWaitsForAChoice() {
        // The class dialog is built on its own, with no database, and offers 7 classes.
        TBookClassDialog e;
        QCOMPARE(e.bookClassCombo->count(), 7);
        QCOMPARE(e.bookClassCombo->currentText(), QString("研究生英语"));
        // Class 8 is outside the 7 entries, so no entry is current and 确定 stays disabled until one
        // is picked.
        e.SetBook(QStringLiteral("生词本"), 8);
        QCOMPARE(e.bookClassCombo->currentIndex(), -1);
        QVERIFY(!e.selectButton->isEnabled());
        e.bookClassCombo->setCurrentIndex(6);
        QVERIFY(e.selectButton->isEnabled());
        QCOMPARE(e.ChosenClass(), 7);
    }

    void leaderboardListsTheTwentyBest() {
        TStoreFixture store;
        // 25 players score 100 to 2500, one entry each, all for the same book at difficulty 2.
        for (int i = 1; i <= 25; ++i)
            QVERIFY(AddGameRecord(store.Db, Entry(QStringLiteral("玩家%1").arg(i), i * 100, "四级", 2)));
        TLeaderboardDialog d(store.Db);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QString("排行榜"));
        // Only the 20 best of the 25 are listed.
        QCOMPARE(d.scoreList->topLevelItemCount(), 20);
        QCOMPARE(d.scoreList->topLevelItem(0)->text(0), QString("1"));
        QCOMPARE(d.scoreList->topLevelItem(0)->text(1), QString("玩家25"));
        QCOMPARE(d.scoreList->topLevelItem(0)->text(2), QString("2500"));
        QCOMPARE(d.scoreList->topLevelItem(0)->text(3), QString("四级"));
        // Difficulty 2 shows as 较难.
        QCOMPARE(d.scoreList->topLevelItem(0)->text(4), QString("较难"));
        QCOMPARE(d.scoreList->topLevelItem(0)->text(5), QString("2分05秒"));
        // The time is shown to the minute; the seconds of the recorded time are dropped.
        QCOMPARE(d.scoreList->topLevelItem(0)->text(6), QString("2024-03-05 14:07"));
        QCOMPARE(d.scoreList->topLevelItem(19)->text(0), QString("20"));
        // Row 20 holds the 20th best score: 2500 − 19 × 100 = 600.
        QCOMPARE(d.scoreList->topLevelItem(19)->text(2), QString("600"));
        QCOMPARE(d.scoreList->headerItem()->text(1), QString("用户"));
        QCOMPARE(d.scoreList->columnCount(), 7);
        QCOMPARE(d.scoreList->headerItem()->text(5), QString("用时"));
        // sBitBtn1 closes the dialog.
        QTest::mouseClick(d.sBitBtn1, Qt::LeftButton);
        QVERIFY(!d.isVisible());

        TStoreFixture empty;
        TLeaderboardDialog none(empty.Db);
        none.show();
        QCOMPARE(none.scoreList->topLevelItemCount(), 0);
        // With no entries the book combo offers only the all-books entry, with no separator and no
        // practice entry.
        QCOMPARE(Items(none.bookCombo), QStringList{"全部课本"});
    }

    void leaderboardPerBookAndDifficulty_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("difficulty");
        QTest::addColumn<QStringList>("rows");
        // Highest score first: Ann's 900, then the three entries at 500, then Dee's 200. Both
        // practice entries are left out, though Pat's 1900 beats every book entry.
        QTest::newRow("everything") << "全部课本"
                                    << "全部难度"
                                    << QStringList{"Ann|六级|困难", "老玩家|（未记录）|（未记录）",
                                                   "Bob|四级|容易", "Cy|四级|困难", "Dee|六级|容易"};
        QTest::newRow("one book") << "四级"
                                  << "全部难度" << QStringList{"Bob|四级|容易", "Cy|四级|困难"};
        QTest::newRow("one difficulty") << "全部课本"
                                        << "容易" << QStringList{"Bob|四级|容易", "Dee|六级|容易"};
        QTest::newRow("one book at one difficulty") << "六级"
                                                    << "困难" << QStringList{"Ann|六级|困难"};
        // No entry matches both, so the list is empty.
        QTest::newRow("nobody played it so") << "六级"
                                             << "较难" << QStringList{};
        // Practice is ranked apart and never among the books, however high it scored.
        QTest::newRow("practice") << "我的错词（练习）"
                                  << "全部难度" << QStringList{"Pat|我的错词|困难", "Bob|我的错词|容易"};
    }
    void leaderboardPerBookAndDifficulty() {
        QFETCH(QString, book);
        QFETCH(QString, difficulty);
        QFETCH(QStringList, rows);
        TStoreFixture store;
        // An entry made before books were recorded.
        QVERIFY(store.Db.ExecuteCommand(
            "INSERT INTO gamerecord (name, score, recoretime) VALUES ('老玩家', 500, '2020-01-02')"));
        QVERIFY(AddGameRecord(store.Db, Entry("Bob", 500, "四级", 1)));
        QVERIFY(AddGameRecord(store.Db, Entry("Cy", 500, "四级", 3)));
        QVERIFY(AddGameRecord(store.Db, Entry("Dee", 200, "六级", 1)));
        for (const auto& [name, score, difficulty] :
             {std::tuple{"Pat", 1900, 3}, std::tuple{"Bob", 1000, 1}}) {
            TGameRecord practice = Entry(name, score, QStringLiteral("我的错词"), difficulty);
            // A practice entry has no book table and is flagged as practice.
            practice.BookTable.clear();
            practice.Practice = true;
            QVERIFY(AddGameRecord(store.Db, practice));
        }
        // Ann's entry is added last, which puts 六级 at the head of the books in the combo.
        QVERIFY(AddGameRecord(store.Db, Entry("Ann", 900, "六级", 3)));
        TLeaderboardDialog d(store.Db);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The latest entry's book first; practice below the books, after a separator.
        QCOMPARE(Items(d.bookCombo), (QStringList{"全部课本", "六级", "四级", "", "我的错词（练习）"}));
        QCOMPARE(Items(d.difficultyCombo), (QStringList{"全部难度", "容易", "较难", "困难"}));
        QCOMPARE(d.bookCombo->currentText(), QString("全部课本"));
        QCOMPARE(d.difficultyCombo->currentText(), QString("全部难度"));
        // findText looks up each choice, and setting the index filters the list.
        d.bookCombo->setCurrentIndex(d.bookCombo->findText(book));
        d.difficultyCombo->setCurrentIndex(d.difficultyCombo->findText(difficulty));
        QCOMPARE(Rows(d), rows);
        for (int i = 0; i < d.scoreList->topLevelItemCount(); ++i)
            QCOMPARE(d.scoreList->topLevelItem(i)->text(0), QString::number(i + 1));
        // The old entry: its date as stored, no time of day, no play time.
        const auto old = d.scoreList->findItems("老玩家", Qt::MatchExactly, 1);
        // Only the rows that include the old entry check it.
        if (!old.isEmpty()) {
            QCOMPARE(old[0]->text(5), QString("（未记录）"));
            QCOMPARE(old[0]->text(6), QString("2020-01-02"));
        }
        // Shown again (another entry since): the choice stays.
        QVERIFY(AddGameRecord(store.Db, Entry("Eve", 100, "考研", 2)));
        d.hide();
        d.show();
        QCOMPARE(d.bookCombo->currentText(), book);
        QCOMPARE(d.difficultyCombo->currentText(), difficulty);
        QCOMPARE(d.bookCombo->count(), 6);
    }

    void playTimeText_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // -1 stands for a play time that was not recorded.
        QTest::newRow("not recorded") << -1 << "（未记录）";
        QTest::newRow("none") << 0 << "0秒";
        QTest::newRow("under a minute") << 59 << "59秒";
        QTest::newRow("one minute") << 60 << "1分00秒";
        QTest::newRow("minutes and seconds") << 185 << "3分05秒";
        // Minutes are not carried into hours: 3725 seconds is 62 minutes and 5 seconds.
        QTest::newRow("over an hour") << 3725 << "62分05秒";
    }
    void playTimeText() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(PlayTimeText(seconds), text);
    }
};

// QTEST_MAIN supplies main with the application object that widgets need. The .moc include below
// it is required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestBookDialogs)
#include "tst_BookDialogs.moc"
