/*
 * While the object lives, the application path points to a new temporary folder with a data/
 * subfolder. The destructor resets the path to an empty string.
 */
#include "TempAppFolder.h"

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"

#include <QDir>

TTempAppFolder::TTempAppFolder() {
    QDir(FDir.path()).mkpath(QStringLiteral("data"));
    SetAppPath(FDir.path());
}

TTempAppFolder::~TTempAppFolder() {
    SetAppPath(QString());
}

QString TTempAppFolder::Path() const {
    return GetAppPath();
}

QString TTempAppFolder::File(const QString& relative) const {
    return AppFile(relative);
}

QString TTempAppFolder::ConfigPath() const {
    return AppFile(ConfigFileName);
}
