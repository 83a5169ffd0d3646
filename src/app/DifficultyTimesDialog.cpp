/*
 * Builds the difficulty-times dialog: three labelled spin edits, one per difficulty, each limited
 * to MinSeconds..MaxSeconds, above an OK and Cancel row. OK accepts and Cancel rejects, and the
 * caller reads the chosen seconds from the edits afterwards.
 */
#include "app/DifficultyTimesDialog.h"

#include "app/DialogParts.h"
#include "app/SpinEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDifficultyTimesDialog::TDifficultyTimesDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("难度时间设置"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* group = new QGroupBox(QStringLiteral("每关的倒计时（秒）"), this);
    auto* grid = new QGridLayout(group);
    // Pointers to the three fields let one loop create and assign the edits, and index i pairs
    // each edit with captions[i] and grid row i.
    TSpinEdit** edits[] = {&speLevelInterval1, &speLevelInterval2, &speLevelInterval3};
    const char* captions[] = {"容易", "较难", "困难"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new TSpinEdit(group);
        edit->setObjectName(QStringLiteral("speLevelInterval%1").arg(i + 1));
        edit->setRange(MinSeconds, MaxSeconds);
        // The suffix is left empty because column 2 carries the "秒" unit as its own label.
        edit->setSuffix(QString());
        edit->setMinimumWidth(110);
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), group), i, 0);
        grid->addWidget(edit, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("秒"), group), i, 2);
        *edits[i] = edit;
    }

    okButton = DialogButton(this, "okButton", QStringLiteral("确定"), true);
    cancelButton = DialogButton(this, "cancelButton", QStringLiteral("取消"));
    auto* buttons = ButtonRow({okButton, cancelButton});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border
    KeepTitleWhole(this);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}
