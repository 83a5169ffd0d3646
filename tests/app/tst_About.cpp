// The about box, the program's icon, and how addresses and files are handed to the desktop.
#include "RecordedAddresses.h"
#include "TempAppFolder.h"
#include "app/AboutDialog.h"
#include "app/ProgramIcon.h"
#include "app/Styles.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/Shell.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Each slot makes its own TTempAppFolder where it needs one, so help files and configuration start
// absent.
class TestAbout : public QObject {
    Q_OBJECT

private:
    // Stands in for the desktop: records what it was asked to open.
    TRecordedAddresses Desktop;
    // Opened is a reference into Desktop's record. init clears it, so each test counts only the
    // opens it caused itself.
    QList<QUrl>& Opened = Desktop.Opened;

    // The page carries an element with the id "home", the fragment the link test expects. A failed
    // open fails the calling test, but QVERIFY returns only from this helper.
    void WriteHelpFile(const TTempAppFolder& folder) {
        QFile help(folder.File("badgerlink.html"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write("<!doctype html><meta charset=\"utf-8\"><h2 id=\"home\">官方主页</h2>");
    }

private slots:
    void init() {
        Opened.clear();
        // Clearing the style sheet removes a skin loaded by an earlier data row, so the plain row
        // sees the default colours.
        qApp->setStyleSheet(QString());
    }

    void versionComesFromTheConfigurationWhenShown_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("version");
        QTest::newRow("set") << true << "1.0";
        QTest::newRow("with words") << true << "2.3 测试版";
        // An empty value and a missing key must both give an empty label.
        QTest::newRow("empty") << true << "";
        QTest::newRow("missing key") << false << "";
    }
    void versionComesFromTheConfigurationWhenShown() {
        QFETCH(bool, present);
        QFETCH(QString, version);
        TTempAppFolder folder;
        // The temporary app folder gives a fresh configuration, so when present is false the key
        // does not exist at all.
        if (present) WriteSysString(QStringLiteral("version"), version);
        TAboutDialog about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.versionLabel->text(), version);
        QCOMPARE(about.windowTitle(), QString("关于"));
        QCOMPARE(about.nameLabel->text(), QString("嘟嘟獾单词连连看"));
        QVERIFY(!about.logoImage->pixmap().isNull());
        // A fixed border: the box cannot be resized.
        QCOMPARE(about.minimumSize(), about.maximumSize());

        // The key is read each time the box is shown, not when it was made.
        about.hide();
        // The version is changed while the box is hidden, and the box is shown again, to prove the
        // key is re-read on showing.
        WriteSysString(QStringLiteral("version"), QStringLiteral("9.9"));
        about.show();
        QCOMPARE(about.versionLabel->text(), QString("9.9"));
    }

