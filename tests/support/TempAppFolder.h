#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh application folder (with its data/ subfolder) that GetAppPath points at while it lives.
class TTempAppFolder {
public:
    TTempAppFolder();
    ~TTempAppFolder();
    TTempAppFolder(const TTempAppFolder&) = delete;
    TTempAppFolder& operator=(const TTempAppFolder&) = delete;

    QString Path() const;                        // with a trailing separator
    QString File(const QString& relative) const; // a path below the folder
    QString ConfigPath() const;                  // data/linkconfig.ini

private:
    QTemporaryDir FDir;
};
