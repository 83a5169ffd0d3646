#pragma once

#include <QString>

class QPainter;

// Anti-aliased text on a painter. Font and colour are taken from the painter at each call.
// A line's extent is measured as if rendered at three times the font size, divided by three and
// rounded up, the way a three-fold supersampling renderer measures it.
class TAAFont {
public:
    explicit TAAFont(QPainter& canvas) : FCanvas(canvas) {}

    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Draws one line with its top-left corner at (x, y), fully opaque, no blur.
    void TextOut(int x, int y, const QString& text);

private:
    QPainter& FCanvas;
};
