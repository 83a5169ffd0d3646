#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/Application.h"
#include "app/BackgroundMediaDialog.h"
#include "app/BookDialog.h"
#include "app/DifficultyTimesDialog.h"
#include "app/ElidedLabel.h"
#include "app/HelpWindow.h"
#include "app/ImportDialog.h"
#include "app/InputBox.h"
#include "app/InstalledBooksDialog.h"
#include "app/InstalledVoicesDialog.h"
#include "app/LeaderboardDialog.h"
#include "app/MistakeBookDialog.h"
#include "app/NewWordsDialog.h"
#include "app/PictureBackground.h"
#include "app/RecentGames.h"
#include "app/SpeechSettingsDialog.h"
#include "app/SpinEdit.h"
#include "app/StatisticsWindow.h"
#include "app/Styles.h"
#include "app/SummaryWindow.h"
#include "app/TollGateDialog.h"
#include "app/WordLookupDialog.h"
#include "classroom/ClassSync.h"
#include "common/AppError.h"
#include "common/TextUtils.h"
#include "learning/GameSetupStore.h"
#include "learning/GradeRecorder.h"
#include "learning/ReviewRound.h"
#include "learning/TollGateSummary.h"
#include "learning/WordSources.h"
#include "media/MediaFolders.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"
#include "platform/MessageService.h"
#include "platform/Shell.h"
#include "store/BookCatalogue.h"
#include "store/BookPlaces.h"
#include "store/ClassOutbox.h"
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"
#include "store/LearnerStatistics.h"
#include "store/NewWordsBook.h"
#include "store/StartupCheck.h"
#include "store/WordLookup.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The width of the title row on a wide window.
constexpr int TitlePanelWidth = 690;

// Pixels a window manager's frame is given on each side (and three times that for the frame with the
// title bar) when a window is placed anew on a screen.
constexpr int FrameAllowance = 12;

// Keeps the countdown standing while one of the window's own dialogs is open.
class TCountdownHold {
public:
    explicit TCountdownHold(TGameSession& session) : FSession(session) { FSession.HoldCountdown(); }
    ~TCountdownHold() { FSession.ReleaseCountdown(); }
    TCountdownHold(const TCountdownHold&) = delete;
    TCountdownHold& operator=(const TCountdownHold&) = delete;

private:
    TGameSession& FSession;
};

const char* const HelpFile = "badgerlink.html";
// A public English-Chinese dictionary that takes the word at the end of its address.
const char* const DictionaryPrefix = "https://www.iciba.com/word?w=";
// A public web directory.
const char* const WebGuideAddress = "https://www.hao123.com/";

} // namespace

TMainWindow::TMainWindow(TDataInterface& data, QWidget* parent) : QMainWindow(parent), FData(data) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("嘟嘟獾单词连连看"));
    setAcceptDrops(true);
    CreateMenu();
    ConnectMenu();
    CreateToolBar();
    CreateBands();
    // A narrow window shortens the status bar's texts rather than letting them run into each other.
    statusLine = new TElidedStatusBar(this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    setStatusBar(statusLine);
    reviewLabel = new TElidedLabel(statusLine);
    reviewLabel->setObjectName(QStringLiteral("reviewLabel"));
    statusLine->addPermanentWidget(reviewLabel);
    classLabel = new TElidedLabel(ClassStatusText(TClassStatus{}), statusLine);
    classLabel->setObjectName(QStringLiteral("classLabel"));
    statusLine->addPermanentWidget(classLabel);
    resize(823, 641);

    FCountdownTimer.setInterval(1000);
    connect(&FCountdownTimer, &QTimer::timeout, &FSession, &TGameSession::Tick);
    FMidnightTimer.setSingleShot(true);
    connect(&FMidnightTimer, &QTimer::timeout, this, &TMainWindow::ShowDueCount);
    FSession.SetFeedback(&FSounds);
    FSession.SetWordSource(BookWordSource(FData, [this] { return FSession.Setup().BookName; }));
    FSession.SetMeaningSource(BookMeaningSource(FData));
    connect(&FSession, &TGameSession::stateChanged, this, &TMainWindow::ShowState);
    connect(&FSession, &TGameSession::tollGateLaidOut, this, &TMainWindow::ShowTollGate);
    connect(&FSession, &TGameSession::timeLeftChanged, this, &TMainWindow::ShowTimeLeft);
    connect(&FSession, &TGameSession::scoreChanged, this, &TMainWindow::ShowScore);
    connect(&FSession, &TGameSession::mistakesChanged, this, &TMainWindow::ShowStatus);
    // Questions open from the event loop, once the click or tick that raised them has been handled.
    connect(&FSession, &TGameSession::promptRaised, this, &TMainWindow::AnswerPrompt, Qt::QueuedConnection);
    connect(
        &FSession, &TGameSession::tollGateUnreadable, this,
        [this](const QString& reason) { MsgBox::Exclamation(reason, this); }, Qt::QueuedConnection);
    // Every toll gate that ends is written into the learner's record; a record that cannot take it is
    // reported once and the game goes on without it.
    connect(&FSession, &TGameSession::tollGateGraded, this, [this](const QList<TWordGrade>& grades) {
        QString error;
        if (RecordGrades(FData, FSession.Setup(), grades, FClock(), &error, SendsToClass())) {
            ShowDueCount();
            if (FClassSync) FClassSync->SendSoon();
        } else
            ReportRecordFailure(error);
    });
    connect(&FSession, &TGameSession::quitApproved, this, [this] {
        FQuitApproved = true;
        if (!FInCloseEvent) close();
    });

    FBoardView = new TBoardView(FSession, gameArea);
    FBoardView->setObjectName(QStringLiteral("boardView"));
    // The hint stays until the state changes: a timed message would leave the status bar empty.
    connect(FBoardView, &TBoardView::clickedWhileIdle, this, [this] {
        statusLine->showMessage(FSession.State() == TGameState::Paused
                                    ? QStringLiteral("按 继续 (P) 接着玩")
                                    : QStringLiteral("按 开始游戏 (F2) 开始"));
    });
    connect(FBoardView, &TBoardView::speakRequested, this, &TMainWindow::HearWord);
    connect(FBoardView, &TBoardView::addToNewWordsRequested, this, &TMainWindow::AddToNewWords);
    connect(FBoardView, &TBoardView::bannerFinished, this, &TMainWindow::EndBannerHold);

    // The toll gates that ask one word at a time are shown over the board, in its place.
    FRecallView = new TRecallGateView(FSession, gameArea);
    FRecallView->setObjectName(QStringLiteral("recallView"));
    FRecallView->SetVeilSource([this] { return FBoardView ? FBoardView->VeilText() : QString(); });
    FRecallView->hide();
    connect(FRecallView, &TRecallGateView::clickedWhileIdle, FBoardView, &TBoardView::clickedWhileIdle);
    connect(FRecallView, &TRecallGateView::bannerFinished, this, &TMainWindow::EndBannerHold);
    connect(FRecallView, &TRecallGateView::wordAsked, this,
            [this](const QString& spelling) { SpeakAsked(spelling, false); });
    connect(FRecallView, &TRecallGateView::repeatRequested, this, &TMainWindow::SpeakAsked);
}