    void theLinkLightsUpUnderThePointer_data() {
        QTest::addColumn<QString>("style");
        QTest::newRow("plain") << "";
        // One row for each skin package, named after it, plus the plain row.
        for (const QString& name : SkinPackageNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void theLinkLightsUpUnderThePointer() {
        QFETCH(QString, style);
        TTempAppFolder folder;
        if (!style.isEmpty()) LoadSkin(style);
        TAboutDialog about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QLabel* link = about.webLabel;
        const QColor normal = link->palette().color(link->foregroundRole());
        QVERIFY(!link->font().underline());

        // The enter and leave events are sent straight to the label, so the result does not depend
        // on where the real pointer is.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(link, &enter);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(link->font().underline());
        const QColor hot = link->palette().color(link->foregroundRole());
        // The hover colour is only required to be mostly blue and to differ from the normal
        // colour, so the check holds under every skin.
        QVERIFY2(hot.blue() > hot.red() && hot.blue() > hot.green(), qPrintable(hot.name()));
        QVERIFY(hot != normal);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        QCOMPARE(link->cursor().shape(), Qt::ArrowCursor);
        // With WA_SetCursor cleared, the label has unset its cursor and inherits it again, rather
        // than holding an explicit arrow.
        QVERIFY(!link->testAttribute(Qt::WA_SetCursor));
        QVERIFY(!link->font().underline());
        QCOMPARE(link->palette().color(link->foregroundRole()), normal);
        if (style.isEmpty()) {
            // The normal colour is fixed at black only when no skin is loaded.
            QCOMPARE(normal, QColor(Qt::black));
        }
    }

    void theLinkOpensTheHomeSectionOfTheHelp() {
        TTempAppFolder folder;
        TAboutDialog about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        // Without a help file there is nothing to open.
        QTest::mouseClick(about.webLabel, Qt::LeftButton);
        // Before the help file is written, a left click opens nothing.
        QCOMPARE(Opened.size(), 0);

        WriteHelpFile(folder);
        // With the file present, a right click still opens nothing; only the left button opens the
        // help.
        QTest::mouseClick(about.webLabel, Qt::RightButton);
        QCOMPARE(Opened.size(), 0);
        QTest::mouseClick(about.webLabel, Qt::LeftButton);
        QCOMPARE(Opened.size(), 1);
        QVERIFY(Opened[0].isLocalFile());
        // Both paths are made canonical, so a temporary folder reached through a link still
        // compares equal.
        QCOMPARE(QFileInfo(Opened[0].toLocalFile()).canonicalFilePath(),
                 QFileInfo(folder.File("badgerlink.html")).canonicalFilePath());
        QCOMPARE(Opened[0].fragment(), QString("home"));
    }

    void okClosesTheBox() {
        TTempAppFolder folder;
        TAboutDialog about(nullptr);
        QCOMPARE(about.okButton->text(), QString("确定(&O)"));
        // The zero-delay timer clicks OK once exec's event loop is running. exec then returns
        // Accepted only if OK accepts the box.
        QTimer::singleShot(0, about.okButton, &QPushButton::click);
        QCOMPARE(about.exec(), int(QDialog::Accepted));
    }

    void addressesGoToTheDesktopAsGiven_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened"); // empty: nothing is opened
        QTest::newRow("web page") << "https://example.org/"
                                  << "https://example.org/";
        // The comparison uses the FullyEncoded form, so any decoding or re-encoding of %20, %26 or
        // %23 along the way would fail it.
        QTest::newRow("escapes kept") << "https://dict.example/word.php?word=%20apple%26pie%23x"
                                      << "https://dict.example/word.php?word=%20apple%26pie%23x";
        QTest::newRow("empty key") << ""
                                   << "";
        // An address of blanks opens nothing, exactly like an empty one.
        QTest::newRow("blanks") << "   "
                                << "";
    }
    void addressesGoToTheDesktopAsGiven() {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        OpenAddress(address);
        if (opened.isEmpty()) {
            QCOMPARE(Opened.size(), 0);
        } else {
            QCOMPARE(Opened.size(), 1);
            QCOMPARE(Opened[0].toString(QUrl::FullyEncoded), opened);
        }
    }

    void filesOpenOnlyWhenTheyExist() {
        TTempAppFolder folder;
        // Before the help file exists, OpenFile returns false and records nothing.
        QVERIFY(!OpenFile(folder.File("badgerlink.html"), QStringLiteral("forum")));
        QCOMPARE(Opened.size(), 0);
        WriteHelpFile(folder);
        QVERIFY(OpenFile(folder.File("badgerlink.html"), QStringLiteral("forum")));
        QVERIFY(OpenFile(folder.File("badgerlink.html")));
        QCOMPARE(Opened.size(), 2);
        // The first call's fragment is kept, while the call without one records a URL with no
        // fragment at all.
        QCOMPARE(Opened[0].fragment(), QString("forum"));
        QVERIFY(!Opened[1].hasFragment());
        QVERIFY(!OpenFile(folder.File("data"))); // a folder is not a file
    }

    void theProgramHasItsIcon() {
        SetProgramIcon();
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // Each requested size must come back at that full width, from 16 up to 256.
        for (int size : {16, 32, 48, 256})
            QCOMPARE(icon.pixmap(size, size).width(), size);
        QCOMPARE(QGuiApplication::desktopFileName(), QString("badgerlink"));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_About.moc"
