#include "app/DialogParts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <memory>

QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption, bool isDefault) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Enter presses the default button only, whichever button has the focus.
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
    return button;
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> right, std::initializer_list<QWidget*> left) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    row->addStretch();
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}

std::function<void(qint64 position, qint64 maximum)> ProgressBarFeed(QProgressBar* bar) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [target = QPointer<QProgressBar>(bar), timer](qint64 position, qint64 maximum) {
        if (target) {
            const int max = int(std::min<qint64>(maximum, std::numeric_limits<int>::max()));
            if (target->maximum() != max) target->setMaximum(max);
            target->setValue(int(std::min<qint64>(position, max)));
        }
        if (timer->elapsed() >= 30 || position >= maximum) {
            QCoreApplication::processEvents();
            timer->restart();
        }
    };
}