TMainWindow::~TMainWindow() {
    // An open summary answers the session when it closes: it goes before the session does.
    delete FSummaryWindow;
    // The sender's thread ends before the window it reports to.
    delete FClassSync;
    FClassSync = nullptr;
    FCountdownTimer.stop();
    FSession.SetFeedback(nullptr);
    delete FRecallView;
    FRecallView = nullptr;
    delete FBoardView;
    FBoardView = nullptr;
    FSounds.Stop();
    DeleteSkinFiles();
}

// ---- the menus' commands ----------------------------------------------------------------------

void TMainWindow::ConnectMenu() {
    // The program has no web site: its home page, forum, feedback and learning pages are sections of
    // the help.
    const auto openHelp = [this](const QString& section) { return [this, section] { ShowHelp(section); }; };
    // An address that is not configured is said, not passed over.
    connect(chooseBookAction, &QAction::triggered, this, &TMainWindow::ChooseBook);
    connect(quitAction, &QAction::triggered, this, &TMainWindow::close);
    connect(reviewAction, &QAction::triggered, this, &TMainWindow::StartReview);
    connect(reviewKeyAction, &QAction::triggered, this, &TMainWindow::StartReview);
    connect(returnToBookAction, &QAction::triggered, this, &TMainWindow::ReturnToBook);
    connect(mistakeBookAction, &QAction::triggered, this, &TMainWindow::ShowMistakeBook);
    connect(newWordsAction, &QAction::triggered, this, &TMainWindow::ShowNewWords);
    connect(statisticsAction, &QAction::triggered, this, &TMainWindow::ShowStatistics);
    connect(leaderboardAction, &QAction::triggered, this, &TMainWindow::ShowLeaderboard);
    connect(speechAction, &QAction::triggered, this, &TMainWindow::ToggleSpeech);
    connect(musicAction, &QAction::triggered, this, &TMainWindow::ToggleMusic);
    connect(listenModeAction, &QAction::triggered, this, &TMainWindow::SetListeningMode);
    connect(showPhoneticAction, &QAction::triggered, this, &TMainWindow::SetShowPhonetic);
    connect(showSummaryAction, &QAction::triggered, this, &TMainWindow::SetShowSummary);
    connect(fullScreenAction, &QAction::triggered, this, &TMainWindow::ToggleFullScreen);
    connect(chooseTollGateAction, &QAction::triggered, this, &TMainWindow::ChooseTollGate);
    connect(countdownTimesAction, &QAction::triggered, this, &TMainWindow::SetCountdownTimes);
    connect(importBookAction, &QAction::triggered, this, [this] { ImportBook(); });
    connect(downloadBooksAction, &QAction::triggered, this, &TMainWindow::ShowInstalledBooks);
    connect(speechEnginesAction, &QAction::triggered, this, &TMainWindow::ShowInstalledVoices);
    connect(helpAction, &QAction::triggered, this, openHelp(QString()));
    connect(homePageAction, &QAction::triggered, this, openHelp(QStringLiteral("home")));
    connect(forumAction, &QAction::triggered, this, openHelp(QStringLiteral("forum")));
    connect(feedbackAction, &QAction::triggered, this, openHelp(QStringLiteral("feedback")));
    connect(learningResourcesAction, &QAction::triggered, this, openHelp(QStringLiteral("resources")));
    connect(webGuideAction, &QAction::triggered, this,
            [] { OpenAddress(QString::fromLatin1(WebGuideAddress)); });
    connect(aboutAction, &QAction::triggered, this, [this] {
        TCountdownHold hold(FSession);
        TAboutDialog about(this);
        about.exec();
    });
    connect(speechSettingsAction, &QAction::triggered, this, &TMainWindow::ShowSpeechSettings);
    connect(backgroundPictureAction, &QAction::triggered, this, &TMainWindow::ShowBackgroundSettings);
    connect(backgroundMusicAction, &QAction::triggered, this, &TMainWindow::ShowBackgroundSettings);
}

// ---- start-up and close -------------------------------------------------------------------------

void TMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FShown) return;
    FShown = true;
    StartUp();
}

namespace {
// The one word file a drag brings, if it brings exactly one; other files are not the window's to take.
QString DroppedWordFile(const QMimeData* data) {
    const QString fileName = TImportDialog::DraggedFile(data);
    return TImportDialog::IsWordListFile(fileName) ? fileName : QString();
}
} // namespace

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedWordFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* event) {
    const QString fileName = DroppedWordFile(event->mimeData());
    if (fileName.isEmpty()) return;
    event->acceptProposedAction();
    // The dialog opens once the drop has ended, so that the dragging program is not kept waiting.
    QMetaObject::invokeMethod(
        this, [this, fileName] { ImportBook(fileName); }, Qt::QueuedConnection);
}

void TMainWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (!FClassQueued) {
        FClassQueued = true;
        QTimer::singleShot(0, this, &TMainWindow::StartClass);
    }
    if (FMediaQueued || FSounds.Started()) return;
    // The window's first frame is being painted; the sound and the speech start once it is shown.
    FMediaQueued = true;
    QTimer::singleShot(0, this, &TMainWindow::StartMedia);
}

void TMainWindow::StartMedia() {
    FSounds.Start();
}

void TMainWindow::MediaStarted(bool speechReady, const QStringList& missingLibraries) {
    // A missing sound or speech library is told once, in one message naming each with its package; the game
    // plays on without what it brings.
    if (!missingLibraries.isEmpty())
        MsgBox::Exclamation(missingLibraries.join(QLatin1Char('\n')), this);
    else if (!speechReady)
        MsgBox::Exclamation(QStringLiteral("语音引擎创建失败，请安装语音引擎！"), this);
    PlayBackgroundMusic();
}

void TMainWindow::StartClass() {
    if (FClassSync) return;
    const QString server = ReadClassServer();
    if (server.isEmpty()) return; // the game plays on its own: no thread, no connection
    FClassSync = new TClassSync(FData.FileName(), server, this);
    connect(FClassSync, &TClassSync::statusChanged, this, &TMainWindow::ShowClassStatus);
    // Until the sender has tried: offline, with what waits in the outbox.
    ShowClassStatus({TClassState::Offline, std::max<std::int64_t>(CountPendingOutbox(FData), 0), {}});
    FClassSync->Start();
}

