// The interface styles: the style table and menu, the package files, and the six packages themselves.
#include "TempAppFolder.h"
#include "app/Styles.h"
#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Reads a file or resource whole; a path that cannot be opened gives an empty array rather than an
// error, so a caller comparing contents must also check the size, as the package test does.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects what Qt reports while a style is applied and drawn.
QStringList Reported;
// Message handler installed only around the drawing test; it appends to the shared Reported list,
// which that test clears before installing, so each row sees only its own messages.
void Collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug and info output is ordinary chatter; warnings, critical and fatal messages, such as
    // Qt's warning that a style sheet could not be parsed, are the ones kept.
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // The offscreen platform's remarks about window management are not about styles.
    if (message.contains(QLatin1String("This plugin does not support")) ||
        message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    // Anything that reaches this list fails the drawing test, so a new harmless platform remark
    // needs its own filter above.
    Reported << message;
}

// A window with every kind of control the program's windows use.
std::unique_ptr<QMainWindow> EveryControl() {
    // Owned by the returned pointer; every widget below is parented into this window, so
    // destroying the pointer frees them all.
    auto window = std::make_unique<QMainWindow>();
    // The menu gets a title with leading blanks and an &S mnemonic, a checked checkable entry, a
    // separator and a submenu, so a sheet's menu rules meet each kind of entry.
    QMenu* menu = window->menuBar()->addMenu(QStringLiteral("  设置(&S)"));
    QAction* checked = menu->addAction(QStringLiteral("容易"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu->addSeparator();
    menu->addMenu(QStringLiteral("界面风格"))->addAction(QStringLiteral("默认风格"));
    QToolBar* tools = window->addToolBar(QStringLiteral("toolBar"));
    tools->addAction(QStringLiteral("开始游戏"));
    // A disabled action, so the grab also draws a tool button in its disabled state.
    tools->addAction(QStringLiteral("继续"))->setEnabled(false);
    // The tool button pops up the same menu object; it stays a child of the menu bar, where the
    // drawing test's findChildren finds it together with its submenu.
    auto* level = new QToolButton(tools);
    level->setText(QStringLiteral("容易"));
    level->setPopupMode(QToolButton::InstantPopup);
    level->setMenu(menu);
    tools->addWidget(level);
    tools->addWidget(new QCheckBox(QStringLiteral("读音"), tools));

    auto* central = new QWidget(window.get());
    auto* layout = new QVBoxLayout(central);
    auto* group = new QGroupBox(QStringLiteral("单词顺序"), central);
    auto* inGroup = new QVBoxLayout(group);
    inGroup->addWidget(new QRadioButton(QStringLiteral("按字母顺序"), group));
    inGroup->addWidget(new QLineEdit(QStringLiteral("abandon"), group));
    auto* combo = new QComboBox(group);
    combo->addItems({QStringLiteral("Flite引擎"), QStringLiteral("eSpeak引擎")});
    inGroup->addWidget(combo);
    inGroup->addWidget(new QSpinBox(group));
    inGroup->addWidget(new QSlider(Qt::Horizontal, group));
    layout->addWidget(group);
    auto* progress = new QProgressBar(central);
    // A partly filled bar, so both the groove and the filled chunk are drawn.
    progress->setValue(40);
    layout->addWidget(progress);
    auto* tree = new QTreeWidget(central);
    tree->setHeaderLabels({QStringLiteral("排名"), QStringLiteral("用户"), QStringLiteral("得分")});
    new QTreeWidgetItem(tree, {QStringLiteral("1"), QStringLiteral("小明"), QStringLiteral("5400")});
    layout->addWidget(tree);
    auto* list = new QListWidget(central);
    list->addItems({QStringLiteral("风格1"), QStringLiteral("风格2")});
    layout->addWidget(list);
    auto* ok = new QPushButton(QStringLiteral("确定"), central);
    // Makes the grab include a default push button, which style sheets can match separately.
    ok->setDefault(true);
    layout->addWidget(ok);
    window->setCentralWidget(central);
    window->statusBar()->addWidget(new QLabel(QStringLiteral("状态"), window.get()));
    // Returned unshown; the caller shows it before loading a style.
    return window;
}

// Contrast ratio of two colours as the web's accessibility guidelines define it (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
    // Relative luminance from 0 (black) to 1 (white), computed from red, green and blue as
    // fractions of 1.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            // Undoes the sRGB gamma: small values scale linearly, larger ones follow the power
            // curve; a channel of 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 ≈ 0.214.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        // The three weights add up to 1, so white gives 1 and black gives 0; green counts most.
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Larger over smaller makes the order of the arguments irrelevant, and the added 0.05 keeps
    // black from dividing by zero: white on black gives 1.05 / 0.05 = 21, two equal colours give
    // 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Shared by the per-style data functions: one row per package, with the package name as both row
// tag and value, so a failure names the style.
void AddStyleRows() {
    QTest::addColumn<QString>("style");
    for (const QString& name : SkinPackageNames())
        QTest::newRow(qPrintable(name)) << name;
}

} // namespace

class TestSkins : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before each test function, so a style sheet left by one test never reaches
    // the next; only the sheet is cleared, the application palette stays as the last style left
    // it.
    void init() { qApp->setStyleSheet(QString()); }

    // The rows sample the table: an empty caption marks a style that has a name but no menu entry,
    // such as 16, which has no package, and 20 at the table's end.
    void styleTable_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1") << 1 << "Acryl"
                           << "银灰亚克力";
        QTest::newRow("2 hidden") << 2 << "Beijing"
                                  << "";
        QTest::newRow("8") << 8 << "MacOS2"
                           << "金属质感";
        QTest::newRow("10 with a blank") << 10 << "Office2007 Black"
                                         << "";
        QTest::newRow("11") << 11 << "Blue"
                            << "蓝色经典";
        QTest::newRow("12") << 12 << "Opus"
                            << "暗夜橙光";
        QTest::newRow("16 without package") << 16 << "Vista"
                                            << "";
        QTest::newRow("17") << 17 << "Winter"
                            << "冬日霜蓝";
        QTest::newRow("18 default") << 18 << "WLM"
                                    << "默认风格（清新天蓝）";
        QTest::newRow("20 last") << 20 << "Wood"
                                 << "";
    }
    void styleTable() {
        QFETCH(int, tag);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QCOMPARE(GetSkinName(tag), name);
        // For a tag inside the table the fallback argument never comes back: hidden styles give an
        // empty caption, not "unchanged"; only tags outside the table fall back, as the next test
        // shows.
        QCOMPARE(GetSkinCaption(tag, QStringLiteral("unchanged")), caption);
    }

    // 0 and 21 sit just outside the table of 1 to 20, -1 and 1000 far outside; for each, the given
    // fallback comes back unchanged, and without one the name is empty.
    void tagsOutsideTheTableLeaveTheResult() {
        for (int tag : {0, -1, 21, 1000}) {
            QCOMPARE(GetSkinName(tag, QStringLiteral("WLM")), QString("WLM"));
            QCOMPARE(GetSkinCaption(tag, QStringLiteral("风格2")), QString("风格2"));
            QCOMPARE(GetSkinName(tag), QString());
        }
    }

    // The menu tag list holds all twenty tags plus the separator's -1; hidden tags stay in the
    // list but are left out of what a player sees, so the visible order is built from captions
    // alone.
    void theMenuShowsTheSixStylesInOrder() {
        QStringList visible;
        QList<int> tags;
        for (std::int32_t tag : SkinMenuTags()) {
            tags << tag;
            // A negative tag stands for the separator and is written as "-" so that its position
            // is checked too.
            if (tag < 0)
                visible << QStringLiteral("-");
            else if (!GetSkinCaption(tag).isEmpty())
                visible << GetSkinCaption(tag);
        }
        QCOMPARE(visible, (QStringList{"默认风格（清新天蓝）", "-", "蓝色经典", "银灰亚克力", "金属质感",
                                       "暗夜橙光", "冬日霜蓝"}));
        // The default style is the one a first start uses.
        TTempAppFolder app;
        // Checked in a fresh temporary application folder, so the default read is the first-start
        // value and not one left by an earlier run.
        QCOMPARE(GetSkinName(SkinMenuTags().front()), ReadDefaultUI());
        // Every tag of the table appears once, besides the separator.
        tags.removeAll(-1);
        std::sort(tags.begin(), tags.end());
        // Twenty zeros overwritten by iota with 1 to 20; after sorting, any missing, extra or
        // repeated tag makes the comparison fail.
        QList<int> all(20);
        std::iota(all.begin(), all.end(), 1);
        QCOMPARE(tags, all);
        // The styles the menu shows are exactly those with a package.
        QStringList shown;
        for (int tag = 1; tag <= 20; ++tag)
            if (!GetSkinCaption(tag).isEmpty()) shown << GetSkinName(tag);
        QStringList packaged = SkinPackageNames();
        // Both lists are sorted because menu order and package order differ; only the sets are
        // compared.
        shown.sort();
        packaged.sort();
        QCOMPARE(shown, packaged);
    }

    // Besides each package by its exact name, three rows ask in other letter cases, and each must
    // still produce the file spelled as the package is, e.g. "oPuS" writes Opus.asz.
    void loadSkinWritesThePackageAndAppliesIt_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("package");
        for (const QString& name : SkinPackageNames())
            QTest::newRow(qPrintable(name)) << name << name;
        QTest::newRow("lower case") << "wlm"
                                    << "WLM";
        QTest::newRow("upper case") << "MACOS2"
                                    << "MacOS2";
        QTest::newRow("mixed case") << "oPuS"
                                    << "Opus";
    }
    void loadSkinWritesThePackageAndAppliesIt() {
        QFETCH(QString, asked);
        QFETCH(QString, package);
        TTempAppFolder folder;
        // An older file of the same name is replaced.
        QFile old(folder.File("data/" + package + ".asz"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("QWidget { color: red; }");
        old.close();

        LoadSkin(asked);
        const QByteArray resource = ReadAll(":/styles/" + package + ".asz");
        // Guards against a missing resource, for which ReadAll would give two empty arrays that
        // compare equal.
        QVERIFY(resource.size() > 1000);
        QCOMPARE(ReadAll(folder.File("data/" + package + ".asz")), resource);
        // The applied sheet is exactly the resource decoded as UTF-8.
        QCOMPARE(qApp->styleSheet(), QString::fromUtf8(resource));
        // Only the one file is written.
        QCOMPARE(QDir(folder.File("data")).entryList(QDir::Files), QStringList{package + ".asz"});
    }

    // Each name only resembles a package: no trimming, no path parts and no extension are
    // accepted, and a style that is in the table but has no package is refused the same way.
    void aStyleWithoutPackageIsReportedAndNothingChanges_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("hidden style") << "Vista";
        QTest::newRow("empty") << "";
        QTest::newRow("trailing blank") << "WLM ";
        QTest::newRow("a path") << "../WLM";
        QTest::newRow("with extension") << "Blue.asz";
    }
    void aStyleWithoutPackageIsReportedAndNothingChanges() {
        QFETCH(QString, name);
        TTempAppFolder folder;
        // A style is loaded first so there is a state that the failing call must leave untouched.
        LoadSkin(QStringLiteral("Blue"));
        const QString before = qApp->styleSheet();
        const QColor window = qApp->palette().color(QPalette::Window);
        try {
            LoadSkin(name);
            // Reached only if LoadSkin returns normally; it must throw TAppError instead.
            QFAIL("no error raised");
        } catch (const TAppError& e) {
            // The message quotes the asked name between “ and ”, so for the empty name it holds
            // the two marks side by side.
            QVERIFY2(e.Message().contains("“" + name + "”"), qPrintable(e.Message()));
        }
        QCOMPARE(qApp->styleSheet(), before);
        QCOMPARE(qApp->palette().color(QPalette::Window), window);
        // The refused name wrote no file; only Blue's package from the first call is there.
        QCOMPARE(QDir(folder.File("data")).entryList(QDir::Files), QStringList{"Blue.asz"});
    }

    // Checks the fallback path: when the data folder cannot take the package, LoadSkin must still
    // apply the style and write the package elsewhere, which LoadedSkinFile reports.
    void aDataFolderThatCannotBeWrittenSendsThePackageElsewhere() {
        QStandardPaths::setTestModeEnabled(true); // the player's own folder is a test folder
        TTempAppFolder folder;
        // The data folder is in the way as a plain file, so nothing can be written below it (as root too).
        QVERIFY(QDir(folder.Path()).rmdir(QStringLiteral("data")));
        // An empty file named data now stands where the folder was.
        QFile blocker(folder.File("data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoadSkin(QStringLiteral("Winter")); // no error
        QVERIFY(!qApp->styleSheet().isEmpty());
        // Where the last LoadSkin put its package; it must lie outside the temporary folder and
        // end in the style's file name.
        const QString written = LoadedSkinFile();
        QVERIFY(!written.startsWith(folder.Path()));
        QVERIFY(written.endsWith("Winter.asz"));
        QCOMPARE(ReadAll(written), ReadAll(":/styles/Winter.asz"));
        // DeleteSkinFiles removes the package at that other location as well.
        DeleteSkinFiles();
        QVERIFY(!QFile::exists(written));
        // Cleared here, and test mode switched off, because init clears the sheet only before the
        // next test and test mode would otherwise stay on for the rest of the run.
        qApp->setStyleSheet(QString());
        QStandardPaths::setTestModeEnabled(false);
    }

    // Files that look like packages but are not one of the six in the data folder must survive: a
    // hidden style's file and a Blue.asz one level up.
    void deleteSkinFilesRemovesTheSixAndNothingElse() {
        TTempAppFolder folder;
        const QStringList others = {"data/linkconfig.ini", "data/Vista.asz", "data/wordlib.db", "Blue.asz"};
        for (const QString& name : SkinPackageNames())
            QVERIFY(QFile(folder.File("data/" + name + ".asz")).open(QIODevice::WriteOnly));
        for (const QString& name : others)
            QVERIFY(QFile(folder.File(name)).open(QIODevice::WriteOnly));
        DeleteSkinFiles();
        for (const QString& name : SkinPackageNames())
            QVERIFY(!QFile::exists(folder.File("data/" + name + ".asz")));
        for (const QString& name : others)
            QVERIFY2(QFile::exists(folder.File(name)), qPrintable(name));
        DeleteSkinFiles(); // nothing left to delete: no harm
        // After a run that used a style, nothing of it stays behind.
        LoadSkin(QStringLiteral("acryl"));
        DeleteSkinFiles();
        QVERIFY(!QFile::exists(folder.File("data/Acryl.asz")));
    }

    void everySheetParsesAndDrawsWithoutComplaint_data() { AddStyleRows(); }
    // Shows the window before loading so the style is applied to visible widgets, then grabs the
    // window and every menu; grabbing renders menus that were never opened.
    void everySheetParsesAndDrawsWithoutComplaint() {
        QFETCH(QString, style);
        TTempAppFolder folder;
        Reported.clear();
        // Saved so the test's usual handler is put back afterwards.
        const QtMessageHandler previous = qInstallMessageHandler(Collect);
        {
            // The window lives only in this block, so messages raised while it is destroyed are
            // still collected before the handler is restored.
            const std::unique_ptr<QMainWindow> window = EveryControl();
            window->show();
            LoadSkin(style);
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QVERIFY(!window->grab().isNull());
            for (QMenu* menu : window->findChildren<QMenu*>())
                QVERIFY(!menu->grab().isNull());
        }
        qInstallMessageHandler(previous);
        // Every kept message appears in the failure text, one per line.
        QVERIFY2(Reported.isEmpty(), qPrintable(Reported.join('\n')));
    }

    void everyPictureASheetNamesExists_data() { AddStyleRows(); }
    // Reads the sheet straight from the resources; no folder or loading is needed to check its
    // picture references.
    void everyPictureASheetNamesExists() {
        QFETCH(QString, style);
        const QString sheet = QString::fromUtf8(ReadAll(":/styles/" + style + ".asz"));
        // Captures everything between "url(" and the next ")": url(:/styles/Blue/a.png) yields
        // :/styles/Blue/a.png, while a quoted path would keep its quotes and fail the prefix
        // check.
        static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
        int pictures = 0;
        // The counter steps once per match, so after the loop it holds the number of pictures
        // named.
        for (auto it = url.globalMatch(sheet); it.hasNext(); ++pictures) {
            const QString path = it.next().captured(1);
            // Each picture must lie under this style's own resource folder, so one style's sheet
            // never depends on another style's pictures.
            QVERIFY2(path.startsWith(":/styles/" + style + "/"), qPrintable(path));
            QVERIFY2(!QImage(path).isNull(), qPrintable(path));
        }
        // A sheet with no url() at all fails, so a pattern that matched nothing cannot pass
        // silently.
        QVERIFY(pictures > 0);
    }

    // Text stays readable on its background in every style, also where the sheet leaves the drawing to
    // the palette (message boxes, item views, tool tips).
    void everyPaletteIsReadable_data() { AddStyleRows(); }
    void everyPaletteIsReadable() {
        QFETCH(QString, style);
        TTempAppFolder folder;
        LoadSkin(QStringLiteral("Opus")); // whatever came before must not linger
        LoadSkin(style);
        // Read after loading: the test requires LoadSkin to set the application palette as well as
        // the sheet.
        const QPalette p = qApp->palette();
        const struct {
            QPalette::ColorRole text, background;
        } pairs[] = {
            {QPalette::WindowText, QPalette::Window},       {QPalette::Text, QPalette::Base},
            {QPalette::ButtonText, QPalette::Button},       {QPalette::HighlightedText, QPalette::Highlight},
            {QPalette::ToolTipText, QPalette::ToolTipBase}, {QPalette::Link, QPalette::Window},
            {QPalette::Text, QPalette::AlternateBase}};
        for (const auto& pair : pairs) {
            // 4.5 is the lowest ratio accepted; grey #777777 on white reaches only about 4.48 and
            // would fail.
            const double ratio = Contrast(p.color(pair.text), p.color(pair.background));
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("%1 on %2: %3")
                                    .arg(p.color(pair.text).name(), p.color(pair.background).name())
                                    .arg(ratio)));
        }
        // Disabled text is told apart from enabled text but still visible.
        const double disabled =
            Contrast(p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Window));
        // The disabled ratio must stay above 1.5 and strictly below the enabled text's ratio on
        // the same background.
        QVERIFY(disabled > 1.5);
        QVERIFY(disabled < Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)));
    }

    // An untitled group box (the main window's bands) gets no room for a title; a titled one does.
    void untitledGroupBoxesHaveNoTitleRoom_data() { AddStyleRows(); }
    // With inner margins of zero, a label's y inside its box is exactly the room the box's frame
    // and title take.
    void untitledGroupBoxesHaveNoTitleRoom() {
        QFETCH(QString, style);
        TTempAppFolder folder;
        LoadSkin(style);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // No title is given, only an object name.
        auto* band = new QGroupBox(&window);
        band->setObjectName(QStringLiteral("dictionaryBand"));
        auto* titled = new QGroupBox(QStringLiteral("课本信息"), &window);
        for (QGroupBox* box : {band, titled}) {
            auto* inner = new QVBoxLayout(box);
            inner->setContentsMargins(0, 0, 0, 0);
            inner->addWidget(new QLabel(QStringLiteral("关卡：第1关（共3关）"), box));
            layout->addWidget(box);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The label's parent is the box, so y is measured from the box's top edge.
        const int bandTop = band->findChild<QLabel*>()->y();
        const int titledTop = titled->findChild<QLabel*>()->y();
        // Up to 3 pixels allow for a border; more would mean space kept for a title that is not
        // there.
        QVERIFY2(bandTop <= 3, qPrintable(QString::number(bandTop)));
        // A titled box must push its content down by at least one line of its own font.
        QVERIFY2(titledTop >= titled->fontMetrics().height(), qPrintable(QString::number(titledTop)));
    }
};

// QTEST_MAIN creates the application object and runs each private slot of TestSkins as a test,
// once per data row.
QTEST_MAIN(TestSkins)
#include "tst_Skins.moc"
