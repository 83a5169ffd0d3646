// The input box: refusal of blank text, Enter and Esc, the text as typed.
#include "ScriptedMessages.h"
#include "app/InputBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestInputBox : public QObject {
    Q_OBJECT

    // Runs the box modally; the script types into it once it is shown.
    int Run(TInputBox& box, const std::function<void()>& script) {
        // A zero-delay timer queues the script, so it runs inside exec()'s event loop once the
        // dialog is up; it is set before exec(), which blocks until the dialog closes.
        QTimer::singleShot(0, &box, [&box, script] {
            box.activateWindow();
            // Activation and focus let the simulated keys reach the line edit rather than another
            // window.
            box.textEdit->setFocus();
            script();
        });
        return box.exec();
    }

private slots:
    void blankTextIsRefusedWithTheCaption_data() {
        QTest::addColumn<QString>("typed");
        // Both rows count as blank: a null string and one of only spaces.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QString("   ");
    }
    void blankTextIsRefusedWithTheCaption() {
        QFETCH(QString, typed);
        TScriptedMessages messages;
        TInputBox box;
        box.setWindowTitle("用户名");
        box.titleLabel->setText("请输入您的名字：");
        const int result = Run(box, [&] {
            QTest::keyClicks(box.textEdit, typed);
            QTest::keyClick(box.textEdit, Qt::Key_Return);
            QVERIFY(box.isVisible()); // still open after the refusal
            QTest::keyClick(box.textEdit, Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        // The refusal names 请输入用户名, whatever caption the title label shows.
        QCOMPARE(messages.Texts(), QStringList{"请输入用户名"});
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Information);
    }

    void enterAcceptsTheTextAsTyped() {
        TScriptedMessages messages;
        TInputBox box;
        box.setWindowTitle("用户名");
        const int result = Run(box, [&] {
            // Blanks at both ends, quotes and dashes are kept verbatim, so the box neither trims
            // nor escapes the text.
            QTest::keyClicks(box.textEdit, "  Tom O'Brien \"; -- ");
            // Keypad Enter accepts as Return does in the blank-text test.
            QTest::keyClick(box.textEdit, Qt::Key_Enter);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(box.textEdit->text(), QString("  Tom O'Brien \"; -- "));
        QVERIFY(messages.Shown.isEmpty());
    }

    void cancelButton() {
        TInputBox box;
        QCOMPARE(box.titleLabel->text(), QString());
        const int result = Run(box, [&] {
            QTest::keyClicks(box.textEdit, "Tom");
            // Rejected despite typed text: the close button discards it.
            box.closeButton->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestInputBox)
#include "tst_InputBox.moc"
