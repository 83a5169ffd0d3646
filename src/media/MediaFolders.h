#pragma once

#include <QString>
#include <QStringList>

// ---- the collections of background pictures and music ------------------------------------------------
// Plain folders beside the program; an entry is a file's name without its extension.

// source/photo/ and source/mp3/ of the application folder, with a trailing separator.
QString PhotoFolder();
QString Mp3Folder();
inline const char* const PhotoExtension = ".jpg";
inline const char* const Mp3Extension = ".mp3";
// The entries placed first in their lists.
inline const char* const DefaultPhotoEntry = "默认背景";
inline const char* const DefaultMp3Entry = "默认背景音乐";

// The entries of a collection folder: the files whose names end in the extension (its letter case
// counts), without it, the default entry first and the others by name. Empty when the folder is missing.
QStringList ListMediaEntries(const QString& folder, const QString& extension, const QString& defaultEntry);
// The file of an entry: name + extension in the folder, its letter case aside ("Sea" finds sea.jpg); a file
// of exactly that name is preferred. Empty when there is none.
QString FindMediaFile(const QString& folder, const QString& name, const QString& extension);
