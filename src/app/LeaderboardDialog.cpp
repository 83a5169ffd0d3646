#include "app/LeaderboardDialog.h"

#include "app/DialogParts.h"
#include "classroom/ClassSync.h"
#include "common/Settings.h"

#include "store/BookCatalogue.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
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

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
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
    tabs->addTab(lvBookInfo, QStringLiteral("本机"));

    auto* classPage = new QWidget(this);
    classStateLabel = new QLabel(classPage);
    classStateLabel->setObjectName(QStringLiteral("classStateLabel"));
    classStateLabel->setAlignment(Qt::AlignCenter);
    lvClass = new QTreeWidget(classPage);
    lvClass->setObjectName(QStringLiteral("lvClass"));
    lvClass->setRootIsDecorated(false);
    lvClass->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvClass->setHeaderLabels({QStringLiteral("排名"), QStringLiteral("学生"), QStringLiteral("得分"),
                              QStringLiteral("课本"), QStringLiteral("难度"), QStringLiteral("用时"),
                              QStringLiteral("日期")});
    for (int column = 0; column < 7; ++column) {
        lvClass->setColumnWidth(column, widths[column]);
        if (column > 0) lvClass->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }
    auto* classBox = new QVBoxLayout(classPage);
    classBox->setContentsMargins(0, 0, 0, 0);
    classBox->addWidget(classStateLabel);
    classBox->addWidget(lvClass);
    tabs->addTab(classPage, QStringLiteral("班级"));
    ShowClassState(QStringLiteral("未设置班级服务器"));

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
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cboBook, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadRecords);
    connect(cboDifficulty, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadRecords);
    connect(cboBook, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadClassRecords);
    connect(cboDifficulty, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadClassRecords);
    connect(tabs, &QTabWidget::currentChanged, this, &TLeaderboardDialog::LoadClassRecords);
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TLeaderboardDialog::SetClassSync(TClassSync* sync) {
    if (FClassSync) disconnect(FClassSync, nullptr, this, nullptr);
    FClassSync = sync;
    FClassRequests = 0;
    if (sync) connect(sync, &TClassSync::leaderboardLoaded, this, &TLeaderboardDialog::ShowClassRecords);
    ShowClassState(sync ? QString() : QStringLiteral("未设置班级服务器"));
    LoadClassRecords();
}

void TLeaderboardDialog::ShowClassState(const QString& text, const QString& detail) {
    classStateLabel->setText(text);
    classStateLabel->setToolTip(detail);
    classStateLabel->setVisible(!text.isEmpty());
}

void TLeaderboardDialog::LoadClassRecords() {
    if (!lvClass || !FClassSync || tabs->currentIndex() != 1) return;
    lvClass->clear();
    ShowClassState(QStringLiteral("正在读取…"));
    std::optional<QString> book;
    if (cboBook->currentData().isValid()) book = cboBook->currentData().toString();
    ++FClassRequests;
    FClassSync->LoadLeaderboard(book, cboDifficulty->currentData().toInt(), ListedRecords);
}

void TLeaderboardDialog::ShowClassRecords(const QList<TClassScore>& scores, const QString& error) {
    if (FClassRequests == 0 || --FClassRequests > 0) return; // a newer choice is on its way
    lvClass->clear();
    if (!error.isEmpty()) {
        ShowClassState(QStringLiteral("无法连接班级服务器"), error);
        return;
    }
    ShowClassState(scores.isEmpty() ? QStringLiteral("班级里还没有这样的成绩") : QString());
    int place = 0;
    for (const TClassScore& score : scores) {
        auto* item = new QTreeWidgetItem(lvClass);
        item->setText(0, QString::number(++place));
        item->setText(1, score.Student);
        item->setText(2, QString::number(score.Score));
        item->setText(3, score.Book.isEmpty() ? NotRecorded : score.Book);
        item->setText(4, DifficultyText(score.Difficulty));
        item->setText(5, PlayTimeText(score.PlaySeconds));
        item->setText(6, score.PlayedAt.isValid()
                             ? score.PlayedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                             : NotRecorded);
        for (int column = 1; column < 7; ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
    }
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
