#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>

void OpenAddress(const QString& address) {
    if (address.trimmed().isEmpty()) return;
    OpenAddress(QUrl(address, QUrl::TolerantMode));
}

void OpenAddress(const QUrl& address) {
    if (address.isEmpty() || !address.isValid()) return;
    QDesktopServices::openUrl(address);
}

QUrl FileAddress(const QString& path, const QString& fragment) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

bool OpenFile(const QString& path, const QString& fragment) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    OpenAddress(FileAddress(path, fragment));
    return true;
}
