/*
 * A dialog that lists the learner's mistake words in a table, with one tab for current mistakes
 * and one for past ones. FTab records which tab is showing. Reload loads that tab's list from
 * FData into FMistakes and rebuilds the table, count, empty text and buttons from it; it runs once
 * at construction and again after every tab switch, removal or restore. Sorting stays off, so
 * table rows are indexes into FMistakes, and SelectedRows, WordsToPlay and the remove and restore
 * commands all rely on that. The practice button only accepts the dialog, and WordsToPlay then
 * supplies either the selected words or all of them.
 */
#include "app/MistakeBookDialog.h"

#include "app/DialogParts.h"
#include "platform/MessageService.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"
#include "store/formats/FormatTable.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shown wherever a date is missing or invalid.
const QString NoDate = QStringLiteral("—");
const QString DayFormat = QStringLiteral("yyyy-MM-dd");

QString DayText(const QDateTime& time) {
    return time.isValid() ? time.toString(DayFormat) : NoDate;
}

// Cells can be selected but never edited; the centred form is used for the short number and date
// columns.
QTableWidgetItem* Cell(const QString& text, bool centred = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (centred) item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// Compares calendar days only: a due time earlier today still reads as today, any earlier day
// reads as overdue, and an invalid due date gives the dash.
QString TMistakeBookDialog::DueText(const QDateTime& due, const QDateTime& now) {
    if (!due.isValid()) return NoDate;
    if (due.date() < now.date()) return QStringLiteral("已到期");
    if (due.date() == now.date()) return QStringLiteral("今天");
    return due.toString(DayFormat);
}

TMistakeBookDialog::TMistakeBookDialog(TDataInterface& data, QWidget* parent) : QDialog(parent), FData(data) {
    setObjectName(QStringLiteral("MistakeBookDialog"));
    setWindowTitle(QStringLiteral("我的错词"));
    // Removes the context help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    listTabs = new QTabBar(this);
    listTabs->setObjectName(QStringLiteral("listTabs"));
    listTabs->addTab(QStringLiteral("当前错词"));
    listTabs->addTab(QStringLiteral("以往错词"));
    listTabs->setTabToolTip(CurrentTab, QStringLiteral("配错过、还没有再次掌握的单词"));
    listTabs->setTabToolTip(PastTab, QStringLiteral("再次掌握后自动移出的、以及手动移出的错词"));
    listTabs->setDrawBase(false);

    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));

    // Rows are added by Reload; ColumnCount and the Col constants have to match the seven header
    // labels below.
    mistakeTable = new QTableWidget(0, ColumnCount, this);
    mistakeTable->setObjectName(QStringLiteral("mistakeTable"));
    mistakeTable->setHorizontalHeaderLabels(
        {QStringLiteral("单词"), QStringLiteral("音标"), QStringLiteral("释义"), QStringLiteral("错误次数"),
         QStringLiteral("最近配错"), QStringLiteral("下次复习"), QStringLiteral("移出")});
    mistakeTable->horizontalHeaderItem(ColErrors)->setToolTip(QStringLiteral("先选中这个词、再配错的次数"));
    mistakeTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mistakeTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mistakeTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting stays off so that row i always shows FMistakes[i]; the selection code depends on
    // that mapping.
    mistakeTable->setSortingEnabled(false);
    mistakeTable->setWordWrap(false);
    mistakeTable->verticalHeader()->setVisible(false);
    QHeaderView* header = mistakeTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the meaning column, which takes the remaining width.
    header->setSectionResizeMode(ColMeaning, QHeaderView::Stretch);

    emptyLabel = new QLabel(this);
    emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setWordWrap(true);

    // Shows either the table or the empty label; Reload picks which one.
    listArea = new QStackedWidget(this);
    listArea->setObjectName(QStringLiteral("listArea"));
    listArea->addWidget(mistakeTable);
    listArea->addWidget(emptyLabel);
    listArea->setMinimumSize(680, 360);

    playButton = DialogButton(this, "playButton", QStringLiteral("练习这些词"), true);
    playButton->setToolTip(QStringLiteral("选中两个以上的单词时只练习选中的，否则练习全部错词"));
    exportButton = DialogButton(this, "exportButton", QStringLiteral("导出为词库文件…"));
    removeButton = DialogButton(this, "removeButton", QStringLiteral("移出错词本"));
    removeButton->setToolTip(QStringLiteral("不再列出选中的单词，它们的复习安排不变"));
    restoreButton = DialogButton(this, "restoreButton", QStringLiteral("放回错词本"));
    restoreButton->setToolTip(QStringLiteral("把选中的单词放回当前错词"));
    closeButton = DialogButton(this, "closeButton", QStringLiteral("关闭"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listTabs);
    layout->addWidget(countLabel);
    layout->addWidget(listArea, 1);
    layout->addLayout(ButtonRow({playButton, closeButton}, {exportButton, removeButton, restoreButton}));

    // Practice only closes the dialog as accepted; the words to play come from WordsToPlay.
    connect(playButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(exportButton, &QPushButton::clicked, this, &TMistakeBookDialog::ExportList);
    connect(removeButton, &QPushButton::clicked, this, &TMistakeBookDialog::RemoveSelected);
    connect(restoreButton, &QPushButton::clicked, this, &TMistakeBookDialog::RestoreSelected);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Any index other than PastTab counts as the current tab. FTab is set before Reload because
    // Reload reads it to choose which list to load, and the early return skips a reload when the
    // tab has not changed.
    connect(listTabs, &QTabBar::currentChanged, this, [this](int index) {
        const TTab tab = index == PastTab ? PastTab : CurrentTab;
        if (tab == FTab) return;
        FTab = tab;
        const QString error = Reload();
        if (!error.isEmpty()) MsgBox::Exclamation(error, this);
    });

    // Loads the starting tab's list and shows any load error.
    const QString error = Reload();
    if (!error.isEmpty()) MsgBox::Exclamation(error, this);
}

void TMistakeBookDialog::ShowTab(TTab tab) {
    if (tab == FTab) return;
    // Changing the index emits currentChanged, and the handler set up in the constructor updates
    // FTab and reloads.
    listTabs->setCurrentIndex(tab); // reads the list
}

// Returns the load error, if any, so each caller decides how to show it. On an error the list is
// emptied and the error text also becomes the empty label's text.
QString TMistakeBookDialog::Reload() {
    QString error;
    const bool past = FTab == PastTab;
    FMistakes = past ? LoadPastMistakes(FData, &error) : LoadMistakes(FData, &error);
    if (!error.isEmpty()) FMistakes.clear();

    const QDateTime now = QDateTime::currentDateTime();
    // clearContents deletes the old items, then setRowCount sizes the table to the new list; for
    // example, 12 words give rows 0 to 11.
    mistakeTable->clearContents();
    mistakeTable->setRowCount(static_cast<int>(FMistakes.size()));
    for (int row = 0; row < mistakeTable->rowCount(); ++row) {
        const TRecordedWord& word = FMistakes[static_cast<std::size_t>(row)];
        mistakeTable->setItem(row, ColSpelling, Cell(word.Spelling));
        mistakeTable->setItem(row, ColPhonetic, Cell(word.Phonetic));
        mistakeTable->setItem(row, ColMeaning, Cell(word.Meaning));
        mistakeTable->setItem(row, ColErrors, Cell(QString::number(word.Mistakes), true));
        mistakeTable->setItem(row, ColLastMistake, Cell(DayText(word.LastMistake), true));
        mistakeTable->setItem(row, ColDue, Cell(DueText(word.Due, now), true));
        // Mastered again counts before a removal by hand: it is what the learner achieved.
        const QString left = word.MasteredAt.isValid() ? QStringLiteral("已掌握 ") + DayText(word.MasteredAt)
                             : word.RemovedAt.isValid() ? QStringLiteral("已移出 ") + DayText(word.RemovedAt)
                                                        : QString();
        mistakeTable->setItem(row, ColLeft, Cell(left, true));
    }
    // The column saying how a word left is only meaningful for past mistakes, so it is hidden on
    // the current tab.
    mistakeTable->setColumnHidden(ColLeft, !past);
    // An old selection would point at rows of the previous list.
    mistakeTable->clearSelection();

    const bool any = !FMistakes.empty();
    countLabel->setText(
        past ? QStringLiteral("共 %1 个以往错词（再次掌握或已移出，复习安排照常）").arg(FMistakes.size())
             : QStringLiteral("共 %1 个错词 · 再次掌握后自动移出").arg(FMistakes.size()));
    QString empty = error;
    if (empty.isEmpty() && past)
        empty = QStringLiteral("还没有以往错词。错词再次掌握或被移出后会列在这里。");
    else if (empty.isEmpty())
        empty = FMistakes.empty() && !LoadPastMistakes(FData).empty()
                    ? QStringLiteral("错词都已再次掌握或移出，可以在“以往错词”中查看。")
                    : QStringLiteral("还没有错词。配错的单词会记在这里，再次掌握后自动移出。");
    emptyLabel->setText(empty);
    listArea->setCurrentWidget(any ? static_cast<QWidget*>(mistakeTable) : emptyLabel);
    playButton->setEnabled(any);
    exportButton->setEnabled(any);
    // Remove belongs to the current tab and restore to the past tab; each button is hidden on the
    // other tab.
    removeButton->setVisible(!past);
    removeButton->setEnabled(any && !past);
    restoreButton->setVisible(past);
    restoreButton->setEnabled(any && past);
    (any ? playButton : closeButton)->setDefault(true);
    return error;
}

// selectedRows gives one index per fully selected row. Rows out of range are dropped and the rest
// are sorted ascending without duplicates, so callers can index FMistakes directly.
std::vector<int> TMistakeBookDialog::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : mistakeTable->selectionModel()->selectedRows())
        if (index.row() >= 0 && index.row() < static_cast<int>(FMistakes.size())) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

