// The toll gate and level time dialogs, driven through their controls.
#include "app/DifficultyTimesDialog.h"
#include "app/SpinEdit.h"
#include "app/TollGateDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Types text into a spin edit and leaves the field, as a player does.
void TypeInto(TSpinEdit* edit, const QString& text, QWidget* next) {
    auto* line = edit->findChild<QLineEdit*>();
    edit->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(line, text);
    next->setFocus();
}
} // namespace

class TestSmallDialogs : public QObject {
    Q_OBJECT
private slots:
    void levelTimesAreBroughtIntoRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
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
        dialog.speLevelInterval1->setValue(80);
        TypeInto(dialog.speLevelInterval1, typed, dialog.speLevelInterval2);
        QCOMPARE(dialog.speLevelInterval1->Value(), stored);
        QCOMPARE(dialog.speLevelInterval1->value(), stored);
    }

    void valuesGivenFromOutsideAreBroughtIn() {
        TDifficultyTimesDialog dialog(nullptr);
        dialog.speLevelInterval2->setValue(0);
        dialog.speLevelInterval3->setValue(99999);
        QCOMPARE(dialog.speLevelInterval2->Value(), 10);
        QCOMPARE(dialog.speLevelInterval3->Value(), 2000);
        QCOMPARE(dialog.windowTitle(), QString("难度时间设置"));
    }

    void okAndCancel() {
        TDifficultyTimesDialog levels(nullptr);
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
        TypeInto(dialog.speTollGate, "999", dialog.okButton);
        QCOMPARE(dialog.TollGate(), 348);
        QTimer::singleShot(0, dialog.okButton, &QPushButton::click);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestSmallDialogs)
#include "tst_SmallDialogs.moc"