void TMainWindow::ShowClassStatus(const TClassStatus& status) {
    classLabel->setText(ClassStatusText(status));
    classLabel->setToolTip(status.Message);
    const bool misconfigured =
        status.State == TClassState::Refused || status.State == TClassState::UnknownServer;
    if (!misconfigured || FClassRefusalShown) return;
    // Said once: the sender tries again only now and then, and the game goes on meanwhile.
    FClassRefusalShown = true;
    MsgBox::Exclamation(
        QStringLiteral(
            "%1。\n请检查配置文件 [class] 一节的 Server 和密码文件；游戏照常进行，成绩先保存在本机，"
            "登录成功后再发送给班级。")
            .arg(status.Message.isEmpty() ? ClassRefusedMessage() : status.Message),
        this);
}

void TMainWindow::StartUp() {
    PrepareStyleMenu();
    ShowBackgroundPicture();
    musicSwitchAction->setChecked(ReadPlayMusic());
    musicAction->setChecked(musicSwitchAction->isChecked());
    speechSwitchAction->setChecked(ReadSpeakWords());
    speechAction->setChecked(speechSwitchAction->isChecked());
    listenModeAction->setChecked(ReadListenMode());
    FBoardView->SetListeningMode(listenModeAction->isChecked());
    showPhoneticAction->setChecked(ReadShowPhonetic());
    FBoardView->SetShowPhonetic(showPhoneticAction->isChecked());
    FRecallView->SetShowPhonetic(showPhoneticAction->isChecked());
    showSummaryAction->setChecked(ReadShowSummary());
    const std::int32_t reviewKind = ReadReviewGateKind();
    for (QAction* action : reviewKindGroup->actions())
        action->setChecked(action->data().toInt() == reviewKind);
    FSession.SetShowSummaries(showSummaryAction->isChecked());

    // What the configuration gets wrong is corrected and said once, in one message.
    QStringList problems = FStartUpProblems;
    const std::array<std::int32_t, 3> countdowns = ReadCountdowns(&problems);
    for (const TDifficulty difficulty : {TDifficulty::Easy, TDifficulty::Harder, TDifficulty::Hard})
        FSession.SetCountdownSeconds(difficulty, countdowns[std::size_t(DifficultyToInt(difficulty) - 1)]);
    FSession.Load(ReadGameSetup(FData, &problems));
    // The 生词本 may have grown while the game was closed (the word-library tool adds words to it).
    NewWordsResized();
    if (!problems.isEmpty()) {
        const QString text =
            QStringLiteral("配置文件中有些设置不能用，已改用合适的值：\n") + problems.join('\n');
        QMetaObject::invokeMethod(
            this, [this, text] { MsgBox::Exclamation(text, this); }, Qt::QueuedConnection);
    }
    ShowState(FSession.State());

    LoadRecentMenu();
    PlaceChildren();

    // A record damaged or made by a newer program is said once; the game goes on without it.
    QString recordError;
    if (!CheckLearnerRecord(FData, &recordError)) ReportRecordFailure(recordError);
    ShowDueCount();
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    if (!FQuitApproved) {
        // A game with points asks first; the answer comes back through quitApproved.
        FInCloseEvent = true;
        FSession.RequestQuit();
        FInCloseEvent = false;
        if (!FQuitApproved) {
            event->ignore();
            return;
        }
    }
    event->accept();
    FCountdownTimer.stop();
    EndBannerHold();
    if (!FShown) return;
    // The window comes back where it was; a configuration that cannot keep it costs nothing more.
    try {
        WriteWindowPlacement(Placement());
    } catch (const TAppError&) {
    }
    // The book is kept, never a list of words played apart from it.
    // A configuration that cannot be written (a read-only installation) is said once; the program still
    // ends. Values that did not change are not written at all.
    QString error;
    if (!WriteGameSetup(FSession.BookSetup(), &error))
        MsgBox::Exclamation(QStringLiteral("无法保存这次游戏的进度。\n%1").arg(error), this);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == gameArea || watched == titleBand) && event->type() == QEvent::Resize) PlaceChildren();
    return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::PlaceChildren() {
    backgroundPicture->setGeometry(gameArea->rect());
    if (FBoardView) FBoardView->setGeometry(gameArea->rect());
    if (FRecallView) FRecallView->setGeometry(gameArea->rect());
    titlePanel->setFixedWidth(std::min(TitlePanelWidth, titleBand->width()));
    titlePanel->move(RoundToEven((titleBand->width() - titlePanel->width()) / 2.0),
                     (titleBand->height() - titlePanel->height()) / 2);
    dictionaryPanel->move(RoundToEven((titleBand->width() - dictionaryPanel->width()) / 2.0),
                          (dictionaryBand->height() - dictionaryPanel->height()) / 2);
}

// ---- showing the session ------------------------------------------------------------------------

void TMainWindow::ShowState(TGameState state) {
    // A game that stops playing stops the countdown itself: the banner no longer holds it, and goes. A
    // toll gate laid out anew and sent back to wait for its start is announced when it plays.
    if (state != TGameState::Playing) {
        const bool shown =
            (FRecallView && FRecallView->BannerShown()) || (FBoardView && FBoardView->BannerShown());
        if (FRecallView) FRecallView->EndBanner();
        if (FBoardView) FBoardView->EndBanner();
        if (shown && state == TGameState::Ready) FBannerDue = FSession.HasCards();
    }
    if (state != TGameState::Playing) EndBannerHold();
    // While a question is open the tool bar keeps the state the question interrupted.
    if (state == TGameState::Prompting) {
        FCountdownTimer.stop();
        return;
    }
    const bool playing = state == TGameState::Playing;
    startAction->setEnabled(state == TGameState::Ready);
    restartAction->setEnabled(state != TGameState::Ready);
    continueAction->setEnabled(state == TGameState::Paused);
    pauseAction->setEnabled(playing);
    difficultyToolAction->setEnabled(true);
    ShowReviewOffer();
    if (playing && !FCountdownTimer.isActive())
        FCountdownTimer.start();
    else if (!playing)
        FCountdownTimer.stop();
    ShowStatus();
    AnnounceTollGate();
}

void TMainWindow::ShowTollGate(TLayoutReason reason) {
    const TGameSetup& setup = FSession.Setup();
    tollGateLabel->setText(
        QStringLiteral("关卡：第%1关（共%2关）").arg(setup.TollGateIndex).arg(setup.TollGateCount));
    const bool list = FSession.PlaysWordList();
    bookLabel->setText(list ? setup.BookName
                            : setup.BookName +
                                  (setup.IsShuffled() ? QStringLiteral("-打乱") : QStringLiteral("-顺序")));
    returnToBookAction->setEnabled(list);
    ShowReviewOffer();
    ShowDifficulty();
    ShowGateKind();
    // A new toll gate gets a whole first second.
    if (FSession.State() == TGameState::Playing) FCountdownTimer.start();
    if (FBoardView) FBoardView->update();
    // A list of words is no place to come back to.
    if (reason != TLayoutReason::Replay && !list) {
        AddRecentGame(setup);
        LoadRecentMenu();
        // The book's own place, which 选择课本 resumes; a database that cannot keep it is said once.
        QString error;
        if (!KeepBookPlace(FData, setup, &error)) ReportRecordFailure(error);
    }
    ShowStatus();
    // A new toll gate is announced as soon as it is played: at once between toll gates, at the start
    // otherwise.
    if (reason == TLayoutReason::NewTollGate) FBannerDue = FSession.HasCards();
    AnnounceTollGate();
}

