#pragma once

#include "game/GameSession.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <cstdint>

// Where a card's text goes: its lines and the top-left corner of each.
struct TCardTextLayout {
    QStringList Lines;
    QList<QPoint> Origins;
    QColor Colour;
};

// Shows the board of a game session and hands the pointer to it: a move tells the session which card
// is under the pointer, a release of any button chooses that card. It repaints whenever the session's
// board changes, a new layout included. It paints no background of its own, so the parent's picture
// shows through the cards' transparent corners.
class TBoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellWidth = 128;
    static constexpr int CellHeight = 96;

    explicit TBoardView(TGameSession& session, QWidget* parent = nullptr);

    // The card whose cell strictly contains the point (a cell's border lines belong to no card); -1 if none.
    std::int32_t CardIndexAt(int x, int y) const;
    // The cell of a card, in the view's pixels.
    QRect CellRect(std::int32_t index) const;

    // Pointer input, as the mouse handlers give it.
    void HoverAt(int x, int y);
    void ClickAt(int x, int y);

    // Draws every card on the canvas; the paint handler calls it on the view itself.
    void Paint(QPainter& canvas) const;
    // Sets the card's font on the canvas and works out where its lines go.
    TCardTextLayout LayoutCardText(QPainter& canvas, std::int32_t index) const;

    QSize sizeHint() const override;

signals:
    // A card was clicked while the game does not take clicks (before the start, paused).
    void clickedWhileIdle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawCardText(QPainter& canvas, std::int32_t index) const;

    TGameSession& FSession;
    QImage FHoveredPicture, FSelectedPicture, FIdlePicture, FSelectedHoveredPicture, FEmptyPicture;
};
