// The main window: start-up, the game flow across toll gates, the dialogs, recent toll gates and
// the configuration written at close, on a real database in a temporary application folder.
#include "DialogDriver.h"
#include "RecordedAddresses.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/BookDialog.h"
#include "app/DifficultyTimesDialog.h"
#include "app/InputBox.h"
#include "app/MainWindow.h"
#include "app/RecentGames.h"
#include "app/SpinEdit.h"
#include "app/TollGateDialog.h"
#include "media/SoundPlayer.h"
#include "store/BookCatalogue.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A fresh application folder with a 25-word book as the current game.
struct Game {
    TStoreFixture Store;
    std::int32_t Key = -1;
    QString Table;

    explicit Game(int words = 25) {
        Key = Store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(words));
        Table = GetBookStoreTable(Store.Db, Key);
        WriteSysString("StoreTableName", Table);
        WriteSysInteger("WordCount", words);
        WriteSysString("BookName", QStringLiteral("测试课本"));
        WriteSysInteger("TollGateIndex", 1);
        WriteSysInteger("Level", 1);
        WriteSysInteger("BookType", 0);
        WriteSysInteger("LevelInterval1", 80);
        WriteSysInteger("LevelInterval2", 60);
        WriteSysInteger("LevelInterval3", 30);
        WriteSysInteger("PlaySound", 1);
    }
};

QPoint CardCentre(const TJoinItem& card) {
    return {card.Bounds.Left + 64, card.Bounds.Top + 48};
}

// Clicks a card with the mouse: the pointer moves onto it, then a button is released there.
void ClickCard(TBoardView* board, int i) {
    const QPoint p = CardCentre(board->Cards()[i]);
    QTest::mouseMove(board, p);
    QTest::mouseClick(board, Qt::LeftButton, {}, p);
}

int FirstLive(const TBoardView* board) {
    for (int i = 0; i < int(board->Cards().size()); ++i)
        if (board->Cards()[i].State != 4) return i;
    return -1;
}

int PartnerOf(const TBoardView* board, int i) {
    for (int j = 0; j < int(board->Cards().size()); ++j)
        if (j != i && board->Cards()[j].State != 4 &&
            board->Cards()[j].Word.Spelling == board->Cards()[i].Word.Spelling)
            return j;
    return -1;
}

int StrangerOf(const TBoardView* board, int i) {
    for (int j = 0; j < int(board->Cards().size()); ++j)
        if (board->Cards()[j].State != 4 &&
            board->Cards()[j].Word.Spelling != board->Cards()[i].Word.Spelling)
            return j;
    return -1;
}

// Clears the pairs of the toll gate on the board by clicking them.
void ClearTollGate(TMainWindow& w) {
    int pairs = 0;
    for (const TJoinItem& card : w.BoardView()->Cards())
        pairs += card.State != 4;
    for (int p = 0; p < pairs / 2; ++p) {
        TBoardView* board = w.BoardView();
        const int a = FirstLive(board);
        ClickCard(board, a);
        ClickCard(board, PartnerOf(board, a));
    }
}

enum State { Ready, Playing, Paused };
State ToolbarState(const TMainWindow& w) {
    if (w.sbStart->isEnabled()) return Ready;
    return w.btnPause->isEnabled() ? Playing : Paused;
}

void Show(TMainWindow& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

} // namespace

