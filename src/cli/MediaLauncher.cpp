// badgerlink-lib's sound and speech commands: each becomes badgerlink-media, the program beside the tool,
// with the same arguments, standard input, output and error; its exit code is the tool's.
#include "cli/CliCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

int RunMediaProgram(const QString& command, const QStringList& args) {
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("badgerlink-media"));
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

TCliCommand Forwarded(const char* name, const char* usage) {
    const QString command = QString::fromLatin1(name);
    return {command, QString::fromLatin1(usage),
            [command](const QStringList& args) { return RunMediaProgram(command, args); }};
}

} // namespace

std::vector<TCliCommand> MediaCommandsElsewhere() {
    // The same names and usages as MediaCommands() in badgerlink-media.
    return {
        Forwarded("voices", "voices"),
        Forwarded("say", "say [--voice NAME] TEXT"),
        Forwarded("play", "play FILE"),
    };
}
