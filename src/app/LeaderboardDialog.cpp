/*
 * Builds the leaderboard dialog. Three combos choose the book or practice list, the difficulty and
 * the gate kind. The 本机 tab lists this computer's records from LoadGameRecords. The 班级 tab asks
 * TClassSync and fills in when its leaderboardLoaded answer arrives. Every combo change reloads
 * both tabs, but the class request goes out only while the 班级 tab is current and a sender is set.
 * Each showing refreshes the book list and the local records. FClassRequests counts open requests
 * so that only the latest answer is drawn.
 */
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

// The text for a missing book, difficulty, play time or date.
const QString NotRecorded = QStringLiteral("（未记录）");
// The book combo's items for practice (今日复习, 我的错词) carry true in this role.
constexpr int PracticeRole = Qt::UserRole + 1;

// Used whenever DifficultyCaption returns an empty caption for a level.
QString DifficultyText(std::int32_t difficulty) {
    const QString caption = DifficultyCaption(difficulty);
    return caption.isEmpty() ? NotRecorded : caption;
}

} // namespace

// Traced: 45 gives "45秒"; 185 gives 3 and 5, padded to "3分05秒"; 60 gives "1分00秒"; -1 gives the
// placeholder.
QString PlayTimeText(std::int32_t seconds) {
    if (seconds < 0) return NotRecorded;
    if (seconds < 60) return QStringLiteral("%1秒").arg(seconds);
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

TLeaderboardDialog::TLeaderboardDialog(TDataInterface& data, QWidget* owner) : QDialog(owner), FData(data) {
    setWindowTitle(QStringLiteral("排行榜"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    bookCombo = new QComboBox(this);
    bookCombo->setObjectName(QStringLiteral("bookCombo"));
    // The combo widens to its longest entry but never narrows below 200 pixels.
    bookCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bookCombo->setMinimumWidth(200);
    difficultyCombo = new QComboBox(this);
    difficultyCombo->setObjectName(QStringLiteral("difficultyCombo"));
    // Data 0 means all difficulties. Levels 1 to 3 carry their own numbers, which both loaders
    // pass on as the filter.
    difficultyCombo->addItem(QStringLiteral("全部难度"), 0);
    for (std::int32_t level = 1; level <= 3; ++level)
        difficultyCombo->addItem(DifficultyText(level), level);
    kindCombo = new QComboBox(this);
    kindCombo->setObjectName(QStringLiteral("kindCombo"));
    kindCombo->setAccessibleName(QStringLiteral("游戏方式"));
    for (const TGateKind kind : AllGateKinds)
        kindCombo->addItem(GateKindCaption(kind), GateKindToInt(kind));
    // Runs before the lists and tabs exist and before any signal is connected, so no records are
    // loaded yet.
    LoadBooks();

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    scoreList = new QTreeWidget(this);
    scoreList->setObjectName(QStringLiteral("scoreList"));
    scoreList->setRootIsDecorated(false);
    scoreList->setSelectionBehavior(QAbstractItemView::SelectRows);
    scoreList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scoreList->setHeaderLabels({QStringLiteral("排名"), QStringLiteral("用户"), QStringLiteral("得分"),
                                QStringLiteral("课本"), QStringLiteral("难度"), QStringLiteral("用时"),
                                QStringLiteral("日期")});
    // Both lists share these seven widths, one for each header label. The loops below run to 7 to
    // match.
    const int widths[] = {50, 140, 80, 170, 70, 80, 140};
    for (int column = 0; column < 7; ++column) {
        scoreList->setColumnWidth(column, widths[column]);
        // The rank header keeps its default alignment; the others are centred.
        if (column > 0) scoreList->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }
    scoreList->setMinimumSize(760, 380);
    tabs->addTab(scoreList, QStringLiteral("本机"));

    auto* classPage = new QWidget(this);
    classStateLabel = new QLabel(classPage);
    classStateLabel->setObjectName(QStringLiteral("classStateLabel"));
    classStateLabel->setAlignment(Qt::AlignCenter);
    classScoreList = new QTreeWidget(classPage);
    classScoreList->setObjectName(QStringLiteral("classScoreList"));
    classScoreList->setRootIsDecorated(false);
    classScoreList->setSelectionBehavior(QAbstractItemView::SelectRows);
    classScoreList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classScoreList->setHeaderLabels({QStringLiteral("排名"), QStringLiteral("学生"), QStringLiteral("得分"),
                                     QStringLiteral("课本"), QStringLiteral("难度"), QStringLiteral("用时"),
                                     QStringLiteral("日期")});
    for (int column = 0; column < 7; ++column) {
        classScoreList->setColumnWidth(column, widths[column]);
        if (column > 0) classScoreList->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }
    auto* classBox = new QVBoxLayout(classPage);
    classBox->setContentsMargins(0, 0, 0, 0);
    classBox->addWidget(classStateLabel);
    classBox->addWidget(classScoreList);
    tabs->addTab(classPage, QStringLiteral("班级"));
    // The state until SetClassSync is called, which replaces it.
    ShowClassState(QStringLiteral("未设置班级服务器"));

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("课本："), this));
    choices->addWidget(bookCombo);
    choices->addSpacing(16);
    choices->addWidget(new QLabel(QStringLiteral("难度："), this));
    choices->addWidget(difficultyCombo);
    choices->addSpacing(16);
    choices->addWidget(new QLabel(QStringLiteral("游戏方式："), this));
    choices->addWidget(kindCombo);
    choices->addStretch();

    sBitBtn1 = DialogButton(this, "sBitBtn1", QStringLiteral("关闭(&C)"), true);
    auto* buttons = ButtonRow({sBitBtn1});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each combo feeds both loaders. Qt calls the slots in the order they were connected, so the
    // local list is redrawn before the class request goes out.
    connect(bookCombo, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadRecords);
    connect(difficultyCombo, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadRecords);
    connect(bookCombo, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadClassRecords);
    connect(difficultyCombo, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadClassRecords);
    connect(kindCombo, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadRecords);
    connect(kindCombo, &QComboBox::currentIndexChanged, this, &TLeaderboardDialog::LoadClassRecords);
    // Any tab change calls the class loader. Turning to 本机 does nothing, because the loader checks
    // the tab.
    connect(tabs, &QTabWidget::currentChanged, this, &TLeaderboardDialog::LoadClassRecords);
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TLeaderboardDialog::SetClassSync(TClassSync* sync) {
    // The old sender's answers no longer reach this dialog, and the zeroed counter means any stray
    // answer is dropped.
    if (FClassSync) disconnect(FClassSync, nullptr, this, nullptr);
    FClassSync = sync;
    FClassRequests = 0;
    if (sync) connect(sync, &TClassSync::leaderboardLoaded, this, &TLeaderboardDialog::ShowClassRecords);
    // With a sender, the label is hidden until the request below sets a state.
    ShowClassState(sync ? QString() : QStringLiteral("未设置班级服务器"));
    LoadClassRecords();
}

void TLeaderboardDialog::ShowClassState(const QString& text, const QString& detail) {
    classStateLabel->setText(text);
    classStateLabel->setToolTip(detail);
    // An empty text hides the label, leaving the list its room.
    classStateLabel->setVisible(!text.isEmpty());
}

bool TLeaderboardDialog::PracticeChosen() const {
    // Only practice items carry true in PracticeRole. Books and 全部课本 carry nothing there, which
    // reads as false.
    return bookCombo->currentData(PracticeRole).toBool();
}

TGateKind TLeaderboardDialog::ChosenKind() const {
    return GateKindFromInt(kindCombo->currentData().toInt());
}

void TLeaderboardDialog::ChooseKind(TGateKind kind) {
    const int index = kindCombo->findData(GateKindToInt(kind));
    // A kind the combo does not hold leaves the current choice alone.
    if (index >= 0) kindCombo->setCurrentIndex(index);
}

void TLeaderboardDialog::LoadClassRecords() {
    // Off the class tab nothing is cleared, so the old rows stay until the tab is shown again.
    if (!classScoreList || !FClassSync || tabs->currentIndex() != 1) return;
    classScoreList->clear();
    // Practice lists and kinds other than matching only get a note. Nothing is sent, and the list
    // stays empty.
    if (PracticeChosen()) {
        ShowClassState(QStringLiteral("练习和复习的成绩只记在本机，不进入班级排行榜"));
        return;
    }
    if (ChosenKind() != TGateKind::Pairing) {
        ShowClassState(QStringLiteral("班级排行榜只排连连看的成绩；%1的成绩只记在本机")
                           .arg(GateKindCaption(ChosenKind())));
        return;
    }
    ShowClassState(QStringLiteral("正在读取…"));
    std::optional<QString> book;
    // 全部课本 has no item data, so book stays empty, meaning all books.
    if (bookCombo->currentData().isValid()) book = bookCombo->currentData().toString();
    // Each request adds one to the counter, and each answer takes one away.
    ++FClassRequests;
    FClassSync->LoadLeaderboard(book, difficultyCombo->currentData().toInt(), ListedRecords);
}

void TLeaderboardDialog::ShowClassRecords(const QList<TClassScore>& scores, const QString& error) {
    // Traced: two changes in a row make the counter 2. The first answer brings it to 1 and is
    // dropped; the second brings it to 0 and is drawn. An answer that arrives while the counter is
    // 0 is ignored.
    if (FClassRequests == 0 || --FClassRequests > 0) return; // a newer choice is on its way
    classScoreList->clear();
    if (!error.isEmpty()) {
        // The short message goes in the label, and the server's error text goes in its tooltip.
        ShowClassState(QStringLiteral("无法连接班级服务器"), error);
        return;
    }
    ShowClassState(scores.isEmpty() ? QStringLiteral("班级里还没有这样的成绩") : QString());
    int place = 0;
    for (const TClassScore& score : scores) {
        auto* item = new QTreeWidgetItem(classScoreList);
        // Ranks follow the order the server sends.
        item->setText(0, QString::number(++place));
        item->setText(1, score.Student);
        item->setText(2, QString::number(score.Score));
        item->setText(3, score.Book.isEmpty() ? NotRecorded : score.Book);
        item->setText(4, DifficultyText(score.Difficulty));
        item->setText(5, PlayTimeText(score.PlaySeconds));
        // Server times are shown in local time. An invalid time shows the placeholder.
        item->setText(6, score.PlayedAt.isValid()
                             ? score.PlayedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                             : NotRecorded);
        for (int column = 1; column < 7; ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
    }
}

void TLeaderboardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Records played since the last showing may add books, so the book list is rebuilt before the
    // records are read.
    LoadBooks();
    LoadRecords();
}

void TLeaderboardDialog::LoadBooks() {
    // Both the item data and the practice flag are kept, because a book and a practice list can
    // share a name.
    const QVariant chosen = bookCombo->currentData();
    const bool chosenPractice = PracticeChosen();
    // Blocked while the combo is rebuilt, setCurrentIndex included, so no loader runs on a
    // half-filled combo. The caller loads the records afterwards.
    const QSignalBlocker blocker(bookCombo);
    bookCombo->clear();
    bookCombo->addItem(QStringLiteral("全部课本"));
    for (const QString& book : LoadRecordBooks(FData))
        bookCombo->addItem(book, book);
    // Practice has a place of its own below the books: its scores never stand among theirs.
    const QStringList practice = LoadPracticeNames(FData);
    // A separator is added only when there are practice lists.
    if (!practice.isEmpty()) bookCombo->insertSeparator(bookCombo->count());
    for (const QString& name : practice) {
        bookCombo->addItem(QStringLiteral("%1（练习）").arg(name), name);
        // count() - 1 is the item just added.
        bookCombo->setItemData(bookCombo->count() - 1, true, PracticeRole);
        bookCombo->setItemData(bookCombo->count() - 1,
                               QStringLiteral("“%1”的练习成绩，与课本的成绩分开排名").arg(name),
                               Qt::ToolTipRole);
    }
    // The search starts at 1, past 全部课本. If the chosen entry is gone, or nothing was chosen, it
    // falls back to index 0. When entries match, the last one wins.
    int index = 0;
    for (int i = 1; chosen.isValid() && i < bookCombo->count(); ++i)
        if (bookCombo->itemData(i) == chosen &&
            bookCombo->itemData(i, PracticeRole).toBool() == chosenPractice)
            index = i;
    bookCombo->setCurrentIndex(index);
}

void TLeaderboardDialog::LoadRecords() {
    // Returns while the list does not exist yet.
    if (!scoreList) return;
    TRecordFilter filter;
    // 全部课本 has no data and leaves BookName unset.
    if (bookCombo->currentData().isValid()) filter.BookName = bookCombo->currentData().toString();
    filter.Difficulty = difficultyCombo->currentData().toInt();
    filter.Practice = PracticeChosen();
    filter.GateKind = ChosenKind();
    scoreList->clear();
    int place = 0;
    // At most ListedRecords rows, ranked in the order they are returned.
    for (const TGameRecord& record : LoadGameRecords(FData, ListedRecords, filter)) {
        auto* item = new QTreeWidgetItem(scoreList);
        item->setText(0, QString::number(++place));
        item->setText(1, record.Name);
        item->setText(2, QString::number(record.Score));
        item->setText(3, record.BookName.isEmpty() ? NotRecorded : record.BookName);
        item->setText(4, DifficultyText(record.Difficulty));
        item->setText(5, PlayTimeText(record.PlaySeconds));
        // A record without a valid timestamp shows its stored RecordTime text as it is.
        item->setText(6, record.RecordedAt.isValid()
                             ? record.RecordedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                             : record.RecordTime);
        for (int column = 1; column < 7; ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
    }
}
