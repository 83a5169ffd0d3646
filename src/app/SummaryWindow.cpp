/*
 * Builds the modal word list shown after a toll gate: a heading, a read-only table and a hint
 * line, laid out top to bottom. The constructor fills the table from the given rows, with three
 * columns for answers or five for a summary, and tints every cell of a missed word. Enter, Space
 * and Esc pressed with no modifier (or only the keypad one), and a left-button release, call
 * accept(). The table, its viewport and both labels send their events to the window's event
 * filter, so the same keys work while the table has focus.
 */
#include "app/SummaryWindow.h"

#include "platform/Fonts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int TextPoints = 12;
constexpr int HeadingPoints = 14;
constexpr int PhoneticPoints = 10;
// A word missed in the toll gate stands out in the list.
const QColor MissedColour(170, 0, 0);

// Each cell is enabled only, without the selectable or editable flags, so the list can be neither
// selected nor changed, not even by a double click.
QTableWidgetItem* Cell(const QString& text, const QFont& font) {
    auto* item = new QTableWidgetItem(text);
    item->setFont(font);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TSummaryWindow::TSummaryWindow(TKind kind, const QString& title, const QString& heading,
                               const std::vector<TSummaryRow>& rows, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SummaryWindow"));
    setWindowTitle(title);

    QFont headingFont = CardFont(true, HeadingPoints);
    headingFont.setBold(true);
    headingLabel = new QLabel(heading, this);
    headingLabel->setObjectName(QStringLiteral("headingLabel"));
    headingLabel->setFont(headingFont);
    headingLabel->setWordWrap(true);

    const QFont spellingFont = CardFont(false, TextPoints);
    const QFont meaningFont = CardFont(true, TextPoints);
    const QFont phoneticFont = PhoneticFont(PhoneticPoints);
    // One row per word, with 5 columns for TKind::Summary and 3 otherwise; these are exactly the
    // TColumn values the loop below fills.
    wordTable = new QTableWidget(static_cast<int>(rows.size()), kind == TKind::Summary ? 5 : 3, this);
    wordTable->setObjectName(QStringLiteral("wordTable"));
    QStringList captions = {QStringLiteral("单词"), QStringLiteral("音标"), QStringLiteral("释义")};
    if (kind == TKind::Summary) captions << QStringLiteral("本关") << QStringLiteral("下次复习");
    wordTable->setHorizontalHeaderLabels(captions);
    wordTable->horizontalHeader()->setFont(meaningFont);
    wordTable->verticalHeader()->hide();
    wordTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wordTable->setSelectionMode(QAbstractItemView::NoSelection);
    wordTable->setFocusPolicy(Qt::StrongFocus);
    wordTable->setWordWrap(true);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const TSummaryRow& word = rows[static_cast<std::size_t>(row)];
        wordTable->setItem(row, ColSpelling, Cell(word.Word.Spelling, spellingFont));
        wordTable->setItem(row, ColPhonetic, Cell(word.Word.Pronunciation, phoneticFont));
        wordTable->setItem(row, ColMeaning, Cell(word.Word.Meaning, meaningFont));
        // Answer lists stop after the third column, so their rows are never coloured as missed.
        if (kind != TKind::Summary) continue;
        wordTable->setItem(row, ColHowItWent, Cell(word.HowItWent, meaningFont));
        // The record could not say: the day is left open rather than guessed.
        wordTable->setItem(
            row, ColComesBack,
            Cell(word.ComesBack.isEmpty() ? QStringLiteral("—") : word.ComesBack, meaningFont));
        // By this point every column of a summary row holds an item, so item() returns a cell
        // here.
        if (word.Missed)
            for (int column = 0; column < wordTable->columnCount(); ++column)
                wordTable->item(row, column)->setForeground(MissedColour);
    }
    // Columns first take their content width and the meaning column then takes the rest. Row
    // heights are measured only after that, so wrapped meanings get rows tall enough.
    wordTable->resizeColumnsToContents();
    wordTable->horizontalHeader()->setSectionResizeMode(ColMeaning, QHeaderView::Stretch);
    wordTable->resizeRowsToContents();

    hintLabel = new QLabel(QStringLiteral("按 Enter、空格或 Esc 继续（单击也可以）"), this);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    hintLabel->setFont(CardFont(true, PhoneticPoints));
    hintLabel->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingLabel);
    layout->addWidget(wordTable, 1);
    layout->addWidget(hintLabel);

    // A click on the list or the texts closes the window too; the scroll bars still scroll.
    wordTable->installEventFilter(this);
    // Clicks on a table land on its viewport, so the viewport is watched for releases and the
    // table itself is watched for keys.
    wordTable->viewport()->installEventFilter(this);
    headingLabel->installEventFilter(this);
    hintLabel->installEventFilter(this);
    // Height grows by 32 a row above 160 and stops at 480: 5 rows give 320, and 10 rows already
    // reach 480.
    resize(kind == TKind::Summary ? 640 : 520, std::min(160 + 32 * static_cast<int>(rows.size()), 480));
}

bool TSummaryWindow::Dismisses(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        // Keypad Enter carries KeypadModifier, so it closes the window too; Ctrl+Enter and
        // Shift+Space do not, and they go on to QDialog.
        return event.modifiers() == Qt::NoModifier || event.modifiers() == Qt::KeypadModifier;
    default:
        return false;
    }
}

void TSummaryWindow::keyPressEvent(QKeyEvent* event) {
    if (Dismisses(*event)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSummaryWindow::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from reaching the parent window; the window closes on the
    // release that follows.
    event->accept(); // the release that follows closes the window
}

void TSummaryWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) accept();
}

void TSummaryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With focus in the table, the filter below sees Enter, Space and Esc before the table handles
    // them.
    wordTable->setFocus(); // the keys scroll the list or close the window at once
}

bool TSummaryWindow::eventFilter(QObject* watched, QEvent* event) {
    // A key press from any watched object closes the window before that object handles it.
    if (event->type() == QEvent::KeyPress && Dismisses(*static_cast<QKeyEvent*>(event))) {
        accept();
        return true;
    }
    // A left release on the table object itself, rather than on its viewport, goes on to QDialog
    // unhandled; releases on the viewport or on either label close the window.
    if (watched != wordTable && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
