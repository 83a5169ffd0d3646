/*
 * A composite widget: a line edit with a clear button and a folder-icon tool button, side by side
 * in a margin-free row. The edit's textChanged is re-emitted as the widget's own, and focus given
 * to the widget goes to the edit. The button runs Browse, which opens a modal dialog at
 * StartFolder and preselects the current file when it exists. The chosen path is written back with
 * native separators, and textChanged then fires through the edit.
 */
#include "platform/FileNameEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TFileNameEdit::TFileNameEdit(const QString& filter, QWidget* parent)
    : QWidget(parent), FFilter(filter), FDialogTitle(QStringLiteral("打开")) {
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setClearButtonEnabled(true);
    BrowseButton = new QToolButton(this);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    BrowseButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BrowseButton->setToolTip(QStringLiteral("浏览..."));
    BrowseButton->setCursor(Qt::PointingHandCursor);
    // The button can be reached with Tab but is not focused by a click.
    BrowseButton->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(Edit);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Edit, 1);
    layout->addWidget(BrowseButton);

    connect(Edit, &QLineEdit::textChanged, this, &TFileNameEdit::textChanged);
    connect(BrowseButton, &QToolButton::clicked, this, &TFileNameEdit::Browse);
}

QString TFileNameEdit::text() const {
    return Edit->text();
}

void TFileNameEdit::setText(const QString& fileName) {
    Edit->setText(fileName);
}

// An existing folder is used as it is. A name whose folder exists gives that folder, e.g.
// "C:/words/list.txt" gives "C:/words". Any other name gives the home folder.
QString TFileNameEdit::StartFolder() const {
    const QString name = text().trimmed();
    if (!name.isEmpty()) {
        const QFileInfo info(name);
        if (info.isDir()) return info.absoluteFilePath();
        if (info.absoluteDir().exists()) return info.absolutePath();
    }
    return QDir::homePath();
}

void TFileNameEdit::Browse() {
    QFileDialog dialog(window(), FDialogTitle, StartFolder(), FFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QFileInfo current(text().trimmed());
    if (!text().trimmed().isEmpty() && current.isFile()) dialog.selectFile(current.absoluteFilePath());
    // A cancelled dialog leaves the name and focus unchanged.
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty()) setText(QDir::toNativeSeparators(chosen.first()));
    Edit->setFocus();
}
