#pragma once

#include "app/BoardView.h"
#include "app/RecallGateView.h"
#include "game/GameSession.h"
#include "learning/GameSounds.h"
#include "store/Dictionary.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class TClassSync;
struct TClassStatus;
class TDataInterface;
class THelpWindow;
class TSoundPlayer;
class TSummaryWindow;
class TPictureBackground;
class TWordSpeaker;

// The main window: shows the game session (board, toll gate, countdown, score) and answers its
// questions, and holds the menus, the tool bar and the dialogs. The rules are the session's; the window
// binds it to the word database, the sound player and the word speaker.
class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainWindow(TDataInterface& data, QWidget* parent = nullptr);
    ~TMainWindow() override;

    // ---- tool bar ----
    // Its commands are actions, so that those a narrow window has no room for are still one click
    // away in the bar's overflow menu; the buttons and check boxes are the ones the bar shows for them.
    QToolBar* toolBar;
    QAction* startAction;
    QAction* restartAction;
    QAction* continueAction;
    QAction* pauseAction;
    QAction* difficultyToolAction; // its menu is difficultyPopup
    QAction* speechSwitchAction;   // checkable: 读音
    QAction* musicSwitchAction;    // checkable: 背景音乐
    QAction* recordScoreAction;
    QAction* gateKindToolAction; // its menu is gateKindPopup: 游戏方式
    QToolButton* startButton;
    QToolButton* restartButton;
    QToolButton* continueButton;
    QToolButton* pauseButton;
    QToolButton* difficultyButton;
    QMenu* difficultyPopup;
    QToolButton* gateKindButton;
    QMenu* gateKindPopup;
    QCheckBox* speechCheck;
    QCheckBox* musicCheck;
    QToolButton* recordScoreButton;

    // ---- the dictionary band and the game's title row ----
    QGroupBox* dictionaryBand;
    QWidget* dictionaryPanel;
    QLabel* dictionaryTitle;
    QLineEdit* queryEdit;
    QToolButton* queryButton;

    QGroupBox* titleBand;
    QWidget* titlePanel;
    QLabel* bookLabel;
    QProgressBar* timeBar;
    QLabel* timeLabel;
    QLabel* tollGateLabel;
    QLabel* scoreCaption;
    QLabel* scoreLabel;

    QWidget* gameArea;
    TPictureBackground* backgroundPicture;
    QStatusBar* statusLine;

    // ---- menu ----
    QMenu* fileMenu;
    QAction* chooseBookAction;
    QAction* importBookAction;
    QAction* downloadBooksAction;
    QMenu* recentMenu;
    QAction* leaderboardAction;
    QAction* quitAction;
    QMenu* settingsMenu;
    QMenu* difficultyMenu;
    // One group for the difficulty, shown both in the settings menu and under the tool bar's button.
    QActionGroup* difficultyGroup;
    QAction* easyAction;
    QAction* harderAction;
    QAction* hardAction;
    // 游戏方式: one group for the kind of toll gate, in the settings menu and under the tool bar's button;
    // each action's data is the kind's number.
    QMenu* gateKindMenu;
    QActionGroup* gateKindGroup;
    std::array<QAction*, 4> gateKindActions{};
    QAction* speechAction;               // hidden: the tool bar's check box is the visible switch
    QAction* musicAction;                // hidden, likewise
    QAction* listenModeAction;           // 听音模式: the English cards are heard, not read
    QAction* showPhoneticAction;         // 显示音标: the English cards show their phonetic
    QAction* showSummaryAction;          // 显示每关小结: a cleared toll gate is summed up
    QAction* fullScreenAction = nullptr; // 全屏 (F11)
    QAction* chooseTollGateAction;
    QAction* countdownTimesAction;
    QAction* speechSettingsAction;
    QAction* backgroundPictureAction;
    QAction* backgroundMusicAction;
    QMenu* styleMenu;
    QMenu* helpMenu;
    QAction* homePageAction;
    QAction* forumAction;
    QAction* feedbackAction;
    QAction* speechEnginesAction;
    QAction* webGuideAction;
    QAction* learningResourcesAction;
    QAction* helpAction;
    QAction* aboutAction;
    QAction* supportAction;
    // P and Pause, on the window: pause while playing, continue while paused.
    QAction* pauseContinueAction;

    // ---- the learner's record ----
    QAction* reviewAction;       // 今日复习
    QAction* returnToBookAction; // 返回课本, while a list of words is played
    QAction* mistakeBookAction;  // 我的错词
    QAction* newWordsAction;     // 我的生词本
    // 复习方式: how the day's review and the mistake list are played: 自动 (data -1) or a kind.
    QMenu* reviewKindMenu;
    QActionGroup* reviewKindGroup;
    QAction* statisticsAction; // 学习统计
    // R, on the window: starts the day's review while a book's toll gate waits for its start and words
    // are due (the board's veil offers it).
    QAction* reviewKeyAction;
    QLabel* reviewLabel; // in the status bar: how many words are due today
    QLabel* classLabel;  // in the status bar: 班级: 已连接 / 离线 (n 条待发送) / 未设置

    // How long the banner of a new toll gate shows; the countdown waits for it.
    static constexpr int BannerMilliseconds = 800;
    // The countdown's seconds shown in red: the last ones of a toll gate.
    static constexpr std::int32_t UrgentSeconds = 10;

    // ---- state, for the tests ----
    // The clock the learner's record goes by (the tests move it forward).
    void SetClock(std::function<QDateTime()> clock) { FClock = std::move(clock); }
    TGameSession& Session() { return FSession; }
    TBoardView* BoardView() const { return FBoardView; }
    // The view of a toll gate that asks one word at a time; shown instead of the board at those.
    TRecallGateView* RecallView() const { return FRecallView; }
    // The answers of a failed toll gate or the summary of a cleared one, while it is open.
    TSummaryWindow* SummaryWindow() const;
    const TGameSetup& GameSetup() const { return FSession.Setup(); }
    // The sound and the speech, started on first use if the window has not started them yet.
    TSoundPlayer* SoundPlayer() { return &FSounds.Sound(); }
    TWordSpeaker* WordSpeaker() { return &FSounds.Speaker(); }
    // The sender of the class outbox; null while no class server is configured (or before the first frame).
    TClassSync* ClassSync() const { return FClassSync; }
    bool SpeechOn() const;

    // ---- commands ----
    void StartGame();
    void RestartGame();
    void PauseGame();
    void ContinueGame();
    // P and Pause: pauses while playing, continues while paused.
    void PauseOrContinue();
    // F11: full screen, and back to the size and place (or the maximised window) it had before.
    void ToggleFullScreen();
    // 听音模式 and 显示音标: shown on the board at once and kept in the configuration.
    void SetListeningMode(bool on);
    void SetShowPhonetic(bool on);
    // 显示每关小结: the session sums up each cleared toll gate; kept in the configuration.
    void SetShowSummary(bool on);
    // Speaks a word the player asked to hear; the 读音 switch is for cleared words, not for this.
    void HearWord(const QString& spelling);
    // A fault of the configuration found before the window was shown (the layout seed at program
    // start): said with the others found at start-up, in the one message.
    void AddStartUpProblem(const QString& problem);
    void SetDifficulty(TDifficulty difficulty);
    // 游戏方式: the book (or list) is played with this kind from its current toll gate; kept with the
    // book's place.
    void SetGateKind(TGateKind kind);
    // 复习方式: -1 自动, else a kind's number; kept in the configuration.
    void SetReviewGateKind(std::int32_t kind);
    void ToggleSpeech(bool on);
    void ToggleMusic(bool on);
    void RecordScore();
    void ChooseBook();
    void ChooseTollGate();
    void SetCountdownTimes();
    void ResumeRecentGame(const QString& line);
    void ShowLeaderboard();
    // Opens the import dialog; with a file name, that file is chosen in it (a file dropped on the window).
    void ImportBook(const QString& fileName = QString());
    void ShowSpeechSettings();
    void ShowInstalledBooks();
    void ShowInstalledVoices();
    void ShowBackgroundSettings();
    void ChooseStyle(QAction* item);
    // 今日复习: the words due, as toll gates apart from the book; when none is due, says so and when
    // the next ones are.
    void StartReview();
    void ReturnToBook();
    // 我的错词: the mistake list; its 练习这些词 plays them as toll gates apart from the book.
    void ShowMistakeBook();
    // 我的生词本: the player's own book of new words; its 开始练习 plays the book from its first toll
    // gate, as choosing it in 选择课本 does.
    void ShowNewWords();
    // Keeps the word in the 生词本 and answers what to tell the player ("已加入生词本：word", or
    // "“word”已在生词本中"); a failure is said in a message over `messageParent` (the window when null)
    // and answers an empty text. A game of the book counts its toll gates anew.
    QString KeepNewWord(const TWordInfo& word, QWidget* messageParent = nullptr);
    // The card's 加入生词本: KeepNewWord, told in the status bar for a moment.
    void AddToNewWords(const TWordInfo& word);
    // The 生词本 grew or shrank: a game of it (in either order) counts its toll gates anew.
    void NewWordsResized();
    // 学习统计: the progress in each book, the reviews of the last 30 days, the streak, the due forecast.
    void ShowStatistics();
    // Counts the words due and the streak again, and shows them: in the status bar, on 今日复习
    // ("今日复习 (17)") and on the veil of a book's toll gate waiting for its start.
    void ShowDueCount();
    // The words due as last counted (0 when none, or the record cannot be read).
    std::int64_t DueWords() const { return FDueWords; }
    // Whether the toll gates and scores of the game being played go to the class server: with one
    // configured, every book's but the 生词本's.
    bool SendsToClass();
    // Opens 查词 on the typed word: the offline dictionary's entry and the books that hold it; the online
    // dictionary when asked.
    void LookUpWord();
    // Shows the help in the program's own help window, at a section of it (empty: the top).
    void ShowHelp(const QString& section = QString());
    THelpWindow* HelpWindow() const { return FHelpWindow; }
    // The address the online dictionary opens for a typed word (empty for blank text).
    static QString QueryWordAddress(const QString& typed);
    void PlayBackgroundMusic();
    void ShowBackgroundPicture();

    // ---- the window's place ----
    // Where a window kept at `saved` comes back on the screens there are now (their available areas,
    // the primary one first): on the screen it overlaps most, or on the primary one when it overlaps
    // none; no larger than that screen, and wholly on it.
    static QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& screens);
    // The place, size and maximised state the window would be kept with now.
    TWindowPlacement Placement() const;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    // A word file dropped on the window opens the import dialog with it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void CreateBands();
    void CreateMenu();
    // What each menu command does.
    void ConnectMenu();
    void StartUp();
    // Opens the audio device and the speech engines and starts the music: after the first frame, so that
    // the window is on the screen without waiting for them, or earlier when something needs them.
    void StartMedia();
    // Once they are open: a speech engine that could not be made is said, and the music starts.
    void MediaStarted(bool speechReady, const QStringList& missingLibraries);
    // Starts the sender of the class outbox when a class server is configured: after the first frame too.
    void StartClass();
    void ShowClassStatus(const TClassStatus& status);
    void PrepareStyleMenu();
    void PlaceChildren();
    void LoadRecentMenu();
    // Shows the banner of a toll gate laid out and not yet announced, once the game plays, and holds the
    // countdown until the banner has gone.
    void AnnounceTollGate();
    // Lets the countdown go on after the banner (also when the game stops playing meanwhile).
    void EndBannerHold();

    // Answers to the session.
    void ShowState(TGameState state);
    void ShowTollGate(TLayoutReason reason);
    void ShowDifficulty();
    // The board or the recall view, as the kind of the toll gate laid out asks; the menus follow.
    void ShowGateKind();
    // The keys go to the toll gate shown: the board, the typing field or the choices.
    void FocusGame();
    // A word asked at a toll gate that is heard: it is spoken (slowly: at a lower rate).
    void SpeakAsked(const QString& spelling, bool slowly);
    void ShowTimeLeft(std::int32_t secondsLeft, std::int32_t secondsTotal);
    void ShowScore(std::int32_t score);
    void AnswerPrompt(TGamePrompt prompt);
    // Opens the answers of a failed toll gate or a summary, the session's prompt; closing it answers.
    void ShowSummary(TGamePrompt prompt);
    // Asks whether to record the score and for the player's name; true when it was stored. The entry
    // names the session's book, difficulty and play time.
    bool AskRecordScore(std::int32_t score);
    void ShowStatus();
    // The day's review: R and its counts follow the state of the game.
    void ShowReviewOffer();
    // Puts the window where it was when it last closed, once, before it is first shown.
    void RestorePlacement();
    // Says once per run that the learner's record cannot be used; the game goes on without it.
    void ReportRecordFailure(const QString& error);

    TDataInterface& FData;
    // The offline dictionary of 查词; its file is opened by the first word looked up or typed.
    TDictionary FDictionary;
    TGameSession FSession;
    TBoardView* FBoardView = nullptr;       // child of gameArea
    TRecallGateView* FRecallView = nullptr; // child of gameArea, over the board
    QTimer FCountdownTimer;                 // ticks the session once a second while it plays
    // The game's sounds and speech (the session's feedback); they open after the first frame.
    TGameSounds FSounds{[this] { return SpeechOn(); },
                        [this](bool speechReady, const QStringList& missingLibraries) {
                            MediaStarted(speechReady, missingLibraries);
                        }};
    bool FShown = false;
    bool FMediaQueued = false;        // the first frame is painted and the media start is on its way
    bool FClassQueued = false;        // likewise for the class server's sender
    TClassSync* FClassSync = nullptr; // a child of the window, with a thread of its own
    bool FClassRefusalShown = false;  // the server refused the login: said once this run
    bool FQuitApproved = false;
    bool FRecordFailureShown = false; // the learner's record failed once this run: said once, not again
    bool FInCloseEvent = false;
    std::function<QDateTime()> FClock = [] { return QDateTime::currentDateTime(); };
    THelpWindow* FHelpWindow = nullptr;      // made at the first help command, a window of its own
    QPointer<TSummaryWindow> FSummaryWindow; // open while the session waits for it
    QStringList FStartUpProblems;            // found before the window was shown
    bool FBannerDue = false;                 // a new toll gate is on the board and has not been announced
    bool FBannerHold = false;                // the banner holds the session's countdown
    QRect FGeometryBeforeFullScreen;
    bool FMaximizedBeforeFullScreen = false;
    bool FPlacementRestored = false;
    std::int64_t FDueWords = 0;
    QDate FDueCountDay;    // the day the words due were counted on (the clock's)
    QTimer FMidnightTimer; // counts them again when a new day begins
};
