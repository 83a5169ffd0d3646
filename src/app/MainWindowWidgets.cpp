// Building the main window: its tool bar, the dictionary band and title row above the game, and its
// menus. What they do is in MainWindow.cpp.
#include "app/MainWindow.h"
#include "app/WordLookupDialog.h"

#include "app/ElidedLabel.h"
#include "app/PictureBackground.h"
#include "app/SpinEdit.h"
#include "app/Styles.h"
#include "common/Settings.h"
#include "common/TextUtils.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QSizePolicy>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The narrowest the title row gets.
constexpr int MinimumTitleWidth = 560;

// A command of the tool bar: an action, shown on the bar as a text button named `name`.
QToolButton* ToolCommand(QToolBar* bar, QAction*& action, const char* name, const char* caption) {
    // Adding a plain action makes the bar create a QToolButton for it at once, which is why
    // widgetForAction can be read right after and the cast finds a button.
    action = bar->addAction(QString::fromUtf8(caption));
    // The action is named after its button with a suffix: "startButton" gives the action
    // "startButtonAction".
    action->setObjectName(QLatin1String(name) + QLatin1String("Action"));
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
    // The button keeps the bare name, so the button and its action can each be found by name.
    button->setObjectName(QLatin1String(name));
    return button;
}

// A switch of the tool bar: a check box on the bar, and a checkable item of the bar's overflow menu
// while the window is too narrow for the box.
class TToolBarSwitch final : public QWidgetAction {
public:
    // Checkable, so that in the overflow menu it shows as an item with a check mark that flips on
    // each choice.
    TToolBarSwitch(const QString& caption, QObject* parent) : QWidgetAction(parent) {
        setText(caption);
        setCheckable(true);
    }

protected:
    // Called for each widget that shows the action; the tool bar gets a check box that mirrors the
    // action both ways.
    QWidget* createWidget(QWidget* parent) override {
        // A menu that asks gets no widget: it shows the action as an item of its own.
        if (!qobject_cast<QToolBar*>(parent)) return nullptr;
        auto* box = new QCheckBox(text(), parent);
        // The box starts in the action's present state; from then on the two connections below
        // keep the two in step.
        box->setChecked(isChecked());
        // A click on the box does not go through QAction::trigger, so the action is set by hand
        // and triggered is emitted here. That is what reaches the window's handler, just as a
        // choice in the overflow menu would.
        connect(box, &QCheckBox::clicked, this, [this](bool on) {
            setChecked(on);
            emit triggered(on);
        });
        // Keeps the box in step when the action changes elsewhere, from the overflow menu or from
        // code; toggled fires only on a real change, so the click path above does not come back
        // round.
        connect(this, &QAction::toggled, box, &QCheckBox::setChecked);
        return box;
    }
};

// Adds a switch to the bar and names the check box the bar shows for it.
QCheckBox* ToolSwitch(QToolBar* bar, QAction*& action, const char* name, const char* caption) {
    // The bar is the action's parent, so the action lives as long as the bar.
    action = new TToolBarSwitch(QString::fromUtf8(caption), bar);
    action->setObjectName(QLatin1String(name) + QLatin1String("Action"));
    // Set before the action is added: the bar makes the check box while adding it, and
    // createWidget copies isChecked at that moment, so the action and the box both start on.
    action->setChecked(true);
    bar->addAction(action);
    // The cast holds because TToolBarSwitch hands a QToolBar parent a QCheckBox.
    auto* box = qobject_cast<QCheckBox*>(bar->widgetForAction(action));
    box->setObjectName(QLatin1String(name));
    return box;
}

// A menu item whose object name is exactly `name`, unlike the tool bar helpers, which add a suffix
// to the action's name.
QAction* Item(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QLatin1String(name));
    return action;
}

// "开始游戏 (F2)": a command's caption with the key that gives it.
QString WithKey(const QString& caption, const QKeySequence& key) {
    // NativeText writes the key the way the platform shows keys in menus and tool tips.
    return QStringLiteral("%1 (%2)").arg(caption, key.toString(QKeySequence::NativeText));
}

} // namespace

