#include "app/LeaderboardDialog.h"
#include "app/DialogParts.h"

#include "store/BookCatalogue.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TLeaderboardDialog::TLeaderboardDialog(TDataInterface& data, QWidget* owner) : QDialog(owner), FData(data) {
    setWindowTitle(QStringLiteral("排行榜"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    lvBookInfo = new QTreeWidget(this);
    lvBookInfo->setObjectName(QStringLiteral("lvBookInfo"));
    lvBookInfo->setRootIsDecorated(false);
    lvBookInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvBookInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvBookInfo->setHeaderLabels({QStringLiteral("排名"), QStringLiteral("用户"), QStringLiteral("得分")});
    lvBookInfo->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    lvBookInfo->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    lvBookInfo->setColumnWidth(0, 60);
    lvBookInfo->setColumnWidth(1, 180);
    lvBookInfo->setColumnWidth(2, 100);
    lvBookInfo->setMinimumSize(360, 380);

    sBitBtn1 = DialogButton(this, "sBitBtn1", QStringLiteral("关闭(&C)"), true);
    auto* buttons = ButtonRow({sBitBtn1});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvBookInfo);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TLeaderboardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LoadRecords();
}

void TLeaderboardDialog::LoadRecords() {
    lvBookInfo->clear();
    int place = 0;
    for (const TGameRecord& record : LoadGameRecords(FData, ListedRecords)) {
        auto* item = new QTreeWidgetItem(lvBookInfo);
        item->setText(0, QString::number(++place));
        item->setText(1, record.Name);
        item->setText(2, QString::number(record.Score));
        item->setTextAlignment(1, Qt::AlignCenter);
        item->setTextAlignment(2, Qt::AlignCenter);
    }
}
