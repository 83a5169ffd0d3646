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
// Thirty repeats of a 22-character folder name make a run of over 660 characters with no space, so
// no line break can fall inside it.
const QString LongPath = "/home/player/" + QString("very-long-folder-name/").repeated(30) + "linkconfig.ini";
}

class TestMessageService : public QObject {
    Q_OBJECT
private slots:
    // Only an unbroken run wider than 300 pixels is shortened. Chinese text and spaced words can
    // wrap by themselves, so they stay whole.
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
        // The ellipsis U+2026 replaces the middle, while the start and the file name at the end
        // are kept.
        QVERIFY(result.contains(QChar(0x2026)));
        QVERIFY(result.startsWith("无法写入配置文件“/home/player/"));
        QVERIFY(result.endsWith("linkconfig.ini”。"));
        // Split at the opening quote, each part must fit in 300 pixels plus the prefix's width,
        // because the first part still holds that prefix.
        for (const QString& run : result.split("“"))
            QVERIFY(metrics.horizontalAdvance(run) <= 300 + metrics.horizontalAdvance("无法写入配置文件"));
    }

    void aBoxWithALongPathFitsTheScreenAndCopiesTheWholeText() {
        const QString text = "无法写入配置文件“" + LongPath + "”。";
        int width = 0;
        Qt::TextInteractionFlags flags;
        // The callback runs while the box is open, before MsgBox::Error returns. Its values are
        // copied out because the box is gone after that.
        WhenDialogOpens<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            flags = box->textInteractionFlags();
            QPushButton* copy = nullptr;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "复制全文") copy = qobject_cast<QPushButton*>(button);
            QVERIFY(copy);
            copy->click();
            // The copy button must not close the box. The escape button closes it afterwards.
            QVERIFY(box->isVisible()); // copying leaves the box open
            box->escapeButton()->click();
        });
        MsgBox::Error(text);
        QVERIFY(width > 0);
        QVERIFY(width <= QGuiApplication::primaryScreen()->availableGeometry().width());
        QVERIFY(flags & Qt::TextSelectableByMouse);
        // The clipboard receives the whole unshortened text, not what the box shows.
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    // A question with buttons of its own: they stand in order, the first is the default (Enter), the last
    // answers Esc and the window's close button; the answer is the button's place.
    void aChoiceAnswersTheButtonChosen_data() {
        QTest::addColumn<int>("how"); // 0 Enter, 1 Esc, 2 close, 3 the middle button clicked
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter") << 0 << 0;
        // Esc and the window's close button both answer 2, the last button. Enter answers 0, the
        // default.
        QTest::newRow("Esc") << 1 << 2;
        QTest::newRow("closed") << 2 << 2;
        QTest::newRow("the middle button") << 3 << 1;
    }
    void aChoiceAnswersTheButtonChosen() {
        QFETCH(int, how);
        QFETCH(int, answer);
        QStringList captions;
        QString title;
        WhenDialogOpens<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                captions << button->text();
            switch (how) {
            case 0:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case 1:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case 2:
                box->close();
                break;
            default:
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == "跳过全部错误行") button->click();
            }
        });
        QCOMPARE(MsgBox::Choose("第 3 行有错误", {"跳过此行", "跳过全部错误行", "取消导入"}), answer);
        QCOMPARE(title, QString("提示信息"));
        // The captions are sorted, so only which captions appear is compared, not the order
        // buttons() returns them in.
        captions.sort();
        QCOMPARE(captions, (QStringList{"取消导入", "跳过全部错误行", "跳过此行"}));
    }
};

QTEST_MAIN(TestMessageService)
#include "tst_MessageService.moc"
