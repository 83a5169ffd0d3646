#pragma once

#include <QString>
#include <QStringList>

// ---- the collections of background pictures and music ------------------------------------------------
// Plain folders; an entry is a file's name without its extension. A collection is the player's own folder
// (where added files go) and the shipped folder; in a portable program both are the application folder's.
// An entry of the player's hides a shipped one of the same name.

// source/photo/ and source/mp3/ of the player's folder, with a trailing separator: where added files go.
QString PhotoFolder();
QString Mp3Folder();
// The folders a collection is read from: the player's first, then the shipped one (once when they are the
// same folder).
QStringList PhotoFolders();
QStringList Mp3Folders();
inline const char* const PhotoExtension = ".jpg";
inline const char* const Mp3Extension = ".mp3";
// The entries placed first in their lists.
inline const char* const DefaultPhotoEntry = "默认背景";
inline const char* const DefaultMp3Entry = "默认背景音乐";

// The entries of a collection: the files whose names end in the extension (its letter case counts),
// without it, the default entry first and the others by name, each name once. Empty when the folders are
// missing.
QStringList ListMediaEntries(const QStringList& folders, const QString& extension,
                             const QString& defaultEntry);
// The file of an entry: name + extension in the first folder that has it, its letter case aside ("Sea"
// finds sea.jpg); a file of exactly that name is preferred within a folder. Empty when there is none.
QString FindMediaFile(const QStringList& folders, const QString& name, const QString& extension);
inline QStringList ListMediaEntries(const QString& folder, const QString& extension,
                                    const QString& defaultEntry) {
    return ListMediaEntries(QStringList{folder}, extension, defaultEntry);
}
inline QString FindMediaFile(const QString& folder, const QString& name, const QString& extension) {
    return FindMediaFile(QStringList{folder}, name, extension);
}
