/*
 * Runs the main window of the word-matching game: a menu bar, a tool bar, a dictionary band, a
 * status band, and a game area where the board (TJoinType) sits centred over a stretched
 * background picture. Everything that needs settings, sound or the board waits for the first show.
 * FormShow runs once and creates the speech and music players, the board and its callbacks, then
 * loads the saved book, level and toll gate into FGamePara. The board reports elapsed time, score
 * changes and the end of a gate through callbacks, which drive the time bar, the score label and
 * the move to the next gate. Menu and toolbar commands change FGamePara, reload the gate through
 * LoadTollGate and reset the display with ReadyGame; FGamePara is saved on close, and each loaded
 * gate is added to the recent list.
 */
#include "app/UFrmLink.h"

#include "app/UApplication.h"
#include "app/UFrmAbout.h"
#include "app/UFrmLevelIntSet.h"
#include "app/UFrmTollGate.h"
#include "app/URecentGames.h"
#include "app/USkins.h"
#include "app/USpinEdit.h"
#include "media/UBassEx.h"
#include "media/UFrmSpeechSet.h"
#include "media/UFrmSystemSet.h"
#include "media/USpeechEx.h"
#include "platform/MessageService.h"
#include "platform/Shell.h"
#include "store/UBookType.h"
#include "store/UDataInterface.h"
#include "store/UFrmGameRecord.h"
#include "store/UFrmImportLib.h"
#include "store/UFrmInputBox.h"
#include "store/UFrmSelectBook.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const char* const LevelCaptions[] = {"容易", "较难", "困难"};

// Levels 1..3 index the caption table; any other level gives an empty caption.
QString LevelCaption(int level) {
    return level >= 1 && level <= 3 ? QString::fromUtf8(LevelCaptions[level - 1]) : QString();
}

QToolButton* ToolButton(QToolBar* bar, const char* name, const char* caption) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

