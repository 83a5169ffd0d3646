// The main window: start-up, the game flow across toll gates, the dialogs, recent toll gates and
// the configuration written at close, on a real database in a temporary application folder.
#include "DialogDriver.h"
#include "RecordedAddresses.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/Application.h"
#include "app/BookDialog.h"
#include "app/DifficultyTimesDialog.h"
#include "app/ElidedLabel.h"
#include "app/HelpWindow.h"
#include "app/ImportDialog.h"
#include "app/InputBox.h"
#include "app/InstalledBooksDialog.h"
#include "app/InstalledVoicesDialog.h"
#include "app/MainWindow.h"
#include "app/MistakeBookDialog.h"
#include "app/PictureBackground.h"
#include "app/RecentGames.h"
#include "app/SpinEdit.h"
#include "app/StatisticsWindow.h"
#include "app/Styles.h"
#include "app/SummaryWindow.h"
#include "app/TollGateDialog.h"
#include "app/WordLookupDialog.h"
#include "common/Shuffle.h"
#include "learning/TollGateSummary.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"
#include "platform/FileNameEdit.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "store/BookCatalogue.h"
#include "store/BookPlaces.h"
#include "store/Dictionary.h"
#include "store/LearnerRecord.h"
#include "store/NewWordsBook.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

namespace {

// A fresh application folder with a 25-word book as the current game.
// Whether this process holds the file open (a descriptor in /proc/self/fd leads to it).
bool OpenByThisProcess(const QString& canonicalPath) {
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : descriptors.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == canonicalPath) return true;
    return false;
}

struct Game {
    TStoreFixture Store;
    std::int32_t Key = -1;
    QString Table;

    explicit Game(int words = 25, const QString& bookName = QStringLiteral("测试课本")) {
        Key = Store.ImportBook(bookName, TStoreFixture::NumberedLines(words));
        Table = GetBookStoreTable(Store.Db, Key);
        WriteSysString("StoreTableName", Table);
        WriteSysInteger("WordCount", words);
        WriteSysString("BookName", bookName);
        WriteSysInteger("TollGateIndex", 1);
        WriteSysInteger("Level", 1);
        WriteSysInteger("BookType", 0);
        WriteSysInteger("LevelInterval1", 80);
        WriteSysInteger("LevelInterval2", 60);
        WriteSysInteger("LevelInterval3", 30);
        WriteSysInteger("PlaySound", 1);
    }
};

// Ends the banner of a new toll gate as the player does, with a key; the board then says it has gone.
void EndBanner(TMainWindow& w) {
    if (w.BoardView()->BannerShown())
        QTest::keyClick(w.BoardView(), Qt::Key_Escape);
    else
        emit w.BoardView()->bannerFinished();
}

// Clicks a card with the mouse: the pointer moves onto it, then a button is released there. A banner
// over the board is ended first, as it would take the click.
void ClickCard(TMainWindow& w, int i) {
    if (w.BoardView()->BannerShown()) EndBanner(w);
    const QPoint p = w.BoardView()->CellRect(i).center();
    QTest::mouseMove(w.BoardView(), p);
    QTest::mouseClick(w.BoardView(), Qt::LeftButton, {}, p);
}

const std::vector<TCard>& Cards(TMainWindow& w) {
    return w.Session().Board().Cards();
}

int FirstLive(TMainWindow& w) {
    for (int i = 0; i < int(Cards(w).size()); ++i)
        if (!Cards(w)[i].IsCleared()) return i;
    return -1;
}

int PartnerOf(TMainWindow& w, int i) {
    for (int j = 0; j < int(Cards(w).size()); ++j)
        if (j != i && !Cards(w)[j].IsCleared() && Cards(w)[j].Word.Spelling == Cards(w)[i].Word.Spelling)
            return j;
    return -1;
}

int StrangerOf(TMainWindow& w, int i) {
    for (int j = 0; j < int(Cards(w).size()); ++j)
        if (!Cards(w)[j].IsCleared() && Cards(w)[j].Word.Spelling != Cards(w)[i].Word.Spelling) return j;
    return -1;
}

// Clears the pairs of the toll gate on the board by clicking them; a summary stays open.
void ClearPairs(TMainWindow& w) {
    const int pairs = w.Session().Board().LiveCardCount() / 2;
    for (int p = 0; p < pairs; ++p) {
        const int a = FirstLive(w);
        ClickCard(w, a);
        ClickCard(w, PartnerOf(w, a));
    }
}

bool SummaryOpen(TMainWindow& w) {
    return w.SummaryWindow() && w.SummaryWindow()->isVisible();
}

// Closes the summary (or the answers) the session waits for, as the player does: with Enter.
void DismissSummary(TMainWindow& w) {
    QTRY_VERIFY(SummaryOpen(w));
    QTest::keyClick(w.SummaryWindow()->wordTable, Qt::Key_Return);
    QTRY_VERIFY(!w.SummaryWindow());
}

// Clears the pairs of the toll gate on the board by clicking them, and reads its summary if one comes.
void ClearTollGate(TMainWindow& w) {
    ClearPairs(w);
    const TGamePrompt prompt = w.Session().Prompt();
    if (prompt == TGamePrompt::TollGateSummary || prompt == TGamePrompt::RoundSummary) DismissSummary(w);
}

// One card chosen, then a card of another word nine times: the ninth wrong pair ends the toll gate.
void NineWrongPairs(TMainWindow& w) {
    const int a = FirstLive(w);
    const int wrong = StrangerOf(w, a);
    ClickCard(w, a);
    for (int i = 0; i < 9; ++i)
        ClickCard(w, wrong);
}

// The place and progress the book dialog shows beside a book.
QString BookNodeText(TBookDialog* d, const QString& name) {
    const auto found = d->bookTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QString() : found[0]->text(1);
}

enum State { Ready, Playing, Paused };
State ToolbarState(const TMainWindow& w) {
    if (w.startButton->isEnabled()) return Ready;
    return w.pauseButton->isEnabled() ? Playing : Paused;
}

// Lets the questions that the last action raised open and be answered; answers and summaries on the
// way are read and closed with Enter.
void SettleQuestions(TMainWindow& w) {
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::processEvents();
        if (SummaryOpen(w)) QTest::keyClick(w.SummaryWindow()->wordTable, Qt::Key_Return);
        if (i >= 20 && w.Session().Prompt() == TGamePrompt::None) break;
    }
    QTRY_COMPARE(w.Session().Prompt(), TGamePrompt::None);
}

