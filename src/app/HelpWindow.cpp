/*
 * Shows the local help in a QTextBrowser that never follows links itself. Every click comes to
 * FollowLink, which hands links with a non-file scheme to OpenAddress and resolves the rest
 * against the current source. ShowHelp and FollowLink both check that the target file exists, and
 * report a missing one in a message box instead of showing an empty page.
 */
#include "app/HelpWindow.h"

#include "platform/MessageService.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("嘟嘟獾单词连连看 - 帮助"));
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("helpBrowser"));
    // Every link comes to FollowLink, which decides where it opens.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    connect(browser, &QTextBrowser::anchorClicked, this, &THelpWindow::FollowLink);
    resize(760, 560);
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    // Esc closes the help, as it closes every dialog of the game (the page lets the key through).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool THelpWindow::ShowHelp(const QString& file, const QString& section) {
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        MsgBox::Exclamation(QStringLiteral("找不到帮助文件“%1”。").arg(QDir::toNativeSeparators(file)), this);
        return false;
    }
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    if (!section.isEmpty()) url.setFragment(section);
    browser->setSource(url);
    return true;
}

QUrl THelpWindow::Source() const {
    return browser->source();
}

bool THelpWindow::IsExternal(const QUrl& link) {
    // "#faq" and "more.html" have no scheme and "file:" links are local files, so all of these
    // stay inside the window; "https:" or "mailto:" links are external.
    return !link.scheme().isEmpty() && !link.isLocalFile();
}

void THelpWindow::FollowLink(const QUrl& link) {
    if (IsExternal(link)) {
        OpenAddress(link);
        return;
    }
    // Resolving against the page shown keeps "#faq" in the same file and finds "more.html" in that
    // file's folder.
    const QUrl target = browser->source().resolved(link);
    if (!QFileInfo(target.toLocalFile()).isFile()) {
        MsgBox::Exclamation(
            QStringLiteral("找不到帮助文件“%1”。").arg(QDir::toNativeSeparators(target.toLocalFile())), this);
        return;
    }
    browser->setSource(target);
}
