/*
 * A fixed-size dialog that shows a book's name read-only and picks one of seven classes in a combo
 * box. A class number is the combo's row plus one, so row 0 is class 1 and row -1 (nothing chosen)
 * is 0. SetBook loads the name and class, and ChosenClass reads the class back after exec()
 * returns Accepted.
 */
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
    bookNameEdit = new QLineEdit(classGroup);
    bookNameEdit->setObjectName(QStringLiteral("bookNameEdit"));
    bookNameEdit->setReadOnly(true);
    bookNameEdit->setMinimumWidth(220);
    bookClassCombo = new QComboBox(classGroup);
    bookClassCombo->setObjectName(QStringLiteral("bookClassCombo"));
    for (const char* caption :
         {"小学英语", "中学英语", "大学英语", "研究生英语", "成人教育", "出国留学", "其它英语"})
        bookClassCombo->addItem(QString::fromUtf8(caption));
    // Row 3, class 4, is the default until SetBook replaces it.
    bookClassCombo->setCurrentIndex(3);
    auto* form = new QFormLayout(classGroup);
    form->addRow(QStringLiteral("课本名称"), bookNameEdit);
    form->addRow(QStringLiteral("课本分类"), bookClassCombo);

    selectButton = DialogButton(this, "selectButton", QStringLiteral("确定"), true);
    closeButton = DialogButton(this, "closeButton", QStringLiteral("取消"));
    auto* buttons = ButtonRow({selectButton, closeButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(classGroup);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepTitleWhole(this);

    connect(selectButton, &QPushButton::clicked, this, &TBookClassDialog::SelectClicked);
    connect(closeButton, &QPushButton::clicked, this, &TBookClassDialog::CloseClicked);
    // Every change of row re-checks whether 确定 may be pressed.
    connect(bookClassCombo, &QComboBox::currentIndexChanged, this, &TBookClassDialog::UpdateButtons);
}

void TBookClassDialog::SetBook(const QString& bookName, int bookClass) {
    bookNameEdit->setText(bookName);
    // For example, class 3 selects row 2, while 0 or 8 clear the combo to -1 and so disable 确定.
    // UpdateButtons is called directly because setting the row it already has emits no change
    // signal.
    bookClassCombo->setCurrentIndex(bookClass >= 1 && bookClass <= 7 ? bookClass - 1 : -1);
    UpdateButtons();
}

int TBookClassDialog::ChosenClass() const {
    // Row -1 gives 0, which means no class.
    return bookClassCombo->currentIndex() + 1;
}

void TBookClassDialog::UpdateButtons() {
    selectButton->setEnabled(bookClassCombo->currentIndex() >= 0);
}

void TBookClassDialog::SelectClicked() {
    // Accepts only with a class 1..7, so a caller that reads ChosenClass after Accepted never gets
    // 0.
    if (ChosenClass() > 0) accept();
}

void TBookClassDialog::CloseClicked() {
    reject();
}
