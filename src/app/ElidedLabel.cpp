/*
 * Paints a label and a status bar with their text shortened to fit, while the stored text stays
 * whole. The label elides in the middle to its contents width. The status bar works out the room
 * Qt gives its message, between a 6-pixel inset and the nearest size grip or shown child widget,
 * and elides at the end to that width. Both paintEvent overrides draw the strings that ShownText
 * and ShownMessage return, so callers can read exactly what is on screen.
 */
#include "app/ElidedLabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

QString TElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize TElidedLabel::minimumSizeHint() const {
    // The width of the "……" string lets layouts shrink the label almost to nothing while it keeps
    // QLabel's own height.
    return {fontMetrics().horizontalAdvance(QStringLiteral("……")), QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}

namespace {
// The widgets a status bar shows beside a message: its permanent ones (the others hide meanwhile).
QList<QWidget*> ShownItems(const QStatusBar& bar) {
    QList<QWidget*> items;
    for (QWidget* child : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !qobject_cast<QSizeGrip*>(child)) items << child;
    return items;
}
} // namespace

QRect TElidedStatusBar::MessageRect() const {
    // As Qt lays the message out: from 6 pixels in, up to the size grip and the first permanent widget.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int left = 6;
    // Each visible grip or item can only pull the right edge further in, or push the left edge out
    // in right-to-left layouts.
    int right = width() - 12;
    for (const QSizeGrip* grip : findChildren<QSizeGrip*>(Qt::FindDirectChildrenOnly))
        if (grip->isVisible()) {
            if (rtl)
                left = std::max(left, grip->x() + grip->width());
            else
                right = std::min(right, grip->x());
        }
    for (const QWidget* item : ShownItems(*this)) {
        if (rtl)
            left = std::max(left, item->x() + item->width() + 2);
        else
            right = std::min(right, item->x() - 2);
    }
    // Example: width 300 with an item at x=200 gives right = min(288, 198) = 198, so the rect is
    // 6..198, 192 wide; overlapping items yield width 0.
    return {left, 0, std::max(0, right - left), height()};
}

QString TElidedStatusBar::ShownMessage() const {
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, MessageRect().width());
}

void TElidedStatusBar::paintEvent(QPaintEvent* event) {
    // With no message there is nothing to shorten, so the base painting is kept.
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // Qt's own painting, with the message shortened to its room.
    QPainter painter(this);
    QStyleOption panel;
    panel.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &panel, &painter, this);
    for (QWidget* item : ShownItems(*this)) {
        // Item frames reach 2 pixels past each side and 1 above and below; frames outside the
        // damaged region are skipped.
        const QRect frame = item->geometry().adjusted(-2, -1, 2, 1);
        if (!event->rect().intersects(frame)) continue;
        QStyleOption option;
        option.rect = frame;
        option.palette = palette();
        option.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &option, &painter, item);
    }
    painter.setPen(palette().windowText().color());
    painter.drawText(MessageRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, ShownMessage());
}
