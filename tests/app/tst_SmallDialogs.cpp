// The toll gate and level time dialogs, driven through their controls; the titles of the small
// dialogs and the message boxes, which show whole.
#include "DialogDriver.h"
#include "app/BookClassDialog.h"
#include "app/DifficultyTimesDialog.h"
#include "app/InputBox.h"
#include "app/SpinEdit.h"
#include "app/TollGateDialog.h"
#include "platform/MessageService.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// Types text into a spin edit and leaves the field, as a player does.
void TypeInto(TSpinEdit* edit, const QString& text, QWidget* next) {
    // The spin edit's inner line edit takes the keys; the old text is selected and deleted first,
    // so typed text replaces the value instead of being added to it.
    auto* line = edit->findChild<QLineEdit*>();
    edit->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    // An empty text leaves the field empty, one of the cases the range test checks.
    if (!text.isEmpty()) QTest::keyClicks(line, text);
    // The tests read the value right after this call, so the edit must have taken and corrected
    // the typed text once focus leaves it.
    next->setFocus();
}

// The width a title bar's text takes as the desktop shows it: the title, a dash and the program's
// name, in bold.
int TitleTextWidth(const QWidget& window) {
    QFont bold = window.font();
    bold.setBold(true);
    // Measures title, " — " and the display name set in initTestCase, all in the window's own font
    // made bold.
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle() + QStringLiteral(" — ") +
                                                QGuiApplication::applicationDisplayName());
}
// What a title bar needs at least besides its text: an icon and its buttons.
constexpr int TitleBarButtons = 120;
} // namespace

class TestSmallDialogs : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests, so every title width includes this name.
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("嘟嘟獾单词连连看")); }

    // The desktop writes the program's name after a window's title: a dialog or message box is wide
    // enough for that title bar, or it would read "提示信息… 连连看". A title given later counts too.
    void titlesShowWhole_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("选择关卡") << 0;
        QTest::newRow("难度时间设置") << 1;
        QTest::newRow("修改课本分类") << 2;
        QTest::newRow("用户名") << 3;
        QTest::newRow("a long title given after it was made") << 4;
    }
    void titlesShowWhole() {
        QFETCH(int, which);
        std::unique_ptr<QDialog> dialog;
        switch (which) {
        case 0:
            // 348 gates with gate 5 chosen, the same numbers the toll gate test checks.
            dialog = std::make_unique<TTollGateDialog>(nullptr, 348, 5);
            break;
        case 1:
            dialog = std::make_unique<TDifficultyTimesDialog>(nullptr);
            break;
        case 2:
            dialog = std::make_unique<TBookClassDialog>(nullptr);
            break;
        case 3:
            dialog = std::make_unique<TInputBox>(nullptr);
            dialog->setWindowTitle(QStringLiteral("用户名"));
            break;
        default:
            // The title is set only after the dialog is on screen, so the dialog must grow to fit
            // a title it did not have when it was laid out.
            dialog = std::make_unique<TInputBox>(nullptr);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            dialog->setWindowTitle(QStringLiteral("请输入您的名字以记录这一局的成绩"));
            break;
        }
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // QTRY retries until its timeout, since a resize after a late title may arrive through the
        // event loop.
        QTRY_VERIFY2(dialog->width() >= TitleTextWidth(*dialog) + TitleBarButtons,
                     qPrintable(QString::number(dialog->width())));
    }

    void messageBoxTitlesShowWhole_data() {
        QTest::addColumn<bool>("question");
        QTest::newRow("a notice") << false;
        QTest::newRow("a question") << true;
    }
    void messageBoxTitlesShowWhole() {
        QFETCH(bool, question);
        int width = 0, needed = 0;
        QString title;
        // The callback runs while the message box is open; it records width, need and title, then
        // closes the box with its escape button so the MsgBox call below returns.
        WhenDialogOpens<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            needed = TitleTextWidth(*box) + TitleBarButtons;
            title = box->windowTitle();
            box->escapeButton()->click();
        });
        if (question)
            MsgBox::Question(QStringLiteral("好吗？"));
        else
            MsgBox::Info(QStringLiteral("好。"));
        QCOMPARE(title, QStringLiteral("提示信息"));
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }

    void levelTimesAreBroughtIntoRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // The accepted range is 10 to 2000; empty or non-numeric input becomes the minimum, not
        // the earlier value.
        QTest::newRow("below") << "5" << 10;
        QTest::newRow("above") << "3000" << 2000;
        QTest::newRow("empty") << "" << 10;
        QTest::newRow("letters") << "abc" << 10;
        QTest::newRow("inside") << "95" << 95;
    }
    void levelTimesAreBroughtIntoRange() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        TDifficultyTimesDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        // The old value 80 lets the empty and letter rows show that 10 comes from the range, not
        // from what was there.
        dialog.speLevelInterval1->setValue(80);
        TypeInto(dialog.speLevelInterval1, typed, dialog.speLevelInterval2);
        QCOMPARE(dialog.speLevelInterval1->Value(), stored);
        // Both accessors must agree, so the shown value and the value read by the program cannot
        // drift apart.
        QCOMPARE(dialog.speLevelInterval1->value(), stored);
    }

    void valuesGivenFromOutsideAreBroughtIn() {
        TDifficultyTimesDialog dialog(nullptr);
        // Values set from code are brought into range too, with no focus change: 0 becomes 10 and
        // 99999 becomes 2000.
        dialog.speLevelInterval2->setValue(0);
        dialog.speLevelInterval3->setValue(99999);
        QCOMPARE(dialog.speLevelInterval2->Value(), 10);
        QCOMPARE(dialog.speLevelInterval3->Value(), 2000);
        QCOMPARE(dialog.windowTitle(), QString("难度时间设置"));
    }

    void okAndCancel() {
        TDifficultyTimesDialog levels(nullptr);
        // The zero-delay timer fires once exec's event loop runs, so the click closes the modal
        // dialog; the same dialog is then run again and cancelled.
        QTimer::singleShot(0, levels.okButton, &QPushButton::click);
        QCOMPARE(levels.exec(), int(QDialog::Accepted));
        QTimer::singleShot(0, levels.cancelButton, &QPushButton::click);
        QCOMPARE(levels.exec(), int(QDialog::Rejected));
    }

    void tollGateDialog() {
        TTollGateDialog dialog(nullptr, 348, 5);
        QCOMPARE(dialog.windowTitle(), QString("选择关卡"));
        QCOMPARE(dialog.countLabel->text(), QString("348"));
        QCOMPARE(dialog.speTollGate->minimum(), 1);
        QCOMPARE(dialog.speTollGate->maximum(), 348);
        QCOMPARE(dialog.TollGate(), 5);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        TypeInto(dialog.speTollGate, "7", dialog.okButton);
        QCOMPARE(dialog.TollGate(), 7);
        // 999 exceeds the 348 gates and is clamped to the maximum.
        TypeInto(dialog.speTollGate, "999", dialog.okButton);
        QCOMPARE(dialog.TollGate(), 348);
        QTimer::singleShot(0, dialog.okButton, &QPushButton::click);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestSmallDialogs)
#include "tst_SmallDialogs.moc"
