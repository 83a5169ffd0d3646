// 我的生词本 in the game: the dialog (its list in play order, moving and taking out words, an empty book,
// export, 开始练习), the card's menu adding the word it shows with a word in the status bar, the book among
// the books of 选择课本, and its words graded into the learner's record when it is played.
#include "DialogDriver.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/BookDialog.h"
#include "app/MainWindow.h"
#include "app/NewWordsDialog.h"
#include "app/SummaryWindow.h"
#include "common/Settings.h"
#include "common/TextCodec.h"
#include "store/BookCatalogue.h"
#include "store/LearnerRecord.h"
#include "store/NewWordsBook.h"

#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Keeps the words, in this order, as "spelling[p]释义spelling".
void KeepWords(TDataInterface& db, const QStringList& spellings) {
    // Each word goes in through AddNewWord, one at a time, so the stored order is the order of the
    // list. QVERIFY2 records any outcome other than Added, with AddNewWord's error text, and
    // leaves this helper at once.
    for (const QString& spelling : spellings) {
        const TNewWordOutcome outcome =
            AddNewWord(db, MakeWord(spelling, QStringLiteral("p"), QStringLiteral("释义") + spelling));
        QVERIFY2(outcome.Result == TNewWordResult::Added, qPrintable(outcome.Error));
    }
}

// Reads the kept words in stored order. When the read fails, it returns a one-element list holding
// the error text, so a QCOMPARE against the expected spellings fails and shows why.
QStringList KeptSpellings(TDataInterface& db) {
    TWordInfos words;
    QString error;
    if (!ReadNewWords(db, words, &error)) return {error};
    QStringList spellings;
    for (const TWordInfo& word : words)
        spellings << word.Spelling;
    return spellings;
}

// Collects one column's cell texts from top to bottom. Every row is expected to have an item in
// that column.
QStringList Column(const TNewWordsDialog& d, int column) {
    QStringList texts;
    for (int row = 0; row < d.wordTable->rowCount(); ++row)
        texts << d.wordTable->item(row, column)->text();
    return texts;
}

