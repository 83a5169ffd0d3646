/*
 * Shows a modal box that asks for one line of text: a prompt label and a line edit in a sunken
 * frame, with OK and cancel buttons below. The caller sets the window title and the prompt, runs
 * the box, then reads textEdit. OK closes it only when the text holds more than blanks.
 */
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
    // Takes the context-help button off the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    titleLabel = new QLabel(frame);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->clear(); // the caller sets the prompt
    textEdit = new QLineEdit(frame);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setMinimumWidth(240);
    // QLineEdit cuts typed or pasted text at 255 characters.
    textEdit->setMaxLength(255);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(titleLabel);
    inner->addWidget(textEdit);

    okButton = DialogButton(this, "okButton", QStringLiteral("确定"), true); // Enter presses it
    closeButton = DialogButton(this, "closeButton", QStringLiteral("取消"));
    auto* buttons = ButtonRow({okButton, closeButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized, so a longer prompt makes it
    // wider.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepTitleWhole(this);

    connect(okButton, &QPushButton::clicked, this, &TInputBox::OkClicked);
    connect(closeButton, &QPushButton::clicked, this, &TInputBox::CloseClicked);
    // Esc closes the dialog without OK (QDialog's own reject).
}

void TInputBox::OkClicked() {
    // Trimming is only for this test: "  " is refused, but accepted text keeps its blanks.
    if (!textEdit->text().trimmed().isEmpty()) {
        accept();
        return;
    }
    // The caller's window title names what is missing. Focus goes back to the edit so the player
    // can type at once.
    MsgBox::Info(QStringLiteral("请输入") + windowTitle(), this);
    textEdit->setFocus();
}

void TInputBox::CloseClicked() {
    reject();
}
