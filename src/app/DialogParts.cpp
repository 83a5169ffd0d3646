#include "app/DialogParts.h"

#include <QHBoxLayout>
#include <QPushButton>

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
