// The help describes the program the player has: every command of the menus and the toolbar is named in
// it, and what it once claimed wrongly stays out.
#include "StoreFixture.h"
#include "app/MainWindow.h"
#include "common/Settings.h"

#include <QAbstractButton>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

namespace {

// The shipped help as the help window shows it: text only, blanks collapsed.
QString HelpText() {
    QFile file(QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/badgerlink.html"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QTextDocument page;
    page.setHtml(QString::fromUtf8(file.readAll()));
    return page.toPlainText().simplified();
}

// A caption as the help writes it: no accelerator "(&F)" or "&", no count "(17)" that changes as the
// player plays, no blanks around it.
QString Caption(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QRegularExpression(QStringLiteral("\\s*[(（]\\d+[)）]$")));
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// Every command of a menu and its submenus that the player can see; the recent games are the player's
// own, not commands.
void CollectMenu(const QMenu* menu, QStringList& captions) {
    captions << Caption(menu->title());
    if (menu->objectName() == QLatin1String("recentMenu")) return;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        if (action->menu())
            CollectMenu(action->menu(), captions);
        else
            captions << Caption(action->text());
    }
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void everyCommandIsNamedInTheHelp() {
        const QString help = HelpText();
        QVERIFY(help.size() > 1000);

        TStoreFixture store;
        store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20));
        TMainWindow w(store.Db);
        QStringList captions;
        for (const QAction* action : w.menuBar()->actions())
            if (action->menu()) CollectMenu(action->menu(), captions);
        for (const QAbstractButton* button :
             w.findChild<QToolBar*>("toolBar")->findChildren<QAbstractButton*>())
            if (!button->text().isEmpty() && !button->objectName().isEmpty())
                captions << Caption(button->text());
        captions.removeAll(QString());
        captions.removeDuplicates();
        QVERIFY(captions.size() > 40);

        QStringList missing;
        for (const QString& caption : captions)
            if (!help.contains(caption)) missing << caption;
        QVERIFY2(missing.isEmpty(), qPrintable("not in the help: " + missing.join(", ")));
    }

    // Claims the help once made that the program does not keep.
    void saysNothingTheProgramDoesNotDo_data() {
        QTest::addColumn<QString>("claim");
        QTest::newRow("old style names") << "风格1";
        QTest::newRow("cleared cells crossed") << "已消掉的空格可以直接越过";
        QTest::newRow("a browser for every lookup") << "打开浏览器查";
        QTest::newRow("a removed name stays taken") << "名字仍被占用";
    }
    void saysNothingTheProgramDoesNotDo() {
        QFETCH(QString, claim);
        QVERIFY2(!HelpText().contains(claim), qPrintable(claim));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_Help.moc"