QAction* Item(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction* Separator(QMenu* menu, const char* name) {
    QAction* action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// The menu, the tool bar and the bands only build widgets; settings, sound and the board are
// created later, in InitGame on the first show.
TFrmLink::TFrmLink(TDataInterface& data, QWidget* parent) : QMainWindow(parent), FData(data) {
    setObjectName(QStringLiteral("FrmLink"));
    setWindowTitle(QStringLiteral("嘟嘟獾单词连连看"));
    CreateMenu();
    CreateToolBar();
    CreateBands();
    sStatusBar1 = new QStatusBar(this);
    sStatusBar1->setObjectName(QStringLiteral("sStatusBar1"));
    setStatusBar(sStatusBar1);
    resize(823, 641);
}

// FreeGame releases the board before the sound objects it uses, and the style package files are
// deleted after that.
TFrmLink::~TFrmLink() {
    FreeGame();
    DeleteSkinFiles();
}

// ---- building the window ------------------------------------------------------------------------

void TFrmLink::CreateToolBar() {
    tbar = new QToolBar(this);
    tbar->setObjectName(QStringLiteral("tbar"));
    tbar->setMovable(false);
    tbar->setFixedHeight(30);
    addToolBar(Qt::TopToolBarArea, tbar);

    sbStart = ToolButton(tbar, "sbStart", "开始游戏");
    sbReStart = ToolButton(tbar, "sbReStart", "重新游戏");
    btnContinue = ToolButton(tbar, "btnContinue", "继续");
    btnPause = ToolButton(tbar, "btnPause", "暂停");
    tbar->addSeparator();
    sbLevel = ToolButton(tbar, "sbLevel", "容易");
    // The level button opens this menu at once on a click, instead of acting as a button with a
    // separate drop-down arrow.
    PopupMenu1 = new QMenu(sbLevel);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N27 = Item(PopupMenu1, "N27", "容易");
    N28 = Item(PopupMenu1, "N28", "较难");
    N29 = Item(PopupMenu1, "N29", "困难");
    sbLevel->setMenu(PopupMenu1);
    sbLevel->setPopupMode(QToolButton::InstantPopup);
    tbar->addSeparator();
    cbSpeech = new QCheckBox(QStringLiteral("读音"), tbar);
    cbSpeech->setObjectName(QStringLiteral("cbSpeech"));
    cbSpeech->setChecked(true);
    tbar->addWidget(cbSpeech);
    cbBackGround = new QCheckBox(QStringLiteral("背景音乐"), tbar);
    cbBackGround->setObjectName(QStringLiteral("cbBackGround"));
    cbBackGround->setChecked(true);
    tbar->addWidget(cbBackGround);
    tbar->addSeparator();
    sbRecord = ToolButton(tbar, "sbRecord", "记录当前成绩");

    int tag = 1;
    // The three level items carry the levels 1, 2 and 3 in their data. N27Click reads the level
    // from there, and CheckLevelItems matches the settings menu's level items by the same numbers.
    for (QAction* item : {N27, N28, N29}) {
        item->setData(tag++);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { N27Click(item); });
    }
    connect(sbStart, &QToolButton::clicked, this, &TFrmLink::sbStartClick);
    connect(sbReStart, &QToolButton::clicked, this, &TFrmLink::sbReStartClick);
    connect(btnPause, &QToolButton::clicked, this, &TFrmLink::btnPauseClick);
    connect(btnContinue, &QToolButton::clicked, this, &TFrmLink::btnContinueClick);
    connect(cbSpeech, &QCheckBox::clicked, this, &TFrmLink::cbSpeechClick);
    connect(cbBackGround, &QCheckBox::clicked, this, &TFrmLink::cbBackGroundClick);
    connect(sbRecord, &QToolButton::clicked, this, &TFrmLink::sbRecordClick);
}

void TFrmLink::CreateBands() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The online dictionary band.
    sGroupBox1 = new QGroupBox(central);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    sGroupBox1->setFixedHeight(43);
    panQueryWord = new QWidget(sGroupBox1);
    panQueryWord->setObjectName(QStringLiteral("panQueryWord"));
    auto* query = new QHBoxLayout(panQueryWord);
    query->setContentsMargins(0, 0, 0, 0);
    sLabelFX5 = new QLabel(QStringLiteral("嘟嘟獾在线字典"), panQueryWord);
    sLabelFX5->setObjectName(QStringLiteral("sLabelFX5"));
    QFont titleFont(QStringLiteral("楷体"));
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    sLabelFX5->setFont(titleFont);
    ediQueryWord = new QLineEdit(panQueryWord);
    ediQueryWord->setObjectName(QStringLiteral("ediQueryWord"));
    ediQueryWord->setFont(QFont(QStringLiteral("Arial"), 11));
    ediQueryWord->setStyleSheet(QStringLiteral("color: blue"));
    ediQueryWord->setFixedWidth(180);
    sbQueryWord = new QToolButton(panQueryWord);
    sbQueryWord->setObjectName(QStringLiteral("sbQueryWord"));
    sbQueryWord->setText(QStringLiteral("查词"));
    sbQueryWord->setCursor(Qt::PointingHandCursor);
    query->addWidget(sLabelFX5);
    query->addWidget(ediQueryWord);
    query->addWidget(sbQueryWord);
    // The dictionary row is sized once here; after that FormResize only moves it to keep it
    // centred in its band.
    panQueryWord->adjustSize();
    connect(sbQueryWord, &QToolButton::clicked, this, &TFrmLink::sbQueryWordClick);
    connect(ediQueryWord, &QLineEdit::returnPressed, this, &TFrmLink::sbQueryWordClick);
    column->addWidget(sGroupBox1);

    // The status line of the game.
    gbTitle = new QGroupBox(central);
    gbTitle->setObjectName(QStringLiteral("gbTitle"));
    gbTitle->setFixedHeight(47);
    panTitle = new QWidget(gbTitle);
    panTitle->setObjectName(QStringLiteral("panTitle"));
    // Fixed at 690 by 31 so that FormResize can centre it in the 47-pixel band: (47 - 31) / 2 = 8
    // pixels from the top.
    panTitle->setFixedSize(690, 31);
    auto* title = new QHBoxLayout(panTitle);
    title->setContentsMargins(4, 0, 4, 0);
    labBook = new QLabel(QStringLiteral("《研究生英语大全－第1课》"), panTitle);
    labBook->setObjectName(QStringLiteral("labBook"));
    pbTime = new QProgressBar(panTitle);
    pbTime->setObjectName(QStringLiteral("pbTime"));
    pbTime->setTextVisible(false);
    pbTime->setFixedSize(150, 16);
    labTimeTitleValue = new QLabel(QStringLiteral("5秒"), panTitle);
    labTimeTitleValue->setObjectName(QStringLiteral("labTimeTitleValue"));
    labTimeTitleValue->setStyleSheet(QStringLiteral("color: red"));
    labTimeTitleValue->setMinimumWidth(48);
    labGate = new QLabel(QStringLiteral("关卡：第1关（共3关）"), panTitle);
    labGate->setObjectName(QStringLiteral("labGate"));
    sLabelFX2 = new QLabel(QStringLiteral("得分："), panTitle);
    sLabelFX2->setObjectName(QStringLiteral("sLabelFX2"));
    labScore = new QLabel(QStringLiteral("0"), panTitle);
    labScore->setObjectName(QStringLiteral("labScore"));
    labScore->setMinimumWidth(60);
    QFont bold = labScore->font();
    bold.setBold(true);
    for (QLabel* label : {labBook, labTimeTitleValue, labGate, labScore})
        label->setFont(bold);
    title->addWidget(labBook, 1);
    title->addWidget(pbTime);
    title->addWidget(labTimeTitleValue);
    title->addWidget(labGate);
    title->addWidget(sLabelFX2);
    title->addWidget(labScore);
    column->addWidget(gbTitle);

    // The game area: the background picture stretched behind the board.
    panGame = new QWidget(central);
    panGame->setObjectName(QStringLiteral("panGame"));
    // Resizes of the game area reach eventFilter, which recentres the board and stretches the
    // picture.
    panGame->installEventFilter(this);
    imgMain = new QLabel(panGame);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setScaledContents(true);
    // This is the built-in picture; ShowBackgroundPicture replaces it only with a chosen file that
    // loads.
    imgMain->setPixmap(QPixmap(QStringLiteral(":/background.jpg")));
    column->addWidget(panGame, 1);

    setCentralWidget(central);
}