// selectedRows() lists fully selected rows in selection order, not table order, so they are sorted
// to compare with ascending lists.
QList<int> SelectedRows(const TNewWordsDialog& d) {
    QList<int> rows;
    for (const QModelIndex& index : d.wordTable->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Clears the table's selection, then adds each given row whole. Select | Rows adds to what is
// already chosen instead of replacing it, so all the given rows end up selected together.
void Select(TNewWordsDialog& d, const QList<int>& rows) {
    d.wordTable->clearSelection();
    for (int row : rows)
        d.wordTable->selectionModel()->select(d.wordTable->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Waits until the window is exposed, so the widgets are laid out before clicks and keys reach
// them.
void Open(QWidget& d) {
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
}

// A fresh application folder with a 25-word book as the current game.
struct Game {
    // Its own application folder and database. Each Game, and each slot that makes a
    // TStoreFixture, starts from an empty store.
    TStoreFixture Store;
    // Key of the imported book; -1 until the constructor has run the import.
    std::int32_t Key = -1;

    // Imports a 25-line book named 测试课本, then writes the settings a main window built afterwards
    // reads as its current game: that book's store table, 25 words, toll gate 1 and level 1.
    Game() {
        Key = Store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(25));
        WriteSysString("StoreTableName", GetBookStoreTable(Store.Db, Key));
        WriteSysInteger("WordCount", 25);
        WriteSysString("BookName", QStringLiteral("测试课本"));
        WriteSysInteger("TollGateIndex", 1);
        WriteSysInteger("Level", 1);
        WriteSysInteger("BookType", 0);
        WriteSysInteger("LevelInterval1", 80);
        WriteSysInteger("PlaySound", 0);
    }
};

// Keyboard events such as Escape and the menu key go to the active window, so the test waits for
// it to be both exposed and active.
void ShowActive(TMainWindow& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// The board's cards are read on each call, so cleared flags are current after every click.
const std::vector<TCard>& Cards(TMainWindow& w) {
    return w.Session().Board().Cards();
}

// Returns the index of the first card not yet cleared whose IsMeaning equals `meaning`. true looks
// for a meaning card, false for the other side. Returns -1 when there is none.
int FirstLive(TMainWindow& w, bool meaning) {
    for (int i = 0; i < int(Cards(w).size()); ++i)
        if (!Cards(w)[i].IsCleared() && Cards(w)[i].IsMeaning == meaning) return i;
    return -1;
}

// Finds the other live card with the same spelling. Pairs are matched by spelling here, and the
// result is -1 once the partner is cleared.
int PartnerOf(TMainWindow& w, int i) {
    for (int j = 0; j < int(Cards(w).size()); ++j)
        if (j != i && !Cards(w)[j].IsCleared() && Cards(w)[j].Word.Spelling == Cards(w)[i].Word.Spelling)
            return j;
    return -1;
}

// Dismisses the board's banner with Escape if it is shown, and does nothing otherwise. It is safe
// to call before every click.
void EndBanner(TMainWindow& w) {
    if (w.BoardView()->BannerShown()) QTest::keyClick(w.BoardView(), Qt::Key_Escape);
}

// Moves the mouse onto the centre of the card's cell before clicking there. Left is the default
// button; the right button opens the card's menu.
void ClickCard(TMainWindow& w, int i, Qt::MouseButton button = Qt::LeftButton) {
    EndBanner(w);
    const QPoint p = w.BoardView()->CellRect(i).center();
    QTest::mouseMove(w.BoardView(), p);
    QTest::mouseClick(w.BoardView(), button, {}, p);
}

// Chooses an item of the card's menu with the keyboard, as the player does: Down `downs` times, Enter.
void ChooseInCardMenu(TMainWindow& w, int card, int downs) {
    // Each call here passes downs = 1, which chooses the menu's second item.
    ClickCard(w, card, Qt::RightButton);
    QMenu* menu = w.BoardView()->CardMenu();
    QVERIFY(menu);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    // Waits until the board no longer reports an open menu, so the chosen action has run before
    // the caller checks its effect.
    QTRY_VERIFY(!w.BoardView()->CardMenu());
}

} // namespace

// Each slot builds its own store and dialogs or window. TScriptedMessages captures message boxes:
// Answers scripts the replies, and Shown and Texts record what was asked.
class TestNewWords : public QObject {
    Q_OBJECT
private slots:
    // ---- the dialog ----

    void theListIsThePlayOrderAndMovesWithButtonsAndKeys() {
        TStoreFixture store;
        KeepWords(store.Db, {"a", "b", "c", "d", "e"});
        TScriptedMessages messages;
        TNewWordsDialog d(store.Db);
        Open(d);
        QCOMPARE(d.windowTitle(), QStringLiteral("我的生词本"));
        QCOMPARE(d.listArea->currentWidget(), d.wordTable);
        QCOMPARE(Column(d, TNewWordsDialog::ColSpelling), QStringList({"a", "b", "c", "d", "e"}));
        QCOMPARE(Column(d, TNewWordsDialog::ColPhonetic), QStringList({"p", "p", "p", "p", "p"}));
        QCOMPARE(Column(d, TNewWordsDialog::ColMeaning).at(2), QStringLiteral("释义c"));
        // Five words at ten per toll gate make one gate.
        QCOMPARE(d.countLabel->text(), QStringLiteral("共 5 个单词，1 关 · 按列表的顺序每 10 个单词一关"));
        // Nothing selected: nothing to move or take out.
        QVERIFY(!d.upButton->isEnabled() && !d.downButton->isEnabled() && !d.removeButton->isEnabled());
        QVERIFY(d.playButton->isEnabled() && d.exportButton->isEnabled());

        Select(d, {0});
        QVERIFY(!d.upButton->isEnabled()); // the first has nowhere to go up
        QVERIFY(d.downButton->isEnabled());
        // Row 0 is "a": Down swaps it with "b", giving b a c d e.
        QTest::mouseClick(d.downButton, Qt::LeftButton);
        QCOMPARE(KeptSpellings(store.Db), QStringList({"b", "a", "c", "d", "e"}));
        // After every move, the table must mirror the stored order.
        QCOMPARE(Column(d, TNewWordsDialog::ColSpelling), KeptSpellings(store.Db));
        QCOMPARE(SelectedRows(d), QList<int>({1})); // the word stays selected where it went

        // Two words apart, with the keys: each moves one place.
        Select(d, {1, 3});
        d.wordTable->setFocus();
        // After the first move the order is b a c d e. Rows 1 and 3 hold "a" and "d", and each
        // moves up one place: a b d c e, with rows 0 and 2 still selected.
        QTest::keyClick(d.wordTable, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(KeptSpellings(store.Db), QStringList({"a", "b", "d", "c", "e"}));
        QCOMPARE(SelectedRows(d), QList<int>({0, 2}));
        // Two Ctrl+Down presses trace a b d c e → b a c d e (rows 1, 3) → b c a e d (rows 2, 4).
        QTest::keyClick(d.wordTable, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(d.wordTable, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(KeptSpellings(store.Db), QStringList({"b", "c", "a", "e", "d"}));
        QCOMPARE(SelectedRows(d), QList<int>({2, 4}));
        // The last word stays at the end; the other one catches up with it, and then neither moves.
        QVERIFY(d.downButton->isEnabled());
        // "d" is already last and stays there, while "a" moves from row 2 to row 3. The selection
        // becomes the block 3–4 at the end, so Down turns off.
        QTest::keyClick(d.wordTable, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(KeptSpellings(store.Db), QStringList({"b", "c", "e", "a", "d"}));
        QCOMPARE(SelectedRows(d), QList<int>({3, 4}));
        QVERIFY(!d.downButton->isEnabled());
        // A further Ctrl+Down with Down off changes nothing.
        QTest::keyClick(d.wordTable, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(KeptSpellings(store.Db), QStringList({"b", "c", "e", "a", "d"}));
        // The meaning column follows the spellings, so whole rows move, not just one column.
        QCOMPARE(Column(d, TNewWordsDialog::ColMeaning),
                 QStringList({"释义b", "释义c", "释义e", "释义a", "释义d"}));
        QVERIFY(messages.Shown.isEmpty());
    }

    void wordsAreTakenOutOnlyWhenThePlayerAgrees() {
        TStoreFixture store;
        KeepWords(store.Db, {"a", "b", "c", "d"});
        TScriptedMessages messages;
        TNewWordsDialog d(store.Db);
        Open(d);
        Select(d, {1});
        // The scripted answer to the confirmation is no: the text names the single word, and the
        // book is left as it was.
        messages.Answers = {false};
        QTest::mouseClick(d.removeButton, Qt::LeftButton);
        QCOMPARE(messages.Texts(),
                 QStringList({"把“b”移出生词本吗？\n学习记录和复习安排不变，以后可以再把它们加进来。"}));
        QCOMPARE(KeptSpellings(store.Db), QStringList({"a", "b", "c", "d"}));

        messages.Clear();
        // Rows 0 and 2 hold "a" and "c". With two words, the question gives their count instead of
        // a name.
        Select(d, {0, 2});
        messages.Answers = {true};
        QTest::mouseClick(d.removeButton, Qt::LeftButton);
        QCOMPARE(messages.Texts().at(0).section('\n', 0, 0),
                 QStringLiteral("把选中的 2 个单词移出生词本吗？"));
        QCOMPARE(KeptSpellings(store.Db), QStringList({"b", "d"}));
        QCOMPARE(Column(d, TNewWordsDialog::ColSpelling), QStringList({"b", "d"}));
        // The book's own word count follows the removal.
        QCOMPARE(GetBookWordCount(store.Db, FindNewWordsBook(store.Db)), 2);
        // After "a" and "c" go, row 0 ("b") is selected, so another press continues from there.
        QCOMPARE(SelectedRows(d), QList<int>({0})); // the next word, ready for another press

        // The last ones out: the dialog says how words come in.
        Select(d, {0, 1});
        messages.Answers = {true};
        QTest::mouseClick(d.removeButton, Qt::LeftButton);
        // Once the last words are out, the list area switches to the empty label, and play, export
        // and remove turn off.
        QCOMPARE(d.listArea->currentWidget(), d.emptyLabel);
        QVERIFY(!d.playButton->isEnabled() && !d.exportButton->isEnabled() && !d.removeButton->isEnabled());
    }

    void anEmptyBookSaysHowWordsComeIn() {
        TStoreFixture store;
        TScriptedMessages messages;
        TNewWordsDialog d(store.Db);
        Open(d);
        QCOMPARE(d.listArea->currentWidget(), d.emptyLabel);
        QVERIFY(d.emptyLabel->text().contains(QStringLiteral("“查词”窗口中点“加入生词本”")));
        QVERIFY(d.emptyLabel->text().contains(QStringLiteral("右键单击卡片")));
        QVERIFY(!d.playButton->isEnabled() && !d.exportButton->isEnabled());
        QVERIFY(!d.upButton->isEnabled() && !d.downButton->isEnabled() && !d.removeButton->isEnabled());
        QVERIFY(d.closeButton->isDefault());
        // Nothing was made by looking.
        QCOMPARE(FindNewWordsBook(store.Db), -1);
        // Asked anyway (the buttons are off), they say why there is nothing to do.
        d.PlayClicked();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.ExportTo(store.App.File("out.txt")));
        QVERIFY(!QFile::exists(store.App.File("out.txt")));
        QCOMPARE(messages.Texts(), QStringList({"生词本里还没有单词，先加入一些单词再练习。",
                                                "生词本里还没有单词，没有可以导出的内容。"}));
    }

    // Both rows list "b" before "a" because the test moves "b" up first. The .txt row expects GBK
    // bytes of spelling[phonetic]meaning lines; the .csv row expects a UTF-8 byte-order mark and a
    // header. Both use CRLF line ends.
    void theBookIsExportedInTheFormatItsFileNames_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("the game's own") << "生词.txt" << ToGbk("b[p]释义b\r\na[p]释义a\r\n");
        QTest::newRow("csv") << "生词.csv"
                             << QByteArray("\xEF\xBB\xBFword,phonetic,meaning\r\nb,p,释义b\r\na,p,释义a\r\n");
    }
    void theBookIsExportedInTheFormatItsFileNames() {
        QFETCH(QString, file);
        QFETCH(QByteArray, expected);
        TStoreFixture store(true);
        KeepWords(store.Db, {"a", "b"});
        TScriptedMessages messages;
        TNewWordsDialog d(store.Db);
        // The dialog is never shown here. Selection and MoveSelected work on it unshown, and -1
        // moves row 1 ("b") up one place.
        Select(d, {1});
        d.MoveSelected(-1);
        const QString path = store.App.File(file);
        QVERIFY(d.ExportTo(path));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected);
        QCOMPARE(messages.Texts().size(), 1);
        // A single message reports the count of exported words.
        QVERIFY(messages.Texts().at(0).startsWith(QStringLiteral("已把生词本的 2 个单词导出到")));
    }

    // ---- in the game ----

    void startPracticePlaysTheBookFromItsFirstTollGate() {
        Game game;
        QStringList words;
        // Twelve words at ten per toll gate make two gates: ten words, then two.
        for (int i = 1; i <= 12; ++i)
            words << QStringLiteral("new%1").arg(i);
        KeepWords(game.Store.Db, words);
        // Played before at its second toll gate: 开始练习 starts it again.
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        QCOMPARE(w.newWordsAction->text(), QStringLiteral("我的生词本"));
        const QList<QAction*> file = w.fileMenu->actions();
        // The action sits in the file menu directly after the mistake book's action.
        QCOMPARE(file.indexOf(w.newWordsAction), file.indexOf(w.mistakeBookAction) + 1);

        // The callback runs when the dialog opens from the trigger below. It picks the Spelling
        // gate kind by its data value and presses play.
        WhenDialogOpens<TNewWordsDialog>([](TNewWordsDialog* d) {
            QCOMPARE(d->wordTable->rowCount(), 12);
            d->gateKindCombo->setCurrentIndex(d->gateKindCombo->findData(GateKindToInt(TGateKind::Spelling)));
            QTest::mouseClick(d->playButton, Qt::LeftButton);
        });
        w.newWordsAction->trigger();
        // The game now plays the new words book's store table from gate 1 of 2, with 12 words and
        // the chosen gate kind, ready but not started.
        QCOMPARE(w.GameSetup().BookName, QStringLiteral("我的生词本"));
        QCOMPARE(w.GameSetup().StoreTableName,
                 GetBookStoreTable(game.Store.Db, FindNewWordsBook(game.Store.Db)));
        QCOMPARE(w.GameSetup().TollGateIndex, 1);
        QCOMPARE(w.GameSetup().TollGateCount, 2);
        QCOMPARE(w.GameSetup().WordCount, 12);
        QCOMPARE(w.Session().GateKind(), TGateKind::Spelling);
        QCOMPARE(w.Session().State(), TGameState::Ready);
        QVERIFY(messages.Shown.isEmpty());

        // 选择课本 lists it first, under its own class, and 修改分类 leaves it there.
        WhenDialogOpens<TBookDialog>([&messages](TBookDialog* d) {
            QTreeWidgetItem* first = d->bookTree->topLevelItem(0);
            QCOMPARE(first->text(0), QStringLiteral("生词本"));
            QCOMPARE(first->childCount(), 1);
            QCOMPARE(first->child(0)->text(0), QStringLiteral("我的生词本"));
            d->bookTree->setCurrentItem(first->child(0));
            QCOMPARE(d->bookNameEdit->text(), QStringLiteral("我的生词本"));
            QCOMPARE(d->wordCountEdit->text(), QStringLiteral("12"));
            // Editing the book's class is refused with a message; reject() then closes the dialog
            // without changes.
            QTest::mouseClick(d->editButton, Qt::LeftButton);
            QCOMPARE(messages.Texts(), QStringList({"生词本总是列在“生词本”分类中，不能修改分类。"}));
            d->reject();
        });
        w.chooseBookAction->trigger();
        // The stored class is still NewWordsClass after the dialog closes.
        QCOMPARE(GetBookClass(game.Store.Db, FindNewWordsBook(game.Store.Db)), NewWordsClass);
    }

    void theBookPlayedCountsItsTollGatesAnewWhenWordsGo() {
        Game game;
        QStringList words;
        for (int i = 1; i <= 12; ++i)
            words << QStringLiteral("new%1").arg(i);
        KeepWords(game.Store.Db, words);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        WhenDialogOpens<TNewWordsDialog>(
            [](TNewWordsDialog* d) { QTest::mouseClick(d->playButton, Qt::LeftButton); });
        w.newWordsAction->trigger();
        // Twelve words give two toll gates at the start.
        QCOMPARE(w.tollGateLabel->text(), QStringLiteral("关卡：第1关（共2关）"));
        messages.Answers = {true};
        WhenDialogOpens<TNewWordsDialog>([](TNewWordsDialog* d) {
            // Rows 10 and 11 hold new11 and new12. The scripted yes agrees to the removal, and the
            // dialog is then closed instead of played.
            Select(*d, {10, 11});
            QTest::mouseClick(d->removeButton, Qt::LeftButton);
            QTest::mouseClick(d->closeButton, Qt::LeftButton);
        });
        w.newWordsAction->trigger();
        // With ten words left, the current game recounts to one toll gate, and the label shows it.
        QCOMPARE(KeptSpellings(game.Store.Db), words.first(10));
        QCOMPARE(w.GameSetup().WordCount, 10);
        QCOMPARE(w.GameSetup().TollGateCount, 1);
        QCOMPARE(w.tollGateLabel->text(), QStringLiteral("关卡：第1关（共1关）"));
    }

    void wordsAddedWhileTheGameWasClosedArePlayed() {
        Game game;
        QStringList words;
        for (int i = 1; i <= 10; ++i)
            words << QStringLiteral("new%1").arg(i);
        KeepWords(game.Store.Db, words);
        // Points the saved game at the new words book with ten words, then adds two more behind
        // its back before any window exists.
        const std::int32_t key = FindNewWordsBook(game.Store.Db);
        WriteSysString("StoreTableName", GetBookStoreTable(game.Store.Db, key));
        WriteSysString("BookName", QStringLiteral("我的生词本"));
        WriteSysInteger("WordCount", 10);
        KeepWords(game.Store.Db, {"late1", "late2"}); // as the word-library tool adds them
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        // The window counts the book's twelve words rather than the saved ten, so there are two
        // toll gates and no message.
        QCOMPARE(w.GameSetup().WordCount, 12);
        QCOMPARE(w.tollGateLabel->text(), QStringLiteral("关卡：第1关（共2关）"));
        QVERIFY(messages.Shown.isEmpty());
    }

    void theCardsMenuKeepsTheWordAndSaysSo() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        // The banner shown at the start is dismissed so the game is Playing before any card is
        // used.
        w.StartGame();
        EndBanner(w);
        QCOMPARE(w.Session().State(), TGameState::Playing);
        // The first live meaning card, its word and the countdown, kept to compare after the
        // menus.
        const int meaning = FirstLive(w, true);
        const TWordInfo word = Cards(w)[meaning].Word;
        const int left = w.Session().SecondsLeft();

        // From a meaning card, the word it belongs to, with what the book has.
        ChooseInCardMenu(w, meaning, 1);
        QCOMPARE(w.statusLine->currentMessage(), QStringLiteral("已加入生词本：%1").arg(word.Spelling));
        TWordInfos kept;
        QVERIFY(ReadNewWords(game.Store.Db, kept));
        // Exactly one word is kept, with the spelling, pronunciation and meaning the card's word
        // carries.
        QCOMPARE(kept.size(), std::size_t(1));
        QCOMPARE(kept[0].Spelling, word.Spelling);
        QCOMPARE(kept[0].Pronunciation, word.Pronunciation);
        QCOMPARE(kept[0].Meaning, word.Meaning);

        // The English card of the same word: there already.
        ChooseInCardMenu(w, PartnerOf(w, meaning), 1);
        // The partner card holds the same spelling, so the status bar says it is already there,
        // and the book still has one word.
        QCOMPARE(w.statusLine->currentMessage(), QStringLiteral("“%1”已在生词本中").arg(word.Spelling));
        QVERIFY(ReadNewWords(game.Store.Db, kept));
        QCOMPARE(kept.size(), std::size_t(1));

        // The menu key on the card in the ring keeps the word too.
        w.BoardView()->setFocus();
        QTest::keyClick(w.BoardView(), Qt::Key_Menu);
        QMenu* menu = w.BoardView()->CardMenu();
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!w.BoardView()->CardMenu());
        const TWordInfo focused = Cards(w)[w.BoardView()->FocusIndex()].Word;
        QVERIFY(w.statusLine->currentMessage().contains(focused.Spelling));

        // Nothing of this chose a card, made a wrong pair or took time off the countdown.
        QVERIFY(w.Session().Board().SelectedIndex() < 0);
        QCOMPARE(w.Session().Mistakes(), 0);
        QCOMPARE(w.Session().Board().LiveCardCount(), 20);
        QCOMPARE(w.Session().SecondsLeft(), left);
        QVERIFY(messages.Shown.isEmpty());
    }

    void aWordThatCannotBeKeptIsSaid() {
        Game game;
        // The player's own book has taken the name.
        QVERIFY(game.Store.ImportBook(QStringLiteral("我的生词本"), {"apple[ˈæpl]n. 苹果"}, 7) > 0);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        w.StartGame();
        EndBanner(w);
        ChooseInCardMenu(w, FirstLive(w, false), 1);
        // Keeping the word fails with one exclamation box that names the book. No success status
        // appears, and the game keeps playing.
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown.at(0).Kind, TMessageKind::Exclamation);
        QVERIFY(messages.Texts().at(0).contains(QStringLiteral("《我的生词本》")));
        QVERIFY(!w.statusLine->currentMessage().contains(QStringLiteral("已加入生词本")));
        QCOMPARE(w.Session().State(), TGameState::Playing);
    }

    void playingTheBookGradesItsWordsIntoTheRecord() {
        Game game;
        QStringList words;
        for (int i = 1; i <= 12; ++i)
            words << QStringLiteral("new%1").arg(i);
        KeepWords(game.Store.Db, words);
        WriteSysInteger("ShowSummary", 0);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        WhenDialogOpens<TNewWordsDialog>(
            [](TNewWordsDialog* d) { QTest::mouseClick(d->playButton, Qt::LeftButton); });
        w.newWordsAction->trigger();
        QCOMPARE(w.GameSetup().BookName, QStringLiteral("我的生词本"));
        w.StartGame();
        EndBanner(w);
        // Twenty live cards are ten pairs: the first toll gate's ten words.
        QCOMPARE(w.Session().Board().LiveCardCount(), 20);
        // Each round clicks the first live non-meaning card, then its partner. Ten rounds clear
        // every pair of the first gate.
        for (int pair = 0; pair < 10; ++pair) {
            const int a = FirstLive(w, false);
            ClickCard(w, a);
            ClickCard(w, PartnerOf(w, a));
        }
        // The first toll gate was cleared and graded; the second holds the last two words.
        QTRY_COMPARE(w.GameSetup().TollGateIndex, 2);
        // Each of the first ten words is recorded once as seen and once as cleared, under the
        // book's name and with the meaning from the book. new11 belongs to gate 2 and has no
        // record yet.
        for (const QString& spelling : words.first(10)) {
            QString error;
            const std::optional<TRecordedWord> recorded = FindRecordedWord(game.Store.Db, spelling, &error);
            QVERIFY2(recorded, qPrintable(spelling + error));
            QCOMPARE(recorded->Seen, 1);
            QCOMPARE(recorded->Cleared, 1);
            QCOMPARE(recorded->BookName, QStringLiteral("我的生词本"));
            QCOMPARE(recorded->Meaning, QStringLiteral("释义") + spelling);
        }
        QVERIFY(!FindRecordedWord(game.Store.Db, QStringLiteral("new11")));
        QVERIFY(messages.Shown.isEmpty());
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every private slot in order.
// The .moc include is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestNewWords)
#include "tst_NewWords.moc"
