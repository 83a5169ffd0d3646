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
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* countLine = new QHBoxLayout;
    labCount = new QLabel(QString::number(tollGateCount), this);
    labCount->setObjectName(QStringLiteral("labCount"));
    labCount->setStyleSheet(QStringLiteral("font-weight: bold"));
    countLine->addWidget(new QLabel(QStringLiteral("当前共有"), this));
    countLine->addWidget(labCount);
    countLine->addWidget(new QLabel(QStringLiteral("个关卡"), this));
    countLine->addStretch();

    auto* group = new QGroupBox(QStringLiteral("设置要玩的开始关卡"), this);
    auto* groupLine = new QHBoxLayout(group);
    speTollGate = new TSpinEdit(group);
    speTollGate->setObjectName(QStringLiteral("speTollGate"));
    speTollGate->setRange(1, std::max(1, tollGateCount));
    speTollGate->setValue(tollGateIndex);
    speTollGate->setMinimumWidth(100);
    groupLine->addWidget(new QLabel(QStringLiteral("关卡"), group));
    groupLine->addWidget(speTollGate);
    groupLine->addStretch();

    btnOk = DialogButton(this, "btnOk", QStringLiteral("确定"), true);
    btnCancel = DialogButton(this, "btnCancel", QStringLiteral("取消"));
    auto* buttons = ButtonRow({btnOk, btnCancel});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countLine);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(btnOk, &QPushButton::clicked, this, &TTollGateDialog::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TTollGateDialog::btnCancelClick);
}

int TTollGateDialog::TollGate() const {
    return speTollGate->Value();
}

void TTollGateDialog::btnOkClick() {
    accept();
}

void TTollGateDialog::btnCancelClick() {
    reject();
}