void TFrmLink::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    N1 = bar->addMenu(QStringLiteral("  文件(&F)"));
    N1->setObjectName(QStringLiteral("N1"));
    N6 = Item(N1, "N6", "选择课本");
    N20 = Item(N1, "N20", "导入嘟嘟獾词库");
    N21 = Item(N1, "N21", "下载嘟嘟獾词库");
    N7 = Separator(N1, "N7");
    nRecently = N1->addMenu(QStringLiteral("最近关卡"));
    nRecently->setObjectName(QStringLiteral("nRecently"));
    N4 = Item(N1, "N4", "排行榜");
    N3 = Separator(N1, "N3");
    N2 = Item(N1, "N2", "退出游戏");

    N12 = bar->addMenu(QStringLiteral("  设置(&S)"));
    N12->setObjectName(QStringLiteral("N12"));
    N14 = N12->addMenu(QStringLiteral("难度"));
    N14->setObjectName(QStringLiteral("N14"));
    N8 = Item(N14, "N8", "容易");
    N9 = Item(N14, "N9", "较难");
    N10 = Item(N14, "N10", "困难");
    N18 = Separator(N12, "N18");
    // The separator and the two check items are hidden, but they are kept checked together with
    // the tool bar's two check boxes, whose handlers update them.
    N18->setVisible(false);
    N16 = Item(N12, "N16", "单词朗读");
    N16->setCheckable(true);
    N16->setChecked(true);
    N16->setVisible(false);
    N15 = Item(N12, "N15", "背景音乐");
    N15->setCheckable(true);
    N15->setChecked(true);
    N15->setVisible(false);
    N37 = Separator(N12, "N37");
    N36 = Item(N12, "N36", "选择关卡");
    N38 = Item(N12, "N38", "难度时间设置");
    N32 = Separator(N12, "N32");
    N34 = Item(N12, "N34", "语音设置");
    N33 = Item(N12, "N33", "背景图设置");
    N35 = Item(N12, "N35", "背景音乐设置");
    N17 = Separator(N12, "N17");
    miUI = N12->addMenu(QStringLiteral("界面风格"));
    miUI->setObjectName(QStringLiteral("miUI"));
    // The tag -1 becomes a separator that keeps -1 in its data, and PrepareStyleMenu skips it.
    // Every other tag becomes a checkable item that carries its tag for beijing1Click.
    for (const std::int32_t tag : SkinMenuTags()) {
        if (tag < 0) {
            N30 = Separator(miUI, "N30");
            N30->setData(-1);
            continue;
        }
        QAction* item = miUI->addAction(GetSkinCaption(tag));
        item->setObjectName(QStringLiteral("beijing%1").arg(tag));
        item->setData(tag);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { beijing1Click(item); });
    }

    N19 = bar->addMenu(QStringLiteral("  帮助(&H)"));
    N19->setObjectName(QStringLiteral("N19"));
    N11 = Item(N19, "N11", "官方主页");
    N5 = Item(N19, "N5", "官方论坛");
    N39 = Item(N19, "N39", "问题与建议");
    N22 = Item(N19, "N22", "下载语音引擎");
    nWebGuide = Item(N19, "nWebGuide", "网址导航");
    N13 = Item(N19, "N13", "英语学习资源");
    N23 = Item(N19, "N23", "帮助");
    N25 = Item(N19, "N25", "关于");
    nSupport = Item(N19, "nSupport", "支持我们");
    nSupport->setVisible(false);

    // These use the same tags 1..3 and the same handler as the tool bar's level menu, so both
    // menus change the level in the same way.
    int tag = 1;
    for (QAction* item : {N8, N9, N10}) {
        item->setData(tag++);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { N27Click(item); });
    }
    connect(N6, &QAction::triggered, this, &TFrmLink::N6Click);
    connect(N2, &QAction::triggered, this, &TFrmLink::N2Click);
    connect(N4, &QAction::triggered, this, &TFrmLink::N4Click);
    connect(N16, &QAction::triggered, this, &TFrmLink::N16Click);
    connect(N36, &QAction::triggered, this, &TFrmLink::N36Click);
    connect(N20, &QAction::triggered, this, &TFrmLink::N20Click);
    connect(N21, &QAction::triggered, this, &TFrmLink::N21Click);
    connect(N22, &QAction::triggered, this, &TFrmLink::N22Click);
    connect(N23, &QAction::triggered, this, &TFrmLink::N23Click);
    connect(N25, &QAction::triggered, this, &TFrmLink::N25Click);
    connect(N34, &QAction::triggered, this, &TFrmLink::N34Click);
    connect(N33, &QAction::triggered, this, &TFrmLink::N33Click);
    // Both menu items open the same settings dialog.
    connect(N35, &QAction::triggered, this, &TFrmLink::N33Click);
    connect(N11, &QAction::triggered, this, &TFrmLink::N11Click);
    connect(N5, &QAction::triggered, this, &TFrmLink::N5Click);
    connect(N39, &QAction::triggered, this, &TFrmLink::N39Click);
    connect(N13, &QAction::triggered, this, &TFrmLink::N13Click);
    connect(nWebGuide, &QAction::triggered, this, &TFrmLink::nWebGuideClick);
    connect(N15, &QAction::triggered, this, &TFrmLink::N15Click);
    connect(N38, &QAction::triggered, this, &TFrmLink::N38Click);
}

