// Shows the program's windows and controls under one of the interface styles, to judge a style by eye.
//
// usage: style-preview STYLE                  opens a main window like the game's and a window with
//                                             every kind of control the dialogs use
//        style-preview STYLE --grab FILE.png  draws both windows, an open menu and a message box into
//                                             one picture and exits (works on the offscreen platform)
//
// STYLE is one of Acryl, Blue, MacOS2, Opus, Winter, WLM, or "none" for the plain look.
// The style's package file is written into a temporary folder, not into the program's data folder.
#include "app/AboutDialog.h"
#include "app/ProgramIcon.h"
#include "app/Styles.h"
#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

// Stands in for the board: paints a few cards of the game so that one can see the style leaves them
// alone.
class TBoardSample : public QWidget {
public:
    // The fixed 640 by 384 matches the five 128-pixel columns and four 96-pixel rows that
    // paintEvent fills. The object name lets a style sheet select this widget as #boardView.
    explicit TBoardSample(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("boardView"));
        setFixedSize(640, 384);
    }

protected:
    // Paints a 4 by 5 grid of card pictures from the resource files. Because row * 5 is a multiple
    // of 5, k equals col, so every row repeats the same five pictures and texts, one kind of card
    // per column.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const char* pictures[] = {"NoneBmp", "MoveBmp", "SelectedBmp", "MoveSelectedBmp", "NoneNoneBmp"};
        const char* texts[] = {"abandon", "放弃，抛弃", "ability", "能力，才干", ""};
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 5; ++col) {
                const int k = (row * 5 + col) % 5;
                const QRect cell(col * 128, row * 96, 128, 96);
                p.drawPixmap(cell.topLeft(), QPixmap(QStringLiteral(":/cards/%1.png").arg(pictures[k])));
                // Only k == 1, the MoveBmp card with its stronger blue, gets white text; the
                // lighter cards keep black.
                p.setPen(k == 1 ? Qt::white : Qt::black);
                // Odd k (1 and 3) are the columns with Chinese texts and get the 黑体 font. Even k
                // gets Arial, including the last column, whose text is empty.
                p.setFont(QFont(k % 2 ? QStringLiteral("黑体") : QStringLiteral("Arial"), 14));
                p.drawText(cell, Qt::AlignCenter, QString::fromUtf8(texts[k]));
            }
    }
};

// Builds a top-level menu from UTF-8 captions. An empty caption adds a separator instead of an
// action. Returns the menu so a caller can keep it, though the callers here ignore it.
QMenu* AddMenu(QMenuBar* bar, const char* title, std::initializer_list<const char*> items) {
    QMenu* menu = bar->addMenu(QString::fromUtf8(title));
    for (const char* item : items) {
        if (*item == 0)
            menu->addSeparator();
        else
            menu->addAction(QString::fromUtf8(item));
    }
    return menu;
}

// Pointers that Grab needs in order to reach particular menus and to fake the hover state.
// MakeMainWindow fills SettingsMenu, LevelMenu and HoveredTool, MakeControls fills HoveredButton,
// and main fills Main and Controls. The struct owns none of them: main's unique_ptrs own the two
// windows, and the rest belong to those windows.
struct TPreview {
    QMainWindow* Main = nullptr;
    QDialog* Controls = nullptr;
    QMenu* SettingsMenu = nullptr;
    QMenu* LevelMenu = nullptr;
    QToolButton* HoveredTool = nullptr;
    QPushButton* HoveredButton = nullptr;
};