void TMainWindow::AnnounceTollGate() {
    if (!FBannerDue || !FBoardView || FSession.State() != TGameState::Playing) return;
    FBannerDue = false;
    if (!FBannerHold) {
        FSession.HoldCountdown();
        FBannerHold = true;
    }
    // The hold is in place first: a banner that ends at once releases it.
    const QString banner = QStringLiteral("第 %1 关").arg(FSession.TollGate());
    if (FSession.Recall() && FRecallView)
        FRecallView->ShowBanner(banner, BannerMilliseconds);
    else
        FBoardView->ShowBanner(banner, BannerMilliseconds);
}

void TMainWindow::EndBannerHold() {
    if (!FBannerHold) return;
    FBannerHold = false;
    FSession.ReleaseCountdown();
    // The toll gate's first second starts now, whole.
    if (FSession.State() == TGameState::Playing) FCountdownTimer.start();
}

void TMainWindow::ShowDifficulty() {
    const std::int32_t difficulty = DifficultyToInt(FSession.Difficulty());
    difficultyToolAction->setText(DifficultyCaption(difficulty));
    for (QAction* action : difficultyGroup->actions())
        action->setChecked(action->data().toInt() == difficulty);
}

void TMainWindow::ShowGateKind() {
    const TGateKind kind = FSession.GateKind();
    const bool recall = FSession.Recall() != nullptr;
    if (FRecallView && FRecallView->isHidden() == recall) {
        const bool focused = FBoardView->hasFocus() ||
                             FRecallView->isAncestorOf(QApplication::focusWidget()) ||
                             FRecallView->hasFocus();
        FRecallView->setVisible(recall);
        FBoardView->setVisible(!recall);
        if (focused) FocusGame();
    }
    // The menus show the kind the book is played with; a list's toll gate may be played otherwise.
    const TGateKind chosen = FSession.PlaysWordList() ? kind : FSession.Setup().GateKind;
    for (QAction* action : gateKindGroup->actions())
        action->setChecked(action->data().toInt() == GateKindToInt(chosen));
    gateKindToolAction->setText(GateKindCaption(kind));
}

void TMainWindow::FocusGame() {
    if (FSession.Recall() && FRecallView) {
        FRecallView->FocusAnswer();
        return;
    }
    FBoardView->setFocus();
}

void TMainWindow::SpeakAsked(const QString& spelling, bool slowly) {
    // Dictation and listening are heard whatever the 读音 switch says: the word is the question.
    const TGateKind kind = FSession.GateKind();
    if (kind != TGateKind::Dictation && kind != TGateKind::ListenChoose) return;
    if (!slowly) {
        HearWord(spelling);
        return;
    }
    // Half the speed (a rate 6 steps lower is ×3^(-0.6)), for this word only.
    TWordSpeaker& speaker = FSounds.Speaker();
    const int rate = speaker.GetRate();
    speaker.SetRate(std::max(-10, rate - 6));
    speaker.Speak(spelling);
    speaker.SetRate(rate);
}

void TMainWindow::ShowTimeLeft(std::int32_t secondsLeft, std::int32_t secondsTotal) {
    timeBar->setMaximum(std::max(0, secondsTotal));
    timeBar->setValue(std::clamp(secondsLeft, 0, timeBar->maximum()));
    timeLabel->setText(QString::number(timeBar->value()) + QStringLiteral("秒"));
    // Red only when time is running short, so that it means something when it shows.
    const bool runningOut = secondsLeft <= UrgentSeconds && secondsTotal > 0;
    timeLabel->setStyleSheet(runningOut ? QStringLiteral("color: red") : QString());
}

void TMainWindow::ShowScore(std::int32_t score) {
    scoreLabel->setText(QString::number(score));
}

void TMainWindow::ShowStatus() {
    if (!statusLine) return;
    const TGameSetup& setup = FSession.Setup();
    switch (FSession.State()) {
    case TGameState::Ready:
        statusLine->showMessage(QStringLiteral("按 开始游戏 (F2) 开始"));
        break;
    case TGameState::Paused:
        statusLine->showMessage(QStringLiteral("已暂停，按 继续 (P) 接着玩"));
        break;
    case TGameState::Playing: {
        QString text = QStringLiteral("%1 · 第%2关（共%3关） · %4 · %5")
                           .arg(setup.BookName, QString::number(setup.TollGateIndex),
                                QString::number(setup.TollGateCount),
                                DifficultyCaption(DifficultyToInt(setup.Difficulty)),
                                GateKindCaption(FSession.GateKind()));
        // Wrong pairs in a row, out of the number that ends the toll gate.
        if (FSession.Mistakes() > 0)
            text += QStringLiteral(" · 连错 %1/%2")
                        .arg(FSession.Mistakes())
                        .arg(TGameSession::MistakesAllowed + 1);
        statusLine->showMessage(text);
        break;
    }
    case TGameState::Prompting:
        break;
    }
}

// ---- the board's words ---------------------------------------------------------------------------

void TMainWindow::HearWord(const QString& spelling) {
    FSounds.SayWord(spelling);
}

bool TMainWindow::SpeechOn() const {
    return speechCheck->isChecked();
}

// ---- the session's questions --------------------------------------------------------------------