// ---- start-up and close -------------------------------------------------------------------------

void TFrmLink::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show starts the game; any later show just passes on to QMainWindow.
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TFrmLink::FormShow() {
    // The style menu is prepared before the game starts, and FormResize comes last so the board
    // created in InitGame is centred at once.
    PrepareStyleMenu();
    InitGame();
    LoadRecentMenu();
    FormResize();
}

void TFrmLink::InitGame() {
    FSpeechEx = std::make_unique<TSpeechEx>();
    FBassEx = std::make_unique<TBassEx>(this);

    // Without a speech engine the player is told so and the game still starts. A saved speech
    // choice is applied only when both its engine name and its voice name are present.
    if (FSpeechEx->InitEngine()) {
        TSpeechSet speechSet;
        ReadSpeechSet(speechSet);
        if (!speechSet.EngineName.isEmpty() && !speechSet.SpeakName.isEmpty())
            FSpeechEx->ApplySpeechSet(speechSet);
    } else {
        MsgBox::Info(QStringLiteral("语音引擎创建失败，请安装语音引擎！"), this);
    }

    ShowBackgroundPicture();

    PlayBackMusic();

    // The check boxes and their hidden menu copies take their state from the saved settings, where
    // 1 means on and any other value leaves them off.
    cbBackGround->setChecked(ReadSysInteger(QStringLiteral("PlayMp3")) == 1);
    N15->setChecked(cbBackGround->isChecked());

    FJoinType = new TJoinType(panGame);
    FJoinType->setObjectName(QStringLiteral("JoinType"));
    FJoinType->show();
    // The board reports game over, each time tick and every score change through these callbacks.
    FJoinType->OnGameOver = [this](QObject* s, TJoinGateOver t) { JoinGameOver(s, t); };
    FJoinType->OnLevelTimeChange = [this](QObject* s) { JoinLevelTimeChange(s); };
    FJoinType->OnScoreChang = [this](QObject* s) { JoinScoreChange(s); };

    FJoinType->SetLevelInterval1(ReadSysInteger(QStringLiteral("LevelInterval1")));
    FJoinType->SetLevelInterval2(ReadSysInteger(QStringLiteral("LevelInterval2")));
    FJoinType->SetLevelInterval3(ReadSysInteger(QStringLiteral("LevelInterval3")));

    cbSpeech->setChecked(ReadSysInteger(QStringLiteral("PlaySound")) == 1);
    N16->setChecked(cbSpeech->isChecked());

    // The gate size is fixed at 10 words before the saved parameters are read; with the default
    // 3480 words, this gives 348 toll gates.
    FGamePara.GateWordCount = 10;
    LoadGamePara();
    FGamePara.TollGateCount = CeilDiv(FGamePara.WordCount, FGamePara.GateWordCount);

    TWordInfos words;
    LoadGateWords(FData, FGamePara.StoreTableName, FGamePara.TollGateIndex, FGamePara.GateWordCount, words);
    FJoinType->InitBoard(4, 5, words, FBassEx.get(), FSpeechEx.get());
    // The level is set before ReadyGame, which reads it back from the board to size the time bar.
    // The timer is stopped so that play waits for the start button.
    FJoinType->SetLevel(FGamePara.Level);
    FJoinType->StopTimer();
    FJoinType->SetHasSpeech(cbSpeech->isChecked());
    ReadyGame();
    AddRecentGame(FGamePara);
}

// ---- styles and background ----------------------------------------------------------------------

void TFrmLink::PrepareStyleMenu() {
    // Each item's caption comes from the style table every time; an empty caption hides the item,
    // and only the item whose style name equals the saved default is checked.
    const QString current = ReadDefaultUI();
    for (QAction* item : miUI->actions()) {
        const int tag = item->data().toInt();
        if (tag == -1) continue;
        item->setText(GetSkinCaption(tag));
        item->setVisible(!item->text().isEmpty());
        item->setChecked(GetSkinName(tag) == current);
    }
}

void TFrmLink::beijing1Click(QAction* sender) {
    // All items are unchecked first. LoadSkin runs before the sender is checked and the name is
    // saved, so a style that raises TAppError is neither checked nor saved as the default.
    for (QAction* item : miUI->actions())
        item->setChecked(false);
    const QString name = GetSkinName(sender->data().toInt());
    LoadSkin(name);
    sender->setChecked(true);
    WriteDefaultUI(name);
}