// Builds a window that mimics the game's main window: menu bar, tool bar, two bands of controls,
// the game area and the status bar. The caller owns the returned window.
QMainWindow* MakeMainWindow(TPreview& preview) {
    auto* window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("嘟嘟獾单词连连看"));
    window->resize(823, 641);

    QMenuBar* bar = window->menuBar();
    AddMenu(bar, "  文件(&F)",
            {"选择课本", "导入嘟嘟獾词库", "下载嘟嘟獾词库", "", "最近关卡", "排行榜", "", "退出游戏"});
    QMenu* settings = bar->addMenu(QStringLiteral("  设置(&S)"));
    QMenu* level = settings->addMenu(QStringLiteral("难度"));
    // Only the second difficulty caption is checked, so the menu shows both the checked and the
    // unchecked look of checkable items.
    for (const char* caption : {"容易", "较难", "困难"}) {
        QAction* a = level->addAction(QString::fromUtf8(caption));
        a->setCheckable(true);
        a->setChecked(QString::fromUtf8(caption) == QStringLiteral("较难"));
    }
    settings->addSeparator();
    settings->addAction(QStringLiteral("选择关卡"));
    // The shortcut is there so the menu shows its shortcut column.
    settings->addAction(QStringLiteral("难度时间设置"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    settings->addSeparator();
    settings->addAction(QStringLiteral("语音设置"));
    settings->addAction(QStringLiteral("背景图设置"));
    // Left disabled to show how the style draws a disabled menu entry.
    settings->addAction(QStringLiteral("背景音乐设置"))->setEnabled(false);
    settings->addSeparator();
    QMenu* styles = settings->addMenu(QStringLiteral("界面风格"));
    // A negative tag stands for a separator, and a tag with an empty caption is skipped. The entry
    // checked is the one whose skin name equals ReadDefaultUI(). main calls WriteDefaultUI(style)
    // before this window is built.
    for (std::int32_t tag : SkinMenuTags()) {
        if (tag < 0) {
            styles->addSeparator();
            continue;
        }
        if (GetSkinCaption(tag).isEmpty()) continue;
        QAction* a = styles->addAction(GetSkinCaption(tag));
        a->setCheckable(true);
        a->setChecked(GetSkinName(tag) == ReadDefaultUI());
    }
    AddMenu(
        bar, "  帮助(&H)",
        {"官方主页", "官方论坛", "问题与建议", "下载语音引擎", "网址导航", "英语学习资源", "帮助", "关于"});
    // Grab highlights an entry of this menu. It also finds the style submenu among this menu's
    // actions by its text.
    preview.SettingsMenu = settings;

    QToolBar* tools = window->addToolBar(QStringLiteral("toolBar"));
    tools->setMovable(false);
    tools->setFixedHeight(30);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The action is kept so that its tool button can be looked up after the tool bar has created
    // it.
    QAction* start = tools->addAction(QStringLiteral("开始游戏"));
    tools->addAction(QStringLiteral("重新游戏"))->setEnabled(false);
    tools->addAction(QStringLiteral("继续"))->setEnabled(false);
    tools->addAction(QStringLiteral("暂停"));
    tools->addSeparator();
    auto* levelButton = new QToolButton(tools);
    levelButton->setText(QStringLiteral("容易"));
    // MenuButtonPopup gives the split look: a button part plus a separate arrow that opens
    // LevelMenu. The menu is parented to the button, so it is deleted with it.
    levelButton->setPopupMode(QToolButton::MenuButtonPopup);
    preview.LevelMenu = new QMenu(levelButton);
    for (const char* caption : {"容易", "较难", "困难"}) {
        QAction* a = preview.LevelMenu->addAction(QString::fromUtf8(caption));
        a->setCheckable(true);
        // The checked entry is the first one, matching the button's text.
        a->setChecked(QString::fromUtf8(caption) == QStringLiteral("容易"));
    }
    levelButton->setMenu(preview.LevelMenu);
    tools->addWidget(levelButton);
    tools->addSeparator();
    auto* speech = new QCheckBox(QStringLiteral("读音"), tools);
    speech->setChecked(true);
    tools->addWidget(speech);
    tools->addWidget(new QCheckBox(QStringLiteral("背景音乐"), tools));
    tools->addSeparator();
    tools->addAction(QStringLiteral("记录当前成绩"));
    // widgetForAction returns the button the tool bar made for the start action. qobject_cast
    // yields null if that widget is not a QToolButton, and Grab uses this pointer without a check.
    preview.HoveredTool = qobject_cast<QToolButton*>(tools->widgetForAction(start));

    auto* central = new QWidget(window);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Group boxes serve as plain horizontal bands. The object names let a style sheet address each
    // band and control with #name.
    auto* queryBand = new QGroupBox(central);
    queryBand->setObjectName(QStringLiteral("dictionaryBand"));
    queryBand->setFixedHeight(43);
    auto* query = new QHBoxLayout(queryBand);
    query->setContentsMargins(8, 2, 8, 2);
    // Matching stretches before and after the row keep its controls centred in the band.
    query->addStretch();
    auto* queryTitle = new QLabel(QStringLiteral("嘟嘟獾在线字典"), queryBand);
    queryTitle->setObjectName(QStringLiteral("dictionaryTitle"));
    QFont titleFont(QStringLiteral("黑体"), 15);
    titleFont.setBold(true);
    queryTitle->setFont(titleFont);
    query->addWidget(queryTitle);
    auto* queryEdit = new QLineEdit(QStringLiteral("abandon"), queryBand);
    queryEdit->setObjectName(QStringLiteral("queryEdit"));
    queryEdit->setFont(QFont(QStringLiteral("Arial"), 11));
    queryEdit->setFixedWidth(220);
    query->addWidget(queryEdit);
    auto* queryButton = new QPushButton(QStringLiteral("查词"), queryBand);
    queryButton->setObjectName(QStringLiteral("queryButton"));
    queryButton->setCursor(Qt::PointingHandCursor);
    query->addWidget(queryButton);
    query->addStretch();
    column->addWidget(queryBand);

    auto* titleBand = new QGroupBox(central);
    titleBand->setObjectName(QStringLiteral("titleBand"));
    titleBand->setFixedHeight(47);
    auto* title = new QHBoxLayout(titleBand);
    title->setContentsMargins(8, 4, 8, 4);
    title->addStretch();
    auto* book = new QLabel(QStringLiteral("《最新TOEFL词汇》-顺序"), titleBand);
    book->setObjectName(QStringLiteral("bookLabel"));
    title->addWidget(book);
    auto* time = new QProgressBar(titleBand);
    time->setObjectName(QStringLiteral("timeBar"));
    // A range of 0 to 80 with value 53 fills about two thirds of the bar, in agreement with the
    // seconds label beside it.
    time->setRange(0, 80);
    time->setValue(53);
    time->setTextVisible(false);
    time->setFixedWidth(170);
    title->addWidget(time);
    auto* seconds = new QLabel(QStringLiteral("53秒"), titleBand);
    seconds->setObjectName(QStringLiteral("timeLabel"));
    QPalette red = seconds->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    seconds->setPalette(red);
    title->addWidget(seconds);
    auto* gate = new QLabel(QStringLiteral("关卡：第3关（共348关）"), titleBand);
    gate->setObjectName(QStringLiteral("tollGateLabel"));
    title->addWidget(gate);
    title->addWidget(new QLabel(QStringLiteral("得分："), titleBand));
    auto* score = new QLabel(QStringLiteral("1200"), titleBand);
    score->setObjectName(QStringLiteral("scoreLabel"));
    title->addWidget(score);
    title->addStretch();
    column->addWidget(titleBand);

    // The game area has no layout of its own. TKeepLayout places the picture and the board by hand
    // on every resize, and stretch factor 1 hands the area all spare height of the column.
    auto* game = new QWidget(central);
    game->setObjectName(QStringLiteral("gameArea"));
    game->setMinimumSize(640, 384);
    auto* picture = new QLabel(game);
    picture->setObjectName(QStringLiteral("backgroundPicture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/background.jpg")));
    picture->setScaledContents(true);
    auto* board = new TBoardSample(game);
    column->addWidget(game, 1);
    window->setCentralWidget(central);

    // Keep the picture over the whole game area and the board centred, as the game does.
    struct TKeepLayout : QObject {
        QLabel* Picture;
        QWidget* Board;
        TKeepLayout(QObject* parent, QLabel* picture, QWidget* board)
            : QObject(parent), Picture(picture), Board(board) {}
        // On each resize the picture is stretched over the whole area and the board is centred.
        // For example, an area 823 wide puts the board at x = (823 - 640) / 2 = 91. Returning
        // false lets the area go on handling the event as usual.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize) {
                auto* area = static_cast<QWidget*>(watched);
                Picture->setGeometry(area->rect());
                Board->move((area->width() - Board->width()) / 2, (area->height() - Board->height()) / 2);
            }
            return false;
        }
    };
    // The filter is parented to the game area, so it lives exactly as long as the widget it
    // watches.
    game->installEventFilter(new TKeepLayout(game, picture, board));

    auto* status = new QLabel(QStringLiteral("今天也来背十个单词吧！"), window);
    window->statusBar()->addWidget(status, 1);
    return window;
}