// Builds the bar and wires its commands to the window's slots. It reads difficultyGroup,
// gateKindGroup and the easy, harder and hard actions, all made by CreateMenu, so CreateMenu has
// to have run before this.
void TMainWindow::CreateToolBar() {
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    // Fixed in place at the top, and its buttons show their captions only.
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->setMinimumHeight(30);
    addToolBar(Qt::TopToolBarArea, toolBar);

    startButton = ToolCommand(toolBar, startAction, "startButton", "开始游戏");
    startAction->setShortcut(QKeySequence(Qt::Key_F2));
    // The tool tip repeats the caption followed by the shortcut, here F2.
    startAction->setToolTip(WithKey(startAction->text(), startAction->shortcut()));
    restartButton = ToolCommand(toolBar, restartAction, "restartButton", "重新游戏");
    restartAction->setShortcut(QKeySequence(Qt::Key_F5));
    restartAction->setToolTip(WithKey(restartAction->text(), restartAction->shortcut()));
    continueButton = ToolCommand(toolBar, continueAction, "continueButton", "继续");
    pauseButton = ToolCommand(toolBar, pauseAction, "pauseButton", "暂停");
    // One pair of keys for both buttons, on the window: it pauses while playing, continues while paused.
    pauseContinueAction = new QAction(QStringLiteral("暂停/继续"), this);
    pauseContinueAction->setObjectName(QStringLiteral("pauseContinueAction"));
    pauseContinueAction->setShortcuts({QKeySequence(Qt::Key_P), QKeySequence(Qt::Key_Pause)});
    // Added to the window rather than to the bar, so the keys work wherever focus sits in the
    // window, whichever of the two buttons is shown.
    addAction(pauseContinueAction);
    // shortcut() returns the first of the two keys, so both tool tips name P only.
    pauseAction->setToolTip(WithKey(pauseAction->text(), pauseContinueAction->shortcut()));
    continueAction->setToolTip(WithKey(continueAction->text(), pauseContinueAction->shortcut()));
    toolBar->addSeparator();
    // The popup holds the very QAction objects of the settings menu's difficulty group, so a
    // choice in either place checks the same action and calls the same handler.
    difficultyPopup = new QMenu(this);
    difficultyPopup->setObjectName(QStringLiteral("difficultyPopup"));
    difficultyPopup->addActions(difficultyGroup->actions());
    // Starts with the easy level's caption.
    difficultyToolAction = new QAction(QStringLiteral("容易"), toolBar);
    difficultyToolAction->setObjectName(QStringLiteral("difficultyToolAction"));
    difficultyToolAction->setMenu(difficultyPopup);
    toolBar->addAction(difficultyToolAction);
    difficultyButton = qobject_cast<QToolButton*>(toolBar->widgetForAction(difficultyToolAction));
    difficultyButton->setObjectName(QStringLiteral("difficultyButton"));
    // InstantPopup opens the menu on any click of the button; the action itself is connected to
    // nothing here.
    difficultyButton->setPopupMode(QToolButton::InstantPopup);
    // Lists the three difficulty keys CreateMenu set, so with Ctrl+1, Ctrl+2 and Ctrl+3 the tip
    // reads as the caption followed by those three keys joined by slashes.
    difficultyToolAction->setToolTip(QStringLiteral("难度 (%1/%2/%3)")
                                         .arg(easyAction->shortcut().toString(QKeySequence::NativeText),
                                              harderAction->shortcut().toString(QKeySequence::NativeText),
                                              hardAction->shortcut().toString(QKeySequence::NativeText)));
    gateKindPopup = new QMenu(this);
    gateKindPopup->setObjectName(QStringLiteral("gateKindPopup"));
    // As with difficulty, the popup shares the settings menu's gate kind actions rather than
    // copies of them.
    gateKindPopup->addActions(gateKindGroup->actions());
    // Starts with the caption of the Pairing kind.
    gateKindToolAction = new QAction(GateKindCaption(TGateKind::Pairing), toolBar);
    gateKindToolAction->setObjectName(QStringLiteral("gateKindToolAction"));
    gateKindToolAction->setMenu(gateKindPopup);
    gateKindToolAction->setToolTip(QStringLiteral("游戏方式：连连看、拼写、听写或听音选义"));
    toolBar->addAction(gateKindToolAction);
    gateKindButton = qobject_cast<QToolButton*>(toolBar->widgetForAction(gateKindToolAction));
    gateKindButton->setObjectName(QStringLiteral("gateKindButton"));
    gateKindButton->setPopupMode(QToolButton::InstantPopup);
    toolBar->addSeparator();
    // The two switches start checked (see ToolSwitch), so speech and music both show as on.
    speechCheck = ToolSwitch(toolBar, speechSwitchAction, "speechCheck", "读音");
    musicCheck = ToolSwitch(toolBar, musicSwitchAction, "musicCheck", "背景音乐");
    toolBar->addSeparator();
    recordScoreButton = ToolCommand(toolBar, recordScoreAction, "recordScoreButton", "记录当前成绩");
    // The style's padding of the bar's buttons would leave no room for the overflow button's arrow.
    if (auto* overflow = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        overflow->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));

    // Each command reaches its window slot through triggered. For the two switches this includes
    // the emit in TToolBarSwitch, so a click on a check box and a choice in the overflow menu land
    // in the same place.
    connect(startAction, &QAction::triggered, this, &TMainWindow::StartGame);
    connect(restartAction, &QAction::triggered, this, &TMainWindow::RestartGame);
    connect(pauseAction, &QAction::triggered, this, &TMainWindow::PauseGame);
    connect(continueAction, &QAction::triggered, this, &TMainWindow::ContinueGame);
    connect(pauseContinueAction, &QAction::triggered, this, &TMainWindow::PauseOrContinue);
    connect(speechSwitchAction, &QAction::triggered, this, &TMainWindow::ToggleSpeech);
    connect(musicSwitchAction, &QAction::triggered, this, &TMainWindow::ToggleMusic);
    connect(recordScoreAction, &QAction::triggered, this, &TMainWindow::RecordScore);
}

