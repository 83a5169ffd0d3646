#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/Application.h"
#include "app/BackgroundMediaDialog.h"
#include "app/BookDialog.h"
#include "app/DifficultyTimesDialog.h"
#include "app/ImportDialog.h"
#include "app/InputBox.h"
#include "app/LeaderboardDialog.h"
#include "app/RecentGames.h"
#include "app/SpeechSettingsDialog.h"
#include "app/SpinEdit.h"
#include "app/Styles.h"
#include "app/TollGateDialog.h"
#include "media/MediaFolders.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"
#include "platform/MessageService.h"
#include "platform/Shell.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"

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

TMainWindow::TMainWindow(TDataInterface& data, QWidget* parent) : QMainWindow(parent), FData(data) {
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

TMainWindow::~TMainWindow() {
    FreeGame();
    DeleteSkinFiles();
}

// ---- building the window ------------------------------------------------------------------------

void TMainWindow::CreateToolBar() {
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
    for (QAction* item : {N27, N28, N29}) {
        item->setData(tag++);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { N27Click(item); });
    }
    connect(sbStart, &QToolButton::clicked, this, &TMainWindow::sbStartClick);
    connect(sbReStart, &QToolButton::clicked, this, &TMainWindow::sbReStartClick);
    connect(btnPause, &QToolButton::clicked, this, &TMainWindow::btnPauseClick);
    connect(btnContinue, &QToolButton::clicked, this, &TMainWindow::btnContinueClick);
    connect(cbSpeech, &QCheckBox::clicked, this, &TMainWindow::cbSpeechClick);
    connect(cbBackGround, &QCheckBox::clicked, this, &TMainWindow::cbBackGroundClick);
    connect(sbRecord, &QToolButton::clicked, this, &TMainWindow::sbRecordClick);
}

void TMainWindow::CreateBands() {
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
    panQueryWord->adjustSize();
    connect(sbQueryWord, &QToolButton::clicked, this, &TMainWindow::sbQueryWordClick);
    connect(ediQueryWord, &QLineEdit::returnPressed, this, &TMainWindow::sbQueryWordClick);
    column->addWidget(sGroupBox1);

    // The status line of the game.
    gbTitle = new QGroupBox(central);
    gbTitle->setObjectName(QStringLiteral("gbTitle"));
    gbTitle->setFixedHeight(47);
    panTitle = new QWidget(gbTitle);
    panTitle->setObjectName(QStringLiteral("panTitle"));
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
    panGame->installEventFilter(this);
    imgMain = new QLabel(panGame);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setScaledContents(true);
    imgMain->setPixmap(QPixmap(QStringLiteral(":/background.jpg")));
    column->addWidget(panGame, 1);

    setCentralWidget(central);
}

void TMainWindow::CreateMenu() {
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

    int tag = 1;
    for (QAction* item : {N8, N9, N10}) {
        item->setData(tag++);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, item] { N27Click(item); });
    }
    connect(N6, &QAction::triggered, this, &TMainWindow::N6Click);
    connect(N2, &QAction::triggered, this, &TMainWindow::N2Click);
    connect(N4, &QAction::triggered, this, &TMainWindow::N4Click);
    connect(N16, &QAction::triggered, this, &TMainWindow::N16Click);
    connect(N36, &QAction::triggered, this, &TMainWindow::N36Click);
    connect(N20, &QAction::triggered, this, &TMainWindow::N20Click);
    connect(N21, &QAction::triggered, this, &TMainWindow::N21Click);
    connect(N22, &QAction::triggered, this, &TMainWindow::N22Click);
    connect(N23, &QAction::triggered, this, &TMainWindow::N23Click);
    connect(N25, &QAction::triggered, this, &TMainWindow::N25Click);
    connect(N34, &QAction::triggered, this, &TMainWindow::N34Click);
    connect(N33, &QAction::triggered, this, &TMainWindow::N33Click);
    connect(N35, &QAction::triggered, this, &TMainWindow::N33Click);
    connect(N11, &QAction::triggered, this, &TMainWindow::N11Click);
    connect(N5, &QAction::triggered, this, &TMainWindow::N5Click);
    connect(N39, &QAction::triggered, this, &TMainWindow::N39Click);
    connect(N13, &QAction::triggered, this, &TMainWindow::N13Click);
    connect(nWebGuide, &QAction::triggered, this, &TMainWindow::nWebGuideClick);
    connect(N15, &QAction::triggered, this, &TMainWindow::N15Click);
    connect(N38, &QAction::triggered, this, &TMainWindow::N38Click);
}

