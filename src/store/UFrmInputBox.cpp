/*
 * A modal prompt for one line of text: the caller sets the prompt in labTitle and the window
 * title, runs the dialog and reads ediText once it is accepted. OK accepts only when the text
 * holds something besides blanks; otherwise a notice names the window title and focus goes back to
 * the field. Cancel and Esc reject.
 */
#include "store/UFrmInputBox.h"

#include "platform/MessageService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmInputBox::TFrmInputBox(QWidget* owner) : QDialog(owner) {
    // Removes the title bar's help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    sBevel1 = new QFrame(this);
    sBevel1->setFrameShape(QFrame::StyledPanel);
    sBevel1->setFrameShadow(QFrame::Sunken);
    labTitle = new QLabel(sBevel1);
    labTitle->setObjectName(QStringLiteral("labTitle"));
    labTitle->clear();  // the caller sets the prompt
    ediText = new QLineEdit(sBevel1);
    ediText->setObjectName(QStringLiteral("ediText"));
    ediText->setMinimumWidth(240);
    // The field itself refuses input beyond 255 characters.
    ediText->setMaxLength(255);
    auto* inner = new QVBoxLayout(sBevel1);
    inner->addWidget(labTitle);
    inner->addWidget(ediText);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);  // Enter presses it
    btnOk->setAutoDefault(true);
    btnClose = new QPushButton(QStringLiteral("取消"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sBevel1);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOk, &QPushButton::clicked, this, &TFrmInputBox::btnOkClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmInputBox::btnCloseClick);
    // Esc closes the dialog without OK (QDialog's own reject).
}

void TFrmInputBox::btnOkClick() {
    // Blank-only text counts as empty, but the accepted text keeps its blanks; trimming is left to
    // the caller.
    if (!ediText->text().trimmed().isEmpty()) {
        accept();
        return;
    }
    // The notice reads "请输入" followed by the window title, so the title should name what is asked
    // for.
    MsgBox::Info(QStringLiteral("请输入") + windowTitle(), this);
    ediText->setFocus();
}

void TFrmInputBox::btnCloseClick() { reject(); }