// Builds a dialog with one of each kind of control the game's dialogs use, in grid cells. The
// books box spans rows 0 and 1 of column 0. Info, order and voice sit in column 1. The ranks list
// sits under the books, and the progress bar and button row span both columns. The caller owns the
// dialog.
QDialog* MakeControls(TPreview& preview) {
    auto* dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("控件一览"));
    auto* grid = new QGridLayout(dialog);

    // Like the book selection dialog: a tree of books, book details and the word order.
    auto* books = new QGroupBox(QStringLiteral("课本信息"), dialog);
    auto* booksLayout = new QVBoxLayout(books);
    auto* tree = new QTreeWidget(books);
    tree->setHeaderLabel(QStringLiteral("课本"));
    // Each row holds a class name followed by up to two books. A null entry means the class has
    // fewer books, and the loop skips it.
    const char* classes[][3] = {{"大学英语", "大学英语四级词汇", "大学英语六级词汇"},
                                {"研究生英语", "考研英语词汇", nullptr},
                                {"出国留学", "《最新TOEFL词汇》", "雅思词汇"}};
    for (const auto& cls : classes) {
        auto* node = new QTreeWidgetItem(tree, {QString::fromUtf8(cls[0])});
        for (int i = 1; i < 3; ++i)
            if (cls[i]) new QTreeWidgetItem(node, {QString::fromUtf8(cls[i])});
    }
    tree->expandAll();
    // This selects the first book of the third class, the one the name field beside it shows. It
    // depends on the order of the classes array.
    tree->setCurrentItem(tree->topLevelItem(2)->child(0));
    tree->setMinimumHeight(150);
    booksLayout->addWidget(tree);
    grid->addWidget(books, 0, 0, 2, 1);

    auto* info = new QGroupBox(QStringLiteral("课本信息"), dialog);
    auto* form = new QFormLayout(info);
    auto* name = new QLineEdit(QStringLiteral("《最新TOEFL词汇》"), info);
    name->setReadOnly(true);
    form->addRow(QStringLiteral("课本名称"), name);
    auto* count = new QLineEdit(QStringLiteral("3480"), info);
    // The name field is read-only while the count field is disabled, so both inactive looks appear
    // side by side.
    count->setEnabled(false);
    form->addRow(QStringLiteral("单词数"), count);
    auto* typed = new QLineEdit(info);
    typed->setPlaceholderText(QStringLiteral("请输入您的名字"));
    form->addRow(QStringLiteral("用户名"), typed);
    grid->addWidget(info, 0, 1);

    auto* order = new QGroupBox(QStringLiteral("单词顺序"), dialog);
    auto* orderLayout = new QHBoxLayout(order);
    auto* letter = new QRadioButton(QStringLiteral("按字母顺序"), order);
    letter->setChecked(true);
    orderLayout->addWidget(letter);
    orderLayout->addWidget(new QRadioButton(QStringLiteral("按打乱顺序"), order));
    auto* off = new QRadioButton(QStringLiteral("不可选"), order);
    off->setEnabled(false);
    orderLayout->addWidget(off);
    grid->addWidget(order, 1, 1);

    // Like the leaderboard: a list with a header.
    auto* ranks = new QGroupBox(QStringLiteral("排行榜"), dialog);
    auto* ranksLayout = new QVBoxLayout(ranks);
    auto* list = new QTreeWidget(ranks);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("排名"), QStringLiteral("用户"), QStringLiteral("得分")});
    const char* players[] = {"小明", "Lily", "嘟嘟獾", "Tom", "王芳"};
    // The scores fall by 700 per rank: 5400, 4700, 4000, 3300 and 2600.
    for (int i = 0; i < 5; ++i)
        new QTreeWidgetItem(
            list, {QString::number(i + 1), QString::fromUtf8(players[i]), QString::number(5400 - i * 700)});
    list->setCurrentItem(list->topLevelItem(1));
    // Only the first two columns are sized. The header stretches the last section by default, so
    // the score column takes the rest.
    list->header()->resizeSection(0, 60);
    list->header()->resizeSection(1, 130);
    list->setMinimumSize(300, 130);
    ranksLayout->addWidget(list);
    grid->addWidget(ranks, 2, 0);

    // Like the speech and media settings: lists, check boxes, sliders, spin boxes.
    auto* voice = new QGroupBox(QStringLiteral("语音设置"), dialog);
    auto* voiceGrid = new QGridLayout(voice);
    auto* engines = new QComboBox(voice);
    engines->addItems({QStringLiteral("Flite引擎"), QStringLiteral("eSpeak引擎")});
    voiceGrid->addWidget(new QLabel(QStringLiteral("语音引擎"), voice), 0, 0);
    voiceGrid->addWidget(engines, 0, 1, 1, 2);
    auto* man = new QRadioButton(QStringLiteral("男声"), voice);
    man->setChecked(true);
    voiceGrid->addWidget(man, 1, 1);
    voiceGrid->addWidget(new QRadioButton(QStringLiteral("女声"), voice), 1, 2);
    auto* speakers = new QComboBox(voice);
    speakers->addItem(QStringLiteral("cmu_us_rms"));
    speakers->setEnabled(false);
    voiceGrid->addWidget(new QLabel(QStringLiteral("朗读者"), voice), 2, 0);
    voiceGrid->addWidget(speakers, 2, 1, 1, 2);
    auto* volume = new QSlider(Qt::Horizontal, voice);
    volume->setRange(0, 50);
    volume->setValue(35);
    voiceGrid->addWidget(new QLabel(QStringLiteral("音量"), voice), 3, 0);
    voiceGrid->addWidget(volume, 3, 1, 1, 2);
    auto* rate = new QSlider(Qt::Horizontal, voice);
    // A range centred on zero with ticks below shows the tick-mark look that the volume slider
    // lacks.
    rate->setRange(-10, 10);
    rate->setTickPosition(QSlider::TicksBelow);
    voiceGrid->addWidget(new QLabel(QStringLiteral("语速"), voice), 4, 0);
    voiceGrid->addWidget(rate, 4, 1, 1, 2);
    auto* seconds = new QSpinBox(voice);
    seconds->setRange(10, 2000);
    seconds->setValue(80);
    voiceGrid->addWidget(new QLabel(QStringLiteral("容易"), voice), 5, 0);
    voiceGrid->addWidget(seconds, 5, 1);
    // This spin box keeps QSpinBox's default range of 0 to 99 and is disabled to show that look.
    auto* spare = new QSpinBox(voice);
    spare->setValue(30);
    spare->setEnabled(false);
    voiceGrid->addWidget(spare, 5, 2);
    auto* plays = new QCheckBox(QStringLiteral("背景音乐"), voice);
    plays->setChecked(true);
    voiceGrid->addWidget(plays, 6, 1);
    auto* offCheck = new QCheckBox(QStringLiteral("不可选"), voice);
    offCheck->setChecked(true);
    offCheck->setEnabled(false);
    voiceGrid->addWidget(offCheck, 6, 2);
    grid->addWidget(voice, 2, 1);

    auto* progress = new QProgressBar(dialog);
    progress->setRange(0, 100);
    progress->setValue(64);
    grid->addWidget(progress, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    auto* test = new QPushButton(QStringLiteral("测试"), dialog);
    buttons->addWidget(test);
    auto* disabled = new QPushButton(QStringLiteral("删除课本"), dialog);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
    // The default button gets the style's emphasised look.
    ok->setDefault(true);
    buttons->addWidget(ok);
    auto* close = new QPushButton(QStringLiteral("关闭"), dialog);
    buttons->addWidget(close);
    grid->addLayout(buttons, 4, 0, 1, 2);
    // Grab marks this button as under the mouse so its hover look is captured.
    preview.HoveredButton = test;
    // These connections let the two buttons close the dialog when the tool runs interactively.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    return dialog;
}