// Builds the central widget: a column of the dictionary band, the title row and the game area,
// with no margins or spacing between them. The two bands have fixed heights and the game area has
// stretch 1, so all of the window's spare height goes to the game area.
void TMainWindow::CreateBands() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The online dictionary band.
    dictionaryBand = new QGroupBox(central);
    dictionaryBand->setObjectName(QStringLiteral("dictionaryBand"));
    dictionaryBand->setFixedHeight(43);
    // The panel is a plain child of the band, not placed by any layout of the band, so its size
    // comes only from adjustSize below.
    dictionaryPanel = new QWidget(dictionaryBand);
    dictionaryPanel->setObjectName(QStringLiteral("dictionaryPanel"));
    auto* query = new QHBoxLayout(dictionaryPanel);
    query->setContentsMargins(0, 0, 0, 0);
    dictionaryTitle = new QLabel(QStringLiteral("嘟嘟獾在线字典"), dictionaryPanel);
    dictionaryTitle->setObjectName(QStringLiteral("dictionaryTitle"));
    // A font chosen by family name; if that family is not installed, Qt substitutes another.
    QFont titleFont(QStringLiteral("楷体"));
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    dictionaryTitle->setFont(titleFont);
    queryEdit = new QLineEdit(dictionaryPanel);
    queryEdit->setObjectName(QStringLiteral("queryEdit"));
    queryEdit->setFont(QFont(QStringLiteral("Arial"), 11));
    queryEdit->setStyleSheet(QStringLiteral("color: blue"));
    // With a fixed width for the edit, the panel's size hint and therefore its adjusted size stay
    // the same whatever is typed.
    queryEdit->setFixedWidth(180);
    queryButton = new QToolButton(dictionaryPanel);
    queryButton->setObjectName(QStringLiteral("queryButton"));
    queryButton->setText(QStringLiteral("查词"));
    queryButton->setCursor(Qt::PointingHandCursor);
    query->addWidget(dictionaryTitle);
    query->addWidget(queryEdit);
    query->addWidget(queryButton);
    // Sizes the panel to its layout's hint now that all three widgets are in it; run earlier, it
    // would measure an incomplete layout.
    dictionaryPanel->adjustSize();
    // The button and Return in the edit run the same lookup.
    connect(queryButton, &QToolButton::clicked, this, &TMainWindow::LookUpWord);
    connect(queryEdit, &QLineEdit::returnPressed, this, &TMainWindow::LookUpWord);
    // The dictionary's words beginning with what is typed; choosing one looks it up.
    auto* suggestions = new TDictionaryCompleter(FDictionary, queryEdit);
    connect(suggestions, &TDictionaryCompleter::chosen, this, &TMainWindow::LookUpWord);
    column->addWidget(dictionaryBand);

    // The title row of the game: book, countdown, toll gate, score.
    titleBand = new QGroupBox(central);
    titleBand->setObjectName(QStringLiteral("titleBand"));
    titleBand->setFixedHeight(47);
    // The window's eventFilter receives the band's events, as it does the game area's below.
    titleBand->installEventFilter(this);
    // Like the dictionary panel, the title panel is a child of the band that no layout of the band
    // places.
    titlePanel = new QWidget(titleBand);
    titlePanel->setObjectName(QStringLiteral("titlePanel"));
    titlePanel->setFixedHeight(31); // as wide as the band allows, at most TitlePanelWidth
    auto* title = new QHBoxLayout(titlePanel);
    // Four pixels of padding left and right and none above or below, since the height is fixed at
    // 31.
    title->setContentsMargins(4, 0, 4, 0);
    bookLabel = new TElidedLabel(titlePanel); // a long book name is shortened, never cut off
    bookLabel->setObjectName(QStringLiteral("bookLabel"));
    timeBar = new QProgressBar(titlePanel);
    timeBar->setObjectName(QStringLiteral("timeBar"));
    timeBar->setTextVisible(false);
    // The bar gives way first when the window is narrow, so that the book's name keeps some room.
    timeBar->setFixedHeight(16);
    timeBar->setMinimumWidth(60);
    timeBar->setMaximumWidth(150);
    // The width can run from 60 to 150 pixels while the height stays fixed; the book label, the
    // only widget with stretch, takes whatever width is free.
    timeBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    timeLabel = new QLabel(titlePanel);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    // Keeps at least 48 pixels for the time and, below, 60 for the score, whatever their current
    // text.
    timeLabel->setMinimumWidth(48);
    tollGateLabel = new QLabel(titlePanel);
    tollGateLabel->setObjectName(QStringLiteral("tollGateLabel"));
    scoreCaption = new QLabel(QStringLiteral("得分："), titlePanel);
    scoreCaption->setObjectName(QStringLiteral("scoreCaption"));
    scoreLabel = new QLabel(QStringLiteral("0"), titlePanel);
    scoreLabel->setObjectName(QStringLiteral("scoreLabel"));
    scoreLabel->setMinimumWidth(60);
    // The bold font starts from the score label's own font, so only the weight changes; the score
    // caption stays in the plain font.
    QFont bold = scoreLabel->font();
    bold.setBold(true);
    for (QLabel* label : {bookLabel, timeLabel, tollGateLabel, scoreLabel})
        label->setFont(bold);
    // Stretch 1 gives the book label all the width left after the other five widgets.
    title->addWidget(bookLabel, 1);
    title->addWidget(timeBar);
    title->addWidget(timeLabel);
    title->addWidget(tollGateLabel);
    title->addWidget(scoreCaption);
    title->addWidget(scoreLabel);
    column->addWidget(titleBand);

    // The game area: the background picture stretched behind the board.
    gameArea = new QWidget(central);
    gameArea->setObjectName(QStringLiteral("gameArea"));
    gameArea->installEventFilter(this);
    backgroundPicture = new TPictureBackground(gameArea);
    backgroundPicture->setObjectName(QStringLiteral("backgroundPicture"));
    // The path starting with ":/" names a Qt resource that is built into the program.
    backgroundPicture->SetPictureFile(QStringLiteral(":/background.jpg"));
    // The window cannot become so small that a card could no longer be read: the bands, the tool bar,
    // the menus and the status bar come on top of this through the window's layout.
    // The title row needs a little more width than the smallest board to show a book's name.
    gameArea->setMinimumSize(std::max(TBoardView::MinimumBoardSize().width(), MinimumTitleWidth),
                             TBoardView::MinimumBoardSize().height());
    // Stretch 1 gives the game area all of the height the two fixed bands leave.
    column->addWidget(gameArea, 1);

    // The window takes ownership of the central widget and everything it holds.
    setCentralWidget(central);
}

