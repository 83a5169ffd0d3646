#include "app/BoardView.h"

#include "common/TextUtils.h"
#include "platform/AAFont.h"
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// A card picture; pure white is its transparent colour.
QImage LoadCardPicture(const char* name) {
    QImage image(QStringLiteral(":/cards/%1.png").arg(QLatin1String(name)));
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == qRgb(255, 255, 255)) line[x] = 0;
    }
    return image;
}

const QColor TextColourIdle(0, 0, 0);
const QColor TextColourSelected(170, 0, 0);
constexpr int FontPoints = 12;

} // namespace

TBoardView::TBoardView(TGameSession& session, QWidget* parent)
    : QWidget(parent), FSession(session), FHoveredPicture(LoadCardPicture("MoveBmp")),
      FSelectedPicture(LoadCardPicture("SelectedBmp")), FIdlePicture(LoadCardPicture("NoneBmp")),
      FSelectedHoveredPicture(LoadCardPicture("MoveSelectedBmp")),
      FEmptyPicture(LoadCardPicture("NoneNoneBmp")) {
    setMouseTracking(true);
    // Only the cards are painted; whatever the parent paints shows through everywhere else.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    resize(sizeHint());
    connect(&session, &TGameSession::boardChanged, this, qOverload<>(&QWidget::update));
}

QSize TBoardView::sizeHint() const {
    const TWordBoard& board = FSession.Board();
    return {board.ColCount() * CellWidth, board.RowCount() * CellHeight};
}

QRect TBoardView::CellRect(std::int32_t index) const {
    const TWordBoard& board = FSession.Board();
    return {board.ColOf(index) * CellWidth, board.RowOf(index) * CellHeight, CellWidth, CellHeight};
}

std::int32_t TBoardView::CardIndexAt(int x, int y) const {
    const TWordBoard& board = FSession.Board();
    if (x <= 0 || y <= 0) return -1;
    const int col = x / CellWidth, row = y / CellHeight;
    if (col >= board.ColCount() || row >= board.RowCount()) return -1;
    if (x == col * CellWidth || y == row * CellHeight) return -1; // on a border line
    return board.IndexAt(row, col);
}

void TBoardView::HoverAt(int x, int y) {
    FSession.Hover(CardIndexAt(x, y));
}

void TBoardView::ClickAt(int x, int y) {
    const std::int32_t index = CardIndexAt(x, y);
    if (index < 0) return;
    if (FSession.State() == TGameState::Ready || FSession.State() == TGameState::Paused) {
        emit clickedWhileIdle();
        return;
    }
    FSession.Select(index);
}

void TBoardView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    HoverAt(p.x(), p.y());
}

void TBoardView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    ClickAt(p.x(), p.y());
}

// ---- drawing ------------------------------------------------------------------------------------

void TBoardView::Paint(QPainter& canvas) const {
    const std::vector<TCard>& cards = FSession.Board().Cards();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(cards.size()); ++i) {
        const QPoint at = CellRect(i).topLeft();
        switch (cards[i].State) {
        case TCardState::Hovered:
            canvas.drawImage(at, FHoveredPicture);
            break;
        case TCardState::Selected:
            canvas.drawImage(at, FSelectedPicture);
            break;
        case TCardState::Idle:
            canvas.drawImage(at, FIdlePicture);
            break;
        case TCardState::SelectedHovered:
            canvas.drawImage(at, FSelectedHoveredPicture);
            break;
        case TCardState::Cleared:
            canvas.drawImage(at, FEmptyPicture);
            continue; // a cleared cell shows no text
        }
        DrawCardText(canvas, i);
    }
}

TCardTextLayout TBoardView::LayoutCardText(QPainter& canvas, std::int32_t index) const {
    const TCard& card = FSession.Board().Cards()[index];
    const QRect cell = CellRect(index);
    TCardTextLayout layout;
    canvas.setBrush(Qt::NoBrush);
    canvas.setFont(CardFont(card.IsMeaning, FontPoints));

    const QFontMetrics metrics = canvas.fontMetrics();
    WrapText(
        card.Text, CardTextWidth, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); },
        layout.Lines);
    const int dpi = canvas.device() ? canvas.device()->logicalDpiY() : 96;
    const int lineHeight = std::abs(RoundToEven(FontPoints * dpi / 72.0));
    layout.Colour = card.IsSelected() ? TextColourSelected : TextColourIdle;
    if (layout.Lines.isEmpty()) return layout;

    // The lines start at one x, the block centred. The block is centred counting the
    // renderer's line height + 2 per line, while lines are spaced by the font's height + 2.
    const TAAFont renderer(canvas);
    // Centred by its widest line, so no line comes nearer the card's edge than the margin allows.
    int w = 0;
    for (const QString& line : layout.Lines)
        w = std::max(w, renderer.TextWidth(line));
    const int h = renderer.TextHeight(layout.Lines.first());
    const int n = static_cast<int>(layout.Lines.size());
    const int dx = RoundToEven((CellWidth - w) / 2.0);
    const int dy = RoundToEven((CellHeight - (std::abs(h) + 2) * n) / 2.0);
    for (int k = 0; k < n; ++k)
        layout.Origins << QPoint(cell.left() + dx + 2, cell.top() + dy + (lineHeight + 2) * k);
    return layout;
}

void TBoardView::DrawCardText(QPainter& canvas, std::int32_t index) const {
    const TCardTextLayout layout = LayoutCardText(canvas, index);
    canvas.setPen(layout.Colour);
    TAAFont renderer(canvas);
    for (qsizetype k = 0; k < layout.Lines.size(); ++k)
        renderer.TextOut(layout.Origins[k].x(), layout.Origins[k].y(), layout.Lines[k]);
}

void TBoardView::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    Paint(canvas);
}