void TFrmLink::PlayBackMusic() {
    try {
        // The file is found from the Mp3 setting in the music folder; an empty result, or a player
        // not yet created, leaves the music as it is.
        const QString music = FindMediaFile(Mp3Folder(), ReadSysString(QStringLiteral("Mp3")),
                                            QString::fromLatin1(Mp3Extension));
        if (music.isEmpty() || !FBassEx) return;
        // The old stream is freed before the new one is added under the same name, so each call
        // replaces the music; the new stream plays only when PlayMp3 is 1.
        FBassEx->FreeStream(QStringLiteral("mainplay"));
        FBassEx->AddStream(music, QStringLiteral("mainplay"));
        FBassEx->SetStreamVolume(ReadSysInteger(QStringLiteral("Mp3Voice")), QStringLiteral("mainplay"));
        if (ReadSysInteger(QStringLiteral("PlayMp3")) == 1) FBassEx->PlayStream(QStringLiteral("mainplay"));
    } catch (...) {
        // Music is optional: a failure leaves it silent.
    }
}

void TFrmLink::cbBackGroundClick() {
    N15->setChecked(cbBackGround->isChecked());
    // The setting is written before PlayBackMusic because that method reads PlayMp3 from the
    // settings, not from the check box.
    WriteSysInteger(QStringLiteral("PlayMp3"), cbBackGround->isChecked() ? 1 : 0);
    PlayBackMusic();
}

void TFrmLink::N15Click() {
    // The menu item copies its state to the check box, and the check box handler then writes the
    // setting and updates the music.
    cbBackGround->setChecked(N15->isChecked());
    cbBackGroundClick();
}

void TFrmLink::N33Click() {
    TFrmSystemSet dialog(*FBassEx, this);
    // Only an accepted dialog changes anything, and each part changes only when a picture or a
    // music file was chosen; the volume is saved only together with a new music file.
    if (dialog.exec() != QDialog::Accepted) return;
    const QString photo = dialog.ChosenPhoto();
    if (!photo.isEmpty()) {
        WriteSysString(QStringLiteral("Photo"), photo);
        ShowBackgroundPicture();
    }
    const QString music = dialog.ChosenMp3();
    if (!music.isEmpty()) {
        WriteSysInteger(QStringLiteral("Mp3Voice"), dialog.MusicVolume());
        WriteSysString(QStringLiteral("Mp3"), music);
        PlayBackMusic();
    }
}

void TFrmLink::ShowBackgroundPicture() {
    const QString file = FindMediaFile(PhotoFolder(), ReadSysString(QStringLiteral("Photo")),
                                       QString::fromLatin1(PhotoExtension));
    if (file.isEmpty()) return; // the built-in picture stays
    const QPixmap picture(file);
    // A file that does not load as a picture leaves the current picture in place.
    if (!picture.isNull()) imgMain->setPixmap(picture);
}

// ---- auxiliary commands -------------------------------------------------------------------------

namespace {
const char* const HelpFile = "badgerlink.html";
// A public English-Chinese dictionary that takes the word at the end of its address.
const char* const DictionaryPrefix = "https://www.iciba.com/word?w=";
// A public web directory.
const char* const WebGuideAddress = "https://www.hao123.com/";
} // namespace

void TFrmLink::N20Click() {
    TFrmImportLib dialog(FData, this);
    dialog.exec();
}

void TFrmLink::N34Click() {
    ShowSpeechSettings(this, *FSpeechEx);
}

void TFrmLink::N21Click() {
    // Both download addresses come from the settings rather than from the code.
    OpenAddress(ReadSysString(QStringLiteral("DuduLoadCiKu")));
}

void TFrmLink::N22Click() {
    OpenAddress(ReadSysString(QStringLiteral("Speek")));
}

void TFrmLink::N23Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)));
}

// The program has no web site: its home page, forum, feedback and learning pages are sections of the help.
void TFrmLink::N11Click() {
    // Each of these four commands opens the help page at its own named section.
    OpenFile(AppFile(QLatin1String(HelpFile)), QStringLiteral("home"));
}

void TFrmLink::N5Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)), QStringLiteral("forum"));
}

void TFrmLink::N39Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)), QStringLiteral("feedback"));
}

void TFrmLink::N13Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)), QStringLiteral("resources"));
}

void TFrmLink::nWebGuideClick() {
    OpenAddress(QString::fromLatin1(WebGuideAddress));
}

void TFrmLink::N25Click() {
    TFrmAbout about(this);
    about.exec();
}

QString TFrmLink::QueryWordAddress(const QString& typed) {
    // A blank or whitespace-only entry gives an empty address, and then nothing is opened. For
    // example, "rock & roll" ends the address as rock%20%26%20roll.
    if (typed.trimmed().isEmpty()) return QString();
    // The word goes into the address as typed, leading blank included, but escaped: "&", "#" or a
    // blank would otherwise end or break the address.
    return QString::fromLatin1(DictionaryPrefix) + QString::fromLatin1(QUrl::toPercentEncoding(typed));
}

void TFrmLink::sbQueryWordClick() {
    const QString address = QueryWordAddress(ediQueryWord->text());
    if (!address.isEmpty()) OpenAddress(QUrl(address, QUrl::StrictMode));
}

