#include "app/ProgramIcon.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

void SetProgramIcon() {
    const QPixmap picture(QStringLiteral(":/icons/badgerlink.png"));
    if (picture.isNull()) return;
    // Smooth reductions for the sizes title bars, task bars and switchers ask for.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon.addPixmap(picture);
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("badgerlink"));
}
