/*
 * Shows the new-words book as a table that the player can reorder, trim, export and play. Each
 * change goes through the store (MoveNewWords, RemoveNewWords, ExportWordLib, BookGameSetup) and
 * is followed by Reload, which reads the book back into FWords and rebuilds the table. The table
 * therefore always shows what the store holds, not a copy edited in place. Reload also calls
 * EnableButtons and picks the table or the empty label, and the rows it is given stay selected
 * after a move or a removal. PlayClicked fills in GameSetup and accepts the dialog, and the caller
 * acts on it.
 */
#include "app/NewWordsDialog.h"

#include "app/DialogParts.h"
#include "common/AppError.h"
#include "platform/MessageService.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"
#include "store/NewWordsBook.h"
#include "store/formats/FormatTable.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Cells are enabled and selectable but not editable, so the list changes only through the dialog's
// buttons and the store.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TNewWordsDialog::TNewWordsDialog(TDataInterface& data, QWidget* parent) : QDialog(parent), FData(data) {
    setObjectName(QStringLiteral("NewWordsDialog"));
    setWindowTitle(NewWordsBookName());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));

    wordTable = new QTableWidget(0, ColumnCount, this);
    wordTable->setObjectName(QStringLiteral("wordTable"));
    wordTable->setHorizontalHeaderLabels(
        {QStringLiteral("单词"), QStringLiteral("音标"), QStringLiteral("释义")});
    wordTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wordTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    wordTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    wordTable->setSortingEnabled(false); // the order is the order played
    wordTable->setWordWrap(false);
    QHeaderView* header = wordTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColMeaning, QHeaderView::Stretch);

    emptyLabel = new QLabel(this);
    emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setWordWrap(true);

    listArea = new QStackedWidget(this);
    listArea->setObjectName(QStringLiteral("listArea"));
    // Reload makes one of these two pages current: the table when the book has words, the label
    // otherwise.
    listArea->addWidget(wordTable);
    listArea->addWidget(emptyLabel);
    listArea->setMinimumSize(620, 340);

    auto* kindLabel = new QLabel(QStringLiteral("游戏方式"), this);
    gateKindCombo = new QComboBox(this);
    gateKindCombo->setObjectName(QStringLiteral("gateKindCombo"));
    gateKindCombo->setAccessibleName(QStringLiteral("游戏方式"));
    gateKindCombo->setToolTip(QStringLiteral("开始练习时用哪种方式玩：连连看、拼写、听写或听音选义"));
    // Each item carries its kind's GateKindToInt number as data. SetGateKind and PlayClicked go
    // through that number, not through the item's position.
    for (const TGateKind kind : AllGateKinds)
        gateKindCombo->addItem(GateKindCaption(kind), GateKindToInt(kind));
    kindLabel->setBuddy(gateKindCombo);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(gateKindCombo);
    kindRow->addStretch();

    upButton = DialogButton(this, "upButton", QStringLiteral("上移"));
    upButton->setToolTip(QStringLiteral("把选中的单词往前移一位（Ctrl+↑）"));
    downButton = DialogButton(this, "downButton", QStringLiteral("下移"));
    downButton->setToolTip(QStringLiteral("把选中的单词往后移一位（Ctrl+↓）"));
    removeButton = DialogButton(this, "removeButton", QStringLiteral("移出生词本"));
    removeButton->setToolTip(QStringLiteral("把选中的单词移出生词本；学习记录不变"));
    exportButton = DialogButton(this, "exportButton", QStringLiteral("导出…"));
    exportButton->setToolTip(QStringLiteral("把生词本导出为词库文件、CSV 表格或 KVTML 文件"));
    playButton = DialogButton(this, "playButton", QStringLiteral("开始练习"), true);
    playButton->setToolTip(QStringLiteral("从第1关开始玩生词本，每关 10 个单词"));
    closeButton = DialogButton(this, "closeButton", QStringLiteral("关闭"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(countLabel);
    layout->addWidget(listArea, 1);
    layout->addLayout(kindRow);
    layout->addLayout(
        ButtonRow({playButton, closeButton}, {upButton, downButton, removeButton, exportButton}));

    // The table keeps Ctrl+arrows for itself otherwise; the dialog takes them for moving words.
    auto* upKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), this);
    auto* downKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), this);
    connect(upKey, &QShortcut::activated, this, [this] { MoveSelected(-1); });
    connect(downKey, &QShortcut::activated, this, [this] { MoveSelected(1); });
    connect(upButton, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(removeButton, &QPushButton::clicked, this, &TNewWordsDialog::RemoveSelected);
    connect(exportButton, &QPushButton::clicked, this, &TNewWordsDialog::ExportList);
    connect(playButton, &QPushButton::clicked, this, &TNewWordsDialog::PlayClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // 上移, 下移 and 移出生词本 depend on the selection, so every selection change checks them again.
    connect(wordTable, &QTableWidget::itemSelectionChanged, this, &TNewWordsDialog::EnableButtons);

    // The book is read once here. A read failure shows in the empty label and is also reported in
    // a message box.
    const QString error = Reload();
    if (!error.isEmpty()) MsgBox::Exclamation(error, this);
}

void TNewWordsDialog::SetGateKind(TGateKind kind) {
    // findData answers -1 for a kind that has no item, and std::max turns that into the first item
    // instead of leaving the combo with no current item.
    gateKindCombo->setCurrentIndex(std::max(0, gateKindCombo->findData(GateKindToInt(kind))));
}

QString TNewWordsDialog::Reload(const std::vector<int>& selectRows) {
    QString error;
    // On a failed read FWords is emptied, so the table gets no rows and the empty label shows the
    // store's error in place of the how-to text.
    if (!ReadNewWords(FData, FWords, &error)) FWords.clear();

    // The old selection and cells are dropped before the row count changes, so nothing from the
    // previous list stays selected.
    wordTable->clearSelection();
    wordTable->clearContents();
    wordTable->setRowCount(static_cast<int>(FWords.size()));
    for (int row = 0; row < wordTable->rowCount(); ++row) {
        const TWordInfo& word = FWords[static_cast<std::size_t>(row)];
        wordTable->setItem(row, ColSpelling, Cell(word.Spelling));
        wordTable->setItem(row, ColPhonetic, Cell(word.Pronunciation));
        wordTable->setItem(row, ColMeaning, Cell(word.Meaning));
    }
    // The rows numbered in the order they are played.
    QStringList numbers;
    for (int row = 0; row < wordTable->rowCount(); ++row)
        numbers << QString::number(row + 1);
    wordTable->setVerticalHeaderLabels(numbers);
    // Rows outside the new list are skipped. The first row given becomes the current index with
    // NoUpdate, so keyboard navigation goes on from it without changing the selection just made.
    if (!selectRows.empty()) {
        QItemSelection selection;
        for (int row : selectRows)
            if (row >= 0 && row < wordTable->rowCount())
                selection.select(wordTable->model()->index(row, 0),
                                 wordTable->model()->index(row, ColumnCount - 1));
        wordTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        const int current = selectRows.front();
        if (current >= 0 && current < wordTable->rowCount())
            wordTable->selectionModel()->setCurrentIndex(wordTable->model()->index(current, 0),
                                                         QItemSelectionModel::NoUpdate);
    }

    const bool any = !FWords.empty();
    // Ceiling division. At 10 words per gate, 23 words give (23 + 9) / 10 = 3 gates and 20 words
    // give 2.
    const int gates = static_cast<int>((FWords.size() + WordsPerTollGate - 1) / WordsPerTollGate);
    countLabel->setText(any ? QStringLiteral("共 %1 个单词，%2 关 · 按列表的顺序每 %3 个单词一关")
                                  .arg(FWords.size())
                                  .arg(gates)
                                  .arg(WordsPerTollGate)
                            : QString());
    emptyLabel->setText(!error.isEmpty()
                            ? error
                            : QStringLiteral("生词本里还没有单词。\n\n在“查词”窗口中点“加入生词本”，\n"
                                             "或在游戏中用右键单击卡片（或按菜单键）选择“加入生词本”，\n"
                                             "单词就会收进这里。"));
    listArea->setCurrentWidget(any ? static_cast<QWidget*>(wordTable) : emptyLabel);
    EnableButtons();
    (any ? playButton : closeButton)->setDefault(true);
    return error;
}

// selectedRows gives one index for each fully selected row. Indices beyond FWords are dropped, and
// the rest are sorted and made unique, so callers get an ascending list of valid rows.
std::vector<int> TNewWordsDialog::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : wordTable->selectionModel()->selectedRows())
        if (index.row() >= 0 && index.row() < static_cast<int>(FWords.size())) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TNewWordsDialog::EnableButtons() {
    const bool any = !FWords.empty();
    const std::vector<int> rows = SelectedRows();
    const int last = static_cast<int>(FWords.size()) - 1;
    // A block at the edge has nowhere to go.
    bool canUp = false, canDown = false;
    // Take six words and the selection {0, 1, 4}. At i = 2, row 4 is not 2, so 上移 is enabled and
    // closes the gap; at i = 0, row 4 is not 5, so 下移 is enabled too. The selection {0, 1} leaves
    // 上移 off. With nothing selected both stay off.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != static_cast<int>(i)) canUp = true;
        if (rows[rows.size() - 1 - i] != last - static_cast<int>(i)) canDown = true;
    }
    upButton->setEnabled(canUp);
    downButton->setEnabled(canDown);
    removeButton->setEnabled(!rows.empty());
    // Export and play depend only on the book having words, not on the selection.
    exportButton->setEnabled(any);
    playButton->setEnabled(any);
}