void TMainWindow::AnswerPrompt(TGamePrompt prompt) {
    if (prompt != FSession.Prompt()) return; // answered meanwhile
    const QString score = QString::number(FSession.PromptScore());
    switch (prompt) {
    case TGamePrompt::None:
        return;
    case TGamePrompt::ReplayAfterTimeUp:
        FSession.AnswerPrompt(
            MsgBox::Question(QStringLiteral("很遗憾，您超时了，是否重新再玩本关卡？"), this));
        return;
    case TGamePrompt::ReplayAfterMistakes:
        FSession.AnswerPrompt(MsgBox::Question(QStringLiteral("很遗憾，您的连续错误次数已经超过了") +
                                                   QString::number(TGameSession::MistakesAllowed) +
                                                   QStringLiteral("次，是否重新再玩本关卡？"),
                                               this));
        return;
    case TGamePrompt::GameFailed:
        MsgBox::Info(QStringLiteral("很遗憾，您没能完成此次游戏，再接再厉吧！\n得分：") + score, this);
        FSession.AnswerPrompt(true);
        return;
    case TGamePrompt::BookFinished:
        FSession.AnswerPrompt(MsgBox::Question(QStringLiteral("恭喜您完成了此次游戏的所有关卡！\n得分：") +
                                                   score + QStringLiteral("\n再玩一次吧？"),
                                               this));
        return;
    case TGamePrompt::WordListFinished:
        MsgBox::Info(QStringLiteral("恭喜您完成了“%1”的所有关卡！\n得分：%2\n接下来回到课本%3。")
                         .arg(FSession.Setup().BookName, score, BookTitle(FSession.BookSetup().BookName)),
                     this);
        FSession.AnswerPrompt(true);
        return;
    case TGamePrompt::ConfirmAbandon:
        FSession.AnswerPrompt(MsgBox::Question(
            QStringLiteral("这局游戏已经得了 %1 分，确定要放弃这局游戏吗？").arg(FSession.Score()), this));
        return;
    case TGamePrompt::OfferScore:
        FSession.AnswerPrompt(AskRecordScore(FSession.PromptScore()));
        return;
    case TGamePrompt::ShowAnswers:
    case TGamePrompt::TollGateSummary:
    case TGamePrompt::RoundSummary:
        ShowSummary(prompt);
        return;
    }
}

TSummaryWindow* TMainWindow::SummaryWindow() const {
    return FSummaryWindow;
}

void TMainWindow::ShowSummary(TGamePrompt prompt) {
    // The grades were written into the record when the toll gate ended: it says when each word comes
    // back. A record that cannot say has been reported once already; the days are left out.
    std::vector<TSummaryRow> rows = SummariseGrades(FData, FSession.PromptGrades(), FClock());
    const auto missed =
        std::count_if(rows.begin(), rows.end(), [](const TSummaryRow& row) { return row.Missed; });
    const QString words = QString::number(rows.size());
    TSummaryWindow::TKind kind = TSummaryWindow::TKind::Summary;
    QString title;
    QString heading;
    switch (prompt) {
    case TGamePrompt::ShowAnswers:
        // The pairs still on the board, with their answers.
        rows.erase(
            std::remove_if(rows.begin(), rows.end(), [](const TSummaryRow& row) { return !row.Unfinished; }),
            rows.end());
        kind = TSummaryWindow::TKind::Answers;
        title = QStringLiteral("本关答案");
        heading =
            (FSession.Failure() == TTollGateFailure::TimeUp
                 ? QStringLiteral("很遗憾，您超时了。")
                 : QStringLiteral("很遗憾，您连续配错了 %1 次。").arg(TGameSession::MistakesAllowed + 1)) +
            QStringLiteral("还没有配对的 %1 个单词是：").arg(rows.size());
        break;
    case TGamePrompt::RoundSummary:
        title = QStringLiteral("本轮小结");
        heading =
            missed == 0
                ? QStringLiteral("“%1”完成！共 %2 个单词，全部答对。").arg(FSession.Setup().BookName, words)
                : QStringLiteral("“%1”完成！共 %2 个单词，其中 %3 个有错。")
                      .arg(FSession.Setup().BookName, words, QString::number(missed));
        break;
    default:
        title = QStringLiteral("本关小结");
        heading = missed == 0
                      ? QStringLiteral("第%1关完成！%2 个单词全部答对。")
                            .arg(QString::number(FSession.TollGate()), words)
                      : QStringLiteral("第%1关完成！%2 个单词，其中 %3 个有错。")
                            .arg(QString::number(FSession.TollGate()), words, QString::number(missed));
        break;
    }
    delete FSummaryWindow;
    FSummaryWindow = new TSummaryWindow(kind, title, heading, rows, this);
    FSummaryWindow->setAttribute(Qt::WA_DeleteOnClose);
    connect(FSummaryWindow, &QDialog::finished, this, [this, prompt] {
        if (FSession.Prompt() == prompt) FSession.AnswerPrompt(true);
        // The keys go back to the board of the next toll gate.
        if (FSession.State() != TGameState::Playing) return;
        activateWindow();
        FocusGame();
    });
    FSummaryWindow->open();
}