void TFrmLink::LoadGamePara() {
    // The second argument of each read is that value's default; the gate size is not read here,
    // and InitGame computes the gate count after this call.
    FGamePara.StoreTableName = ReadSysString(QStringLiteral("StoreTableName"), QStringLiteral("lib109"));
    FGamePara.WordCount = ReadSysInteger(QStringLiteral("WordCount"), 3480);
    FGamePara.BookName = ReadSysString(QStringLiteral("BookName"), QStringLiteral("《最新TOEFL词汇》"));
    FGamePara.TollGateIndex = ReadSysInteger(QStringLiteral("TollGateIndex"), 1);
    FGamePara.Level = ReadSysInteger(QStringLiteral("Level"), 1);
    FGamePara.BookType = ReadSysInteger(QStringLiteral("BookType"), 1);
}

void TFrmLink::SaveGamePara() {
    // Writes back the same six values that LoadGamePara reads.
    WriteSysString(QStringLiteral("StoreTableName"), FGamePara.StoreTableName);
    WriteSysInteger(QStringLiteral("WordCount"), FGamePara.WordCount);
    WriteSysString(QStringLiteral("BookName"), FGamePara.BookName);
    WriteSysInteger(QStringLiteral("TollGateIndex"), FGamePara.TollGateIndex);
    WriteSysInteger(QStringLiteral("Level"), FGamePara.Level);
    WriteSysInteger(QStringLiteral("BookType"), FGamePara.BookType);
}

void TFrmLink::closeEvent(QCloseEvent* event) {
    event->accept();
    // Saving is skipped when the window was never shown, because FGamePara is loaded only in
    // FormShow.
    if (FShown) SaveGamePara();
}

void TFrmLink::N2Click() {
    close();
}

void TFrmLink::FreeGame() {
    try {
        delete FJoinType; // the board lets go of its sounds while the player still exists
        FJoinType = nullptr;
        FSpeechEx.reset();
        FBassEx.reset();
    } catch (...) {
        // Freeing at exit never stops the exit.
    }
}

