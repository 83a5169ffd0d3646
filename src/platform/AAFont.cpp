/*
 * Measures text at three times the painter's font size and divides by three, rounding up. TextOut
 * draws at the normal size with antialiasing and treats y as the top of the text by adding the
 * ascent. Save and restore leave the painter's state as it was.
 */
#include "platform/AAFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
QFont ThreeFold(const QFont& font) {
    QFont big = font;
    if (font.pointSizeF() > 0)
        big.setPointSizeF(font.pointSizeF() * 3);
    else
        big.setPixelSize(font.pixelSize() * 3);
    return big;
}

int ThirdRoundedUp(qreal extent) {
    // The tiny subtraction keeps an exact multiple from rounding up: an advance of 30.0 gives 10,
    // and 31.0 gives 11.
    return static_cast<int>(std::ceil(extent / 3.0 - 1e-9));
}
} // namespace

int TAAFont::TextWidth(const QString& text) const {
    const QFontMetricsF metrics(ThreeFold(FCanvas.font()), FCanvas.device());
    return ThirdRoundedUp(metrics.horizontalAdvance(text));
}

int TAAFont::TextHeight(const QString&) const {
    const QFontMetricsF metrics(ThreeFold(FCanvas.font()), FCanvas.device());
    return ThirdRoundedUp(metrics.height());
}

void TAAFont::TextOut(int x, int y, const QString& text) {
    FCanvas.save();
    FCanvas.setRenderHint(QPainter::TextAntialiasing, true);
    FCanvas.setOpacity(1.0);
    const QFontMetricsF metrics(FCanvas.font(), FCanvas.device());
    FCanvas.drawText(QPointF(x, y + metrics.ascent()), text);
    FCanvas.restore();
}