// Builds the file, settings and help menus with their action groups and connections; CreateToolBar
// later reuses the difficulty and gate kind groups and actions made here.
void TMainWindow::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    // The leading spaces widen the title, and &F lets Alt+F open the menu.
    fileMenu = bar->addMenu(QStringLiteral("  文件(&F)"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    chooseBookAction = Item(fileMenu, "chooseBookAction", "选择课本");
    importBookAction = Item(fileMenu, "importBookAction", "导入嘟嘟獾词库");
    downloadBooksAction = Item(fileMenu, "downloadBooksAction", "下载嘟嘟獾词库");
    fileMenu->addSeparator();
    reviewAction = Item(fileMenu, "reviewAction", "今日复习");
    reviewAction->setStatusTip(QStringLiteral("复习各课本中到了复习时间的单词"));
    // This action sits in no menu and is reached only through the R key on the window; it starts
    // disabled, so the key does nothing until the action is enabled.
    reviewKeyAction = new QAction(QStringLiteral("开始今日复习"), this);
    reviewKeyAction->setObjectName(QStringLiteral("reviewKeyAction"));
    reviewKeyAction->setShortcut(QKeySequence(Qt::Key_R));
    reviewKeyAction->setEnabled(false);
    addAction(reviewKeyAction);
    reviewKindMenu = fileMenu->addMenu(QStringLiteral("复习方式"));
    reviewKindMenu->setObjectName(QStringLiteral("reviewKindMenu"));
    reviewKindMenu->setStatusTip(QStringLiteral("今日复习和练习错词时用哪种游戏方式"));
    reviewKindGroup = new QActionGroup(this);
    // Exclusive: checking one review kind unchecks the rest.
    reviewKindGroup->setExclusive(true);
    {
        QAction* automatic = reviewKindMenu->addAction(QStringLiteral("自动"));
        automatic->setObjectName(QStringLiteral("reviewKindAutoAction"));
        automatic->setStatusTip(QStringLiteral("只见过一两次的单词用连连看，已经记住的单词用拼写"));
        // -1 marks the automatic choice; the other items carry GateKindToInt of their kind, and
        // that number is what SetReviewGateKind receives.
        automatic->setData(-1);
        automatic->setCheckable(true);
        automatic->setChecked(true);
        reviewKindGroup->addAction(automatic);
        for (const TGateKind kind : AllGateKinds) {
            QAction* action = reviewKindMenu->addAction(GateKindCaption(kind));
            action->setObjectName(QStringLiteral("reviewKind%1Action").arg(GateKindToInt(kind)));
            action->setData(GateKindToInt(kind));
            action->setCheckable(true);
            reviewKindGroup->addAction(action);
        }
        // Connected after the group is filled, so that one loop covers the automatic item and
        // every kind alike; each lambda reads its number back from the action's data.
        for (QAction* action : reviewKindGroup->actions())
            connect(action, &QAction::triggered, this,
                    [this, action] { SetReviewGateKind(action->data().toInt()); });
    }
    mistakeBookAction = Item(fileMenu, "mistakeBookAction", "我的错词");
    mistakeBookAction->setStatusTip(QStringLiteral("配错过或忘记过的单词，可以练习、导出或移出"));
    newWordsAction = Item(fileMenu, "newWordsAction", "我的生词本");
    newWordsAction->setStatusTip(QStringLiteral("自己收集的生词，可以调整顺序、导出或开始练习"));
    statisticsAction = Item(fileMenu, "statisticsAction", "学习统计");
    statisticsAction->setStatusTip(QStringLiteral("每本课本的进度、近30天的复习和未来两周要复习的单词"));
    returnToBookAction = Item(fileMenu, "returnToBookAction", "返回课本");
    returnToBookAction->setEnabled(false);
    fileMenu->addSeparator();
    // Created empty; nothing in this method fills it.
    recentMenu = fileMenu->addMenu(QStringLiteral("最近关卡"));
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    leaderboardAction = Item(fileMenu, "leaderboardAction", "排行榜");
    fileMenu->addSeparator();
    quitAction = Item(fileMenu, "quitAction", "退出游戏");

    settingsMenu = bar->addMenu(QStringLiteral("  设置(&S)"));
    settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    difficultyMenu = settingsMenu->addMenu(QStringLiteral("难度"));
    difficultyMenu->setObjectName(QStringLiteral("difficultyMenu"));
    difficultyGroup = new QActionGroup(this);
    difficultyGroup->setExclusive(true);
    easyAction = Item(difficultyMenu, "easyAction", "容易");
    harderAction = Item(difficultyMenu, "harderAction", "较难");
    hardAction = Item(difficultyMenu, "hardAction", "困难");
    // Each tuple ties an action to its level and key: the easy action gets Ctrl+1, harder Ctrl+2
    // and hard Ctrl+3, each storing its level as an int. None of the three is checked here.
    for (const auto& [action, difficulty, key] : {std::tuple{easyAction, TDifficulty::Easy, Qt::Key_1},
                                                  std::tuple{harderAction, TDifficulty::Harder, Qt::Key_2},
                                                  std::tuple{hardAction, TDifficulty::Hard, Qt::Key_3}}) {
        action->setShortcut(QKeySequence(Qt::CTRL | key));
        action->setCheckable(true);
        action->setData(static_cast<int>(difficulty));
        difficultyGroup->addAction(action);
        // The level is captured by value, so each action calls SetDifficulty with its own level.
        connect(action, &QAction::triggered, this, [this, difficulty] { SetDifficulty(difficulty); });
    }
    gateKindMenu = settingsMenu->addMenu(QStringLiteral("游戏方式"));
    gateKindMenu->setObjectName(QStringLiteral("gateKindMenu"));
    gateKindGroup = new QActionGroup(this);
    gateKindGroup->setExclusive(true);
    // The tips are indexed by GateKindToInt, so the kind numbered 0 takes the first tip, the kind
    // numbered 1 the second, and so on through the four entries.
    const std::array<const char*, 4> kindTips = {
        "二十张卡片，英文单词和中文意思两两配对", "看中文意思（和音标），输入英文单词",
        "听单词的读音，输入英文单词", "听单词的读音，从四个意思中选出它的意思"};
    for (const TGateKind kind : AllGateKinds) {
        const auto k = static_cast<std::size_t>(GateKindToInt(kind));
        QAction* action = gateKindMenu->addAction(GateKindCaption(kind));
        action->setObjectName(QStringLiteral("gateKind%1Action").arg(GateKindToInt(kind)));
        action->setCheckable(true);
        action->setData(GateKindToInt(kind));
        action->setStatusTip(QString::fromUtf8(kindTips[k]));
        gateKindGroup->addAction(action);
        // gateKindActions is filled at the same index, so a kind's item can be found from its
        // number.
        gateKindActions[k] = action;
        connect(action, &QAction::triggered, this, [this, kind] { SetGateKind(kind); });
    }
    // The item at index 0 starts checked, so the exclusive group begins with one choice made.
    gateKindActions[0]->setChecked(true);
    // Invisible, as are the speech and music items after it, which start checked like the tool bar
    // switches.
    QAction* hiddenSeparator = settingsMenu->addSeparator();
    hiddenSeparator->setVisible(false);
    speechAction = Item(settingsMenu, "speechAction", "单词朗读");
    speechAction->setCheckable(true);
    speechAction->setChecked(true);
    speechAction->setVisible(false);
    musicAction = Item(settingsMenu, "musicAction", "背景音乐");
    musicAction->setCheckable(true);
    musicAction->setChecked(true);
    musicAction->setVisible(false);
    listenModeAction = Item(settingsMenu, "listenModeAction", "听音模式");
    listenModeAction->setCheckable(true);
    listenModeAction->setStatusTip(QStringLiteral("英文卡片只显示喇叭，指向或右击卡片听单词的读音"));
    showPhoneticAction = Item(settingsMenu, "showPhoneticAction", "显示音标");
    showPhoneticAction->setCheckable(true);
    showPhoneticAction->setStatusTip(QStringLiteral("英文卡片在单词下面显示音标"));
    showSummaryAction = Item(settingsMenu, "showSummaryAction", "显示每关小结");
    showSummaryAction->setCheckable(true);
    showSummaryAction->setChecked(true);
    showSummaryAction->setStatusTip(QStringLiteral("过关后列出这一关的单词、配错的单词和下次复习的时间"));
    fullScreenAction = Item(settingsMenu, "fullScreenAction", "全屏");
    fullScreenAction->setCheckable(true);
    fullScreenAction->setShortcut(QKeySequence(Qt::Key_F11));
    settingsMenu->addSeparator();
    chooseTollGateAction = Item(settingsMenu, "chooseTollGateAction", "选择关卡");
    countdownTimesAction = Item(settingsMenu, "countdownTimesAction", "难度时间设置");
    settingsMenu->addSeparator();
    speechSettingsAction = Item(settingsMenu, "speechSettingsAction", "语音设置");
    backgroundPictureAction = Item(settingsMenu, "backgroundPictureAction", "背景图设置");
    backgroundMusicAction = Item(settingsMenu, "backgroundMusicAction", "背景音乐设置");
    settingsMenu->addSeparator();
    styleMenu = settingsMenu->addMenu(QStringLiteral("界面风格"));
    styleMenu->setObjectName(QStringLiteral("styleMenu"));
    // SkinMenuTags gives the items in order. A negative tag stands for a separator, which is
    // marked with data -1 to tell it apart from a style's tag.
    for (const std::int32_t tag : SkinMenuTags()) {
        if (tag < 0) {
            QAction* separator = styleMenu->addSeparator();
            separator->setData(-1);
            continue;
        }
        QAction* item = styleMenu->addAction(GetSkinCaption(tag));
        item->setObjectName(QStringLiteral("style%1").arg(tag));
        item->setData(tag);
        // The style items belong to no QActionGroup; ChooseStyle receives the clicked item itself.
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { ChooseStyle(item); });
    }

    helpMenu = bar->addMenu(QStringLiteral("  帮助(&H)"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    homePageAction = Item(helpMenu, "homePageAction", "官方主页");
    forumAction = Item(helpMenu, "forumAction", "官方论坛");
    feedbackAction = Item(helpMenu, "feedbackAction", "问题与建议");
    speechEnginesAction = Item(helpMenu, "speechEnginesAction", "下载语音引擎");
    webGuideAction = Item(helpMenu, "webGuideAction", "网址导航");
    learningResourcesAction = Item(helpMenu, "learningResourcesAction", "英语学习资源");
    helpAction = Item(helpMenu, "helpAction", "帮助");
    aboutAction = Item(helpMenu, "aboutAction", "关于");
    supportAction = Item(helpMenu, "supportAction", "支持我们");
    // Built but hidden.
    supportAction->setVisible(false);
}
