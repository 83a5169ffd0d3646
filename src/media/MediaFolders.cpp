/*
 * Finds the player's and the shipped folders of background pictures and music, lists a
 * collection's entries and resolves an entry to its file. Both listing and lookup go through
 * FolderFiles, which returns the files (hidden ones too) sorted by name regardless of letter case.
 * Folders are always searched in the order given, so an earlier folder's file wins over a later
 * one's.
 */
#include "media/MediaFolders.h"

#include "common/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QFileInfoList FolderFiles(const QString& folder) {
    // Hidden files are included. The case-insensitive order decides which case variant is met
    // first.
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QString PhotoFolder() {
    return AppFile(QStringLiteral("source/photo/"));
}

QString Mp3Folder() {
    return AppFile(QStringLiteral("source/mp3/"));
}

namespace {

QStringList CollectionFolders(const QString& own, const QString& shipped) {
    // Cleaned paths are compared so that a trailing separator or a "./" does not make one folder
    // count twice.
    if (QDir::cleanPath(own) == QDir::cleanPath(shipped)) return {own};
    return {own, shipped};
}

// The entries of one folder, in the folder's order (by name, letter case aside).
QStringList FolderEntries(const QString& folder, const QString& extension) {
    QStringList entries;
    for (const QFileInfo& file : FolderFiles(folder)) {
        const QString name = file.fileName();
        // The extension must match exactly: "sea.JPG" is not listed under ".jpg".
        if (!name.endsWith(extension, Qt::CaseSensitive)) continue;
        const QString entry = name.chopped(extension.size());
        // A file named just the extension would give an empty entry, so it is skipped.
        if (!entry.isEmpty()) entries.append(entry);
    }
    return entries;
}

QString FindInFolder(const QString& folder, const QString& wanted) {
    QString found;
    for (const QFileInfo& file : FolderFiles(folder)) {
        const QString fileName = file.fileName();
        // An exact name returns at once. Otherwise the first case-insensitive match in name order
        // is kept: wanting "Sea.jpg" in a folder holding "SEA.jpg" and "sea.jpg" returns whichever
        // of them the folder order puts first.
        if (fileName == wanted) return file.absoluteFilePath();
        if (found.isEmpty() && fileName.compare(wanted, Qt::CaseInsensitive) == 0)
            found = file.absoluteFilePath();
    }
    return found;
}

} // namespace

QStringList PhotoFolders() {
    return CollectionFolders(PhotoFolder(), ShippedFile(QStringLiteral("source/photo/")));
}

QStringList Mp3Folders() {
    return CollectionFolders(Mp3Folder(), ShippedFile(QStringLiteral("source/mp3/")));
}

QStringList ListMediaEntries(const QStringList& folders, const QString& extension,
                             const QString& defaultEntry) {
    QStringList entries;
    bool hasDefault = false;
    for (const QString& folder : folders) {
        for (const QString& entry : FolderEntries(folder, extension)) {
            // The default entry must match in exact case. It is taken out of the list and put
            // first once, whichever folder holds it.
            if (entry == defaultEntry)
                hasDefault = true;
            else if (!entries.contains(entry, Qt::CaseInsensitive))
                entries.append(entry);
        }
    }
    // The player's and the shipped entries form one list by name.
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (hasDefault) entries.prepend(defaultEntry);
    return entries;
}

QString FindMediaFile(const QStringList& folders, const QString& name, const QString& extension) {
    // An empty name returns at once, so a bare extension is never looked up.
    if (name.isEmpty()) return QString();
    const QString wanted = name + extension;
    // The first folder with any match wins, even if a later folder has the name in exact case.
    for (const QString& folder : folders) {
        const QString found = FindInFolder(folder, wanted);
        if (!found.isEmpty()) return found;
    }
    return QString();
}
