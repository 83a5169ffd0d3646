// badgerlink-lib's sound and speech commands and its class command: each becomes the program beside the
// tool that holds it (badgerlink-media, badgerlink-class), with the same arguments, standard input, output
// and error; its exit code is the tool's.
#include "cli/CliCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int RunProgramBeside(const QString& name, const QString& command, const QStringList& args) {
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> words{path, command.toLocal8Bit()};
    for (const QString& a : args)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    ::execv(path.constData(), argv.data());
    // Only reached when the program could not be started.
    PrintError(QStringLiteral("badgerlink-lib: cannot start %1: %2")
                   .arg(program, QString::fromLocal8Bit(std::strerror(errno))));
    return 1;
}

TCliCommand Forwarded(const char* program, const char* name, const QString& usage) {
    const QString command = QString::fromLatin1(name);
    const QString programName = QString::fromLatin1(program);
    return {command, usage, [programName, command](const QStringList& args) {
                return RunProgramBeside(programName, command, args);
            }};
}

} // namespace

std::vector<TCliCommand> MediaCommandsElsewhere() {
    // The same names and usages as MediaCommands() in badgerlink-media.
    return {
        Forwarded("badgerlink-media", "voices", QStringLiteral("voices")),
        Forwarded("badgerlink-media", "say", QStringLiteral("say [--voice NAME] TEXT")),
        Forwarded("badgerlink-media", "play", QStringLiteral("play FILE")),
    };
}

std::vector<TCliCommand> ClassCommandsElsewhere() {
    // The same name and usage as ClassCommands() in badgerlink-class.
    return {Forwarded("badgerlink-class", "class", QString::fromLatin1(ClassUsage))};
}