bool TMainWindow::AskRecordScore(std::int32_t score) {
    if (!MsgBox::Question(QStringLiteral("是否记录您的游戏成绩？"), this)) return false;
    TInputBox box(this);
    box.setWindowTitle(QStringLiteral("用户名"));
    box.titleLabel->setText(QStringLiteral("请输入您的名字："));
    // The name the last score went under, ready to take with Enter or to type over.
    box.textEdit->setText(ReadPlayerName());
    box.textEdit->selectAll();
    if (box.exec() != QDialog::Accepted) return false;
    // A leaderboard that cannot take the entry is reported, and the game goes on where it was going.
    try {
        TGameRecord record;
        record.Name = box.textEdit->text();
        record.Score = score;
        record.BookName = FSession.Setup().BookName;
        record.BookTable = FSession.Setup().StoreTableName;
        record.Difficulty = DifficultyToInt(FSession.Difficulty());
        record.PlaySeconds = FSession.PlaySeconds();
        record.Practice = FSession.PlaysWordList(); // ranked apart from the books
        record.GateKind = FSession.GateKind();      // and each kind of toll gate apart
        const bool added = AddGameRecord(FData, record, SendsToClass());
        if (added && FClassSync) FClassSync->SendSoon();
        if (added && record.Name != ReadPlayerName()) {
            // Offering the name again is a convenience: a configuration that cannot take it costs nothing.
            try {
                WritePlayerName(record.Name);
            } catch (const TAppError&) {
            }
        }
        return added;
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

// ---- tool bar -----------------------------------------------------------------------------------

void TMainWindow::StartGame() {
    // The first start after midnight counts the day's words anew.
    if (FClock().date() != FDueCountDay) ShowDueCount();
    FSession.Start();
    // The keys choose cards (or type the answer) at once.
    if (FSession.State() == TGameState::Playing) FocusGame();
}

void TMainWindow::RestartGame() {
    FSession.Restart();
    if (FSession.State() == TGameState::Playing) FocusGame();
}

void TMainWindow::PauseGame() {
    FSession.Pause();
}

void TMainWindow::ContinueGame() {
    FSession.Resume();
    if (FSession.State() == TGameState::Playing) FocusGame();
}

void TMainWindow::PauseOrContinue() {
    if (FSession.State() == TGameState::Playing)
        PauseGame();
    else if (FSession.State() == TGameState::Paused)
        ContinueGame();
}

void TMainWindow::ToggleFullScreen() {
    if (isFullScreen()) {
        if (FMaximizedBeforeFullScreen) {
            showMaximized();
        } else {
            showNormal();
            if (FGeometryBeforeFullScreen.isValid()) setGeometry(FGeometryBeforeFullScreen);
        }
    } else {
        FMaximizedBeforeFullScreen = isMaximized();
        FGeometryBeforeFullScreen = isMaximized() ? normalGeometry() : geometry();
        showFullScreen();
    }
    fullScreenAction->setChecked(isFullScreen());
}

void TMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The window manager may end full screen by itself: the menu item follows.
    if (event->type() == QEvent::WindowStateChange && fullScreenAction)
        fullScreenAction->setChecked(isFullScreen());
}

void TMainWindow::SetListeningMode(bool on) {
    listenModeAction->setChecked(on);
    FBoardView->SetListeningMode(on);
    WriteListenMode(on);
}

void TMainWindow::SetShowPhonetic(bool on) {
    showPhoneticAction->setChecked(on);
    FBoardView->SetShowPhonetic(on);
    FRecallView->SetShowPhonetic(on);
    WriteShowPhonetic(on);
}

void TMainWindow::SetShowSummary(bool on) {
    showSummaryAction->setChecked(on);
    FSession.SetShowSummaries(on);
    WriteShowSummary(on);
}

void TMainWindow::AddStartUpProblem(const QString& problem) {
    if (!problem.isEmpty()) FStartUpProblems << problem;
}

void TMainWindow::SetDifficulty(TDifficulty difficulty) {
    FSession.SetDifficulty(difficulty);
    // Refused while a question is open: the menus show the difficulty in force.
    ShowDifficulty();
}

void TMainWindow::SetGateKind(TGateKind kind) {
    FSession.SetGateKind(kind);
    // Refused while a question is open, or when the player kept the game: the menus show the kind in force.
    ShowGateKind();
    ShowStatus();
}

void TMainWindow::SetReviewGateKind(std::int32_t kind) {
    for (QAction* action : reviewKindGroup->actions())
        action->setChecked(action->data().toInt() == kind);
    // The next review round is played so; a configuration that cannot keep it is said.
    try {
        WriteReviewGateKind(kind);
    } catch (...) {
        ShowException(std::current_exception());
    }
}

void TMainWindow::ToggleSpeech(bool on) {
    speechSwitchAction->setChecked(on);
    speechAction->setChecked(on);
    WriteSpeakWords(on);
}

void TMainWindow::RecordScore() {
    if (!FSession.ScoreRecordable()) {
        MsgBox::Info(QStringLiteral("这局游戏的成绩已经记录过了。"), this);
        return;
    }
    TCountdownHold hold(FSession);
    if (AskRecordScore(FSession.Score())) FSession.MarkScoreRecorded();
}

// ---- dialogs that change the game ---------------------------------------------------------------

void TMainWindow::ChooseBook() {
    TCountdownHold hold(FSession);
    TBookDialog dialog(FData, this);
    dialog.SetClassSync(FClassSync);
    dialog.SetDueCount(FDueWords);
    const TGameSetup current = FSession.BookSetup();
    CopyGameSetup(current, dialog.GameSetup);
    if (dialog.exec() != QDialog::Accepted) return;
    if (dialog.ReviewChosen) {
        StartReview();
        return;
    }
    // The book being played, chosen again where it is, goes on as it is: the board, the score and the
    // countdown stay. Starting it again is its own choice (从第1关开始).
    const TGameSetup& chosen = dialog.GameSetup;
    if (!dialog.RestartChosen && !FSession.PlaysWordList() &&
        chosen.StoreTableName.compare(current.StoreTableName, Qt::CaseInsensitive) == 0 &&
        chosen.TollGateIndex == current.TollGateIndex) {
        // Only another way of playing it: the toll gate is laid out anew with that kind.
        if (chosen.GateKind != current.GateKind) SetGateKind(chosen.GateKind);
        return;
    }
    FSession.ChooseBook(chosen);
}

void TMainWindow::ChooseTollGate() {
    TCountdownHold hold(FSession);
    TTollGateDialog dialog(this, FSession.TollGateCount(), FSession.TollGate());
    if (dialog.exec() != QDialog::Accepted) return;
    FSession.GoToTollGate(dialog.TollGate());
}

void TMainWindow::SetCountdownTimes() {
    TCountdownHold hold(FSession);
    TDifficultyTimesDialog dialog(this);
    dialog.speLevelInterval1->setValue(FSession.CountdownSeconds(TDifficulty::Easy));
    dialog.speLevelInterval2->setValue(FSession.CountdownSeconds(TDifficulty::Harder));
    dialog.speLevelInterval3->setValue(FSession.CountdownSeconds(TDifficulty::Hard));
    if (dialog.exec() != QDialog::Accepted) return;
    const std::array<std::int32_t, 3> seconds = {dialog.speLevelInterval1->Value(),
                                                 dialog.speLevelInterval2->Value(),
                                                 dialog.speLevelInterval3->Value()};
    WriteLevelInterval(TDifficulty::Easy, seconds[0]);
    WriteLevelInterval(TDifficulty::Harder, seconds[1]);
    WriteLevelInterval(TDifficulty::Hard, seconds[2]);
    FSession.ChangeCountdowns(seconds);
}

void TMainWindow::ShowLeaderboard() {
    TCountdownHold hold(FSession);
    TLeaderboardDialog dialog(FData, this);
    dialog.ChooseKind(FSession.GateKind());
    dialog.SetClassSync(FClassSync);
    dialog.exec();
}

void TMainWindow::ImportBook(const QString& fileName) {
    TCountdownHold hold(FSession);
    TImportDialog dialog(FData, this);
    if (!fileName.isEmpty()) dialog.SetFileName(fileName);
    // A book the player wants to learn at once opens at its first toll gate.
    connect(&dialog, &TImportDialog::playBookRequested, this,
            [this](const TGameSetup& setup) { FSession.ChooseBook(setup); });
    dialog.exec();
}

void TMainWindow::ShowInstalledBooks() {
    TCountdownHold hold(FSession);
    TInstalledBooksDialog dialog(FData, this);
    connect(
        &dialog, &TInstalledBooksDialog::importAsked, this, [this] { ImportBook(); }, Qt::QueuedConnection);
    dialog.exec();
}

void TMainWindow::ShowInstalledVoices() {
    TCountdownHold hold(FSession);
    TInstalledVoicesDialog dialog(FSounds.Speaker(), this);
    connect(&dialog, &TInstalledVoicesDialog::settingsAsked, this, &TMainWindow::ShowSpeechSettings,
            Qt::QueuedConnection);
    dialog.exec();
}

void TMainWindow::ShowSpeechSettings() {
    TCountdownHold hold(FSession);
    ::ShowSpeechSettings(this, FSounds.Speaker());
}

// ---- the learner's record -----------------------------------------------------------------------

void TMainWindow::ReportRecordFailure(const QString& error) {
    if (FRecordFailureShown) return;
    FRecordFailureShown = true;
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            MsgBox::Exclamation(QStringLiteral("学习记录无法使用，游戏照常进行。\n") + error, this);
        },
        Qt::QueuedConnection);
}