void Show(TMainWindow& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

// Shown and active: the window's keys reach it.
void ShowActive(TMainWindow& w) {
    Show(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// One card chosen, then a card of another word `n` times; the first card stays chosen.
int WrongPairs(TMainWindow& w, int n) {
    const int a = FirstLive(w);
    const int wrong = StrangerOf(w, a);
    ClickCard(w, a);
    for (int i = 0; i < n; ++i)
        ClickCard(w, wrong);
    return a;
}

// Where the cards are in the game area: the cells of the whole grid.
QRect GridInArea(TMainWindow& w) {
    QRect grid;
    for (int i = 0; i < int(Cards(w).size()); ++i)
        grid |= w.BoardView()->CellRect(i);
    return grid.translated(w.BoardView()->geometry().topLeft());
}

// The board as text, "-" for an empty cell.
QString BoardText(TMainWindow& w) {
    QStringList cells;
    for (const TCard& card : Cards(w))
        cells << (card.IsCleared() ? QStringLiteral("-") : card.Text);
    return cells.join(' ');
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    // The desktop is not asked: addresses handed to it are recorded here.
    TRecordedAddresses FDesktop;
    QList<QUrl>& FOpened = FDesktop.Opened;

private slots:
    void init() { FOpened.clear(); }

    void startsReadyOnTheSavedGame() {
        Game game;
        WriteSysInteger("TollGateIndex", 2);
        WriteSysInteger("Level", 2);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        QCOMPARE(w.windowTitle(), QString("嘟嘟獾单词连连看"));
        QCOMPARE(ToolbarState(w), Ready);
        QVERIFY(!w.restartButton->isEnabled() && !w.continueButton->isEnabled() &&
                w.difficultyButton->isEnabled());
        QCOMPARE(w.Session().State(), TGameState::Ready);
        QCOMPARE(w.tollGateLabel->text(), QString("关卡：第2关（共3关）"));
        QCOMPARE(w.bookLabel->text(), QString("测试课本-顺序"));
        QCOMPARE(w.difficultyButton->text(), QString("较难"));
        QVERIFY(w.harderAction->isChecked() && !w.easyAction->isChecked());
        QCOMPARE(w.difficultyPopup->actions(), w.difficultyMenu->actions()); // one group, two menus
        QCOMPARE(w.timeBar->maximum(), 60);
        QCOMPARE(w.timeLabel->text(), QString("60秒"));
        QCOMPARE(w.scoreLabel->text(), QString("0"));
        QVERIFY(w.speechCheck->isChecked());
        QVERIFY(!w.musicCheck->isChecked());
        QCOMPARE(w.statusLine->currentMessage(), QString("按 开始游戏 (F2) 开始"));
        // Toll gate 2 of the book is on the board: words 11..20.
        QCOMPARE(Cards(w)[19].Text, QString("w11"));
        QVERIFY(messages.Shown.isEmpty());
        // The toll gate is remembered as a recent game.
        QCOMPARE(w.recentMenu->actions().size(), 1);
        QCOMPARE(w.recentMenu->actions()[0]->text(), QString("测试课本-顺序 第2关 较难"));
        // A click before the start says how to start.
        ClickCard(w, 19);
        QCOMPARE(w.Session().Board().SelectedIndex(), -1);
        QCOMPARE(w.statusLine->currentMessage(), QString("按 开始游戏 (F2) 开始"));
    }

    void aWordFileDroppedOnTheWindowOpensTheImportDialogWithIt() {
        TStoreFixture store;
        const QString file = store.WriteWordFile(QStringLiteral("dropped.csv"), {"apple,苹果", "pear,梨"});
        TScriptedMessages messages;
        TMainWindow w(store.Db);
        Show(w);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QString shownFile;
        int previewRows = -1;
        WhenDialogOpens<TImportDialog>([&](TImportDialog* d) {
            shownFile = QDir::fromNativeSeparators(d->sFileName->text());
            previewRows = d->previewTable->rowCount();
            d->reject();
        });
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        QTRY_COMPARE(shownFile, file);
        QCOMPARE(previewRows, 2);

        // What is not a word file is not taken.
        QMimeData picture;
        picture.setUrls({QUrl::fromLocalFile(store.WriteFile(QStringLiteral("photo.jpg"), "jpeg"))});
        QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
        refused.setAccepted(false);
        QApplication::sendEvent(&w, &refused);
        QVERIFY(!refused.isAccepted());
    }

    void aBookThatCannotBeReadIsReported() {
        TStoreFixture store; // names the database only: the default book's table is not there
        TScriptedMessages messages;
        TMainWindow w(store.Db);
        Show(w);
        QCOMPARE(w.GameSetup().StoreTableName, QString("lib109"));
        QCOMPARE(w.GameSetup().WordCount, 3480);
        QCOMPARE(w.GameSetup().TollGateCount, 348);
        QCOMPARE(w.GameSetup().BookType, 1);
        QCOMPARE(w.tollGateLabel->text(), QString("关卡：第1关（共348关）"));
        QCOMPARE(w.bookLabel->text(), QString("《最新TOEFL词汇》-顺序"));
        QCOMPARE(w.timeBar->maximum(), 80); // no countdowns configured: the usual ones
        QVERIFY(!w.speechCheck->isChecked());
        QTRY_COMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Exclamation);
        QVERIFY(messages.Shown[0].Text.contains("《最新TOEFL词汇》第1关"));
        QVERIFY(!w.Session().HasCards());
        QTest::mouseClick(w.startButton, Qt::LeftButton);
        QCOMPARE(ToolbarState(w), Ready);
        // Closing writes the game back as it was read: book type 1 stays 1.
        w.close();
        QCOMPARE(ReadSysInteger("BookType"), 1);
        QCOMPARE(ReadSysInteger("Level"), 1);
        QCOMPARE(ReadSysString("StoreTableName"), QString("lib109"));
    }

    void aStoredLevelOutsideOneToThreePlaysEasy_data() {
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << 0;
        QTest::newRow("4") << 4;
        QTest::newRow("-1") << -1;
    }
    void aStoredLevelOutsideOneToThreePlaysEasy() {
        QFETCH(int, stored);
        Game game;
        WriteSysInteger("Level", stored);
        TScriptedMessages messages;
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            QCOMPARE(w.GameSetup().Difficulty, TDifficulty::Easy);
            QCOMPARE(w.difficultyButton->text(), QString("容易"));
            QVERIFY(w.easyAction->isChecked());
            QCOMPARE(w.timeBar->maximum(), 80);
            w.close();
        }
        QCOMPARE(ReadSysInteger("Level"), 1);
    }

    void aWholeGame() {
        Game game;
        TScriptedMessages messages;
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            QTest::mouseClick(w.startButton, Qt::LeftButton);
            QCOMPARE(ToolbarState(w), Playing);

            // Toll gate 1 cleared: toll gate 2 follows once its summary is read, and the score is kept.
            ClearTollGate(w);
            QCOMPARE(w.GameSetup().TollGateIndex, 2);
            QCOMPARE(w.tollGateLabel->text(), QString("关卡：第2关（共3关）"));
            QCOMPARE(w.scoreLabel->text(), QString("1000"));
            QCOMPARE(ToolbarState(w), Playing);
            QCOMPARE(w.SoundPlayer()->EffectFile(), game.Store.App.File("sound/oksel.mp3"));
            const int a = FirstLive(w);
            ClickCard(w, a);
            ClickCard(w, PartnerOf(w, a));
            QCOMPARE(w.scoreLabel->text(), QString("1100"));
            QVERIFY(w.statusLine->currentMessage().contains("第2关"));

            // Nine wrong pairs: no replay, then the score is recorded under a name with a quote.
            messages.Answers = {false, true};
            WhenDialogOpens<TInputBox>([](TInputBox* box) {
                QTest::keyClicks(box->textEdit, "O'Neil");
                QTest::mouseClick(box->okButton, Qt::LeftButton);
            });
            NineWrongPairs(w);
            SettleQuestions(w);
            QCOMPARE(messages.Texts(),
                     (QStringList{"很遗憾，您的连续错误次数已经超过了8次，是否重新再玩本关卡？",
                                  "很遗憾，您没能完成此次游戏，再接再厉吧！\n得分：1100",
                                  "是否记录您的游戏成绩？"}));
            QCOMPARE(messages.Shown[1].Kind, TMessageKind::Information);
            QCOMPARE(ToolbarState(w), Ready);
            QCOMPARE(w.GameSetup().TollGateIndex, 1);
            QCOMPARE(w.tollGateLabel->text(), QString("关卡：第1关（共3关）"));
            QCOMPARE(w.scoreLabel->text(), QString("0"));
            const auto records = LoadGameRecords(game.Store.Db, 20);
            QCOMPARE(records.size(), size_t(1));
            QCOMPARE(records[0].Name, QString("O'Neil"));
            QCOMPARE(ReadPlayerName(), QString("O'Neil")); // offered the next time
            QCOMPARE(records[0].Score, 1100);
            QCOMPARE(records[0].BookName, QString("测试课本"));
            QCOMPARE(records[0].BookTable, game.Table);
            QCOMPARE(records[0].Difficulty, 1);
            QVERIFY(records[0].PlaySeconds >= 0);
            QCOMPARE(records[0].RecordedAt.date(), QDate::currentDate());

            // Toll gate 3 chosen, then the window is closed.
            WhenDialogOpens<TTollGateDialog>([](TTollGateDialog* d) {
                d->speTollGate->setValue(3);
                QTest::mouseClick(d->okButton, Qt::LeftButton);
            });
            w.chooseTollGateAction->trigger();
            QCOMPARE(w.tollGateLabel->text(), QString("关卡：第3关（共3关）"));
            w.close();
        }
        QCOMPARE(ReadSysInteger("TollGateIndex"), 3);
        QCOMPARE(ReadSysString("StoreTableName"), game.Table);
        QCOMPARE(ReadSysString("BookName"), QString("测试课本"));
        QCOMPARE(ReadSysInteger("Level"), 1);
        QCOMPARE(ReadSysInteger("BookType"), 0);
        QStringList lines;
        for (const TRecentGame& g : ReadRecentGames())
            lines << g.Caption;
        QCOMPARE(lines, (QStringList{"测试课本-顺序 第1关 容易", "测试课本-顺序 第2关 容易",
                                     "测试课本-顺序 第3关 容易"}));
    }

    void aLeaderboardThatCannotStoreDoesNotStopTheGame() {
        Game game;
        QVERIFY(game.Store.Db.ExecuteCommand("DROP TABLE gamerecord"));
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        ClickCard(w, FirstLive(w));
        ClickCard(w, PartnerOf(w, FirstLive(w)));
        messages.Answers = {false, true}; // no replay; record the score
        WhenDialogOpens<TInputBox>([](TInputBox* box) {
            QTest::keyClicks(box->textEdit, "Tom");
            QTest::mouseClick(box->okButton, Qt::LeftButton);
        });
        NineWrongPairs(w);
        SettleQuestions(w);
        QCOMPARE(messages.Shown.last().Kind, TMessageKind::Error);
        QCOMPARE(ToolbarState(w), Ready); // the flow went on to toll gate 1
        QCOMPARE(w.tollGateLabel->text(), QString("关卡：第1关（共3关）"));
        QCOMPARE(ReadPlayerName(), QString()); // a name nothing was recorded under is not kept
    }

    // The name the last score went under is offered, selected: Enter takes it, typing replaces it.
    void theLastNameIsOffered_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("taken with Enter") << ""
                                          << "小明";
        QTest::newRow("typed over") << "Ann"
                                    << "Ann";
    }
    void theLastNameIsOffered() {
        QFETCH(QString, typed);
        QFETCH(QString, recorded);
        Game game;
        WritePlayerName(QStringLiteral("小明"));
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        ClickCard(w, FirstLive(w));
        ClickCard(w, PartnerOf(w, FirstLive(w)));
        messages.Answers = {false, true}; // no replay; record the score
        QString offered;
        bool allSelected = false;
        WhenDialogOpens<TInputBox>([&](TInputBox* box) {
            offered = box->textEdit->text();
            allSelected = box->textEdit->selectedText() == offered;
            if (!typed.isEmpty()) QTest::keyClicks(box->textEdit, typed);
            QTest::keyClick(box->textEdit, Qt::Key_Return);
        });
        NineWrongPairs(w);
        SettleQuestions(w);
        QCOMPARE(offered, QStringLiteral("小明"));
        QVERIFY(allSelected);
        const auto records = LoadGameRecords(game.Store.Db, 20);
        QCOMPARE(records.size(), size_t(1));
        QCOMPARE(records[0].Name, recorded);
        QCOMPARE(ReadPlayerName(), recorded);
    }

    // A learner's record damaged, or changed by a newer program, is said once at the start; the game goes
    // on without it, and the books are untouched.
    void aDamagedLearnersRecordIsReportedOnceAndPlayGoesOn_data() {
        QTest::addColumn<QStringList>("damage");
        QTest::newRow("a table missing") << QStringList{"DROP TABLE reviewlog"};
        QTest::newRow("a column of a newer program")
            << QStringList{"ALTER TABLE wordrecord ADD COLUMN starred INTEGER NOT NULL DEFAULT 0"};
        QTest::newRow("a view in its place")
            << QStringList{"DROP TABLE wordrecord", "CREATE VIEW wordrecord AS SELECT 1 AS wordkey"};
    }
    void aDamagedLearnersRecordIsReportedOnceAndPlayGoesOn() {
        QFETCH(QStringList, damage);
        Game game(20);
        for (const QString& statement : damage)
            QVERIFY(game.Store.Db.ExecuteCommand(statement));
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        QTRY_COMPARE(messages.Texts().size(), 1);
        QVERIFY2(messages.Texts().at(0).startsWith("学习记录无法使用，游戏照常进行。"),
                 qPrintable(messages.Texts().at(0)));
        QCOMPARE(w.reviewLabel->text(), QStringLiteral("学习记录不可用"));
        w.StartGame();
        ClearTollGate(w);
        ClearTollGate(w);
        messages.Answers = {false, false}; // no new game, no score
        SettleQuestions(w);
        QCOMPARE(messages.Texts().filter("学习记录").size(), 1);
        TWordInfos words;
        QVERIFY(LoadGateWords(game.Store.Db, game.Table, 2, 10, words));
        QCOMPARE(words.size(), size_t(10));
    }

    // Playing the book again used to start toll gate 1 while the record question was still open.
    void theEndOfTheBookAsksEverythingBeforeTheNextGame() {
        Game game(10); // one toll gate: clearing it is always the last one
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        QList<bool> countdownRanDuringQuestions;
        messages.OnShow = [&] {
            const QString before = w.timeLabel->text();
            QTest::qWait(1500); // a slow player: the seconds go by while the question is open
            countdownRanDuringQuestions << (w.timeLabel->text() != before);
        };
        messages.Answers = {true, false}; // play again; do not record
        ClearTollGate(w);
        SettleQuestions(w);
        QCOMPARE(messages.Texts(), (QStringList{"恭喜您完成了此次游戏的所有关卡！\n得分：1000\n再玩一次吧？",
                                                "是否记录您的游戏成绩？"}));
        QCOMPARE(countdownRanDuringQuestions, (QList<bool>{false, false}));
        QCOMPARE(ToolbarState(w), Playing);
        QCOMPARE(w.GameSetup().TollGateIndex, 1);
        QCOMPARE(w.scoreLabel->text(), QString("0"));
        QCOMPARE(w.Session().Board().LiveCardCount(), 20);

        // No more: a fresh game waits for the start; pause and continue have nothing to act on.
        messages.Clear();
        messages.OnShow = nullptr;
        messages.Answers = {false, false};
        ClearTollGate(w);
        SettleQuestions(w);
        QCOMPARE(messages.Texts().size(), 2);
        QCOMPARE(ToolbarState(w), Ready);
        QVERIFY(!w.continueButton->isEnabled() && !w.pauseButton->isEnabled());
        QCOMPARE(w.Session().Board().LiveCardCount(), 20);
    }

    void pauseContinueAndDifficulty() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        EndBanner(w);
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("79秒"));
        ClearTollGate(w);
        ClickCard(w, FirstLive(w));
        ClickCard(w, PartnerOf(w, FirstLive(w)));
        QCOMPARE(w.scoreLabel->text(), QString("1100"));
        w.Session().Tick();
        QTest::mouseClick(w.pauseButton, Qt::LeftButton);
        QCOMPARE(ToolbarState(w), Paused);

        // 困难 while paused: the toll gate again, still paused, the new level's full time, and the
        // labels show it at once.
        w.hardAction->trigger();
        QCOMPARE(ToolbarState(w), Paused);
        QCOMPARE(w.difficultyButton->text(), QString("困难"));
        QVERIFY(w.hardAction->isChecked() && !w.easyAction->isChecked());
        QCOMPARE(w.timeBar->maximum(), 30);
        QCOMPARE(w.timeBar->value(), 30);
        QCOMPARE(w.timeLabel->text(), QString("30秒"));
        QCOMPARE(w.scoreLabel->text(), QString("1000"));
        QCOMPARE(w.Session().Difficulty(), TDifficulty::Hard);

        QTest::mouseClick(w.continueButton, Qt::LeftButton);
        QCOMPARE(ToolbarState(w), Playing);
        // The seconds turn red only for the last ones.
        const auto red = [&w] { return w.timeLabel->styleSheet().contains(QLatin1String("red")); };
        QVERIFY(!red());
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(red(), 30 - i <= TMainWindow::UrgentSeconds);
            w.Session().Tick();
        }
        QCOMPARE(w.timeLabel->text(), QString("10秒"));
        QVERIFY(red());
        for (int i = 0; i < 10; ++i)
            w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("0秒"));
        messages.Answers = {true}; // the time ran out: play the toll gate again
        w.Session().Tick();
        SettleQuestions(w);
        QCOMPARE(messages.Texts(), QStringList{"很遗憾，您超时了，是否重新再玩本关卡？"});
        QCOMPARE(w.timeLabel->text(), QString("30秒"));
        QVERIFY(!red()); // a new try starts calm
        QCOMPARE(ToolbarState(w), Playing);
    }

    // Restarting, choosing a toll gate or quitting in the middle of a game used to throw the points
    // away without a word.
    void leavingAGameWithPointsAsksFirst() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        ClickCard(w, FirstLive(w));
        ClickCard(w, PartnerOf(w, FirstLive(w)));
        messages.Answers = {false};
        QTest::mouseClick(w.restartButton, Qt::LeftButton);
        SettleQuestions(w);
        QCOMPARE(messages.Texts(), QStringList{"这局游戏已经得了 100 分，确定要放弃这局游戏吗？"});
        QCOMPARE(w.scoreLabel->text(), QString("100"));
        QCOMPARE(ToolbarState(w), Playing);

        messages.Clear();
        messages.Answers = {false}; // the window stays
        w.close();
        SettleQuestions(w);
        QVERIFY(w.isVisible());

        messages.Clear();
        messages.Answers = {true, false}; // give up, do not record
        QTest::mouseClick(w.restartButton, Qt::LeftButton);
        SettleQuestions(w);
        QCOMPARE(messages.Texts().last(), QString("是否记录您的游戏成绩？"));
        QCOMPARE(w.scoreLabel->text(), QString("0"));
        QCOMPARE(ToolbarState(w), Playing);

        // Without points nothing is asked.
        messages.Clear();
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(messages.Shown.isEmpty());
    }

    void aScoreIsRecordedOnce() {
        Game game(10);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        ClickCard(w, FirstLive(w));
        ClickCard(w, PartnerOf(w, FirstLive(w)));
        messages.Answers = {true};
        WhenDialogOpens<TInputBox>([](TInputBox* box) {
            QTest::keyClicks(box->textEdit, "Ann");
            QTest::mouseClick(box->okButton, Qt::LeftButton);
        });
        QTest::mouseClick(w.recordScoreButton, Qt::LeftButton);
        QTest::mouseClick(w.recordScoreButton, Qt::LeftButton);
        QCOMPARE(messages.Texts().last(), QString("这局游戏的成绩已经记录过了。"));
        // Nor is it offered again at the end of the book.
        messages.Clear();
        messages.Answers = {false};
        ClearTollGate(w);
        SettleQuestions(w);
        QCOMPARE(messages.Texts().size(), 1);
        QCOMPARE(LoadGameRecords(game.Store.Db, 20).size(), size_t(1));
    }

    // A player who pairs a word wrongly twice finds it in the mistake list; the word its card was
    // paired against is no mistake of the player's.
    void wrongPairsGoIntoTheLearnersRecord() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        const int a = FirstLive(w);
        const int wrong = StrangerOf(w, a);
        const QString first = Cards(w)[a].Word.Spelling, second = Cards(w)[wrong].Word.Spelling;
        ClickCard(w, a);
        ClickCard(w, wrong);
        ClickCard(w, wrong);
        ClickCard(w, a); // let go of the first card
        ClearTollGate(w);
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        QStringList mistakes;
        for (const TRecordedWord& word : LoadMistakes(game.Store.Db))
            mistakes << word.Spelling;
        QCOMPARE(mistakes, QStringList{first});
        QCOMPARE(LoadMistakes(game.Store.Db).at(0).Mistakes, 2);
        QCOMPARE(FindRecordedWord(game.Store.Db, first)->WrongPairs, 2);
        QCOMPARE(FindRecordedWord(game.Store.Db, second)->WrongPairs, 2);
        QVERIFY(messages.Shown.isEmpty());

        // 学习统计 shows the day's work.
        w.PauseGame();
        WhenDialogOpens<TStatisticsWindow>([&](TStatisticsWindow* d) {
            QVERIFY2(d->summaryLabel->text().contains("今日已复习 10 词 · 待复习 0 词"),
                     qPrintable(d->summaryLabel->text()));
            const auto books = d->bookTable->findItems(QStringLiteral("测试课本"), Qt::MatchExactly);
            QCOMPARE(books.size(), 1);
            QCOMPARE(d->bookTable->item(books[0]->row(), 2)->text(), QStringLiteral("1/3"));
            QVERIFY(d->reviewChart && d->forecastChart);
            d->close();
        });
        w.statisticsAction->trigger();

        // 我的错词 lists it; 练习这些词 makes a toll gate of it, and the book waits at toll gate 2.
        WhenDialogOpens<TMistakeBookDialog>([&](TMistakeBookDialog* d) {
            QCOMPARE(d->mistakeTable->rowCount(), 1);
            QCOMPARE(d->mistakeTable->item(0, TMistakeBookDialog::ColSpelling)->text(), first);
            QCOMPARE(d->mistakeTable->item(0, TMistakeBookDialog::ColErrors)->text(), QStringLiteral("2"));
            QTest::mouseClick(d->playButton, Qt::LeftButton);
        });
        messages.Answers = {true}; // give up the game with points
        w.mistakeBookAction->trigger();
        SettleQuestions(w);
        QVERIFY(w.Session().PlaysWordList());
        QCOMPARE(w.bookLabel->text(), QStringLiteral("我的错词"));
        QCOMPARE(w.Session().Board().LiveCardCount(), 2);
        QCOMPARE(w.Session().BookSetup().TollGateIndex, 2);
        w.returnToBookAction->trigger();
        QVERIFY(!w.Session().PlaysWordList());
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
    }

    // Words met come back for review once they are due: 今日复习 plays them apart from the book, which
    // stays at its toll gate and comes back afterwards; the status bar counts what is due.
    void dueWordsComeBackInTheDaysReview() {
        Game game;
        TScriptedMessages messages;
        QDateTime now = QDateTime::currentDateTime();
        TMainWindow w(game.Store.Db);
        w.SetClock([&now] { return now; });
        Show(w);
        QCOMPARE(w.reviewLabel->text(), QStringLiteral("待复习 0 词"));
        // Nothing due yet: said so, and nothing changes.
        w.reviewAction->trigger();
        QCOMPARE(messages.Texts().size(), 1);
        QVERIFY2(messages.Texts().at(0).startsWith("今天没有需要复习的单词"),
                 qPrintable(messages.Texts().at(0)));
        QVERIFY(!w.Session().PlaysWordList());

        w.StartGame();
        const int a = FirstLive(w);
        const int wrong = StrangerOf(w, a);
        ClickCard(w, a);
        ClickCard(w, wrong); // a wrong pair
        ClickCard(w, wrong);
        ClickCard(w, a); // let go of the first card
        ClearTollGate(w);
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        QVERIFY2(w.reviewLabel->text().startsWith("待复习 0 词 · 下次复习："),
                 qPrintable(w.reviewLabel->text()));
        QVERIFY2(w.reviewLabel->toolTip().contains("今日已复习 10 词"), qPrintable(w.reviewLabel->toolTip()));
        messages.Clear();
        w.reviewAction->trigger();
        QVERIFY2(messages.Texts().at(0).contains("到复习时间"), qPrintable(messages.Texts().at(0)));

        // A month later all ten are due.
        now = now.addDays(30);
        w.Session().Pause();
        WhenDialogOpens<TBookDialog>(
            [](TBookDialog* d) { QTest::mouseClick(d->reviewButton, Qt::LeftButton); });
        messages.Answers = {true};     // give up the game with points for the review
        w.chooseBookAction->trigger(); // the book dialog offers the review too
        SettleQuestions(w);
        QVERIFY(w.Session().PlaysWordList());
        QCOMPARE(w.bookLabel->text(), QStringLiteral("今日复习"));
        QCOMPARE(w.Session().TollGateCount(), 1);
        QCOMPARE(w.Session().BookSetup().TollGateIndex, 2);
        QVERIFY(w.returnToBookAction->isEnabled());
        QVERIFY(LoadDueWords(game.Store.Db, now, 100).size() == 10);

        messages.Clear();
        w.StartGame();
        ClearTollGate(w);
        SettleQuestions(w);
        // The end of the review is said, the score offered (declined), and the book is back.
        QVERIFY2(messages.Texts().at(0).contains("今日复习"), qPrintable(messages.Texts().join('|')));
        QVERIFY(!w.Session().PlaysWordList());
        QCOMPARE(w.GameSetup().StoreTableName, game.Table);
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        QVERIFY(!w.returnToBookAction->isEnabled());
        // Reviewed words are no longer due; they stay with the book they were met in.
        QVERIFY(LoadDueWords(game.Store.Db, now, 100).empty());
        QVERIFY(w.reviewLabel->text().startsWith("待复习 0 词"));
        for (const TRecordedWord& word : LoadMistakes(game.Store.Db))
            QCOMPARE(word.BookTable, game.Table);
        for (QAction* recent : w.recentMenu->actions())
            QVERIFY2(!recent->text().contains("今日复习"), qPrintable(recent->text()));
    }

    // Leaving the program in the middle of a review keeps the book's place, not the review's.
    void closingDuringAReviewKeepsTheBook() {
        Game game;
        TScriptedMessages messages;
        QDateTime now = QDateTime::currentDateTime();
        TMainWindow w(game.Store.Db);
        w.SetClock([&now] { return now; });
        Show(w);
        w.Session().GoToTollGate(3);
        w.StartGame();
        ClearTollGate(w);
        SettleQuestions(w);
        now = now.addDays(30);
        w.ShowDueCount();
        QVERIFY2(w.reviewLabel->text().startsWith("待复习 5 词"), qPrintable(w.reviewLabel->text()));
        w.reviewAction->trigger();
        QVERIFY(w.Session().PlaysWordList());
        QVERIFY(w.close());
        QCOMPARE(ReadSysString("StoreTableName"), game.Table);
        QCOMPARE(ReadSysInteger("TollGateIndex"), 1);
    }

    // While words are due, a book's toll gate waiting for its start offers the day's review without
    // asking: 今日复习 names how many, the veil says so and R starts it; the streak of days with reviews
    // shows there too. Nothing shows when nothing is due and there is no streak, R is no command while a
    // game plays or a list of words is played, and the counts follow each toll gate and a new day.
    void theReadyBoardOffersTheDaysReview() {
        Game game;
        TScriptedMessages messages;
        QDateTime now(QDate(2026, 3, 2), QTime(10, 0));
        TMainWindow w(game.Store.Db);
        w.SetClock([&now] { return now; });
        ShowActive(w);
        const QString hint = QStringLiteral("按 开始游戏 (F2) 开始");
        QCOMPARE(w.BoardView()->VeilText(), hint);
        QCOMPARE(w.reviewAction->text(), QStringLiteral("今日复习"));
        QTest::keyClick(&w, Qt::Key_R);
        QVERIFY(!w.Session().PlaysWordList());
        QVERIFY(messages.Shown.isEmpty());

        // A toll gate played today starts a streak.
        w.StartGame();
        ClearTollGate(w);
        messages.Answers = {true, false}; // give the game up, keep no score
        w.Session().GoToTollGate(2);
        SettleQuestions(w);
        QCOMPARE(ToolbarState(w), Ready);
        QCOMPARE(w.BoardView()->VeilText(), hint + QStringLiteral("\n已连续学习 1 天"));
        QCOMPARE(w.reviewAction->text(), QStringLiteral("今日复习"));

        // A month later its ten words are due and the streak has ended: a new layout on the new day
        // counts again.
        now = now.addDays(30);
        w.Session().GoToTollGate(1);
        QCOMPARE(w.BoardView()->VeilText(), hint + QStringLiteral("\n10 个单词待复习 · 按 R 开始复习"));
        QCOMPARE(w.reviewAction->text(), QStringLiteral("今日复习 (10)"));
        QString button;
        WhenDialogOpens<TBookDialog>([&button](TBookDialog* d) {
            button = d->reviewButton->text();
            d->reject();
        });
        w.chooseBookAction->trigger();
        QCOMPARE(button, QStringLiteral("今日复习 (10)"));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // An r typed into the dictionary's box, or R in a game being played, starts nothing.
        w.queryEdit->setFocus();
        QTest::keyClick(w.queryEdit, Qt::Key_R);
        QCOMPARE(w.queryEdit->text(), QStringLiteral("r"));
        w.StartGame();
        QTest::keyClick(&w, Qt::Key_R);
        QVERIFY(!w.Session().PlaysWordList());
        QCOMPARE(ToolbarState(w), Playing);
        w.Session().GoToTollGate(1); // no points yet: nothing asked
        QCOMPARE(ToolbarState(w), Ready);
        QVERIFY(messages.Shown.size() == 2);

        // R starts the review; its own veil offers nothing.
        QTest::keyClick(&w, Qt::Key_R);
        QVERIFY(w.Session().PlaysWordList());
        QCOMPARE(w.bookLabel->text(), QStringLiteral("今日复习"));
        QCOMPARE(w.BoardView()->VeilText(), hint);
        QVERIFY(!w.reviewKeyAction->isEnabled());

        // Reviewed, nothing is due any more and today counts for the streak.
        w.StartGame();
        messages.Answers = {false}; // keep no score
        ClearTollGate(w);
        SettleQuestions(w);
        QVERIFY(!w.Session().PlaysWordList());
        QCOMPARE(ToolbarState(w), Ready);
        QCOMPARE(w.BoardView()->VeilText(), hint + QStringLiteral("\n已连续学习 1 天"));
        QCOMPARE(w.reviewAction->text(), QStringLiteral("今日复习"));
        QVERIFY(!w.reviewKeyAction->isEnabled());

        // The first start after midnight counts again before it plays.
        now = now.addDays(400);
        w.StartGame();
        QVERIFY2(w.reviewAction->text().startsWith(QStringLiteral("今日复习 (")),
                 qPrintable(w.reviewAction->text()));
        QCOMPARE(w.DueWords(), std::int64_t(LoadDueWords(game.Store.Db, now, 1000).size()));
    }

    // The ninth wrong pair (or the time running out) shows the pairs still on the board with their
    // phonetics and meanings, and only then asks whether to play the toll gate again; the countdown
    // stands meanwhile.
    void aFailedTollGateShowsItsAnswersBeforeTheReplayQuestion_data() {
        QTest::addColumn<bool>("timeUp");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("question");
        QTest::newRow("too many mistakes") << false << "很遗憾，您连续配错了 9 次。还没有配对的 9 个单词是："
                                           << "很遗憾，您的连续错误次数已经超过了8次，是否重新再玩本关卡？";
        QTest::newRow("time-out") << true << "很遗憾，您超时了。还没有配对的 9 个单词是："
                                  << "很遗憾，您超时了，是否重新再玩本关卡？";
    }
    void aFailedTollGateShowsItsAnswersBeforeTheReplayQuestion() {
        QFETCH(bool, timeUp);
        QFETCH(QString, heading);
        QFETCH(QString, question);
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        const int a = FirstLive(w);
        ClickCard(w, a);
        ClickCard(w, PartnerOf(w, a));
        QStringList left;
        for (const TCard& card : Cards(w))
            if (!card.IsCleared() && !card.IsMeaning)
                left << card.Word.Spelling + " " + card.Word.Pronunciation + " " + card.Word.Meaning;
        left.sort();
        if (timeUp) {
            for (int i = 0; i <= 80; ++i)
                w.Session().Tick();
        } else {
            NineWrongPairs(w);
        }
        QTRY_VERIFY(SummaryOpen(w));
        TSummaryWindow* answers = w.SummaryWindow();
        QVERIFY(messages.Shown.isEmpty()); // the question waits
        QCOMPARE(answers->windowTitle(), QStringLiteral("本关答案"));
        QCOMPARE(answers->headingLabel->text(), heading);
        QCOMPARE(answers->wordTable->columnCount(), 3);
        QStringList listed;
        for (int row = 0; row < answers->wordTable->rowCount(); ++row)
            listed << answers->wordTable->item(row, TSummaryWindow::ColSpelling)->text() + " " +
                          answers->wordTable->item(row, TSummaryWindow::ColPhonetic)->text() + " " +
                          answers->wordTable->item(row, TSummaryWindow::ColMeaning)->text();
        listed.sort();
        QCOMPARE(listed, left);
        QCOMPARE(left.size(), 9);
        // In the game's faces: the spellings as on the English cards, the meanings as on the Chinese ones.
        QCOMPARE(answers->wordTable->item(0, TSummaryWindow::ColSpelling)->font().families(),
                 CardFont(false, 12).families());
        QCOMPARE(answers->wordTable->item(0, TSummaryWindow::ColMeaning)->font().families(),
                 CardFont(true, 12).families());
        const QString time = w.timeLabel->text();
        for (int i = 0; i < 5; ++i)
            w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), time);

        messages.Answers = {true}; // play it again
        QTest::keyClick(answers->wordTable, Qt::Key_Escape);
        QTRY_VERIFY(!w.SummaryWindow());
        SettleQuestions(w);
        QCOMPARE(messages.Texts(), QStringList{question});
        QCOMPARE(ToolbarState(w), Playing);
        QCOMPARE(w.Session().Board().LiveCardCount(), 20);
    }

    // A cleared toll gate is summed up: its words, those with wrong pairs marked, and when the learner's
    // record brings each back. Enter, Space, Esc or a click closes it at once and the next toll gate
    // begins.
    void aClearedTollGateIsSummedUp_data() {
        QTest::addColumn<int>("key"); // 0: a click
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("a click") << 0;
    }
    void aClearedTollGateIsSummedUp() {
        QFETCH(int, key);
        Game game;
        TScriptedMessages messages;
        const QDateTime now = QDateTime::currentDateTime();
        TMainWindow w(game.Store.Db);
        w.SetClock([now] { return now; });
        Show(w);
        QVERIFY(w.showSummaryAction->isChecked()); // on unless turned off
        w.StartGame();
        const int a = FirstLive(w);
        const int wrong = StrangerOf(w, a);
        const QString first = Cards(w)[a].Word.Spelling, second = Cards(w)[wrong].Word.Spelling;
        ClickCard(w, a);
        ClickCard(w, wrong);
        ClickCard(w, a); // let go of the first card
        ClearPairs(w);
        QTRY_VERIFY(SummaryOpen(w));
        TSummaryWindow* summary = w.SummaryWindow();
        QCOMPARE(w.GameSetup().TollGateIndex, 1); // the next toll gate waits
        QCOMPARE(summary->windowTitle(), QStringLiteral("本关小结"));
        // Only the word taken up first was paired wrongly; the other was the wrong answer.
        QCOMPARE(summary->headingLabel->text(), QStringLiteral("第1关完成！10 个单词，其中 1 个有错。"));
        QCOMPARE(summary->wordTable->rowCount(), 10);
        QStringList spellings;
        for (int row = 0; row < 10; ++row) {
            const QString spelling = summary->wordTable->item(row, TSummaryWindow::ColSpelling)->text();
            spellings << spelling;
            const auto recorded = FindRecordedWord(game.Store.Db, spelling);
            QVERIFY(recorded);
            QCOMPARE(summary->wordTable->item(row, TSummaryWindow::ColMeaning)->text(), recorded->Meaning);
            QCOMPARE(summary->wordTable->item(row, TSummaryWindow::ColComesBack)->text(),
                     ComesBackText(recorded->Due, now));
            const bool missed = spelling == first;
            if (spelling == second) QCOMPARE(recorded->WrongPairs, 1); // in the wrong pair, yet no mistake
            QCOMPARE(summary->wordTable->item(row, TSummaryWindow::ColHowItWent)->text(),
                     missed ? QStringLiteral("配错 1 次") : QStringLiteral("答对"));
            if (missed)
                QCOMPARE(summary->wordTable->item(row, TSummaryWindow::ColComesBack)->text(),
                         QStringLiteral("明天"));
        }
        QCOMPARE(spellings, (QStringList{"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10"}));
        const QString time = w.timeLabel->text();
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), time);

        if (key == 0) {
            const QPoint middle = summary->wordTable->viewport()->rect().center();
            QTest::mouseClick(summary->wordTable->viewport(), Qt::LeftButton, {}, middle);
        } else {
            QTest::keyClick(summary->wordTable, Qt::Key(key));
        }
        QTRY_VERIFY(!w.SummaryWindow());
        QCOMPARE(w.Session().Prompt(), TGamePrompt::None);
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        QCOMPARE(ToolbarState(w), Playing);
        QCOMPARE(w.scoreLabel->text(), QString("1000"));
        QVERIFY(messages.Shown.isEmpty());
    }

    // The end of a review round sums up the whole round before saying it is over.
    void theEndOfAReviewIsSummedUp() {
        Game game(13);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        TWordInfos mistakes;
        QVERIFY(LoadGateWords(game.Store.Db, game.Table, 1, 10, mistakes));
        mistakes.resize(4);
        w.Session().PlayWordList(QStringLiteral("我的错词"), mistakes);
        w.StartGame();
        ClearPairs(w);
        QTRY_VERIFY(SummaryOpen(w));
        QCOMPARE(w.SummaryWindow()->windowTitle(), QStringLiteral("本轮小结"));
        QCOMPARE(w.SummaryWindow()->headingLabel->text(),
                 QStringLiteral("“我的错词”完成！共 4 个单词，全部答对。"));
        QCOMPARE(w.SummaryWindow()->wordTable->rowCount(), 4);
        QVERIFY(messages.Shown.isEmpty());
        // The round's score is recorded as practice, apart from the book's leaderboard.
        messages.Answers = {true, true};
        WhenDialogOpens<TInputBox>([](TInputBox* box) {
            box->textEdit->setText(QStringLiteral("练习者"));
            QTest::mouseClick(box->okButton, Qt::LeftButton);
        });
        SettleQuestions(w);
        QVERIFY2(messages.Texts().at(0).startsWith("恭喜您完成了“我的错词”的所有关卡！"),
                 qPrintable(messages.Texts().join('|')));
        QVERIFY(!w.Session().PlaysWordList());
        QVERIFY(LoadGameRecords(game.Store.Db, 20).empty());
        TRecordFilter practice;
        practice.Practice = true;
        const auto records = LoadGameRecords(game.Store.Db, 20, practice);
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(records[0].Name, QStringLiteral("练习者"));
        QCOMPARE(records[0].BookName, QStringLiteral("我的错词"));
        QVERIFY(records[0].Practice);
    }

    // 显示每关小结 off: a cleared toll gate goes on at once; the choice is kept for the next start. The
    // answers of a failed toll gate are still shown.
    void theSummarySwitchIsKept() {
        Game game;
        TScriptedMessages messages;
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            w.showSummaryAction->trigger();
            QVERIFY(!w.showSummaryAction->isChecked());
            QCOMPARE(ReadSysString("ShowSummary"), QStringLiteral("0"));
            w.StartGame();
            ClearPairs(w);
            QCOMPARE(w.GameSetup().TollGateIndex, 2);
            QCOMPARE(w.Session().Prompt(), TGamePrompt::None);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            QVERIFY(!w.SummaryWindow());
            NineWrongPairs(w);
            QTRY_VERIFY(SummaryOpen(w));
            QCOMPARE(w.SummaryWindow()->windowTitle(), QStringLiteral("本关答案"));
            messages.Answers = {true};
            SettleQuestions(w);
        }
        QVERIFY(!ReadShowSummary());
        TMainWindow again(game.Store.Db);
        Show(again);
        QVERIFY(!again.showSummaryAction->isChecked());
        QVERIFY(!again.Session().ShowsSummaries());
        again.showSummaryAction->trigger();
        QVERIFY(again.Session().ShowsSummaries());
        QVERIFY(ReadShowSummary());
    }

    // A whole toll gate with the keyboard alone: F2 starts and gives the board the keys, any key ends the
    // banner, the arrows walk the focus ring to each card and Space chooses it.
    void aTollGateIsPlayedWithTheKeyboardAlone() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.activateWindow();
        QTest::keyClick(&w, Qt::Key_F2);
        QTRY_COMPARE(w.Session().State(), TGameState::Playing);
        QTRY_VERIFY(w.BoardView()->hasFocus());
        QWidget* keys = QApplication::focusWidget();
        QCOMPARE(keys, static_cast<QWidget*>(w.BoardView()));
        if (w.BoardView()->BannerShown()) QTest::keyClick(keys, Qt::Key_Space); // only ends the banner
        QVERIFY(!w.BoardView()->BannerShown());
        QCOMPARE(w.BoardView()->FocusIndex(), 0);
        const auto walkTo = [&](int card) {
            const int cols = w.Session().Board().ColCount();
            while (w.BoardView()->FocusIndex() % cols < card % cols)
                QTest::keyClick(keys, Qt::Key_Right);
            while (w.BoardView()->FocusIndex() % cols > card % cols)
                QTest::keyClick(keys, Qt::Key_Left);
            while (w.BoardView()->FocusIndex() / cols < card / cols)
                QTest::keyClick(keys, Qt::Key_Down);
            while (w.BoardView()->FocusIndex() / cols > card / cols)
                QTest::keyClick(keys, Qt::Key_Up);
            QCOMPARE(w.BoardView()->FocusIndex(), card);
        };
        for (int pair = 0; pair < 10; ++pair) {
            const int a = FirstLive(w);
            const int b = PartnerOf(w, a);
            walkTo(a);
            QTest::keyClick(keys, Qt::Key_Space);
            walkTo(b);
            QTest::keyClick(keys, pair % 2 ? Qt::Key_Return : Qt::Key_Space);
            if (pair < 9) QVERIFY(Cards(w)[a].IsCleared() && Cards(w)[b].IsCleared());
        }
        // The summary takes the keys at once; Enter closes it and the board has them again.
        QTRY_VERIFY(SummaryOpen(w));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.SummaryWindow()->wordTable));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!w.SummaryWindow());
        QTRY_VERIFY(w.BoardView()->hasFocus());
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        QCOMPARE(w.Session().Score(), 1000);
        QCOMPARE(w.BoardView()->FocusIndex(), 0); // the ring starts again on the new toll gate
        QVERIFY(messages.Shown.isEmpty());
    }

    void speechSwitchIsStored() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        QTest::mouseClick(w.speechCheck, Qt::LeftButton);
        QVERIFY(!w.SpeechOn());
        QVERIFY(!w.speechAction->isChecked());
        QCOMPARE(ReadSysInteger("PlaySound"), 0);
        QTest::mouseClick(w.speechCheck, Qt::LeftButton);
        QCOMPARE(ReadSysInteger("PlaySound"), 1);
        QVERIFY(w.SpeechOn());
    }

    void countdownTimesDialog() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        WhenDialogOpens<TDifficultyTimesDialog>([](TDifficultyTimesDialog* d) {
            QCOMPARE(d->speLevelInterval1->value(), 80);
            d->speLevelInterval1->setValue(5);    // brought up to 10
            d->speLevelInterval2->setValue(3000); // brought down to 2000
            d->speLevelInterval3->setValue(45);
            QTest::mouseClick(d->okButton, Qt::LeftButton);
        });
        w.countdownTimesAction->trigger();
        QCOMPARE(ReadSysInteger("LevelInterval1"), 10);
        QCOMPARE(ReadSysInteger("LevelInterval2"), 2000);
        QCOMPARE(ReadSysInteger("LevelInterval3"), 45);
        QCOMPARE(ToolbarState(w), Ready);
        QCOMPARE(w.timeBar->maximum(), 10);
        QCOMPARE(w.timeLabel->text(), QString("10秒"));

        WhenDialogOpens<TDifficultyTimesDialog>(
            [](TDifficultyTimesDialog* d) { QTest::mouseClick(d->cancelButton, Qt::LeftButton); });
        w.countdownTimesAction->trigger();
        QCOMPARE(w.Session().CountdownSeconds(TDifficulty::Easy), 10);
    }

    void resumingARecentTollGate() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.harderAction->trigger(); // 较难: toll gate 1 again at another difficulty, a second recent entry
        w.StartGame();
        QCOMPARE(w.recentMenu->actions().size(), 2);
        // The most recent first.
        QCOMPARE(w.recentMenu->actions()[0]->text(), QString("测试课本-顺序 第1关 较难"));
        QAction* first = w.recentMenu->actions()[1];
        QCOMPARE(first->text(), QString("测试课本-顺序 第1关 容易"));
        first->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(ToolbarState(w), Ready);
        QCOMPARE(w.Session().Difficulty(), TDifficulty::Easy);
        QCOMPARE(w.difficultyButton->text(), QString("容易"));
        QCOMPARE(w.recentMenu->actions().size(), 2); // nothing new
    }

    // Every book keeps its own toll gate: chosen again, with the keys, it resumes there, also after the
    // window was closed and opened again.
    void eachBookResumesAtItsOwnPlace() {
        Game game;
        const std::int32_t other =
            game.Store.ImportBook(QStringLiteral("第二本书"), TStoreFixture::NumberedLines(30), 5);
        SetBookDefault(game.Store.Db, other, 1);
        TScriptedMessages messages;
        // Home, then down the tree to the book, then Enter: as a player does it without the mouse.
        auto chooseWithKeys = [](const QString& name) {
            return [name](TBookDialog* d) {
                QTest::keyClick(d->bookTree, Qt::Key_Home);
                for (int i = 0; i < 20 && d->bookTree->currentItem()->text(0) != name; ++i)
                    QTest::keyClick(d->bookTree, Qt::Key_Down);
                QCOMPARE(d->bookNameEdit->text(), name);
                QTest::keyClick(d->bookTree, Qt::Key_Return);
            };
        };
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            w.Session().GoToTollGate(3);
            WhenDialogOpens<TBookDialog>(chooseWithKeys(QStringLiteral("第二本书")));
            w.chooseBookAction->trigger();
            QCOMPARE(w.GameSetup().StoreTableName, GetBookStoreTable(game.Store.Db, other));
            QCOMPARE(w.tollGateLabel->text(), QString("关卡：第1关（共3关）"));
            w.Session().GoToTollGate(2);

            WhenDialogOpens<TBookDialog>(chooseWithKeys(QStringLiteral("测试课本")));
            w.chooseBookAction->trigger();
            QCOMPARE(w.GameSetup().StoreTableName, game.Table);
            QCOMPARE(w.tollGateLabel->text(), QString("关卡：第3关（共3关）"));
            QVERIFY(w.close());
        }
        TMainWindow w(game.Store.Db);
        Show(w);
        QCOMPARE(w.tollGateLabel->text(), QString("关卡：第3关（共3关）"));
        QString shown;
        WhenDialogOpens<TBookDialog>([&shown, chooseWithKeys](TBookDialog* d) {
            shown = BookNodeText(d, QStringLiteral("第二本书"));
            chooseWithKeys(QStringLiteral("第二本书"))(d);
        });
        w.chooseBookAction->trigger();
        QCOMPARE(shown, QString("第 2/3 关 · 已学 0 · 已掌握 0"));
        QCOMPARE(w.GameSetup().StoreTableName, GetBookStoreTable(game.Store.Db, other));
        QCOMPARE(w.tollGateLabel->text(), QString("关卡：第2关（共3关）"));
        QVERIFY(messages.Shown.isEmpty());
    }

    // The book being played, chosen again, goes on as it is: the same board, the score and the state.
    // 从第1关开始 starts it again, asking first as any change of game with points does.
    void theBookBeingPlayedChosenAgainGoesOn() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.Session().GoToTollGate(2);
        w.StartGame();
        const int a = FirstLive(w);
        ClickCard(w, a);
        ClickCard(w, PartnerOf(w, a));
        const std::int32_t score = w.Session().Score();
        QVERIFY(score > 0);
        const QString board = BoardText(w);

        WhenDialogOpens<TBookDialog>([](TBookDialog* d) {
            QCOMPARE(d->bookNameEdit->text(), QString("测试课本"));
            QTest::keyClick(d->bookTree, Qt::Key_Return);
        });
        w.chooseBookAction->trigger();
        SettleQuestions(w);
        QVERIFY(messages.Shown.isEmpty());
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        QCOMPARE(w.Session().Score(), score);
        QCOMPARE(BoardText(w), board);
        QCOMPARE(w.Session().State(), TGameState::Playing);

        messages.Answers = {true}; // give up the game with points
        WhenDialogOpens<TBookDialog>(
            [](TBookDialog* d) { QTest::mouseClick(d->fromStartButton, Qt::LeftButton); });
        w.chooseBookAction->trigger();
        SettleQuestions(w);
        QCOMPARE(w.GameSetup().StoreTableName, game.Table);
        QCOMPARE(w.tollGateLabel->text(), QString("关卡：第1关（共3关）"));
        QCOMPARE(ToolbarState(w), Ready);
    }

    void choosingABookInBothOrders() {
        Game game;
        const std::int32_t other =
            game.Store.ImportBook(QStringLiteral("第二本书"), TStoreFixture::NumberedLines(30), 5);
        SetBookDefault(game.Store.Db, other, 1);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.hardAction->trigger(); // the difficulty survives a change of book

        auto chooseBook = [](const QString& name, bool shuffled) {
            return [name, shuffled](TBookDialog* d) {
                const auto found = d->bookTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
                QCOMPARE(found.size(), 1);
                const QRect r = d->bookTree->visualItemRect(found[0]);
                QTest::mouseClick(d->bookTree->viewport(), Qt::LeftButton, {}, r.center());
                QCOMPARE(d->bookNameEdit->text(), name);
                if (shuffled) QTest::mouseClick(d->shuffledOrderRadio, Qt::LeftButton);
                QTest::mouseClick(d->selectButton, Qt::LeftButton);
            };
        };
        WhenDialogOpens<TBookDialog>(chooseBook(QStringLiteral("第二本书"), false));
        w.chooseBookAction->trigger();
        QCOMPARE(w.bookLabel->text(), QString("第二本书-顺序"));
        QCOMPARE(w.tollGateLabel->text(), QString("关卡：第1关（共3关）"));
        QCOMPARE(w.GameSetup().StoreTableName, GetBookStoreTable(game.Store.Db, other));
        QCOMPARE(w.Session().Difficulty(), TDifficulty::Hard);
        QCOMPARE(ToolbarState(w), Ready);

        messages.Answers = {true}; // make the shuffled copy
        WhenDialogOpens<TBookDialog>(chooseBook(QStringLiteral("第二本书"), true));
        w.chooseBookAction->trigger();
        QCOMPARE(messages.Texts(), (QStringList{"您需要创建打乱词库，是否创建？", "创建打乱词库成功。"}));
        QCOMPARE(w.bookLabel->text(), QString("第二本书-打乱"));
        QVERIFY(w.GameSetup().IsShuffled());
        QVERIFY(w.GameSetup().StoreTableName.startsWith("randomlib"));
        QCOMPARE(w.GameSetup().WordCount, 30);
    }

    void dictionaryAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("query");
        QTest::newRow("word") << "apple"
                              << "apple";
        QTest::newRow("leading blank kept") << " apple"
                                            << "%20apple";
        QTest::newRow("characters that break addresses") << "rock&roll #1"
                                                         << "rock%26roll%20%231";
        QTest::newRow("chinese") << "苹果"
                                 << "%E8%8B%B9%E6%9E%9C";
        QTest::newRow("blanks only") << "   " << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void dictionaryAddress() {
        QFETCH(QString, typed);
        QFETCH(QString, query);
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        // 在线查词 in the 查词 window opens the online dictionary for the word typed.
        WhenDialogOpens<TWordLookupDialog>([](TWordLookupDialog* d) {
            d->onlineButton->click();
            d->closeButton->click();
        });
        w.queryEdit->setText(typed);
        QTest::mouseClick(w.queryButton, Qt::LeftButton);
        QVERIFY(messages.Shown.isEmpty());
        if (query.isEmpty()) {
            QVERIFY(FOpened.isEmpty());
            QVERIFY(TMainWindow::QueryWordAddress(typed).isEmpty());
        } else {
            QCOMPARE(FOpened.size(), 1);
            QVERIFY(FOpened[0].toString(QUrl::FullyEncoded).endsWith("?w=" + query));
            QCOMPARE(FOpened[0].scheme(), QString("https"));
        }
    }

    void wordsAreLookedUpInTheDictionaryAndTheBooks() {
        Game game;
        QVERIFY(game.Store.ImportBook("第二本",
                                      {"went[went]去（过去式）", "o'clock[əˈklɒk]点钟", "café[]咖啡馆"}) > 0);
        QVERIFY(QFile::link(QStringLiteral(BADGERLINK_APP_DIR "/dictionary.db"), ShippedDictionaryFile()));
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        QStringList spoken;
        QString shown;
        TWordInfo kept;
        // An inflected form: its head word's entry, what it is a form of, and the books with the form.
        WhenDialogOpens<TWordLookupDialog>([&](TWordLookupDialog* d) {
            shown = d->ResultText();
            connect(d, &TWordLookupDialog::speakRequested, d,
                    [&spoken](const QString& word) { spoken << word; });
            connect(d, &TWordLookupDialog::keepRequested, d, [&kept](const TWordInfo& word) { kept = word; });
            d->speakButton->click();
            d->addButton->click(); // into 我的生词本, said in the window
            QCOMPARE(d->statusLabel->text(), QStringLiteral("已加入生词本：go"));
            d->addButton->click();
            QCOMPARE(d->statusLabel->text(), QStringLiteral("“go”已在生词本中"));
            d->closeButton->click();
        });
        w.queryEdit->setText(" WENT ");
        QTest::keyClick(w.queryEdit, Qt::Key_Return);
        QVERIFY2(shown.startsWith("went 是 go 的过去式\ngo /ɡəʊ/\n"), qPrintable(shown));
        QVERIFY(shown.contains("词形：") && shown.contains("例句："));
        QVERIFY(shown.contains("收录于：《第二本》"));
        QCOMPARE(spoken, QStringList{"go"});
        QCOMPARE(kept.Spelling, QStringLiteral("go"));
        QCOMPARE(kept.Pronunciation, QStringLiteral("ɡəʊ"));
        QVERIFY(!kept.Meaning.isEmpty());
        TWordInfos newWords;
        QVERIFY(ReadNewWords(game.Store.Db, newWords));
        QCOMPARE(newWords.size(), std::size_t(1));
        QCOMPARE(newWords[0].Spelling, QStringLiteral("go"));
        QCOMPARE(newWords[0].Meaning, kept.Meaning);
        // A word only the player's book knows is shown from the book.
        WhenDialogOpens<TWordLookupDialog>([&](TWordLookupDialog* d) {
            shown = d->ResultText();
            d->closeButton->click();
        });
        w.queryEdit->setText("café");
        QTest::mouseClick(w.queryButton, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("café  咖啡馆\n收录于：《第二本》"));
        // A misspelling: 找不到, the nearest words, and a click on one looks it up in the same window.
        WhenDialogOpens<TWordLookupDialog>([&](TWordLookupDialog* d) {
            shown = d->ResultText();
            QVERIFY(!d->addButton->isEnabled());
            emit d->resultView->anchorClicked(QUrl("word:receive"));
            QCOMPARE(d->Answer().Entries.front().Word, QStringLiteral("receive"));
            QCOMPARE(d->wordEdit->text(), QStringLiteral("receive"));
            d->closeButton->click();
        });
        w.queryEdit->setText("recieve");
        QTest::mouseClick(w.queryButton, Qt::LeftButton);
        QVERIFY2(shown.startsWith("找不到\n您要找的是不是…"), qPrintable(shown));
        QVERIFY(shown.contains("receive"));
        // Hostile text: 找不到 and nothing else.
        for (const QString& typed :
             {QString(5000, 'x') + "';--", QStringLiteral("a\x01b"), QStringLiteral("苹果")}) {
            WhenDialogOpens<TWordLookupDialog>([&](TWordLookupDialog* d) {
                shown = d->ResultText();
                d->closeButton->click();
            });
            w.queryEdit->setText(typed);
            QTest::mouseClick(w.queryButton, Qt::LeftButton);
            QCOMPARE(shown, QStringLiteral("找不到"));
        }
        QVERIFY(FOpened.isEmpty());
        QVERIFY(messages.Shown.isEmpty());
    }

    void theQueryLineSuggestsWordsWhileTyping() {
        Game game;
        QVERIFY(QFile::link(QStringLiteral(BADGERLINK_APP_DIR "/dictionary.db"), ShippedDictionaryFile()));
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        auto* completer = w.queryEdit->findChild<TDictionaryCompleter*>();
        QVERIFY(completer);
        // The start of the game leaves the dictionary closed; the first letter typed opens it.
        const QString dictionary = QFileInfo(ShippedDictionaryFile()).canonicalFilePath();
        QVERIFY(!OpenByThisProcess(dictionary));
        w.queryEdit->setFocus();
        QTest::keyClicks(w.queryEdit, "anal");
        QVERIFY(OpenByThisProcess(dictionary));
        QCOMPARE(completer->Offered().size(), 10);
        QCOMPARE(completer->Offered().front(), QStringLiteral("analysis"));
        QVERIFY(completer->popup()->isVisible());
        // Choosing a suggestion looks it up.
        QString title;
        WhenDialogOpens<TWordLookupDialog>([&title](TWordLookupDialog* d) {
            title = d->windowTitle();
            d->closeButton->click();
        });
        emit completer->activated(QStringLiteral("analysis"));
        QCOMPARE(title, QStringLiteral("查词：analysis"));
        QCOMPARE(w.queryEdit->text(), QStringLiteral("analysis"));
    }

    void helpOpensInTheProgramsOwnWindow() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.helpAction->trigger(); // no help file in this folder: said so
        QCOMPARE(messages.Shown.size(), 1);
        QVERIFY(messages.Shown[0].Text.contains("badgerlink.html"));
        QVERIFY(!w.HelpWindow() || !w.HelpWindow()->isVisible());
        QFile help(game.Store.App.File("badgerlink.html"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("<html><body><h1 id=\"home\">主页</h1><p><a href=\"#forum\">论坛</a> "
                   "<a href=\"more.html\">更多</a> <a href=\"https://example.org/x\">网站</a> "
                   "<a href=\"mailto:badger@example.org\">邮件</a> <a href=\"gone.html\">没有</a></p>"
                   "<h2 id=\"forum\">论坛</h2><h2 id=\"feedback\">问题与建议</h2>"
                   "<h2 id=\"resources\">英语学习资源</h2></body></html>");
        help.close();
        QFile more(game.Store.App.File("more.html"));
        QVERIFY(more.open(QIODevice::WriteOnly));
        more.write("<html><body>更多</body></html>");
        more.close();

        const QString file = QFileInfo(help).absoluteFilePath();
        const std::pair<QAction*, QString> sections[] = {{w.helpAction, QString()},
                                                         {w.homePageAction, "home"},
                                                         {w.forumAction, "forum"},
                                                         {w.feedbackAction, "feedback"},
                                                         {w.learningResourcesAction, "resources"}};
        for (const auto& [action, fragment] : sections) {
            action->trigger();
            THelpWindow* window = w.HelpWindow();
            QVERIFY(window && window->isVisible());
            QVERIFY(window->isWindow() && !window->isModal());
            QCOMPARE(window->Source().toLocalFile(), file);
            QCOMPARE(window->Source().fragment(), fragment);
        }
        QVERIFY(FOpened.isEmpty()); // the help never went to the desktop
        QCOMPARE(messages.Shown.size(), 1);

        // Links: sections and local files in the window, web and mail addresses to the desktop.
        THelpWindow* window = w.HelpWindow();
        emit window->browser->anchorClicked(QUrl("#forum"));
        QCOMPARE(window->Source().fragment(), QString("forum"));
        emit window->browser->anchorClicked(QUrl("https://example.org/x"));
        emit window->browser->anchorClicked(QUrl("mailto:badger@example.org"));
        QCOMPARE(FOpened, (QList<QUrl>{QUrl("https://example.org/x"), QUrl("mailto:badger@example.org")}));
        emit window->browser->anchorClicked(QUrl("more.html"));
        QCOMPARE(window->Source().toLocalFile(), QFileInfo(more).absoluteFilePath());
        emit window->browser->anchorClicked(QUrl("gone.html"));
        QCOMPARE(messages.Shown.size(), 2);
        QVERIFY(messages.Shown[1].Text.contains("gone.html"));
        QCOMPARE(window->Source().toLocalFile(), QFileInfo(more).absoluteFilePath());

        // Esc closes it, from the page as from anywhere in the window.
        window->activateWindow();
        window->browser->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->browser, Qt::Key_Escape);
        QTRY_VERIFY(!window->isVisible());
    }

    // 下载嘟嘟獾词库 and 下载语音引擎 are of use without a network: they show what is installed and how to
    // get more; their web addresses are a button away, and shown to copy when nothing can open them.
    void downloadItemsShowWhatIsInstalledAndHowToGetMore() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        WriteSysString("DuduLoadCiKu", "https://example.org/books");

        QStringList listed;
        QString summary;
        WhenDialogOpens<TInstalledBooksDialog>([&](TInstalledBooksDialog* dialog) {
            summary = dialog->summaryLabel->text();
            for (QTreeWidgetItemIterator it(dialog->bookList); *it; ++it)
                if ((*it)->parent()) listed << (*it)->text(0) + "/" + (*it)->text(1);
            QVERIFY(dialog->howToLabel->text().contains("导入嘟嘟獾词库"));
            QVERIFY(dialog->howToLabel->text().contains(".kvtml"));
            QVERIFY(dialog->addressLabel->text().contains("https://example.org/books"));
            QTest::mouseClick(dialog->openAddressButton, Qt::LeftButton);
            QTest::mouseClick(dialog->closeButton, Qt::LeftButton);
        });
        w.downloadBooksAction->trigger();
        QCOMPARE(FOpened, QList<QUrl>{QUrl("https://example.org/books")});
        QVERIFY(messages.Shown.isEmpty());
        QVERIFY(!listed.isEmpty());
        for (const QString& book : listed)
            QVERIFY2(!book.endsWith("/0"), qPrintable(book));
        QVERIFY2(summary.contains(QString("有 %1 本课本").arg(listed.size())), qPrintable(summary));

        // Import goes on to the import dialog.
        bool importOpened = false;
        WhenDialogOpens<TInstalledBooksDialog>(
            [](TInstalledBooksDialog* dialog) { QTest::mouseClick(dialog->importButton, Qt::LeftButton); });
        WhenDialogOpens<TImportDialog>([&](TImportDialog* dialog) {
            importOpened = true;
            dialog->reject();
        });
        w.downloadBooksAction->trigger();
        QTRY_VERIFY(importOpened);

        // The voices: every installed one listed, the one in use marked; no address configured, none offered.
        QStringList voices;
        bool canOpen = true;
        WhenDialogOpens<TInstalledVoicesDialog>([&](TInstalledVoicesDialog* dialog) {
            for (int i = 0; i < dialog->voiceList->count(); ++i)
                voices << dialog->voiceList->item(i)->text();
            canOpen = dialog->openAddressButton->isEnabled();
            QVERIFY(dialog->addressLabel->text().contains("没有指定"));
            QVERIFY(dialog->howToLabel->text().contains("espeak-ng-data"));
            QTest::mouseClick(dialog->closeButton, Qt::LeftButton);
        });
        w.speechEnginesAction->trigger();
        QCOMPARE(voices.size(), w.WordSpeaker()->VoiceList().size());
        QCOMPARE(voices.filter("（正在使用）").size(), w.WordSpeaker()->VoiceReady() ? 1 : 0);
        QVERIFY(!canOpen);
        QVERIFY(messages.Shown.isEmpty());

        // No browser: every address the program would open is shown to copy.
        FDesktop.SetNoBrowser(true);
        messages.Answers = {true};
        WhenDialogOpens<TInstalledBooksDialog>([](TInstalledBooksDialog* dialog) {
            QTest::mouseClick(dialog->openAddressButton, Qt::LeftButton);
            dialog->reject();
        });
        w.downloadBooksAction->trigger();
        w.webGuideAction->trigger();
        WhenDialogOpens<TWordLookupDialog>([](TWordLookupDialog* d) {
            d->onlineButton->click(); // 在线查词 for the word typed
            d->closeButton->click();
        });
        w.queryEdit->setText("pear");
        QTest::mouseClick(w.queryButton, Qt::LeftButton);
        FDesktop.SetNoBrowser(false);
        const QStringList texts = messages.Texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].contains("https://example.org/books"));
        QVERIFY(texts[1].contains("https://www.hao123.com/"));
        QVERIFY(texts[2].contains(TMainWindow::QueryWordAddress("pear")));
        for (const int i : {0, 1, 2}) {
            QCOMPARE(messages.Shown[i].Kind, TMessageKind::Exclamation);
            QVERIFY(texts[i].startsWith("无法打开这个地址"));
        }
        QCOMPARE(FOpened.size(), 1);
    }

    // Faults of the configuration are corrected and said once, in one message at start.
    void startUpFaultsFallBackAndAreSaidOnce_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("book"); // the book played, "" for the configured one
        QTest::addColumn<int>("gate");
        QTest::addColumn<int>("seconds");
        QTest::newRow("missing word table") << "StoreTableName"
                                            << "lib77"
                                            << "lib77"
                                            << "默认课本" << 1 << 80;
        QTest::newRow("missing word table, no default book") << "StoreTableName"
                                                             << "lib77"
                                                             << "lib77"
                                                             << "测试课本" << 1 << 80;
        QTest::newRow("the catalogue as word table") << "StoreTableName"
                                                     << "bookinfo"
                                                     << "bookinfo"
                                                     << "默认课本" << 1 << 80;
        QTest::newRow("a table name with a statement") << "StoreTableName"
                                                       << "lib1; DROP TABLE bookinfo"
                                                       << "DROP"
                                                       << "默认课本" << 1 << 80;
        QTest::newRow("countdown not a number") << "LevelInterval1"
                                                << "abc"
                                                << "LevelInterval1=abc"
                                                << "" << 2 << 80;
        QTest::newRow("countdown zero") << "LevelInterval1"
                                        << "0"
                                        << "LevelInterval1=0"
                                        << "" << 2 << 80;
        QTest::newRow("negative toll gate") << "TollGateIndex"
                                            << "-3"
                                            << "TollGateIndex=-3"
                                            << "" << 1 << 80;
        QTest::newRow("huge toll gate") << "TollGateIndex"
                                        << "2147483647"
                                        << "TollGateIndex=2147483647"
                                        << "" << 1 << 80;
        QTest::newRow("negative word count") << "WordCount"
                                             << "-100"
                                             << "WordCount=-100"
                                             << "" << 2 << 80;
    }
    void startUpFaultsFallBackAndAreSaidOnce() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, said);
        QFETCH(QString, book);
        QFETCH(int, gate);
        QFETCH(int, seconds);
        Game game;
        const std::int32_t other = game.Store.ImportBook("默认课本", TStoreFixture::NumberedLines(12));
        QVERIFY(other > 0);
        if (!QByteArray(QTest::currentDataTag()).contains("no default book")) {
            // The default book's table (lib109) is there: it is the one fallen back on, though not first.
            QVERIFY(game.Store.Db.ExecuteCommand("ALTER TABLE " + GetBookStoreTable(game.Store.Db, other) +
                                                 " RENAME TO lib109"));
            QVERIFY(game.Store.Db.ExecuteCommand("UPDATE bookinfo SET storetablename = 'lib109' WHERE id = ?",
                                                 {other}));
        }
        WriteSysInteger("TollGateIndex", 2);
        WriteSysString("LevelInterval1", "");
        WriteSysString(key, value);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        QTRY_COMPARE(messages.Shown.size(), 1);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Exclamation);
        QVERIFY2(messages.Shown[0].Text.contains(said), qPrintable(messages.Shown[0].Text));
        QCOMPARE(w.GameSetup().BookName, book.isEmpty() ? QString("测试课本") : book);
        QCOMPARE(w.GameSetup().TollGateIndex, gate);
        QCOMPARE(w.timeBar->maximum(), seconds);
        QVERIFY(w.Session().HasCards());
        QVERIFY(!w.Session().Board().Cards()[0].Word.Spelling.isEmpty());
        QVERIFY(w.tollGateLabel->text().contains(QString("第%1关").arg(gate)));
        QVERIFY(!w.tollGateLabel->text().contains('-'));
    }

    void enciphermentTheWordsDoNotHaveIsNotUsed() {
        Game game; // plain words
        WriteSysInteger("encrypt", 1);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        QTRY_COMPARE(messages.Shown.size(), 1);
        QVERIFY(messages.Shown[0].Text.contains("encrypt=1"));
        QCOMPARE(w.Session().Board().Cards().size(), std::size_t(20));
        for (const TCard& card : w.Session().Board().Cards())
            QVERIFY(!card.Word.Spelling.isEmpty() && !card.Word.Meaning.isEmpty());
        QCOMPARE(ReadSysInteger("encrypt"), 1); // the file is left as it is
    }

    void aGoodConfigurationStartsWithoutAWord() {
        Game game;
        TScriptedMessages messages;
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            QVERIFY(messages.Shown.isEmpty());
            w.close();
        }
        QVERIFY(messages.Shown.isEmpty());
    }

    void aConfigurationThatCannotBeWrittenAtQuitIsSaidOnceInChinese() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.Session().GoToTollGate(3); // something to write
        // The configuration's folder is in the way: the file cannot be replaced (as root too).
        const QString config = game.Store.App.ConfigPath();
        QVERIFY(QFile::rename(config, config + ".moved"));
        QVERIFY(QDir().mkpath(config));
        w.close();
        QCOMPARE(messages.Shown.size(), 1);
        QVERIFY(!messages.Shown[0].Text.contains("Unable"));
        QVERIFY(messages.Shown[0].Text.startsWith("无法保存"));
        QVERIFY(QDir(config).removeRecursively());
        QVERIFY(QFile::rename(config + ".moved", config));
    }

    void styleMenu() {
        Game game;
        TScriptedMessages messages;
        QStringList visible;
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            QAction* checked = nullptr;
            for (QAction* item : w.styleMenu->actions()) {
                if (item->isSeparator() || !item->isVisible()) continue;
                visible << item->text();
                if (item->isChecked()) checked = item;
            }
            QCOMPARE(visible, (QStringList{"默认风格（清新天蓝）", "蓝色经典", "银灰亚克力", "金属质感",
                                           "暗夜橙光", "冬日霜蓝"}));
            QVERIFY(checked);
            QCOMPARE(checked->text(), QString("默认风格（清新天蓝）")); // WLM when nothing is configured

            QAction* macOS2 = w.findChild<QAction*>("style8");
            macOS2->trigger();
            QCOMPARE(ReadDefaultUI(), QString("MacOS2"));
            QVERIFY(QFile::exists(game.Store.App.File("data/MacOS2.asz")));
            QVERIFY(macOS2->isChecked());
            int checks = 0;
            for (QAction* item : w.styleMenu->actions())
                checks += item->isChecked();
            QCOMPARE(checks, 1);
            QVERIFY(!qApp->styleSheet().isEmpty());
        }
        QVERIFY(!QFile::exists(game.Store.App.File("data/MacOS2.asz"))); // deleted at exit
        qApp->setStyleSheet(QString());
    }

    void musicSwitch() {
        Game game;
        QDir().mkpath(game.Store.App.File("source/mp3"));
        QFile::copy(QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/sound/oksel.mp3"),
                    game.Store.App.File("source/mp3/tune.mp3"));
        WriteSysString("Mp3", "tune");
        WriteSysInteger("Mp3Voice", 40);
        WriteSysInteger("PlayMp3", 0);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        TSoundPlayer* bass = w.SoundPlayer();
        QCOMPARE(bass->FindStream("mainplay"), 0); // made, but silent
        QVERIFY(!w.musicCheck->isChecked());
        QCOMPARE(bass->GetStreamVolume("mainplay"), 40);
        QTest::mouseClick(w.musicCheck, Qt::LeftButton);
        QCOMPARE(ReadSysInteger("PlayMp3"), 1);
        QVERIFY(w.musicAction->isChecked());
        QCOMPARE(int(bass->PlayStreams().size()), 1); // replaced, not added
    }

    void boardStaysCentred() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        for (const QSize size : {QSize(823, 641), QSize(1000, 800), QSize(600, 500)}) {
            w.resize(size);
            QCoreApplication::processEvents();
            const QWidget* area = w.gameArea;
            const QRect grid = GridInArea(w);
            // At the window's first size the cards have their pictures' own size.
            if (size == QSize(823, 641)) QCOMPARE(grid.size(), QSize(640, 384));
            QVERIFY2(std::abs(grid.left() - (area->width() - grid.width()) / 2) <= 1,
                     qPrintable(QString::number(grid.left())));
            QVERIFY2(std::abs(grid.top() - (area->height() - grid.height()) / 2) <= 1,
                     qPrintable(QString::number(grid.top())));
            QCOMPARE(w.backgroundPicture->geometry(), area->rect());
        }
    }

    void aSmallWindowKeepsTheBoardAndTheBookName_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(300, 700);
        QTest::newRow("low") << QSize(900, 200);
        QTest::newRow("tiny") << QSize(50, 50);
        QTest::newRow("just wide enough") << QSize(660, 600);
        QTest::newRow("wide") << QSize(1200, 800);
    }
    void aSmallWindowKeepsTheBoardAndTheBookName() {
        QFETCH(QSize, size);
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        const QString name = w.bookLabel->text();
        w.bookLabel->setText(
            QStringLiteral("一本名字很长很长很长很长很长很长很长很长很长很长很长的课本-顺序"));
        w.resize(size);
        QCoreApplication::processEvents();
        // The whole board is in the game area, big enough for every card to be read, the game area in
        // the window.
        QVERIFY(w.gameArea->rect().contains(GridInArea(w)));
        QVERIFY(w.gameArea->width() >= TBoardView::MinimumBoardSize().width());
        QVERIFY(w.gameArea->height() >= TBoardView::MinimumBoardSize().height());
        QVERIFY(w.rect().contains(QRect(w.gameArea->mapTo(&w, QPoint(0, 0)), w.gameArea->size())));
        // The title row lies within its band, and the book label shows the name's start and end.
        const QRect panel = w.titlePanel->geometry();
        QVERIFY(panel.left() >= 0 && panel.right() < w.titleBand->width());
        QVERIFY(panel.width() <= 690);
        const auto* label = static_cast<const TElidedLabel*>(w.bookLabel);
        QVERIFY(label->geometry().right() < panel.width());
        QVERIFY2(label->ShownText().startsWith(QStringLiteral("一本")),
                 qPrintable(label->ShownText() + " " + QString::number(label->width()) + " " +
                            QString::number(w.width())));
        QVERIFY(label->ShownText().endsWith(QStringLiteral("-顺序")));
        QVERIFY(w.bookLabel->fontMetrics().horizontalAdvance(label->ShownText()) <=
                label->contentsRect().width());
        if (size.width() < 800) QVERIFY(label->ShownText().contains(QChar(u'…')));
        w.bookLabel->setText(name);
    }

    // A window too narrow for the whole tool bar hides the commands that do not fit behind the bar's
    // overflow button, whose arrow shows in every style; it brings them back.
    void theToolBarOverflows_data() {
        QTest::addColumn<QString>("style");
        for (const QString& name : SkinPackageNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void theToolBarOverflows() {
        QFETCH(QString, style);
        Game game;
        TScriptedMessages messages;
        LoadSkin(style);
        const auto plainAgain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        TMainWindow w(game.Store.Db);
        Show(w);
        w.resize(50, 50); // as narrow as it gets
        auto* overflow = w.toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(overflow);
        QTRY_VERIFY(!w.recordScoreButton->isVisible());
        QVERIFY(overflow->isVisible() && overflow->isEnabled());
        QVERIFY(w.rect().contains(overflow->geometry().translated(w.toolBar->pos())));
        int arrow = 0;
        const QImage face = overflow->grab().toImage();
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                arrow += qGray(face.pixel(x, y)) < 150;
        QVERIFY2(arrow >= 4, qPrintable(QString::number(arrow)));
        QTest::mouseClick(overflow, Qt::LeftButton);
        QTRY_VERIFY(w.recordScoreButton->isVisible() && w.musicCheck->isVisible() &&
                    w.speechCheck->isVisible());
    }

    // A narrow window shortens the status bar's texts: the message ends in "…" in the room left of the
    // labels, the labels shorten too, and nothing runs into anything else. The message itself is kept.
    void theStatusBarShortensItsTexts() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.resize(50, 50);
        const QString message = QStringLiteral(
            "《一本名字很长很长的课本》 · 第12关（共348关） · 困难 · 连错 8/9 · 还有很长的一段话");
        w.statusLine->showMessage(message);
        w.reviewLabel->setText(QStringLiteral("今日没有待复习的单词 · 下次复习：2027年3月5日"));
        QCoreApplication::processEvents();
        auto* bar = static_cast<TElidedStatusBar*>(w.statusLine);
        QCOMPARE(bar->currentMessage(), message);
        const QRect room = bar->MessageRect();
        QVERIFY2(bar->ShownMessage().endsWith(QChar(0x2026)), qPrintable(bar->ShownMessage()));
        QVERIFY(bar->fontMetrics().horizontalAdvance(bar->ShownMessage()) <= room.width());
        const QRect review = w.reviewLabel->geometry(), state = w.classLabel->geometry();
        QVERIFY(room.right() < review.left());
        QVERIFY(review.right() < state.left());
        QVERIFY(state.right() < bar->width());
        for (QLabel* label : {w.reviewLabel, w.classLabel}) {
            const auto* elided = static_cast<TElidedLabel*>(label);
            QVERIFY(label->fontMetrics().horizontalAdvance(elided->ShownText()) <=
                    label->contentsRect().width());
        }
        // Wide enough, the whole message shows.
        w.resize(1500, 700);
        QCoreApplication::processEvents();
        QCOMPARE(bar->ShownMessage(), message);
    }

    // ---- keys ----

    void theGamesKeys() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        // The tool bar's keys press their button, seen for a moment.
        QTest::keyClick(&w, Qt::Key_F2);
        QTRY_COMPARE(ToolbarState(w), Playing);
        QCOMPARE(w.focusWidget(), w.BoardView()); // the cards take the keys at once
        EndBanner(w);
        // P and Pause each pause while playing and continue while paused.
        QTest::keyClick(&w, Qt::Key_P);
        QCOMPARE(ToolbarState(w), Paused);
        QCOMPARE(w.statusLine->currentMessage(), QString("已暂停，按 继续 (P) 接着玩"));
        w.queryEdit->setFocus();
        QTest::keyClick(&w, Qt::Key_Pause);
        QCOMPARE(ToolbarState(w), Playing);
        QCOMPARE(w.focusWidget(), w.BoardView());
        QTest::keyClick(&w, Qt::Key_Pause);
        QCOMPARE(ToolbarState(w), Paused);
        QTest::keyClick(&w, Qt::Key_P);
        QCOMPARE(ToolbarState(w), Playing);
        // A "p" typed into the dictionary box is a letter of the word.
        w.queryEdit->setFocus();
        QTest::keyClicks(w.queryEdit, "apple");
        QCOMPARE(w.queryEdit->text(), QString("apple"));
        QCOMPARE(ToolbarState(w), Playing);
        // F5 plays the book again from toll gate 1.
        w.Session().GoToTollGate(2);
        w.StartGame();
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        QTest::keyClick(&w, Qt::Key_F5);
        QTRY_COMPARE(w.GameSetup().TollGateIndex, 1);
        QCOMPARE(ToolbarState(w), Playing);
        QVERIFY(messages.Shown.isEmpty());
    }

    void difficultyKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << 1 << "容易";
        QTest::newRow("Ctrl+2") << int(Qt::Key_2) << 2 << "较难";
        QTest::newRow("Ctrl+3") << int(Qt::Key_3) << 3 << "困难";
    }
    void difficultyKeys() {
        QFETCH(int, key);
        QFETCH(int, difficulty);
        QFETCH(QString, caption);
        Game game;
        WriteSysInteger("Level", difficulty == 2 ? 3 : 2); // another one first
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(DifficultyToInt(w.Session().Difficulty()), difficulty);
        QCOMPARE(w.difficultyButton->text(), caption);
        const int seconds[] = {80, 60, 30};
        QCOMPARE(w.timeBar->maximum(), seconds[difficulty - 1]);
        QAction* item = std::array{w.easyAction, w.harderAction, w.hardAction}[std::size_t(difficulty - 1)];
        QVERIFY(item->isChecked());
        // The menu shows the key beside the item.
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(key)));
    }

    void toolTipsNameTheKeys() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        QCOMPARE(w.startButton->toolTip(), QString("开始游戏 (F2)"));
        QCOMPARE(w.restartButton->toolTip(), QString("重新游戏 (F5)"));
        QCOMPARE(w.pauseButton->toolTip(), QString("暂停 (P)"));
        QCOMPARE(w.continueButton->toolTip(), QString("继续 (P)"));
        QCOMPARE(w.difficultyButton->toolTip(), QString("难度 (Ctrl+1/Ctrl+2/Ctrl+3)"));
        QVERIFY(w.settingsMenu->actions().contains(w.fullScreenAction));
        QCOMPARE(w.fullScreenAction->shortcut(), QKeySequence(Qt::Key_F11));
        QVERIFY(w.fullScreenAction->isCheckable());
    }

    void f11GoesFullScreenAndBack_data() {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("a window of its own size") << false;
        QTest::newRow("a maximised window") << true;
    }
    void f11GoesFullScreenAndBack() {
        QFETCH(bool, maximised);
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        ShowActive(w);
        w.setGeometry(40, 50, 900, 700);
        if (maximised) w.showMaximized();
        QCoreApplication::processEvents();
        const QRect before = w.geometry();
        QTest::keyClick(&w, Qt::Key_F11);
        QTRY_VERIFY(w.windowState() & Qt::WindowFullScreen);
        QVERIFY(w.fullScreenAction->isChecked());
        QTest::keyClick(&w, Qt::Key_F11);
        QTRY_VERIFY(!(w.windowState() & Qt::WindowFullScreen));
        QVERIFY(!w.fullScreenAction->isChecked());
        QCOMPARE(bool(w.windowState() & Qt::WindowMaximized), maximised);
        if (!maximised) QTRY_COMPARE(w.geometry(), before);
        // The menu item does the same.
        w.fullScreenAction->trigger();
        QTRY_VERIFY(w.windowState() & Qt::WindowFullScreen);
        w.fullScreenAction->trigger();
        QTRY_VERIFY(!(w.windowState() & Qt::WindowFullScreen));
    }

    // The window comes back at the size and place it was closed at, maximised if it was.
    void theWindowComesBackWhereItWas() {
        Game game;
        TScriptedMessages messages;
        const QRect place(30, 40, 700, 520);
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            w.setGeometry(place);
            QTRY_COMPARE(w.geometry(), place);
            QVERIFY(w.close());
        }
        std::optional<TWindowPlacement> kept = ReadWindowPlacement();
        QVERIFY(kept);
        QCOMPARE(kept->Geometry, place);
        QVERIFY(!kept->Maximized);
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            QCOMPARE(w.geometry(), place);
            w.showMaximized();
            QTRY_VERIFY(w.isMaximized());
            QVERIFY(w.close());
        }
        kept = ReadWindowPlacement();
        QVERIFY(kept && kept->Maximized);
        QCOMPARE(kept->Geometry, place); // the size it goes back to
        TMainWindow w(game.Store.Db);
        Show(w);
        QTRY_VERIFY(w.isMaximized());
        w.showNormal();
        QTRY_COMPARE(w.geometry(), place);
    }

    // A place kept on a screen that has gone, or partly off the screens, comes back wholly on one.
    void aWindowComesBackOnAScreenThereIs_data() {
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<QRect>("placed"); // empty: anywhere wholly on the screen it overlaps most
        QTest::addColumn<int>("screen");
        const QRect inside(100, 80, 800, 600);
        QTest::newRow("on the first screen") << inside << inside << 0;
        QTest::newRow("on the second screen")
            << inside.translated(1920, 0) << inside.translated(1920, 0) << 1;
        QTest::newRow("on a third screen that has gone") << inside.translated(3840, 0) << QRect() << 0;
        QTest::newRow("above every screen") << inside.translated(0, -2000) << QRect() << 0;
        QTest::newRow("partly off the right edge") << QRect(3500, 100, 800, 600) << QRect() << 1;
        QTest::newRow("mostly on the second") << QRect(1700, 100, 800, 600) << QRect() << 1;
        QTest::newRow("larger than the screen") << QRect(0, 0, 2500, 1500) << QRect() << 0;
    }
    void aWindowComesBackOnAScreenThereIs() {
        QFETCH(QRect, kept);
        QFETCH(QRect, placed);
        QFETCH(int, screen);
        const QList<QRect> screens{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1920, 1080)};
        const QRect result = TMainWindow::PlaceOnScreens(kept, screens);
        if (!placed.isEmpty()) QCOMPARE(result, placed);
        QVERIFY2(screens[screen].contains(result), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(result.x())
                                                                  .arg(result.y())
                                                                  .arg(result.width())
                                                                  .arg(result.height())));
        QVERIFY(result.width() <= kept.width() && result.height() <= kept.height());
        // Room is left for the frame and the title bar the kept place does not count.
        if (!placed.isEmpty()) return;
        QVERIFY(result.top() > screens[screen].top() && result.left() > screens[screen].left());
    }

    void aWindowKeptOnAScreenThatHasGoneComesBackVisible() {
        Game game;
        TScriptedMessages messages;
        WriteWindowPlacement({QRect(2600, 300, 700, 500), false});
        TMainWindow w(game.Store.Db);
        Show(w);
        const QRect screen = w.screen()->availableGeometry();
        QVERIFY(screen.contains(w.geometry()));
        QCOMPARE(w.size(), QSize(700, 500));
    }

    // A kept place that is damaged or half there is passed over: the window opens at its usual size.
    void aDamagedPlaceIsPassedOver_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("not numbers") << QStringList{"Left=a", "Top=b", "Width=c", "Height=d"};
        QTest::newRow("a size of nothing") << QStringList{"Left=10", "Top=10", "Width=0", "Height=-5"};
        QTest::newRow("no height") << QStringList{"Left=10", "Top=10", "Width=700"};
    }
    void aDamagedPlaceIsPassedOver() {
        QFETCH(QStringList, keys);
        Game game;
        TScriptedMessages messages;
        for (const QString& key : keys)
            QVERIFY(IniFile::WriteString(game.Store.App.ConfigPath(), QStringLiteral("Window"),
                                         key.section('=', 0, 0), key.section('=', 1)));
        QVERIFY(!ReadWindowPlacement());
        TMainWindow w(game.Store.Db);
        Show(w);
        QCOMPARE(w.size(), QSize(823, 641));
        QVERIFY(messages.Shown.isEmpty());
    }

    // Every card can be read however small the window is made: the game area keeps the board's
    // smallest size, and the bands, tool bar, menus and status bar fit besides.
    void theWindowKeepsEveryCardReadable() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.resize(50, 50);
        QCoreApplication::processEvents();
        const QSize least = TBoardView::MinimumBoardSize();
        QVERIFY(least.width() > 0 && least.height() > 0);
        QVERIFY(w.gameArea->width() >= least.width() && w.gameArea->height() >= least.height());
        QVERIFY(w.minimumWidth() >= least.width());
        QVERIFY(w.minimumHeight() >= least.height() + w.dictionaryBand->height() + w.titleBand->height() +
                                         w.toolBar->height() + w.statusLine->height());
        QVERIFY(w.rect().contains(QRect(w.gameArea->mapTo(&w, QPoint(0, 0)), w.gameArea->size())));
        QVERIFY(w.statusLine->geometry().bottom() <= w.rect().bottom());
    }

    // ---- the status line ----

    void wrongPairsInARowShowInTheStatusLine() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        QVERIFY(!w.statusLine->currentMessage().contains("连错"));
        const int a = WrongPairs(w, 2);
        QVERIFY2(w.statusLine->currentMessage().endsWith(" · 连错 2/9"),
                 qPrintable(w.statusLine->currentMessage()));
        ClickCard(w, PartnerOf(w, a));
        QVERIFY(!w.statusLine->currentMessage().contains("连错"));
        QVERIFY(w.statusLine->currentMessage().contains("第1关"));
        // The eighth is the last one allowed: the ninth ends the toll gate.
        WrongPairs(w, 8);
        QVERIFY(w.statusLine->currentMessage().endsWith(" · 连错 8/9"));
    }

    void aBookNameWithPercentSignsShowsAsItIs() {
        // "%2" in a name is text, not a place for the toll gate's number.
        Game game(25, QStringLiteral("打折%2词汇 100%1"));
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        QVERIFY2(
            w.statusLine->currentMessage().startsWith(QStringLiteral("打折%2词汇 100%1 · 第1关（共3关） · ")),
            qPrintable(w.statusLine->currentMessage()));
        QVERIFY(messages.Shown.isEmpty());
    }

    // ---- the banner of a new toll gate ----

    void theCountdownWaitsForTheBannerOfANewTollGate() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        for (int i = 0; i < 3; ++i)
            w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("80秒"));
        EndBanner(w);
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("79秒"));
        // Between toll gates.
        ClearTollGate(w);
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("80秒"));
        EndBanner(w);
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("79秒"));
        // The same toll gate again after it failed has no banner.
        for (int i = 0; i < 80; ++i)
            w.Session().Tick();
        messages.Answers = {true};
        w.Session().Tick();
        SettleQuestions(w);
        QCOMPARE(w.timeLabel->text(), QString("80秒"));
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("79秒"));
    }

    // However the banner ends, the countdown goes on: a banner followed by another, a pause meanwhile.
    void theBannersHoldIsAlwaysLetGo() {
        Game game(30);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.StartGame();
        ClearTollGate(w); // toll gate 2's banner while toll gate 1's still shows
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        EndBanner(w);
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("79秒"));

        ClearTollGate(w); // toll gate 3's banner, then a pause before it has gone
        w.PauseGame();
        w.ContinueGame();
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("79秒"));
        EndBanner(w); // the banner ends late: nothing is let go twice
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("78秒"));
        // A dialog's hold still holds.
        w.Session().HoldCountdown();
        EndBanner(w);
        w.Session().Tick();
        QCOMPARE(w.timeLabel->text(), QString("78秒"));
        w.Session().ReleaseCountdown();
    }

    // ---- hearing the words ----

    void listeningAndPhoneticModesAreKept_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("听音模式") << "ListenMode";
        QTest::newRow("显示音标") << "ShowPhonetic";
    }
    void listeningAndPhoneticModesAreKept() {
        QFETCH(QString, key);
        const bool listen = key == "ListenMode";
        Game game;
        TScriptedMessages messages;
        const auto item = [&](TMainWindow& w) { return listen ? w.listenModeAction : w.showPhoneticAction; };
        const auto shown = [&](TMainWindow& w) {
            return listen ? w.BoardView()->ListeningMode() : w.BoardView()->ShowsPhonetic();
        };
        const auto other = [&](TMainWindow& w) {
            return listen ? w.BoardView()->ShowsPhonetic() : w.BoardView()->ListeningMode();
        };
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            QVERIFY(w.settingsMenu->actions().contains(item(w)));
            QVERIFY(item(w)->isCheckable() && !item(w)->isChecked());
            QVERIFY(!shown(w));
            item(w)->trigger();
            QVERIFY(shown(w));
            QVERIFY(!other(w));
            QCOMPARE(ReadSysString(key), QString("1"));
        }
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            QVERIFY(item(w)->isChecked());
            QVERIFY(shown(w));
            QVERIFY(!other(w));
            item(w)->trigger();
            QVERIFY(!shown(w));
            QCOMPARE(ReadSysString(key), QString("0"));
        }
        TMainWindow w(game.Store.Db);
        Show(w);
        QVERIFY(!item(w)->isChecked() && !shown(w));
    }

    // A word the player asks to hear is spoken even with 读音 off; 读音 is for the cleared words.
    void aWordAskedForIsSpokenEvenWithSpeechOff() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.ToggleSpeech(false);
        w.StartGame();
        const int a = FirstLive(w);
        const QString word = Cards(w)[a].Word.Spelling;
        ClickCard(w, a);
        ClickCard(w, PartnerOf(w, a));
        QVERIFY(w.WordSpeaker()->LastText().isEmpty()); // cleared in silence
        emit w.BoardView()->speakRequested(word);
        QCOMPARE(w.WordSpeaker()->LastText(), word);
        // Before the start and while paused too.
        w.PauseGame();
        emit w.BoardView()->speakRequested(QStringLiteral("apple"));
        QCOMPARE(w.WordSpeaker()->LastText(), QString("apple"));
    }

    // ---- the boards dealt ----

    // Each start deals other boards unless the configuration fixes the seed: a teacher's LayoutSeed
    // gives the whole class the same boards, and 0 the boards the game has always dealt first.
    void theFirstBoardFollowsTheStartSeed_data() {
        QTest::addColumn<QString>("stored"); // LayoutSeed; null for none
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("usual"); // the board the game has always dealt first
        QTest::addColumn<QString>("said");
        QTest::newRow("no seed: the clock") << QString() << false << false << "";
        QTest::newRow("an empty seed: the clock") << "" << false << false << "";
        QTest::newRow("seed 0") << "0" << true << true << "";
        QTest::newRow("seed 12345") << "12345" << true << false << "";
        QTest::newRow("not a seed: the clock") << "abc" << false << false << "LayoutSeed=abc";
        QTest::newRow("beyond 32 bits: the clock")
            << "4294967296" << false << false << "LayoutSeed=4294967296";
    }
    void theFirstBoardFollowsTheStartSeed() {
        QFETCH(QString, stored);
        QFETCH(bool, same);
        QFETCH(bool, usual);
        QFETCH(QString, said);
        Game game;
        if (!stored.isNull()) WriteSysString("LayoutSeed", stored);
        // Two starts, a second apart.
        const QDateTime first(QDate(2024, 9, 2), QTime(8, 0, 0));
        QStringList boards;
        for (const QDateTime& now : {first, first.addSecs(1)}) {
            TScriptedMessages messages;
            const QString problem = SeedLayouts(ClockSeed(now));
            TMainWindow w(game.Store.Db);
            w.AddStartUpProblem(problem);
            Show(w);
            boards << BoardText(w);
            if (said.isEmpty()) {
                for (int i = 0; i < 20; ++i)
                    QCoreApplication::processEvents();
                QVERIFY(messages.Shown.isEmpty());
            } else {
                QTRY_COMPARE(messages.Shown.size(), 1);
                QVERIFY2(messages.Shown[0].Text.contains(said), qPrintable(messages.Shown[0].Text));
            }
        }
        QCOMPARE(boards[0] == boards[1], same);
        if (!usual) return;
        // The first layout the board's rules pin for seed 0, with this book's words.
        TWordInfos words;
        QVERIFY(LoadGateWords(game.Store.Db, game.Table, 1, 10, words));
        QStringList expected =
            QString("w10 w3 释义7 w2 释义8 w5 w8 释义4 释义5 释义3 w6 释义6 w7 w4 w9 释义10 "
                    "释义1 释义2 释义9 w1")
                .split(' ');
        for (QString& cell : expected) {
            const bool meaning = cell.startsWith(QString("释义"));
            const auto& word = words[std::size_t(cell.mid(meaning ? 2 : 1).toInt() - 1)];
            cell = meaning ? word.Meaning : word.Spelling;
        }
        QCOMPARE(boards[0], expected.join(' '));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