// Shows the widget (a menu as a pop-up) and draws it.
QImage Draw(QWidget* widget) {
    // The event pass after show lets the widget be laid out and polished, so grab() captures its
    // final size and look.
    widget->show();
    QApplication::processEvents();
    return widget->grab().toImage();
}

// Pops the menu up, highlights the action at index active, grabs it and hides it again. The first
// event pass maps the menu, and the second repaints it with the highlight. An index out of range
// leaves no entry highlighted. Separators count as actions.
QImage MenuPicture(QMenu* menu, int active) {
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QList<QAction*> actions = menu->actions();
    if (active >= 0 && active < actions.size()) menu->setActiveAction(actions[active]);
    QApplication::processEvents();
    QImage image = menu->grab().toImage();
    menu->hide();
    return image;
}

// Draws both windows, three menus and three dialogs, then lays them out on one grey sheet and
// saves it. Returns 0 on success and 1 when the file cannot be written. The windows must be shown
// and processed before WA_UnderMouse is set, so the hover flags apply to widgets that already
// exist on screen.
int Grab(TPreview& preview, const QString& file) {
    preview.Main->show();
    preview.Controls->adjustSize();
    preview.Controls->show();
    QApplication::processEvents();
    // Show the pointer over one tool button and one push button, so their hover look is in the picture.
    preview.HoveredTool->setAttribute(Qt::WA_UnderMouse, true);
    preview.HoveredButton->setAttribute(Qt::WA_UnderMouse, true);
    const QImage main = Draw(preview.Main);
    const QImage controls = Draw(preview.Controls);
    // Index 2 skips the difficulty submenu entry (0) and the separator after it (1), so the first
    // plain entry is highlighted.
    const QImage settings = MenuPicture(preview.SettingsMenu, 2);
    QMenu* styles = nullptr;
    for (QAction* a : preview.SettingsMenu->actions())
        if (a->menu() && a->text() == QStringLiteral("界面风格")) styles = a->menu();
    const QImage stylesMenu = MenuPicture(styles, 3);
    const QImage level = MenuPicture(preview.LevelMenu, 1);

    QMessageBox box(QMessageBox::Question, QStringLiteral("提示信息"),
                    QStringLiteral("恭喜您完成了此次游戏的所有关卡！\n得分：34800\n再玩一次吧？"),
                    QMessageBox::Yes | QMessageBox::No);
    const QImage message = Draw(&box);
    TAboutDialog about(nullptr);
    const QImage aboutBox = Draw(&about);
    QFileDialog files(nullptr, QStringLiteral("请选择需导入的词库文件"), QDir::homePath(),
                      QStringLiteral("*.txt"));
    // The Qt-drawn dialog is forced so the dialog is a widget that grab() can capture and the
    // style applies to it.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.resize(620, 380);
    const QImage fileBox = Draw(&files);

    // The top row holds the main window and the controls dialog. The bottom row holds the three
    // menus, then a column with the message box above the about box, then the file dialog. Each
    // part sits one gap from the next, with a gap around the sheet. For example, with a main
    // window 823 wide and controls 700 wide, the top row is 823 + 12 + 700 = 1535, and the sheet
    // is 1559 wide unless the bottom row is wider.
    const int gap = 12;
    const int topHeight = std::max(main.height(), controls.height());
    const int bottomHeight = std::max({settings.height(), stylesMenu.height(), level.height(),
                                       message.height() + gap + aboutBox.height(), fileBox.height()});
    const int width = std::max(main.width() + gap + controls.width(),
                               settings.width() + stylesMenu.width() + level.width() +
                                   std::max(message.width(), aboutBox.width()) + fileBox.width() + 4 * gap);
    QImage sheet(width + 2 * gap, topHeight + bottomHeight + 3 * gap, QImage::Format_RGB32);
    sheet.fill(QColor(96, 96, 96));
    QPainter p(&sheet);
    p.drawImage(gap, gap, main);
    p.drawImage(gap + main.width() + gap, gap, controls);
    int x = gap;
    const int y = topHeight + 2 * gap;
    for (const QImage* part : {&settings, &stylesMenu, &level, &message}) {
        p.drawImage(x, y, *part);
        x += part->width() + gap;
    }
    // After the loop, x lies one gap past the message box. Subtracting its width and a gap returns
    // to its left edge, and the about box is placed one gap below it.
    p.drawImage(x - message.width() - gap, y + message.height() + gap, aboutBox);
    // The file dialog goes one gap to the right of the wider of the message box and the about box.
    p.drawImage(x - message.width() + std::max(message.width(), aboutBox.width()), y, fileBox);
    p.end();
    if (!sheet.save(file)) {
        std::fprintf(stderr, "style-preview: cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    SetProgramIcon();
    // The program name is dropped, so args[0] is the style name.
    const QStringList args = app.arguments().mid(1);
    // Only two forms are accepted: one argument, or three with --grab in the middle. For example,
    // "Blue --grab" with no file is rejected.
    if (args.isEmpty() || (args.size() != 1 && !(args.size() == 3 && args[1] == QLatin1String("--grab")))) {
        std::fprintf(stderr, "usage: style-preview STYLE [--grab FILE.png]\n"
                             "       STYLE: Acryl, Blue, MacOS2, Opus, Winter, WLM or none\n");
        return 1;
    }

    // A scratch application folder: the package file goes there, the style menu and the about box read
    // the configuration there.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("data"));
    SetAppPath(folder.path());
    // The configuration path is relative to the application folder set just above, inside the data
    // folder created there.
    ConfigFileName = QStringLiteral("data/linkconfig.ini");
    const QString style = args[0];
    // Any of these calls may throw TAppError. The error is reported with its message and the tool
    // exits with 1 before building any window.
    try {
        WriteSysString(QStringLiteral("version"), QStringLiteral("1.0"));
        WriteDefaultUI(style);
        // With "none" no package is loaded, and the widgets keep the plain Qt look.
        if (style != QLatin1String("none")) LoadSkin(style);
    } catch (const TAppError& e) {
        std::fprintf(stderr, "style-preview: %s\n", qPrintable(e.Message()));
        return 1;
    }

    TPreview preview;
    // Both builders fill parts of preview, and the two window pointers are added afterwards.
    // Either way the unique_ptrs delete the windows on every return from main.
    const std::unique_ptr<QMainWindow> mainWindow(MakeMainWindow(preview));
    const std::unique_ptr<QDialog> controls(MakeControls(preview));
    preview.Main = mainWindow.get();
    preview.Controls = controls.get();
    // Grab mode draws, saves and returns without starting the event loop.
    if (args.size() == 3) return Grab(preview, args[2]);

    preview.Main->show();
    preview.Controls->show();
    // The move comes after show, so the main window's geometry is final. The controls dialog opens
    // 16 pixels to the right of the main window's top-right corner.
    preview.Controls->move(preview.Main->geometry().topRight() + QPoint(16, 0));
    // Closing the last of the two windows ends exec, and main then returns and frees the windows.
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
