/*
 * Opens addresses and local files through the desktop, and shows a message holding the address
 * when the desktop refuses it.
 */
#include "platform/Shell.h"

#include "platform/MessageService.h"

#include <QDesktopServices>
#include <QFileInfo>

QString AddressNotOpenedMessage(const QString& address) {
    return QStringLiteral("无法打开这个地址（系统中可能没有安装网页浏览器）。\n"
                          "请复制下面的地址，在其他设备或浏览器中打开：\n%1")
        .arg(address);
}

bool OpenAddress(const QString& address) {
    if (address.trimmed().isEmpty()) return false;
    // Tolerant mode accepts addresses typed loosely, such as ones with spaces.
    return OpenAddress(QUrl(address, QUrl::TolerantMode));
}

bool OpenAddress(const QUrl& address) {
    if (address.isEmpty() || !address.isValid()) return false;
    if (QDesktopServices::openUrl(address)) return true;
    // A local file is shown as a path, any other address fully percent-encoded, so the text can be
    // copied as it is.
    const QString shown =
        address.isLocalFile() ? address.toLocalFile() : address.toString(QUrl::FullyEncoded);
    MsgBox::Exclamation(AddressNotOpenedMessage(shown));
    return false;
}

QUrl FileAddress(const QString& path, const QString& fragment) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

bool OpenFile(const QString& path, const QString& fragment) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    return OpenAddress(FileAddress(path, fragment));
}