class TestFrmLink : public QObject {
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
        QVERIFY(!w.sbReStart->isEnabled() && !w.btnContinue->isEnabled() && w.sbLevel->isEnabled());
        QVERIFY(!w.BoardView()->isEnabled());
        QVERIFY(!w.BoardView()->TimerRunning());
        QCOMPARE(w.labGate->text(), QString("关卡：第2关（共3关）"));
        QCOMPARE(w.labBook->text(), QString("测试课本-顺序"));
        QCOMPARE(w.sbLevel->text(), QString("较难"));
        QVERIFY(w.N28->isChecked() && w.N9->isChecked() && !w.N27->isChecked());
        QCOMPARE(w.pbTime->maximum(), 60);
        QCOMPARE(w.labTimeTitleValue->text(), QString("60秒"));
        QCOMPARE(w.labScore->text(), QString("0"));
        QVERIFY(w.cbSpeech->isChecked());
        QVERIFY(!w.cbBackGround->isChecked());
        // Toll gate 2 of the book is on the board: words 11..20.
        QCOMPARE(w.BoardView()->Cards()[19].Text, QString("w11"));
        QVERIFY(messages.Shown.isEmpty());
        // The toll gate is remembered as a recent game.
        QCOMPARE(w.nRecently->actions().size(), 1);
        QCOMPARE(w.nRecently->actions()[0]->text(), QString("测试课本-顺序 第2关 较难"));
    }

    void emptyConfigurationUsesTheDefaultBook() {
        TStoreFixture store; // names the database only
        TScriptedMessages messages;
        TMainWindow w(store.Db);
        Show(w);
        QCOMPARE(w.GameSetup().StoreTableName, QString("lib109"));
        QCOMPARE(w.GameSetup().WordCount, 3480);
        QCOMPARE(w.GameSetup().TollGateCount, 348);
        QCOMPARE(w.GameSetup().BookType, 1);
        QCOMPARE(w.labGate->text(), QString("关卡：第1关（共348关）"));
        QCOMPARE(w.labBook->text(), QString("《最新TOEFL词汇》-顺序"));
        QCOMPARE(w.pbTime->maximum(), 0); // no level times configured
        QVERIFY(!w.cbSpeech->isChecked());
        // No such table here: an empty toll gate, nothing to click.
        for (const TJoinItem& card : w.BoardView()->Cards())
            QCOMPARE(int(card.State), 4);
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
            QCOMPARE(w.BoardView()->Level(), 1);
            QCOMPARE(w.sbLevel->text(), QString("容易"));
            QVERIFY(w.N27->isChecked() && w.N8->isChecked());
            QCOMPARE(w.pbTime->maximum(), 80);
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
            QTest::mouseClick(w.sbStart, Qt::LeftButton);
            QCOMPARE(ToolbarState(w), Playing);
            QVERIFY(w.BoardView()->isEnabled());
            QVERIFY(w.BoardView()->TimerRunning());

            // Toll gate 1 cleared: toll gate 2 follows at once and the score is kept.
            ClearTollGate(w);
            QCOMPARE(w.GameSetup().TollGateIndex, 2);
            QCOMPARE(w.labGate->text(), QString("关卡：第2关（共3关）"));
            QCOMPARE(w.labScore->text(), QString("1000"));
            QCOMPARE(w.BaseScore(), 1000);
            QCOMPARE(ToolbarState(w), Playing);
            QVERIFY(w.BoardView()->TimerRunning());
            TBoardView* board = w.BoardView();
            const int a = FirstLive(board);
            ClickCard(board, a);
            ClickCard(board, PartnerOf(board, a));
            QCOMPARE(w.labScore->text(), QString("1100"));

            // Nine wrong pairs: no replay, then the score is recorded under a name with a quote.
            messages.Answers = {false, true};
            WhenDialogOpens<TInputBox>([](TInputBox* box) {
                QTest::keyClicks(box->ediText, "O'Neil");
                QTest::mouseClick(box->btnOk, Qt::LeftButton);
            });
            const int b = FirstLive(board);
            const int wrong = StrangerOf(board, b);
            ClickCard(board, b);
            for (int i = 0; i < 9; ++i)
                ClickCard(board, wrong);
            QCOMPARE(messages.Texts(),
                     (QStringList{"很遗憾，您的连续错误次数已经超过了8次，是否重新再玩本关卡？",
                                  "很遗憾，您没能完成此次游戏，再接再励吧！\n得分：1100",
                                  "是否记录您的游戏成绩？"}));
            QCOMPARE(messages.Shown[1].Kind, TMessageKind::Information);
            QCOMPARE(ToolbarState(w), Ready);
            QCOMPARE(w.GameSetup().TollGateIndex, 1);
            QCOMPARE(w.labGate->text(), QString("关卡：第1关（共3关）"));
            QCOMPARE(w.labScore->text(), QString("0"));
            QCOMPARE(w.BaseScore(), 0);
            QVERIFY(!w.BoardView()->TimerRunning());
            const auto records = LoadGameRecords(game.Store.Db, 20);
            QCOMPARE(records.size(), size_t(1));
            QCOMPARE(records[0].Name, QString("O'Neil"));
            QCOMPARE(records[0].Score, 1100);

            // Toll gate 3 chosen, then the window is closed.
            WhenDialogOpens<TTollGateDialog>([](TTollGateDialog* d) {
                d->speTollGate->setValue(3);
                QTest::mouseClick(d->btnOk, Qt::LeftButton);
            });
            w.N36->trigger();
            QCOMPARE(w.labGate->text(), QString("关卡：第3关（共3关）"));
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
        w.sbStartClick();
        messages.Answers = {false, true}; // no replay; record the score
        WhenDialogOpens<TInputBox>([](TInputBox* box) {
            QTest::keyClicks(box->ediText, "Tom");
            QTest::mouseClick(box->btnOk, Qt::LeftButton);
        });
        TBoardView* board = w.BoardView();
        const int a = FirstLive(board);
        const int wrong = StrangerOf(board, a);
        ClickCard(board, a);
        for (int i = 0; i < 9; ++i)
            ClickCard(board, wrong);
        QCOMPARE(messages.Shown.last().Kind, TMessageKind::Error);
        QCOMPARE(ToolbarState(w), Ready); // the flow went on to toll gate 1
        QCOMPARE(w.labGate->text(), QString("关卡：第1关（共3关）"));
    }

    void lastTollGateOfTheBook() {
        Game game(10); // one toll gate: clearing it is always the last one
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.sbStartClick();
        messages.Answers = {false};
        ClearTollGate(w);
        QCOMPARE(messages.Texts(), QStringList{"恭喜您完成了此次游戏的所有关卡！\n得分：1000\n再玩一次吧？"});
        QCOMPARE(ToolbarState(w), Playing); // No: the toolbar stays, the countdown is stopped
        QVERIFY(!w.BoardView()->TimerRunning());

        messages.Clear();
        messages.Answers = {true, false}; // play again, do not record
        w.sbReStartClick();
        ClearTollGate(w);
        QCOMPARE(messages.Texts().last(), QString("是否记录您的游戏成绩？"));
        QCOMPARE(ToolbarState(w), Playing);
        QCOMPARE(w.GameSetup().TollGateIndex, 1);
        QCOMPARE(w.labScore->text(), QString("0"));
        QVERIFY(w.BoardView()->TimerRunning());
    }

    void pauseContinueAndDifficulty() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.sbStartClick();
        w.BoardView()->DoTimer();
        QCOMPARE(w.labTimeTitleValue->text(), QString("79秒"));
        QTest::mouseClick(w.btnPause, Qt::LeftButton);
        QCOMPARE(ToolbarState(w), Paused);
        QVERIFY(!w.BoardView()->isEnabled());
        QVERIFY(!w.BoardView()->TimerRunning());

        w.N29->trigger(); // 困难 while paused: reloaded, still paused, full time of the new level
        QCOMPARE(ToolbarState(w), Paused);
        QCOMPARE(w.sbLevel->text(), QString("困难"));
        QVERIFY(w.N29->isChecked() && w.N10->isChecked() && !w.N27->isChecked() && !w.N8->isChecked());
        QCOMPARE(w.pbTime->maximum(), 30);
        QCOMPARE(w.pbTime->value(), 30);
        QCOMPARE(w.labTimeTitleValue->text(), QString("30秒"));
        QVERIFY(!w.BoardView()->TimerRunning());
        QCOMPARE(w.BoardView()->Level(), 3);

        QTest::mouseClick(w.btnContinue, Qt::LeftButton);
        QCOMPARE(ToolbarState(w), Playing);
        QVERIFY(w.BoardView()->isEnabled());
        for (int i = 0; i < 40; ++i)
            w.BoardView()->DoTimer(); // runs out: the bar stops at 0
        QVERIFY(w.pbTime->value() >= 0);
        QVERIFY(!w.labTimeTitleValue->text().startsWith('-'));
    }

    void speechSwitchIsStored() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        QTest::mouseClick(w.cbSpeech, Qt::LeftButton);
        QVERIFY(!w.cbSpeech->isChecked());
        QVERIFY(!w.BoardView()->HasSpeech());
        QVERIFY(!w.N16->isChecked());
        QCOMPARE(ReadSysInteger("PlaySound"), 0);
        QTest::mouseClick(w.cbSpeech, Qt::LeftButton);
        QCOMPARE(ReadSysInteger("PlaySound"), 1);
        QVERIFY(w.BoardView()->HasSpeech());
    }

    void levelTimesDialog() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.sbStartClick();
        WhenDialogOpens<TDifficultyTimesDialog>([](TDifficultyTimesDialog* d) {
            QCOMPARE(d->speLevelInterval1->value(), 80);
            d->speLevelInterval1->setValue(5);    // brought up to 10
            d->speLevelInterval2->setValue(3000); // brought down to 2000
            d->speLevelInterval3->setValue(45);
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
        w.N38->trigger();
        QCOMPARE(ReadSysInteger("LevelInterval1"), 10);
        QCOMPARE(ReadSysInteger("LevelInterval2"), 2000);
        QCOMPARE(ReadSysInteger("LevelInterval3"), 45);
        QCOMPARE(ToolbarState(w), Ready);
        QCOMPARE(w.pbTime->maximum(), 10);
        QCOMPARE(w.labTimeTitleValue->text(), QString("10秒"));

        WhenDialogOpens<TDifficultyTimesDialog>(
            [](TDifficultyTimesDialog* d) { QTest::mouseClick(d->btnCancel, Qt::LeftButton); });
        w.N38->trigger();
        QCOMPARE(w.BoardView()->LevelInterval1(), 10);
    }

    void resumingARecentToll() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.N28->trigger(); // 较难: toll gate 1 again at another difficulty, a second recent entry
        w.sbStartClick();
        QCOMPARE(w.nRecently->actions().size(), 2);
        QAction* first = w.nRecently->actions()[0];
        QCOMPARE(first->text(), QString("测试课本-顺序 第1关 容易"));
        first->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(ToolbarState(w), Ready);
        QCOMPARE(w.BoardView()->Level(), 1);
        QCOMPARE(w.sbLevel->text(), QString("容易"));
        QVERIFY(!w.BoardView()->TimerRunning());
        QCOMPARE(w.nRecently->actions().size(), 2); // nothing new
    }

    void choosingABookInBothOrders() {
        Game game;
        const std::int32_t other =
            game.Store.ImportBook(QStringLiteral("第二本书"), TStoreFixture::NumberedLines(30), 5);
        SetBookDefault(game.Store.Db, other, 1);
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.N29->trigger(); // the difficulty survives a change of book

        auto chooseBook = [](const QString& name, bool shuffled) {
            return [name, shuffled](TBookDialog* d) {
                const auto found = d->tvLibList->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
                QCOMPARE(found.size(), 1);
                const QRect r = d->tvLibList->visualItemRect(found[0]);
                QTest::mouseClick(d->tvLibList->viewport(), Qt::LeftButton, {}, r.center());
                QCOMPARE(d->ediBookName->text(), name);
                if (shuffled) QTest::mouseClick(d->rbRandom, Qt::LeftButton);
                QTest::mouseClick(d->btnSelect, Qt::LeftButton);
            };
        };
        WhenDialogOpens<TBookDialog>(chooseBook(QStringLiteral("第二本书"), false));
        w.N6->trigger();
        QCOMPARE(w.labBook->text(), QString("第二本书-顺序"));
        QCOMPARE(w.labGate->text(), QString("关卡：第1关（共3关）"));
        QCOMPARE(w.GameSetup().StoreTableName, GetBookStoreTable(game.Store.Db, other));
        QCOMPARE(w.BoardView()->Level(), 3);
        QCOMPARE(ToolbarState(w), Ready);

        messages.Answers = {true}; // make the shuffled copy
        WhenDialogOpens<TBookDialog>(chooseBook(QStringLiteral("第二本书"), true));
        w.N6->trigger();
        QCOMPARE(messages.Texts(), (QStringList{"您需要创建打乱词库，是否创建？", "创建打乱词库成功。"}));
        QCOMPARE(w.labBook->text(), QString("第二本书-打乱"));
        QCOMPARE(w.GameSetup().BookType, 2);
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
        w.ediQueryWord->setText(typed);
        QTest::mouseClick(w.sbQueryWord, Qt::LeftButton);
        if (query.isEmpty()) {
            QVERIFY(FOpened.isEmpty());
            QVERIFY(TMainWindow::QueryWordAddress(typed).isEmpty());
        } else {
            QCOMPARE(FOpened.size(), 1);
            QVERIFY(FOpened[0].toString(QUrl::FullyEncoded).endsWith("?w=" + query));
            QCOMPARE(FOpened[0].scheme(), QString("https"));
        }
    }

    void helpCommandsOpenTheHelpFile() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        w.N23->trigger(); // no help file in this folder: nothing happens
        QVERIFY(FOpened.isEmpty());
        QFile help(game.Store.App.File("badgerlink.html"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("<html></html>");
        help.close();
        w.N23->trigger();
        w.N11->trigger();
        w.N5->trigger();
        w.N39->trigger();
        w.N13->trigger();
        QCOMPARE(FOpened.size(), 5);
        QCOMPARE(FOpened[0].toLocalFile(), QFileInfo(help).absoluteFilePath());
        QStringList fragments;
        for (const QUrl& url : FOpened.mid(1))
            fragments << url.fragment();
        QCOMPARE(fragments, (QStringList{"home", "forum", "feedback", "resources"}));
        WriteSysString("DuduLoadCiKu", "https://example.org/books");
        w.N21->trigger();
        QCOMPARE(FOpened.last(), QUrl("https://example.org/books"));
        w.N22->trigger(); // no address configured: nothing
        QCOMPARE(FOpened.size(), 6);
    }

    void styleMenu() {
        Game game;
        TScriptedMessages messages;
        QStringList visible;
        {
            TMainWindow w(game.Store.Db);
            Show(w);
            QAction* checked = nullptr;
            for (QAction* item : w.miUI->actions()) {
                if (item->isSeparator() || !item->isVisible()) continue;
                visible << item->text();
                if (item->isChecked()) checked = item;
            }
            QCOMPARE(visible, (QStringList{"默认风格", "风格1", "风格2", "风格3", "风格4", "风格5"}));
            QVERIFY(checked);
            QCOMPARE(checked->text(), QString("风格2")); // WLM when nothing is configured

            QAction* macOS2 = w.findChild<QAction*>("beijing8");
            macOS2->trigger();
            QCOMPARE(ReadDefaultUI(), QString("MacOS2"));
            QVERIFY(QFile::exists(game.Store.App.File("data/MacOS2.asz")));
            QVERIFY(macOS2->isChecked());
            int checks = 0;
            for (QAction* item : w.miUI->actions())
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
        QVERIFY(!w.cbBackGround->isChecked());
        QCOMPARE(bass->GetStreamVolume("mainplay"), 40);
        QTest::mouseClick(w.cbBackGround, Qt::LeftButton);
        QCOMPARE(ReadSysInteger("PlayMp3"), 1);
        QVERIFY(w.N15->isChecked());
        QCOMPARE(int(bass->PlayStreams().size()), 1); // replaced, not added
    }

    void boardStaysCentred() {
        Game game;
        TScriptedMessages messages;
        TMainWindow w(game.Store.Db);
        Show(w);
        for (const QSize size : {QSize(1000, 800), QSize(600, 500)}) {
            w.resize(size);
            QCoreApplication::processEvents();
            const QWidget* area = w.panGame;
            const QRect board = w.BoardView()->geometry();
            QCOMPARE(board.size(), QSize(640, 384));
            QCOMPARE(board.left(), RoundToEven((area->width() - 640) / 2.0));
            QCOMPARE(board.top(), RoundToEven((area->height() - 384) / 2.0));
            QCOMPARE(w.imgMain->geometry(), area->rect());
        }
    }
};

QTEST_MAIN(TestFrmLink)
#include "tst_MainWindow.moc"