void TMainWindow::ShowDueCount() {
    const QDateTime now = FClock();
    const TDueSummary due = SummariseDueWords(FData, now);
    reviewLabel->setText(due.Text);
    reviewLabel->setToolTip(due.ToolTip);
    // A record that cannot be read offers nothing; the status bar says why.
    std::int32_t streak = 0;
    FDueWords = LoadStreak(FData, now, streak) ? std::max<std::int64_t>(CountDueWords(FData, now), 0) : 0;
    FDueCountDay = now.date();
    reviewAction->setText(FDueWords > 0 ? QStringLiteral("今日复习 (%1)").arg(FDueWords)
                                        : QStringLiteral("今日复习"));
    FBoardView->SetReviewOffer(FDueWords, streak);
    FRecallView->Refresh();
    ShowReviewOffer();
    // At midnight other words come due and the streak may end: they are counted again then.
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    FMidnightTimer.start(int(std::clamp<qint64>(now.msecsTo(midnight) + 1000, 1000, 24 * 3600 * 1000)));
}

void TMainWindow::ShowReviewOffer() {
    // A game waiting for its start on a new day counts the words due anew (which comes back here).
    if (FShown && FSession.State() == TGameState::Ready && FClock().date() != FDueCountDay) {
        ShowDueCount();
        return;
    }
    // R starts the review where the veil offers it: a book's toll gate waiting for its start.
    reviewKeyAction->setEnabled(FDueWords > 0 && FSession.State() == TGameState::Ready &&
                                !FSession.PlaysWordList());
}

void TMainWindow::StartReview() {
    TCountdownHold hold(FSession);
    const TReviewRound round = PrepareReviewRound(FData, FClock(), ReadReviewGateKind());
    if (!round.Error.isEmpty()) {
        MsgBox::Exclamation(QStringLiteral("无法读取学习记录，不能复习。\n") + round.Error, this);
        return;
    }
    if (round.Words.empty()) {
        MsgBox::Info(round.NothingDue, this);
        ShowDueCount();
        return;
    }
    FSession.PlayWordList(TReviewRound::Name(), round.Words, round.Kinds);
}

void TMainWindow::ShowMistakeBook() {
    TCountdownHold hold(FSession);
    TMistakeBookDialog dialog(FData, this);
    const bool play = dialog.exec() == QDialog::Accepted;
    ShowDueCount(); // words taken out are no longer due
    if (!play) return;
    const TRoundPlan plan = PlanRound(FData, dialog.WordsToPlay(), ReadReviewGateKind());
    FSession.PlayWordList(QStringLiteral("我的错词"), plan.Words, plan.Kinds);
}

void TMainWindow::ShowNewWords() {
    TCountdownHold hold(FSession);
    TNewWordsDialog dialog(FData, this);
    dialog.SetGateKind(FSession.BookSetup().GateKind);
    const bool play = dialog.exec() == QDialog::Accepted;
    NewWordsResized(); // words taken out
    if (!play) return;
    // Played as a book chosen in 选择课本 from its first toll gate.
    FSession.ChooseBook(dialog.GameSetup);
}

QString TMainWindow::KeepNewWord(const TWordInfo& word, QWidget* messageParent) {
    const TNewWordOutcome outcome = AddNewWord(FData, word);
    if (outcome.Result == TNewWordResult::Failed) {
        TCountdownHold hold(FSession);
        MsgBox::Exclamation(NewWordOutcomeText(outcome), messageParent ? messageParent : this);
        return QString();
    }
    if (outcome.Result == TNewWordResult::Added) NewWordsResized();
    return NewWordOutcomeText(outcome);
}

void TMainWindow::AddToNewWords(const TWordInfo& word) {
    const QString text = KeepNewWord(word, this);
    if (text.isEmpty()) return;
    // Said for a moment; then the bar shows the game again, unless something else was said meanwhile.
    statusLine->showMessage(text);
    QTimer::singleShot(4000, this, [this, text] {
        if (statusLine->currentMessage() == text) ShowStatus();
    });
}

void TMainWindow::NewWordsResized() {
    bool changed = false;
    try {
        const std::int32_t key = FindNewWordsBook(FData);
        if (key < 0) return;
        changed = FSession.BookResized(GetBookStoreTable(FData, key), GetBookWordCount(FData, key));
        const std::int32_t copy = FindBookId(FData, NewWordsBookName(), BookTypeShuffled);
        if (copy >= 0)
            changed = FSession.BookResized(GetBookStoreTable(FData, copy), GetBookWordCount(FData, copy)) ||
                      changed;
    } catch (const TAppError&) {
        return; // the game goes on with the count it had
    }
    if (!changed || FSession.PlaysWordList()) return;
    const TGameSetup& setup = FSession.Setup();
    tollGateLabel->setText(
        QStringLiteral("关卡：第%1关（共%2关）").arg(setup.TollGateIndex).arg(setup.TollGateCount));
}

void TMainWindow::ShowStatistics() {
    TCountdownHold hold(FSession);
    TStatisticsWindow window(FData, this, FClock());
    window.exec();
}

void TMainWindow::ReturnToBook() {
    TCountdownHold hold(FSession);
    FSession.ReturnToBook();
}

// ---- recent toll gates --------------------------------------------------------------------------

void TMainWindow::LoadRecentMenu() {
    // The clicked entry may be the one running now: let it go once its handler has returned.
    const QList<QAction*> old = recentMenu->actions();
    for (QAction* action : old) {
        recentMenu->removeAction(action);
        action->deleteLater();
    }
    for (const TRecentGame& game : RecentGamesNewestFirst()) {
        // A book removed from the list (or deleted) is no longer offered.
        TGameSetup setup;
        if (ParseRecentGame(game.Line, setup) && !IsListedBookTable(FData, setup.StoreTableName)) continue;
        QAction* item = recentMenu->addAction(game.Caption);
        item->setData(game.Line);
        item->setStatusTip(game.Line);
        connect(item, &QAction::triggered, this, [this, line = game.Line] { ResumeRecentGame(line); });
    }
}

void TMainWindow::ResumeRecentGame(const QString& line) {
    TGameSetup setup = FSession.BookSetup();
    if (!ParseRecentGame(line, setup)) return; // a damaged line changes nothing
    // The line names no kind of toll gate: the book is played the way it was played last.
    std::vector<TBookStanding> books;
    if (LoadBookStandings(FData, books)) {
        setup.GateKind = TGateKind::Pairing;
        for (const TBookStanding& book : books) {
            if (!setup.IsShuffled() && book.Table.compare(setup.StoreTableName, Qt::CaseInsensitive) == 0)
                setup.GateKind = book.ResumeKind(BookTypeBook);
            else if (setup.IsShuffled() && book.Name == setup.BookName)
                setup.GateKind = book.ResumeKind(BookTypeShuffled);
        }
    }
    FSession.ResumeRecentGame(setup);
}