TWordInfos TMistakeBookDialog::WordsToPlay() const {
    std::vector<int> rows = SelectedRows();
    // A single selected word is not enough to practise: with 0 or 1 selected, every row is used,
    // so 1 of 5 selected plays all 5 in list order.
    if (rows.size() < 2) {
        rows.resize(FMistakes.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<int>(i);
    }
    TWordInfos words;
    words.reserve(rows.size());
    // The record keeps the phonetic as the book stored it, which is what the board takes.
    for (int row : rows)
        words.push_back(FMistakes[static_cast<std::size_t>(row)].Word());
    return words;
}

void TMistakeBookDialog::ExportList() {
    // Nothing is exported from an empty list, and the suggested file name follows the tab.
    if (FMistakes.empty()) return;
    const QString file =
        ChooseExportFile(this, QStringLiteral("导出为词库文件"),
                         FTab == PastTab ? QStringLiteral("以往错词.txt") : QStringLiteral("我的错词.txt"));
    if (!file.isEmpty()) ExportTo(file);
}

bool TMistakeBookDialog::ExportTo(const QString& fileName) {
    QString error;
    // The format follows the chosen file name, and the whole list is written, not just the
    // selection.
    if (!ExportWords(RecordedWordInfos(FMistakes), fileName, &error, ExportFormatForFile(fileName))) {
        MsgBox::Exclamation(error, this);
        return false;
    }
    MsgBox::Info(QStringLiteral("已把 %1 个错词导出到“%2”，可以用“导入词库”把它作为课本导入。")
                     .arg(FMistakes.size())
                     .arg(QDir::toNativeSeparators(fileName)),
                 this);
    return true;
}

void TMistakeBookDialog::RemoveSelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        MsgBox::Info(QStringLiteral("请先在列表中选中要移出错词本的单词。"), this);
        return;
    }
    const QString question =
        (rows.size() == 1 ? QStringLiteral("把“%1”移出错词本吗？")
                                .arg(FMistakes[static_cast<std::size_t>(rows.front())].Spelling)
                          : QStringLiteral("把选中的 %1 个单词移出错词本吗？").arg(rows.size())) +
        QStringLiteral("\n复习安排不变；在“以往错词”中可以找到并放回。再配错时会自动回到错词本。");
    // Nothing changes unless the learner confirms.
    if (!MsgBox::Question(question, this)) return;

    // Copied first: the list is read again afterwards.
    QStringList spellings;
    for (int row : rows)
        spellings << FMistakes[static_cast<std::size_t>(row)].Spelling;
    QString error;
    RemoveMistakes(FData, spellings, QDateTime::currentDateTime(), &error);
    // Reload runs even when the write failed, so the table shows what the store now holds; if both
    // fail, only the write's error is shown.
    const QString loadError = Reload();
    if (!error.isEmpty())
        MsgBox::Exclamation(error, this);
    else if (!loadError.isEmpty())
        MsgBox::Exclamation(loadError, this);
}

void TMistakeBookDialog::RestoreSelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        MsgBox::Info(QStringLiteral("请先在列表中选中要放回错词本的单词。"), this);
        return;
    }
    QStringList spellings;
    for (int row : rows)
        spellings << FMistakes[static_cast<std::size_t>(row)].Spelling;
    QString error;
    // Unlike removal, restoring asks no question first.
    RestoreMistakes(FData, spellings, &error);
    // As in RemoveSelected, the write's error takes precedence over the reload's.
    const QString loadError = Reload();
    if (!error.isEmpty())
        MsgBox::Exclamation(error, this);
    else if (!loadError.isEmpty())
        MsgBox::Exclamation(loadError, this);
}
