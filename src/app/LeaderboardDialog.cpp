#include "app/LeaderboardDialog.h"

#include "app/DialogParts.h"
#include "common/Settings.h"

#include "store/BookCatalogue.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString NotRecorded = QStringLiteral("（未记录）");

QString DifficultyText(std::int32_t difficulty) {
    const QString caption = DifficultyCaption(difficulty);
    return caption.isEmpty() ? NotRecorded : caption;
}

} // namespace

QString PlayTimeText(std::int32_t seconds) {
    if (seconds < 0) return NotRecorded;
    if (seconds < 60) return QStringLiteral("%1秒").arg(seconds);
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

TLeaderboardDialog::TLeaderboardDialog(TDataInterface& data, QWidget* owner) : QDialog(owner), FData(data) {
    setWindowTitle(QStringLiteral("排行榜"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    cboBook = new QComboBox(this);
    cboBook->setObjectName(QStringLiteral("cboBook"));
    cboBook->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboBook->setMinimumWidth(200);
    cboDifficulty = new QComboBox(this);
    cboDifficulty->setObjectName(QStringLiteral("cboDifficulty"));
    cboDifficulty->addItem(QStringLiteral("全部难度"), 0);
    for (std::int32_t level = 1; level <= 3; ++level)
        cboDifficulty->addItem(DifficultyText(level), level);
    LoadBooks();

    lvBookInfo = new QTreeWidget(this);
    lvBookInfo->setObjectName(QStringLiteral("lvBookInfo"));
    lvBookInfo->setRootIsDecorated(false);
    lvBookInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvBookInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvBookInfo->setHeaderLabels({QStringLiteral("排名"), QStringLiteral("用户"), QStringLiteral("得分"),
                                 QStringLiteral("课本"), QStringLiteral("难度"), QStringLiteral("用时"),
                                 QStringLiteral("日期")});
    const int widths[] = {50, 140, 80, 170, 70, 80, 140};
    for (int column = 0; column < 7; ++column) {
        lvBookInfo->setColumnWidth(column, widths[column]);
        if (column > 0) lvBookInfo->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }
    lvBookInfo->setMinimumSize(760, 380);

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("课本："), this));
    choices->addWidget(cboBook);
    choices->addSpacing(16);
    choices->addWidget(new QLabel(QStringLiteral("难度："), this));
    choices->addWidget(cboDifficulty);
    choices->addStretch();

    sBitBtn1 = DialogButton(this, "sBitBtn1", QStringLiteral("关闭(&C)"), true);
    auto* buttons = ButtonRow({sBitBtn1});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(lvBookInfo);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cboBook, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadRecords);
    connect(cboDifficulty, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadRecords);
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TLeaderboardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LoadBooks();
    LoadRecords();
}

void TLeaderboardDialog::LoadBooks() {
    const QVariant chosen = cboBook->currentData();
    const QSignalBlocker blocker(cboBook);
    cboBook->clear();
    cboBook->addItem(QStringLiteral("全部课本"));
    for (const QString& book : LoadRecordBooks(FData))
        cboBook->addItem(book, book);
    cboBook->setCurrentIndex(chosen.isValid() ? std::max(cboBook->findData(chosen), 0) : 0);
}

void TLeaderboardDialog::LoadRecords() {
    if (!lvBookInfo) return;
    TRecordFilter filter;
    if (cboBook->currentData().isValid()) filter.BookName = cboBook->currentData().toString();
    filter.Difficulty = cboDifficulty->currentData().toInt();
    lvBookInfo->clear();
    int place = 0;
    for (const TGameRecord& record : LoadGameRecords(FData, ListedRecords, filter)) {
        auto* item = new QTreeWidgetItem(lvBookInfo);
        item->setText(0, QString::number(++place));
        item->setText(1, record.Name);
        item->setText(2, QString::number(record.Score));
        item->setText(3, record.BookName.isEmpty() ? NotRecorded : record.BookName);
        item->setText(4, DifficultyText(record.Difficulty));
        item->setText(5, PlayTimeText(record.PlaySeconds));
        item->setText(6, record.RecordedAt.isValid()
                             ? record.RecordedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                             : record.RecordTime);
        for (int column = 1; column < 7; ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
    }
}