void TNewWordsDialog::MoveSelected(int step) {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || step == 0) return;
    std::vector<int> moved;
    QString error;
    // MoveNewWords reports in moved the rows the words ended on. On failure the book is read again
    // with the old rows still selected, so the table shows whatever the store now holds before the
    // error appears.
    if (!MoveNewWords(FData, rows, step, &moved, &error)) {
        Reload(rows);
        MsgBox::Exclamation(error, this);
        return;
    }
    const QString loadError = Reload(moved);
    if (!loadError.isEmpty()) MsgBox::Exclamation(loadError, this);
    wordTable->setFocus();
    // Scrolls to the leading row of the moved block: the first row when moving up, the last when
    // moving down. Repeated presses keep the moving words in view.
    if (!moved.empty()) wordTable->scrollToItem(wordTable->item(step < 0 ? moved.front() : moved.back(), 0));
}

void TNewWordsDialog::RemoveSelected() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        MsgBox::Info(QStringLiteral("请先在列表中选中要移出生词本的单词。"), this);
        return;
    }
    const QString question =
        (rows.size() == 1 ? QStringLiteral("把“%1”移出生词本吗？")
                                .arg(FWords[static_cast<std::size_t>(rows.front())].Spelling)
                          : QStringLiteral("把选中的 %1 个单词移出生词本吗？").arg(rows.size())) +
        QStringLiteral("\n学习记录和复习安排不变，以后可以再把它们加进来。");
    if (!MsgBox::Question(question, this)) return;
    QStringList spellings;
    for (int row : rows)
        spellings << FWords[static_cast<std::size_t>(row)].Spelling;
    QString error;
    // The error is checked only after Reload, so the list is read again whether or not the removal
    // worked.
    RemoveNewWords(FData, spellings, &error);
    // The word that followed the first one taken out is selected, so a second press goes on from there.
    const int next = std::min(rows.front(), static_cast<int>(FWords.size() - rows.size()) - 1);
    const QString loadError =
        Reload(error.isEmpty() && next >= 0 ? std::vector<int>{next} : std::vector<int>{});
    if (!error.isEmpty())
        MsgBox::Exclamation(error, this);
    else if (!loadError.isEmpty())
        MsgBox::Exclamation(loadError, this);
}

