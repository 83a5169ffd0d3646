#pragma once

#include <QLabel>
#include <QStatusBar>

// A one-line label that keeps its whole text but, when narrower than the text, shows it shortened in the
// middle with "…" ("《最新TO…汇》-顺序"), so its start and end stay readable. It may be made as narrow
// as its layout needs.
class TElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as shown at the label's present width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A status bar whose message, when the bar is too narrow for it, is shown shortened at its end with "…"
// in the room left of the permanent widgets, instead of being cut off or running under them. The message
// itself (currentMessage()) stays whole.
class TElidedStatusBar : public QStatusBar {
public:
    using QStatusBar::QStatusBar;

    // Where the message is drawn, and the message as shown there.
    QRect MessageRect() const;
    QString ShownMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
