#include "media/MediaFolders.h"

#include "common/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

QFileInfoList FolderFiles(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString PhotoFolder() {
    return AppFile(QStringLiteral("source/photo/"));
}

QString Mp3Folder() {
    return AppFile(QStringLiteral("source/mp3/"));
}

QStringList ListMediaEntries(const QString& folder, const QString& extension, const QString& defaultEntry) {
    QStringList entries;
    bool hasDefault = false;
    for (const QFileInfo& file : FolderFiles(folder)) {
        const QString name = file.fileName();
        if (!name.endsWith(extension, Qt::CaseSensitive)) continue;
        const QString entry = name.chopped(extension.size());
        if (entry.isEmpty()) continue;
        if (entry == defaultEntry)
            hasDefault = true;
        else
            entries.append(entry);
    }
    if (hasDefault) entries.prepend(defaultEntry);
    return entries;
}

QString FindMediaFile(const QString& folder, const QString& name, const QString& extension) {
    if (name.isEmpty()) return QString();
    const QString wanted = name + extension;
    QString found;
    for (const QFileInfo& file : FolderFiles(folder)) {
        const QString fileName = file.fileName();
        if (fileName == wanted) return file.absoluteFilePath();
        if (found.isEmpty() && fileName.compare(wanted, Qt::CaseInsensitive) == 0)
            found = file.absoluteFilePath();
    }
    return found;
}