void TNewWordsDialog::ExportList() {
    // With no listed words no file dialog opens.
    if (FWords.empty()) return;
    const QString file =
        ChooseExportFile(this, QStringLiteral("导出生词本"), NewWordsBookName() + QStringLiteral(".txt"));
    if (!file.isEmpty()) ExportTo(file);
}

bool TNewWordsDialog::ExportTo(const QString& fileName) {
    // A negative key means the store has no new-words book, and that is reported as an empty book.
    const std::int32_t key = FindNewWordsBook(FData);
    QString error;
    if (key < 0) {
        MsgBox::Exclamation(QStringLiteral("生词本里还没有单词，没有可以导出的内容。"), this);
        return false;
    }
    // ExportFormatForFile chooses the format from the file's ending, and ExportWordLib leaves its
    // failure text in error.
    if (!ExportWordLib(FData, key, fileName, &error, ExportFormatForFile(fileName))) {
        MsgBox::Exclamation(error, this);
        return false;
    }
    MsgBox::Info(QStringLiteral("已把生词本的 %1 个单词导出到“%2”。")
                     .arg(QString::number(FWords.size()), QDir::toNativeSeparators(fileName)),
                 this);
    return true;
}

void TNewWordsDialog::PlayClicked() {
    const std::int32_t key = FindNewWordsBook(FData);
    // The dialog goes on only if the store has the book and the list shows words.
    if (key < 0 || FWords.empty()) {
        MsgBox::Info(QStringLiteral("生词本里还没有单词，先加入一些单词再练习。"), this);
        return;
    }
    try {
        // Play always starts at gate 1 with the kind chosen in the combo. A failure in
        // BookGameSetup arrives as TAppError and keeps the dialog open.
        GameSetup = BookGameSetup(FData, key, 1, GateKindFromInt(gateKindCombo->currentData().toInt()));
    } catch (const TAppError& e) {
        MsgBox::Exclamation(e.Message(), this);
        return;
    }
    // A setup with no words or no table name is treated like an empty book, so accept is reached
    // only with a playable setup.
    if (GameSetup.WordCount <= 0 || GameSetup.StoreTableName.isEmpty()) {
        MsgBox::Info(QStringLiteral("生词本里还没有单词，先加入一些单词再练习。"), this);
        return;
    }
    // The caller reads GameSetup once the dialog is accepted.
    accept();
}
