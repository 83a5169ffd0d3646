#include "app/InputBox.h"
#include "app/DialogParts.h"

#include "platform/MessageService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TInputBox::TInputBox(QWidget* owner) : QDialog(owner) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    labTitle = new QLabel(frame);
    labTitle->setObjectName(QStringLiteral("labTitle"));
    labTitle->clear(); // the caller sets the prompt
    ediText = new QLineEdit(frame);
    ediText->setObjectName(QStringLiteral("ediText"));
    ediText->setMinimumWidth(240);
    ediText->setMaxLength(255);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(labTitle);
    inner->addWidget(ediText);

    btnOk = DialogButton(this, "btnOk", QStringLiteral("确定"), true); // Enter presses it
    btnClose = DialogButton(this, "btnClose", QStringLiteral("取消"));
    auto* buttons = ButtonRow({btnOk, btnClose});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TInputBox::btnOkClick);
    connect(btnClose, &QPushButton::clicked, this, &TInputBox::btnCloseClick);
    // Esc closes the dialog without OK (QDialog's own reject).
}

void TInputBox::btnOkClick() {
    if (!ediText->text().trimmed().isEmpty()) {
        accept();
        return;
    }
    MsgBox::Info(QStringLiteral("请输入") + windowTitle(), this);
    ediText->setFocus();
}

void TInputBox::btnCloseClick() {
    reject();
}
