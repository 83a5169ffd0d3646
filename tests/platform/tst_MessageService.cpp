// The real message boxes: a long path never makes a box wider than the screen, its text can be selected,
// and the whole text can still be copied.
#include "DialogDriver.h"
#include "platform/MessageService.h"

#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {
const QString LongPath = "/home/player/" + QString("very-long-folder-name/").repeated(30) + "linkconfig.ini";
}

class TestMessageService : public QObject {
    Q_OBJECT
private slots:
    void longRunsAreShortenedInTheMiddle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("short path") << "无法写入配置文件“/app/data/linkconfig.ini”。" << false;
        QTest::newRow("long path") << "无法写入配置文件“" + LongPath + "”。" << true;
        QTest::newRow("long chinese text breaks by itself")
            << QString("很长的中文句子").repeated(60) << false;
        QTest::newRow("long text with blanks") << QString("word ").repeated(200) << false;
    }
    void longRunsAreShortenedInTheMiddle() {
        QFETCH(QString, text);
        QFETCH(bool, shortened);
        const QFontMetrics metrics(QApplication::font());
        const QString result = ElideLongRuns(text, metrics, 300);
        QCOMPARE(result != text, shortened);
        if (!shortened) return;
        QVERIFY(result.contains(QChar(0x2026)));
        QVERIFY(result.startsWith("无法写入配置文件“/home/player/"));
        QVERIFY(result.endsWith("linkconfig.ini”。"));
        for (const QString& run : result.split("“"))
            QVERIFY(metrics.horizontalAdvance(run) <= 300 + metrics.horizontalAdvance("无法写入配置文件"));
    }

    void aBoxWithALongPathFitsTheScreenAndCopiesTheWholeText() {
        const QString text = "无法写入配置文件“" + LongPath + "”。";
        int width = 0;
        Qt::TextInteractionFlags flags;
        WhenDialogOpens<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            flags = box->textInteractionFlags();
            QPushButton* copy = nullptr;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "复制全文") copy = qobject_cast<QPushButton*>(button);
            QVERIFY(copy);
            copy->click();
            QVERIFY(box->isVisible()); // copying leaves the box open
            box->escapeButton()->click();
        });
        MsgBox::Error(text);
        QVERIFY(width > 0);
        QVERIFY(width <= QGuiApplication::primaryScreen()->availableGeometry().width());
        QVERIFY(flags & Qt::TextSelectableByMouse);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }
};

QTEST_MAIN(TestMessageService)
#include "tst_MessageService.moc"
