// The tool's output, shared by badgerlink-lib, badgerlink-media and badgerlink-class.
#include "cli/CliCommands.h"
#include "common/Settings.h"

#include <cstdio>

void PrintLine(const QString& line) {
    const QByteArray bytes = (line + '\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Each CRLF pair becomes one blank first, then every remaining tab, LF or CR becomes a blank, so a
// record is always one line of tab-separated fields: "a\tb\r\nc" is printed as "a b c".
void PrintRecord(const QStringList& fields) {
    QStringList cleaned = fields;
    for (QString& field : cleaned) {
        field.replace(QLatin1String("\r\n"), QLatin1String(" "));
        for (QChar& c : field)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                c = QLatin1Char(' ');
    }
    PrintLine(cleaned.join(QLatin1Char('\t')));
}

void PrintError(const QString& line) {
    const QByteArray bytes = (line + '\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

namespace {
void PrintUsage(const std::vector<TCliCommand>& commands) {
    PrintError(QStringLiteral("usage: badgerlink-lib COMMAND [ARGUMENTS]"));
    for (const TCliCommand& c : commands)
        PrintError(QStringLiteral("  badgerlink-lib ") + c.Usage);
}
} // namespace

// With no arguments the usage is printed and the exit code is 1; with --help or -h it is printed
// and the exit code is 0.
int RunCommand(const std::vector<TCliCommand>& commands, QStringList args) {
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        PrintUsage(commands);
        return args.isEmpty() ? 1 : 0;
    }
    const QString name = args.takeFirst();
    for (const TCliCommand& c : commands) {
        if (c.Name != name) continue;
        // An installed tool's first run makes the player's folder, as the game's does; "where" only says
        // where it is.
        QString error;
        // Every command except "where" first needs the player's folder to be ready, and fails with
        // that step's message when it cannot be made.
        if (name != QLatin1String("where") && !PreparePlayerFolder(&error)) {
            PrintError(error);
            return 1;
        }
        // An exception from a command, such as a failed settings write, becomes its message on
        // standard error and exit code 1.
        try {
            return c.Run(args);
        } catch (const std::exception& e) {
            PrintError(QString::fromUtf8(e.what()));
            return 1;
        }
    }
    PrintError(QStringLiteral("badgerlink-lib: unknown command \"%1\"").arg(name));
    PrintUsage(commands);
    return 1;
}