// ---- styles, background and music ---------------------------------------------------------------

void TMainWindow::PrepareStyleMenu() {
    const QString current = ReadDefaultUI();
    for (QAction* item : styleMenu->actions()) {
        const int tag = item->data().toInt();
        if (tag == -1) continue;
        item->setText(GetSkinCaption(tag));
        item->setVisible(!item->text().isEmpty());
        item->setChecked(GetSkinName(tag).compare(current, Qt::CaseInsensitive) == 0);
    }
}

void TMainWindow::ChooseStyle(QAction* item) {
    for (QAction* other : styleMenu->actions())
        other->setChecked(false);
    const QString name = GetSkinName(item->data().toInt());
    LoadSkin(name);
    item->setChecked(true);
    WriteDefaultUI(name);
}

void TMainWindow::PlayBackgroundMusic() {
    try {
        const QString music = FindMediaFile(Mp3Folders(), ReadMusic(), QString::fromLatin1(Mp3Extension));
        // Before the media have started there is nothing to do: they start the music themselves.
        TSoundPlayer* player = FSounds.OpenSound();
        if (music.isEmpty() || !player) return;
        player->FreeStream(QStringLiteral("mainplay"));
        player->AddStream(music, QStringLiteral("mainplay"));
        player->SetStreamVolume(ReadMusicVolume(), QStringLiteral("mainplay"));
        if (ReadPlayMusic()) player->PlayStream(QStringLiteral("mainplay"));
    } catch (...) {
        // Music is optional: a failure leaves it silent.
    }
}

void TMainWindow::ToggleMusic(bool on) {
    musicSwitchAction->setChecked(on);
    musicAction->setChecked(on);
    WritePlayMusic(on);
    PlayBackgroundMusic();
}

void TMainWindow::ShowBackgroundSettings() {
    TCountdownHold hold(FSession);
    TBackgroundMediaDialog dialog(FSounds.Sound(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString photo = dialog.ChosenPhoto();
    if (!photo.isEmpty()) {
        WritePhoto(photo);
        ShowBackgroundPicture();
    }
    const QString music = dialog.ChosenMp3();
    if (!music.isEmpty()) {
        WriteMusicVolume(dialog.MusicVolume());
        WriteMusic(music);
        PlayBackgroundMusic();
    }
}

void TMainWindow::ShowBackgroundPicture() {
    const QString file = FindMediaFile(PhotoFolders(), ReadPhoto(), QString::fromLatin1(PhotoExtension));
    if (file.isEmpty()) return;              // the built-in picture stays
    backgroundPicture->SetPictureFile(file); // one that cannot be read leaves the picture shown
}

bool TMainWindow::SendsToClass() {
    // A 生词本 holds each student's own words: its games stay off the class's leaderboards.
    return ClassServerConfigured() && !IsNewWordsTable(FData, FSession.Setup().StoreTableName);
}

// ---- the dictionary -----------------------------------------------------------------------------

QString TMainWindow::QueryWordAddress(const QString& typed) {
    if (typed.trimmed().isEmpty()) return QString();
    // The word goes into the address as typed, leading blank included, but escaped: "&", "#" or a
    // blank would otherwise end or break the address.
    return QString::fromLatin1(DictionaryPrefix) + QString::fromLatin1(QUrl::toPercentEncoding(typed));
}

void TMainWindow::LookUpWord() {
    // The offline dictionary answers at once, without a network; the online dictionary is one click away.
    TCountdownHold hold(FSession);
    TWordLookupDialog dialog(FDictionary, FData, queryEdit->text(), this);
    connect(&dialog, &TWordLookupDialog::speakRequested, this, &TMainWindow::HearWord);
    connect(&dialog, &TWordLookupDialog::keepRequested, this, [this, &dialog](const TWordInfo& word) {
        const QString said = KeepNewWord(word, &dialog);
        if (!said.isEmpty()) dialog.ShowStatus(said);
    });
    connect(&dialog, &TWordLookupDialog::onlineRequested, this, [this](const QString& typed) {
        const QString address = QueryWordAddress(typed);
        if (!address.isEmpty()) OpenAddress(QUrl(address, QUrl::StrictMode));
    });
    dialog.exec();
}

void TMainWindow::ShowHelp(const QString& section) {
    if (!FHelpWindow) FHelpWindow = new THelpWindow(this);
    if (!FHelpWindow->ShowHelp(ShippedFile(QLatin1String(HelpFile)), section)) return;
    FHelpWindow->show();
    FHelpWindow->raise();
    FHelpWindow->activateWindow();
}

// ---- the window's place -------------------------------------------------------------------------

QRect TMainWindow::PlaceOnScreens(const QRect& saved, const QList<QRect>& screens) {
    if (screens.isEmpty()) return saved;
    QRect screen = screens.first();
    qint64 overlap = 0;
    for (const QRect& s : screens) {
        const QRect common = s.intersected(saved);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > overlap) {
            overlap = area;
            screen = s;
        }
    }
    if (screen.contains(saved)) return saved;
    // Not wholly on a screen: centred on the one it belongs to, with room for the window's frame and
    // title bar, which the kept place does not count.
    const QSize room = screen.size() - QSize(2 * FrameAllowance, 3 * FrameAllowance);
    QRect placed(QPoint(), saved.size().boundedTo(room.expandedTo(QSize(1, 1))));
    placed.moveCenter(screen.center());
    return placed;
}

TWindowPlacement TMainWindow::Placement() const {
    TWindowPlacement placement;
    if (isFullScreen()) {
        placement.Maximized = FMaximizedBeforeFullScreen;
        placement.Geometry = FGeometryBeforeFullScreen;
    } else {
        placement.Maximized = isMaximized();
        placement.Geometry = isMaximized() ? normalGeometry() : geometry();
    }
    if (!placement.Geometry.isValid()) placement.Geometry = geometry();
    return placement;
}

void TMainWindow::setVisible(bool visible) {
    // Placed before it is first shown, so that it never shows at one place and jumps to another.
    if (visible && !FPlacementRestored) RestorePlacement();
    QMainWindow::setVisible(visible);
}

void TMainWindow::RestorePlacement() {
    FPlacementRestored = true;
    std::optional<TWindowPlacement> kept;
    try {
        kept = ReadWindowPlacement();
    } catch (...) {
        // Where the window goes is a convenience: a configuration that cannot say leaves it as it is.
    }
    if (!kept) return;
    // The screens there are now: a window kept on a screen that has gone comes back on one that is here.
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screens << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
    setGeometry(PlaceOnScreens(kept->Geometry, screens));
    if (kept->Maximized) setWindowState(windowState() | Qt::WindowMaximized);
}