bool TFrmLink::eventFilter(QObject* watched, QEvent* event) {
    // Only the game area's resizes are watched; FormResize then also recentres the rows of both
    // bands.
    if (watched == panGame && event->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TFrmLink::FormResize() {
    imgMain->setGeometry(panGame->rect());
    // The board may not exist yet when the first resize arrives, so it is centred only once it has
    // been created.
    if (FJoinType)
        FJoinType->move(RoundToEven((panGame->width() - FJoinType->width()) / 2.0),
                        RoundToEven((panGame->height() - FJoinType->height()) / 2.0));
    panTitle->move(RoundToEven((gbTitle->width() - panTitle->width()) / 2.0),
                   (gbTitle->height() - panTitle->height()) / 2);
    // The dictionary row is centred using gbTitle's width, in the band above it.
    panQueryWord->move(RoundToEven((gbTitle->width() - panQueryWord->width()) / 2.0),
                       (sGroupBox1->height() - panQueryWord->height()) / 2);
}

// ---- game flow ----------------------------------------------------------------------------------

int TFrmLink::LevelInterval(int level) const {
    // Levels 1..3 give the board's interval for that level; any other level keeps the time bar's
    // current maximum.
    switch (level) {
    case 1:
        return FJoinType->LevelInterval1();
    case 2:
        return FJoinType->LevelInterval2();
    case 3:
        return FJoinType->LevelInterval3();
    default:
        return pbTime->maximum();
    }
}

void TFrmLink::LoadTollGate(int n) {
    TWordInfos words;
    // Loads the words of gate n, restarts the board with them and refreshes the gate and time
    // labels. The score label and the buttons are left to the caller.
    LoadGateWords(FData, FGamePara.StoreTableName, n, FGamePara.GateWordCount, words);
    FJoinType->SetWords(words);
    FJoinType->RestartGame();
    ShowGateInfo();
    FJoinType->update();
    AddRecentGame(FGamePara);
}

void TFrmLink::ShowGateInfo() {
    labGate->setText(
        QStringLiteral("关卡：第%1关（共%2关）").arg(FGamePara.TollGateIndex).arg(FGamePara.TollGateCount));
    // The time label shows the bar's current value, not its maximum.
    labTimeTitleValue->setText(QString::number(pbTime->value()) + QStringLiteral("秒"));
}

void TFrmLink::CheckLevelItems(int level) {
    // Checks, in both menus, the level items whose tag equals level; passing 0 unchecks all six.
    for (QAction* item : {N27, N28, N29, N8, N9, N10})
        item->setChecked(item->data().toInt() == level);
}

void TFrmLink::ReadyGame() {
    ShowGateInfo();
    // Only Start and the level button are enabled, and SetButtonState disables the board until
    // Start is pressed.
    SetButtonState(true, false, false, false, true);
    CheckLevelItems(0);
    const int level = FJoinType->Level();
    // A level outside 1..3 leaves the bar's maximum and the button caption unchanged, with every
    // level item unchecked.
    if (level >= 1 && level <= 3) {
        pbTime->setMaximum(std::max(0, LevelInterval(level)));
        sbLevel->setText(LevelCaption(level));
        CheckLevelItems(level);
    }
    // The bar starts full, with the whole interval left.
    pbTime->setValue(pbTime->maximum());
    labTimeTitleValue->setText(QString::number(pbTime->maximum()) + QStringLiteral("秒"));
    labScore->setText(QStringLiteral("0"));
    FBaseScore = 0;
    labBook->setText(FGamePara.BookName +
                     (FGamePara.BookType == 2 ? QStringLiteral("-打乱") : QStringLiteral("-顺序")));
}

void TFrmLink::SetButtonState(bool start, bool reStart, bool cont, bool pause, bool level) {
    sbStart->setEnabled(start);
    sbReStart->setEnabled(reStart);
    btnContinue->setEnabled(cont);
    btnPause->setEnabled(pause);
    sbLevel->setEnabled(level);
    // The board takes clicks only while Start is disabled, that is, once a game has started.
    if (FJoinType) FJoinType->setEnabled(!start);
}

void TFrmLink::sbStartClick() {
    FJoinType->StartTimer();
    SetButtonState(false, true, false, true, true);
}

void TFrmLink::sbReStartClick() {
    // Restart always goes back to the first gate with a score of zero.
    FGamePara.TollGateIndex = 1;
    LoadTollGate(1);
    SetButtonState(false, true, false, true, true);
    FBaseScore = 0;
    labScore->setText(QStringLiteral("0"));
}

void TFrmLink::btnPauseClick() {
    FJoinType->StopTimer();
    SetButtonState(false, true, true, false, true);
    // The board is disabled again after SetButtonState, which enabled it because start is false,
    // so a paused board takes no clicks.
    FJoinType->setEnabled(false);
}

void TFrmLink::btnContinueClick() {
    FJoinType->StartTimer();
    SetButtonState(false, true, false, true, true);
    FJoinType->setEnabled(true);
}

void TFrmLink::JoinLevelTimeChange(QObject*) {
    // Time left is the level's seconds minus the board's elapsed time divided by 1000, clamped to
    // the bar: a maximum of 60 with 12000 elapsed gives 48, and 70000 elapsed gives 0.
    const int left = pbTime->maximum() - FJoinType->RecordTime() / 1000;
    pbTime->setValue(std::clamp(left, 0, pbTime->maximum()));
    labTimeTitleValue->setText(QString::number(pbTime->value()) + QStringLiteral("秒"));
}

void TFrmLink::JoinScoreChange(QObject*) {
    // The shown score adds the board's score for this gate to FBaseScore, the total of the gates
    // cleared before: 120 carried over plus 30 now shows 150.
    labScore->setText(QString::number(FJoinType->Score() + FBaseScore));
}

void TFrmLink::JoinGameOver(QObject*, TJoinGateOver overType) {
    // An error or running out of time ends the game: the score is offered to the leaderboard, and
    // play goes back to gate 1, ready to start.
    if (overType == jgoError || overType == jgoOvertime) {
        MsgBox::Info(QStringLiteral("很遗憾，您没能完成此次游戏，再接再励吧！\n得分：") + labScore->text(),
                     this);
        AskRecordScore(labScore->text().toInt());
        FGamePara.TollGateIndex = 1;
        LoadTollGate(1);
        FJoinType->StopTimer();
        labScore->setText(QStringLiteral("0"));
        FBaseScore = 0;
        ReadyGame();
    } else if (FGamePara.TollGateIndex >= FGamePara.TollGateCount) {
        if (!MsgBox::Question(QStringLiteral("恭喜您完成了此次游戏的所有关卡！\n得分：") + labScore->text() +
                                  QStringLiteral("\n再玩一次吧？"),
                              this))
            return;
        FGamePara.TollGateIndex = 1;
        LoadTollGate(1);
        AskRecordScore(labScore->text().toInt());
        labScore->setText(QStringLiteral("0"));
        FBaseScore = 0;
    } else {
        // Any other cleared gate moves play to the next gate, and the score so far becomes the
        // base that the next gate adds to.
        ++FGamePara.TollGateIndex;
        LoadTollGate(FGamePara.TollGateIndex);
        FBaseScore = labScore->text().toInt();
    }
}

void TFrmLink::AskRecordScore(int score) {
    // Two questions come first, whether to record at all and then the name; cancelling either one
    // records nothing.
    if (!MsgBox::Question(QStringLiteral("是否记录您的游戏成绩？"), this)) return;
    TFrmInputBox box(this);
    box.setWindowTitle(QStringLiteral("用户名"));
    box.labTitle->setText(QStringLiteral("请输入您的名字："));
    if (box.exec() != QDialog::Accepted) return;
    // A leaderboard that cannot take the entry is reported, and the game goes on where it was going.
    try {
        AddGameRecord(FData, box.ediText->text(), score);
    } catch (...) {
        ShowException(std::current_exception());
    }
}

void TFrmLink::sbRecordClick() {
    AskRecordScore(labScore->text().toInt());
}

void TFrmLink::N27Click(QAction* sender) {
    // The level comes from the item's data, so the items of both level menus work the same way.
    const int level = sender->data().toInt();
    CheckLevelItems(level);
    sbLevel->setText(sender->text());
    FJoinType->SetLevel(level);
    FGamePara.Level = level;
    // Changing the level reloads the current gate, and the time bar is refilled with that level's
    // interval.
    LoadTollGate(FGamePara.TollGateIndex);
    pbTime->setMaximum(std::max(0, LevelInterval(level)));
    pbTime->setValue(pbTime->maximum());
    // While a game runs (pause enabled) the method ends here; otherwise the timer is stopped and
    // the label shows the full time.
    if (btnPause->isEnabled()) return;
    pbTime->setValue(pbTime->maximum());
    FJoinType->StopTimer();
    labTimeTitleValue->setText(QString::number(pbTime->maximum()) + QStringLiteral("秒"));
}

void TFrmLink::cbSpeechClick() {
    // The board, the hidden menu copy and the PlaySound setting all follow the check box.
    FJoinType->SetHasSpeech(cbSpeech->isChecked());
    N16->setChecked(cbSpeech->isChecked());
    WriteSysInteger(QStringLiteral("PlaySound"), cbSpeech->isChecked() ? 1 : 0);
}

void TFrmLink::N16Click() {
    // This works like N15Click: the menu state goes to the check box, whose handler does the rest.
    cbSpeech->setChecked(N16->isChecked());
    cbSpeechClick();
}

void TFrmLink::N6Click() {
    TFrmSelectBook dialog(FData, this);
    // The dialog starts from a copy of the current parameters, and they are copied back only if it
    // is accepted.
    CopyGamePara(FGamePara, dialog.GamePara);
    if (dialog.exec() != QDialog::Accepted) return;
    CopyGamePara(dialog.GamePara, FGamePara);
    // As with the other dialog commands, the gate is reloaded, the timer is stopped and ReadyGame
    // resets the display, so play waits for Start.
    LoadTollGate(FGamePara.TollGateIndex);
    FJoinType->StopTimer();
    ReadyGame();
}

void TFrmLink::N4Click() {
    TFrmGameRecord dialog(FData, this);
    dialog.exec();
}

void TFrmLink::N36Click() {
    TFrmTollGate dialog(this, FGamePara.TollGateCount, FGamePara.TollGateIndex);
    if (dialog.exec() != QDialog::Accepted) return;
    // The chosen gate number replaces the current one before that gate is loaded.
    FGamePara.TollGateIndex = dialog.TollGate();
    LoadTollGate(FGamePara.TollGateIndex);
    FJoinType->StopTimer();
    ReadyGame();
}

void TFrmLink::N38Click() {
    TFrmLevelIntSet dialog(this);
    // The dialog starts from the board's intervals. Accepted values go to the board and then to
    // the settings, and the reload lets ReadyGame size the bar from the new interval.
    dialog.speLevelInterval1->setValue(FJoinType->LevelInterval1());
    dialog.speLevelInterval2->setValue(FJoinType->LevelInterval2());
    dialog.speLevelInterval3->setValue(FJoinType->LevelInterval3());
    if (dialog.exec() != QDialog::Accepted) return;
    FJoinType->SetLevelInterval1(dialog.speLevelInterval1->Value());
    FJoinType->SetLevelInterval2(dialog.speLevelInterval2->Value());
    FJoinType->SetLevelInterval3(dialog.speLevelInterval3->Value());
    WriteSysInteger(QStringLiteral("LevelInterval1"), FJoinType->LevelInterval1());
    WriteSysInteger(QStringLiteral("LevelInterval2"), FJoinType->LevelInterval2());
    WriteSysInteger(QStringLiteral("LevelInterval3"), FJoinType->LevelInterval3());
    LoadTollGate(FGamePara.TollGateIndex);
    FJoinType->StopTimer();
    ReadyGame();
}

// ---- recent toll gates --------------------------------------------------------------------------

void TFrmLink::AddRecentGame(const TGamePara& para) {
    ::AddRecentGame(para);
    // The menu is rebuilt after each added entry, so it shows the current list.
    LoadRecentMenu();
}

void TFrmLink::LoadRecentMenu() {
    // The clicked entry may be the one running now: let it go once its handler has returned.
    const QList<QAction*> old = nRecently->actions();
    for (QAction* action : old) {
        nRecently->removeAction(action);
        action->deleteLater();
    }
    for (const TRecentGame& game : ReadRecentGames()) {
        QAction* item = nRecently->addAction(game.Caption);
        // Each entry keeps its recent line both as data and as its status tip; RecentItemClick
        // parses the line back from the data.
        item->setData(game.Line);
        item->setStatusTip(game.Line);
        connect(item, &QAction::triggered, this, [this, item] { RecentItemClick(item); });
    }
}

void TFrmLink::RecentItemClick(QAction* sender) {
    try {
        const QString line = sender->data().toString();
        // The line is parsed into a copy, so FGamePara changes only when parsing succeeds.
        TGamePara para = FGamePara;
        if (!ParseRecentGame(line, para)) return; // a damaged line changes nothing
        FGamePara = para;
        LoadTollGate(FGamePara.TollGateIndex);
        // The level goes to the board after the reload and before ReadyGame reads it back.
        FJoinType->SetLevel(FGamePara.Level);
        FJoinType->StopTimer();
        ReadyGame();
    } catch (...) {
        // The recent list is a convenience: a failure here ends the action quietly.
    }
}
