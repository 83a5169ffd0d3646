#include "app/BookClassDialog.h"
#include "app/DialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBookClassDialog::TBookClassDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("修改课本分类"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    classGroup = new QGroupBox(this);
    ediBookName = new QLineEdit(classGroup);
    ediBookName->setObjectName(QStringLiteral("ediBookName"));
    ediBookName->setReadOnly(true);
    ediBookName->setMinimumWidth(220);
    cboBookClass = new QComboBox(classGroup);
    cboBookClass->setObjectName(QStringLiteral("cboBookClass"));
    for (const char* caption :
         {"小学英语", "中学英语", "大学英语", "研究生英语", "成人教育", "出国留学", "其它英语"})
        cboBookClass->addItem(QString::fromUtf8(caption));
    cboBookClass->setCurrentIndex(3);
    auto* form = new QFormLayout(classGroup);
    form->addRow(QStringLiteral("课本名称"), ediBookName);
    form->addRow(QStringLiteral("课本分类"), cboBookClass);

    btnSelect = DialogButton(this, "btnSelect", QStringLiteral("确定"), true);
    btnClose = DialogButton(this, "btnClose", QStringLiteral("取消"));
    auto* buttons = ButtonRow({btnSelect, btnClose});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(classGroup);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSelect, &QPushButton::clicked, this, &TBookClassDialog::btnSelectClick);
    connect(btnClose, &QPushButton::clicked, this, &TBookClassDialog::btnCloseClick);
    connect(cboBookClass, &QComboBox::currentIndexChanged, this, &TBookClassDialog::UpdateButtons);
}

void TBookClassDialog::SetBook(const QString& bookName, int bookClass) {
    ediBookName->setText(bookName);
    cboBookClass->setCurrentIndex(bookClass >= 1 && bookClass <= 7 ? bookClass - 1 : -1);
    UpdateButtons();
}

int TBookClassDialog::ChosenClass() const {
    return cboBookClass->currentIndex() + 1;
}

void TBookClassDialog::UpdateButtons() {
    btnSelect->setEnabled(cboBookClass->currentIndex() >= 0);
}

void TBookClassDialog::btnSelectClick() {
    if (ChosenClass() > 0) accept();
}

void TBookClassDialog::btnCloseClick() {
    reject();
}