// ---- start-up and close -------------------------------------------------------------------------

void TMainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TMainWindow::FormShow() {
    PrepareStyleMenu();
    InitGame();
    LoadRecentMenu();
    FormResize();
}

void TMainWindow::InitGame() {
    FWordSpeaker = std::make_unique<TWordSpeaker>();
    FSoundPlayer = std::make_unique<TSoundPlayer>();

    if (FWordSpeaker->InitEngine()) {
        TSpeechSettings speechSettings;
        ReadSpeechSettings(speechSettings);
        if (!speechSettings.EngineName.isEmpty() && !speechSettings.SpeakName.isEmpty())
            FWordSpeaker->ApplySpeechSettings(speechSettings);
    } else {
        MsgBox::Info(QStringLiteral("语音引擎创建失败，请安装语音引擎！"), this);
    }

    ShowBackgroundPicture();

    PlayBackMusic();

    cbBackGround->setChecked(ReadPlayMusic());
    N15->setChecked(cbBackGround->isChecked());

    FBoardView = new TBoardView(panGame);
    FBoardView->setObjectName(QStringLiteral("BoardView"));
    FBoardView->show();
    FBoardView->OnGameOver = [this](QObject* s, TJoinGateOver t) { JoinGameOver(s, t); };
    FBoardView->OnLevelTimeChange = [this](QObject* s) { JoinLevelTimeChange(s); };
    FBoardView->OnScoreChang = [this](QObject* s) { JoinScoreChange(s); };

    FBoardView->SetLevelInterval1(ReadLevelInterval(TDifficulty::Easy));
    FBoardView->SetLevelInterval2(ReadLevelInterval(TDifficulty::Harder));
    FBoardView->SetLevelInterval3(ReadLevelInterval(TDifficulty::Hard));

    cbSpeech->setChecked(ReadSpeakWords());
    N16->setChecked(cbSpeech->isChecked());

    LoadGamePara();
    FGameSetup.TollGateCount = CeilDiv(FGameSetup.WordCount, WordsPerTollGate);

    TWordInfos words;
    LoadGateWords(FData, FGameSetup.StoreTableName, FGameSetup.TollGateIndex, WordsPerTollGate, words);
    FBoardView->InitBoard(4, 5, words, FSoundPlayer.get(), FWordSpeaker.get());
    FBoardView->SetLevel(DifficultyToInt(FGameSetup.Difficulty));
    FBoardView->StopTimer();
    FBoardView->SetHasSpeech(cbSpeech->isChecked());
    ReadyGame();
    AddRecentGame(FGameSetup);
}

// ---- styles and background ----------------------------------------------------------------------

void TMainWindow::PrepareStyleMenu() {
    const QString current = ReadDefaultUI();
    for (QAction* item : miUI->actions()) {
        const int tag = item->data().toInt();
        if (tag == -1) continue;
        item->setText(GetSkinCaption(tag));
        item->setVisible(!item->text().isEmpty());
        item->setChecked(GetSkinName(tag) == current);
    }
}

void TMainWindow::beijing1Click(QAction* sender) {
    for (QAction* item : miUI->actions())
        item->setChecked(false);
    const QString name = GetSkinName(sender->data().toInt());
    LoadSkin(name);
    sender->setChecked(true);
    WriteDefaultUI(name);
}

void TMainWindow::PlayBackMusic() {
    try {
        const QString music = FindMediaFile(Mp3Folder(), ReadMusic(), QString::fromLatin1(Mp3Extension));
        if (music.isEmpty() || !FSoundPlayer) return;
        FSoundPlayer->FreeStream(QStringLiteral("mainplay"));
        FSoundPlayer->AddStream(music, QStringLiteral("mainplay"));
        FSoundPlayer->SetStreamVolume(ReadMusicVolume(), QStringLiteral("mainplay"));
        if (ReadPlayMusic()) FSoundPlayer->PlayStream(QStringLiteral("mainplay"));
    } catch (...) {
        // Music is optional: a failure leaves it silent.
    }
}

void TMainWindow::cbBackGroundClick() {
    N15->setChecked(cbBackGround->isChecked());
    WritePlayMusic(cbBackGround->isChecked());
    PlayBackMusic();
}

void TMainWindow::N15Click() {
    cbBackGround->setChecked(N15->isChecked());
    cbBackGroundClick();
}

void TMainWindow::N33Click() {
    TBackgroundMediaDialog dialog(*FSoundPlayer, this);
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
        PlayBackMusic();
    }
}

