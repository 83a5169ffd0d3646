/*
 * Exposes the board view to assistive technology as a table whose cells are its cards. A factory
 * registered once with Qt builds a TBoardAccessible for each TBoardView. It answers table
 * questions from the view's board and creates a TCardAccessible for a cell on first request,
 * keeping its registered id for reuse. Each cell reads its text, geometry and state live from the
 * view, so nothing has to be refreshed when the cards change.
 */
#include "app/BoardAccessibility.h"

#include "app/BoardView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// The veil is checked first, then clearing, then listening mode. A hidden board never tells which
// cards are cleared, and in listening mode an English card is named only as a listening card,
// never by its word.
QString CardText(const TBoardView& view, std::int32_t index) {
    const TCard& card = view.Session().Board().Cards()[index];
    // Under the veil a card is as hidden from the ear as from the eye.
    if (view.Veiled()) return QStringLiteral("卡片已遮住");
    if (card.IsCleared()) return QStringLiteral("已消除");
    if (view.ListeningMode() && !card.IsMeaning) return QStringLiteral("英文卡片（听音）");
    return card.Text;
}

// One card: a cell of the board's table.
class TCardAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // Holds only the view and an index; every answer is read from the board at the moment it is
    // asked.
    TCardAccessible(TBoardView* view, std::int32_t index) : FView(view), FIndex(index) {}

    // The QPointer becomes null once the view is destroyed; an index at or past the current
    // board's cell count is invalid as well.
    bool isValid() const override { return FView && FIndex < FView->Session().Board().CellCount(); }
    // A cell is not a QObject, so it has no object of its own; Qt reaches it through the table's
    // child().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FView ? FView->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FView); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return CardText(*FView, FIndex);
        if (t == QAccessible::Description)
            return QStringLiteral("第%1行，第%2列").arg(rowIndex() + 1).arg(columnIndex() + 1);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect cell = FView->CellRect(FIndex);
        // CellRect is in the view's coordinates; its top-left corner is mapped to the screen
        // coordinates Qt expects.
        return {FView->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const TCard& card = FView->Session().Board().Cards()[FIndex];
        s.focusable = true;
        // A cleared card is reported disabled and not selectable. It counts as focused only while
        // the view has keyboard focus and the ring is on this card.
        s.selectable = !card.IsCleared();
        s.selected = card.IsSelected();
        s.disabled = card.IsCleared();
        s.focused = FView->hasFocus() && FView->FocusIndex() == FIndex;
        s.hotTracked = card.IsHovered();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only the table-cell interface is offered; the table's indexOfChild relies on it to get
        // the row and column back.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                       : nullptr;
    }

    bool isSelected() const override {
        return isValid() && FView->Session().Board().Cards()[FIndex].IsSelected();
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return FView ? FView->Session().Board().ColOf(FIndex) : -1; }
    int rowIndex() const override { return FView ? FView->Session().Board().RowOf(FIndex) : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<TBoardView> FView;
    std::int32_t FIndex;
};

// The board: a table of cards, row by row.
class TBoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TBoardAccessible(TBoardView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~TBoardAccessible() override {
        // Every cell interface this table registered is deleted along with it.
        for (const QAccessible::Id id : std::as_const(FCards))
            QAccessible::deleteAccessibleInterface(id);
    }

    TBoardView* View() const { return static_cast<TBoardView*>(widget()); }
    const TWordBoard& Board() const { return View()->Session().Board(); }

    // The veil's hint is the board's description while the cards are hidden.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && View()->Veiled()) return View()->VeilText();
        return QAccessibleWidget::text(t);
    }

    // One child per cell, cleared ones included, so child indices equal board indices.
    int childCount() const override { return Board().CellCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        const auto found = FCards.constFind(index);
        if (found != FCards.constEnd()) return QAccessible::accessibleInterface(*found);
        // Made on first request and registered with QAccessible to get an id; later requests reuse
        // it through FCards.
        auto* card = new TCardAccessible(View(), index);
        FCards.insert(index, QAccessible::registerAccessibleInterface(card));
        return card;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only cells whose parent is this table count; their row and column are turned back into
        // the board index.
        if (!child || child->role() != QAccessible::Cell || child->parent() != this) return -1;
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        return cell ? Board().IndexAt(cell->rowIndex(), cell->columnIndex()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Qt passes screen coordinates. CardIndexAt gives -1 on a border or outside the board, and
        // child() turns that into null.
        const QPoint p = View()->mapFromGlobal(QPoint(x, y));
        return child(View()->CardIndexAt(p.x(), p.y()));
    }
    QAccessibleInterface* focusChild() const override {
        // There is no focused child while the view lacks keyboard focus.
        return View()->hasFocus() ? child(View()->FocusIndex()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // Out-of-range rows and columns answer null rather than reaching IndexAt.
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        return child(Board().IndexAt(row, column));
    }
    // The board reports a single SelectedIndex, so the count is 0 or 1.
    int selectedCellCount() const override { return Board().SelectedIndex() >= 0 ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override {
        const std::int32_t selected = Board().SelectedIndex();
        if (selected < 0) return {};
        return {child(selected)};
    }
    QString columnDescription(int column) const override { return QStringLiteral("第%1列").arg(column + 1); }
    QString rowDescription(int row) const override { return QStringLiteral("第%1行").arg(row + 1); }
    // Whole rows and columns are never reported selected, and the calls that would select or
    // unselect them all refuse.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Board().ColCount(); }
    int rowCount() const override { return Board().RowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Maps board index to registered id; it is mutable because the const child() fills it.
    mutable QHash<int, QAccessible::Id> FCards;
};

QAccessibleInterface* BoardFactory(const QString& className, QObject* object) {
    // Qt calls the factory with each object's class name. Only a widget of class TBoardView gets
    // the table; for any other object the factory answers null.
    if (className == QLatin1String("TBoardView") && object && object->isWidgetType())
        return new TBoardAccessible(static_cast<TBoardView*>(object));
    return nullptr;
}

} // namespace

void InstallBoardAccessibility() {
    // The static's initialiser runs once per process, so every board view may call this while the
    // factory is installed only once.
    static const bool installed = [] {
        QAccessible::installFactory(BoardFactory);
        return true;
    }();
    (void)installed;
}
