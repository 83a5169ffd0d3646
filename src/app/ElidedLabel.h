#pragma once

#include <QLabel>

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
