/*
 * Asks which toll gate to start from, showing a label with the gate count, a spin box limited to
 * 1..count, and OK and Cancel buttons that accept or reject. The caller runs the dialog and, once
 * it is accepted, reads TollGate(), which returns the spin value at that moment.
 */
#include "app/TollGateDialog.h"

#include "app/DialogParts.h"
#include "app/SpinEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TTollGateDialog::TTollGateDialog(QWidget* owner, int tollGateCount, int tollGateIndex) : QDialog(owner) {
    setWindowTitle(QStringLiteral("选择关卡"));
    // Removes the context help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* countLine = new QHBoxLayout;
    countLabel = new QLabel(QString::number(tollGateCount), this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    countLabel->setStyleSheet(QStringLiteral("font-weight: bold"));
    countLine->addWidget(new QLabel(QStringLiteral("当前共有"), this));
    countLine->addWidget(countLabel);
    countLine->addWidget(new QLabel(QStringLiteral("个关卡"), this));
    countLine->addStretch();

    auto* group = new QGroupBox(QStringLiteral("设置要玩的开始关卡"), this);
    auto* groupLine = new QHBoxLayout(group);
    speTollGate = new TSpinEdit(group);
    speTollGate->setObjectName(QStringLiteral("speTollGate"));
    // A count of 0 still gives the range 1..1, so the spin box never has an empty range.
    speTollGate->setRange(1, std::max(1, tollGateCount));
    // The starting value is set after the range, so it is given against the final limits of
    // 1..count.
    speTollGate->setValue(tollGateIndex);
    speTollGate->setMinimumWidth(100);
    groupLine->addWidget(new QLabel(QStringLiteral("关卡"), group));
    groupLine->addWidget(speTollGate);
    groupLine->addStretch();

    okButton = DialogButton(this, "okButton", QStringLiteral("确定"), true);
    cancelButton = DialogButton(this, "cancelButton", QStringLiteral("取消"));
    auto* buttons = ButtonRow({okButton, cancelButton});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countLine);
    layout->addWidget(group);
    layout->addLayout(buttons);
    KeepTitleWhole(this);
    // Fixed at its natural size, but at least 300 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(okButton, &QPushButton::clicked, this, &TTollGateDialog::OkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &TTollGateDialog::CancelClicked);
}

int TTollGateDialog::TollGate() const {
    return speTollGate->Value();
}

void TTollGateDialog::OkClicked() {
    accept();
}

void TTollGateDialog::CancelClicked() {
    reject();
}
