/*
 * Locates loadable modules, by an environment variable when it is set, else beside the program and
 * then in a library folder relative to it.
 */
#include "platform/ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef BADGERLINK_MODULE_DIR
#define BADGERLINK_MODULE_DIR "../lib/badgerlink"
#endif

namespace {

#ifdef Q_OS_WIN
const QString ModuleSuffix = QStringLiteral(".dll");
#else
const QString ModuleSuffix = QStringLiteral(".so");
#endif

} // namespace

QStringList ProgramModuleFolders() {
    const QString programs = QCoreApplication::applicationDirPath();
    return {programs, QDir::cleanPath(programs + QLatin1Char('/') + QStringLiteral(BADGERLINK_MODULE_DIR))};
}

// A set variable is final: a missing file there gives an empty result rather than a search of the
// usual folders.
QString FindProgramModule(const QString& name, const char* overrideVariable, QStringList* searched) {
    if (searched) searched->clear();
    if (overrideVariable && qEnvironmentVariableIsSet(overrideVariable)) {
        const QString file = qEnvironmentVariable(overrideVariable);
        if (searched) *searched << file;
        return QFileInfo(file).isFile() ? file : QString();
    }
    for (const QString& folder : ProgramModuleFolders()) {
        // The platform suffix is added to the name, so "name" is looked for as name.so or
        // name.dll.
        const QString file = QDir(folder).filePath(name + ModuleSuffix);
        if (searched) *searched << file;
        if (QFileInfo(file).isFile()) return file;
    }
    return QString();
}