void TMainWindow::ShowBackgroundPicture() {
    const QString file = FindMediaFile(PhotoFolder(), ReadPhoto(), QString::fromLatin1(PhotoExtension));
    if (file.isEmpty()) return; // the built-in picture stays
    const QPixmap picture(file);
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

void TMainWindow::N20Click() {
    TImportDialog dialog(FData, this);
    dialog.exec();
}

void TMainWindow::N34Click() {
    ShowSpeechSettings(this, *FWordSpeaker);
}

void TMainWindow::N21Click() {
    OpenAddress(ReadBookDownloadAddress());
}

void TMainWindow::N22Click() {
    OpenAddress(ReadVoiceDownloadAddress());
}

void TMainWindow::N23Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)));
}

// The program has no web site: its home page, forum, feedback and learning pages are sections of the help.
void TMainWindow::N11Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)), QStringLiteral("home"));
}

void TMainWindow::N5Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)), QStringLiteral("forum"));
}

void TMainWindow::N39Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)), QStringLiteral("feedback"));
}

void TMainWindow::N13Click() {
    OpenFile(AppFile(QLatin1String(HelpFile)), QStringLiteral("resources"));
}

void TMainWindow::nWebGuideClick() {
    OpenAddress(QString::fromLatin1(WebGuideAddress));
}

void TMainWindow::N25Click() {
    TAboutDialog about(this);
    about.exec();
}

QString TMainWindow::QueryWordAddress(const QString& typed) {
    if (typed.trimmed().isEmpty()) return QString();
    // The word goes into the address as typed, leading blank included, but escaped: "&", "#" or a
    // blank would otherwise end or break the address.
    return QString::fromLatin1(DictionaryPrefix) + QString::fromLatin1(QUrl::toPercentEncoding(typed));
}

void TMainWindow::sbQueryWordClick() {
    const QString address = QueryWordAddress(ediQueryWord->text());
    if (!address.isEmpty()) OpenAddress(QUrl(address, QUrl::StrictMode));
}

void TMainWindow::LoadGamePara() {
    FGameSetup.StoreTableName = ReadStoreTableName();
    FGameSetup.WordCount = ReadWordCount();
    FGameSetup.BookName = ReadBookName();
    FGameSetup.TollGateIndex = ReadTollGateIndex();
    FGameSetup.Difficulty = ReadDifficulty();
    FGameSetup.BookType = ReadBookType();
}

void TMainWindow::SaveGamePara() {
    WriteStoreTableName(FGameSetup.StoreTableName);
    WriteWordCount(FGameSetup.WordCount);
    WriteBookName(FGameSetup.BookName);
    WriteTollGateIndex(FGameSetup.TollGateIndex);
    WriteDifficulty(FGameSetup.Difficulty);
    WriteBookType(FGameSetup.BookType);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (FShown) SaveGamePara();
}

void TMainWindow::N2Click() {
    close();
}

void TMainWindow::FreeGame() {
    try {
        delete FBoardView; // the board lets go of its sounds while the player still exists
        FBoardView = nullptr;
        FWordSpeaker.reset();
        FSoundPlayer.reset();
    } catch (...) {
        // Freeing at exit never stops the exit.
    }
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panGame && event->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::FormResize() {
    imgMain->setGeometry(panGame->rect());
    if (FBoardView)
        FBoardView->move(RoundToEven((panGame->width() - FBoardView->width()) / 2.0),
                         RoundToEven((panGame->height() - FBoardView->height()) / 2.0));
    panTitle->move(RoundToEven((gbTitle->width() - panTitle->width()) / 2.0),
                   (gbTitle->height() - panTitle->height()) / 2);
    panQueryWord->move(RoundToEven((gbTitle->width() - panQueryWord->width()) / 2.0),
                       (sGroupBox1->height() - panQueryWord->height()) / 2);
}

// ---- game flow ----------------------------------------------------------------------------------

int TMainWindow::LevelInterval(int level) const {
    switch (level) {
    case 1:
        return FBoardView->LevelInterval1();
    case 2:
        return FBoardView->LevelInterval2();
    case 3:
        return FBoardView->LevelInterval3();
    default:
        return pbTime->maximum();
    }
}

void TMainWindow::LoadTollGate(int n) {
    TWordInfos words;
    LoadGateWords(FData, FGameSetup.StoreTableName, n, WordsPerTollGate, words);
    FBoardView->SetWords(words);
    FBoardView->RestartGame();
    ShowGateInfo();
    FBoardView->update();
    AddRecentGame(FGameSetup);
}

void TMainWindow::ShowGateInfo() {
    labGate->setText(
        QStringLiteral("关卡：第%1关（共%2关）").arg(FGameSetup.TollGateIndex).arg(FGameSetup.TollGateCount));
    labTimeTitleValue->setText(QString::number(pbTime->value()) + QStringLiteral("秒"));
}

void TMainWindow::CheckLevelItems(int level) {
    for (QAction* item : {N27, N28, N29, N8, N9, N10})
        item->setChecked(item->data().toInt() == level);
}

void TMainWindow::ReadyGame() {
    ShowGateInfo();
    SetButtonState(true, false, false, false, true);
    CheckLevelItems(0);
    const int level = FBoardView->Level();
    if (level >= 1 && level <= 3) {
        pbTime->setMaximum(std::max(0, LevelInterval(level)));
        sbLevel->setText(LevelCaption(level));
        CheckLevelItems(level);
    }
    pbTime->setValue(pbTime->maximum());
    labTimeTitleValue->setText(QString::number(pbTime->maximum()) + QStringLiteral("秒"));
    labScore->setText(QStringLiteral("0"));
    FBaseScore = 0;
    labBook->setText(FGameSetup.BookName +
                     (FGameSetup.IsShuffled() ? QStringLiteral("-打乱") : QStringLiteral("-顺序")));
}

void TMainWindow::SetButtonState(bool start, bool reStart, bool cont, bool pause, bool level) {
    sbStart->setEnabled(start);
    sbReStart->setEnabled(reStart);
    btnContinue->setEnabled(cont);
    btnPause->setEnabled(pause);
    sbLevel->setEnabled(level);
    if (FBoardView) FBoardView->setEnabled(!start);
}

void TMainWindow::sbStartClick() {
    FBoardView->StartTimer();
    SetButtonState(false, true, false, true, true);
}

void TMainWindow::sbReStartClick() {
    FGameSetup.TollGateIndex = 1;
    LoadTollGate(1);
    SetButtonState(false, true, false, true, true);
    FBaseScore = 0;
    labScore->setText(QStringLiteral("0"));
}

void TMainWindow::btnPauseClick() {
    FBoardView->StopTimer();
    SetButtonState(false, true, true, false, true);
    FBoardView->setEnabled(false);
}

void TMainWindow::btnContinueClick() {
    FBoardView->StartTimer();
    SetButtonState(false, true, false, true, true);
    FBoardView->setEnabled(true);
}

void TMainWindow::JoinLevelTimeChange(QObject*) {
    const int left = pbTime->maximum() - FBoardView->RecordTime() / 1000;
    pbTime->setValue(std::clamp(left, 0, pbTime->maximum()));
    labTimeTitleValue->setText(QString::number(pbTime->value()) + QStringLiteral("秒"));
}

void TMainWindow::JoinScoreChange(QObject*) {
    labScore->setText(QString::number(FBoardView->Score() + FBaseScore));
}

void TMainWindow::JoinGameOver(QObject*, TJoinGateOver overType) {
    if (overType == jgoError || overType == jgoOvertime) {
        MsgBox::Info(QStringLiteral("很遗憾，您没能完成此次游戏，再接再励吧！\n得分：") + labScore->text(),
                     this);
        AskRecordScore(labScore->text().toInt());
        FGameSetup.TollGateIndex = 1;
        LoadTollGate(1);
        FBoardView->StopTimer();
        labScore->setText(QStringLiteral("0"));
        FBaseScore = 0;
        ReadyGame();
    } else if (FGameSetup.TollGateIndex >= FGameSetup.TollGateCount) {
        if (!MsgBox::Question(QStringLiteral("恭喜您完成了此次游戏的所有关卡！\n得分：") + labScore->text() +
                                  QStringLiteral("\n再玩一次吧？"),
                              this))
            return;
        FGameSetup.TollGateIndex = 1;
        LoadTollGate(1);
        AskRecordScore(labScore->text().toInt());
        labScore->setText(QStringLiteral("0"));
        FBaseScore = 0;
    } else {
        ++FGameSetup.TollGateIndex;
        LoadTollGate(FGameSetup.TollGateIndex);
        FBaseScore = labScore->text().toInt();
    }
}

void TMainWindow::AskRecordScore(int score) {
    if (!MsgBox::Question(QStringLiteral("是否记录您的游戏成绩？"), this)) return;
    TInputBox box(this);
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

void TMainWindow::sbRecordClick() {
    AskRecordScore(labScore->text().toInt());
}

void TMainWindow::N27Click(QAction* sender) {
    const int level = sender->data().toInt();
    CheckLevelItems(level);
    sbLevel->setText(sender->text());
    FBoardView->SetLevel(level);
    FGameSetup.Difficulty = DifficultyFromInt(level);
    LoadTollGate(FGameSetup.TollGateIndex);
    pbTime->setMaximum(std::max(0, LevelInterval(level)));
    pbTime->setValue(pbTime->maximum());
    if (btnPause->isEnabled()) return;
    pbTime->setValue(pbTime->maximum());
    FBoardView->StopTimer();
    labTimeTitleValue->setText(QString::number(pbTime->maximum()) + QStringLiteral("秒"));
}

void TMainWindow::cbSpeechClick() {
    FBoardView->SetHasSpeech(cbSpeech->isChecked());
    N16->setChecked(cbSpeech->isChecked());
    WriteSpeakWords(cbSpeech->isChecked());
}

void TMainWindow::N16Click() {
    cbSpeech->setChecked(N16->isChecked());
    cbSpeechClick();
}

void TMainWindow::N6Click() {
    TBookDialog dialog(FData, this);
    CopyGameSetup(FGameSetup, dialog.GameSetup);
    if (dialog.exec() != QDialog::Accepted) return;
    CopyGameSetup(dialog.GameSetup, FGameSetup);
    LoadTollGate(FGameSetup.TollGateIndex);
    FBoardView->StopTimer();
    ReadyGame();
}

void TMainWindow::N4Click() {
    TLeaderboardDialog dialog(FData, this);
    dialog.exec();
}

void TMainWindow::N36Click() {
    TTollGateDialog dialog(this, FGameSetup.TollGateCount, FGameSetup.TollGateIndex);
    if (dialog.exec() != QDialog::Accepted) return;
    FGameSetup.TollGateIndex = dialog.TollGate();
    LoadTollGate(FGameSetup.TollGateIndex);
    FBoardView->StopTimer();
    ReadyGame();
}

void TMainWindow::N38Click() {
    TDifficultyTimesDialog dialog(this);
    dialog.speLevelInterval1->setValue(FBoardView->LevelInterval1());
    dialog.speLevelInterval2->setValue(FBoardView->LevelInterval2());
    dialog.speLevelInterval3->setValue(FBoardView->LevelInterval3());
    if (dialog.exec() != QDialog::Accepted) return;
    FBoardView->SetLevelInterval1(dialog.speLevelInterval1->Value());
    FBoardView->SetLevelInterval2(dialog.speLevelInterval2->Value());
    FBoardView->SetLevelInterval3(dialog.speLevelInterval3->Value());
    WriteLevelInterval(TDifficulty::Easy, FBoardView->LevelInterval1());
    WriteLevelInterval(TDifficulty::Harder, FBoardView->LevelInterval2());
    WriteLevelInterval(TDifficulty::Hard, FBoardView->LevelInterval3());
    LoadTollGate(FGameSetup.TollGateIndex);
    FBoardView->StopTimer();
    ReadyGame();
}

// ---- recent toll gates --------------------------------------------------------------------------

void TMainWindow::AddRecentGame(const TGameSetup& para) {
    ::AddRecentGame(para);
    LoadRecentMenu();
}

void TMainWindow::LoadRecentMenu() {
    // The clicked entry may be the one running now: let it go once its handler has returned.
    const QList<QAction*> old = nRecently->actions();
    for (QAction* action : old) {
        nRecently->removeAction(action);
        action->deleteLater();
    }
    for (const TRecentGame& game : ReadRecentGames()) {
        QAction* item = nRecently->addAction(game.Caption);
        item->setData(game.Line);
        item->setStatusTip(game.Line);
        connect(item, &QAction::triggered, this, [this, item] { RecentItemClick(item); });
    }
}

void TMainWindow::RecentItemClick(QAction* sender) {
    try {
        const QString line = sender->data().toString();
        TGameSetup para = FGameSetup;
        if (!ParseRecentGame(line, para)) return; // a damaged line changes nothing
        FGameSetup = para;
        LoadTollGate(FGameSetup.TollGateIndex);
        FBoardView->SetLevel(DifficultyToInt(FGameSetup.Difficulty));
        FBoardView->StopTimer();
        ReadyGame();
    } catch (...) {
        // The recent list is a convenience: a failure here ends the action quietly.
    }
}
