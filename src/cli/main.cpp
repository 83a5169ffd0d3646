// badgerlink-lib: the word-library tool for teachers, and for checking sound and speech.
// It works on the application folder it lies in, with the database data/linkconfig.ini names.
#include "cli/CliCommands.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

void PrintLine(const QString& line) {
    const QByteArray bytes = (line + '\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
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

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");

    std::vector<TCliCommand> commands = StoreCommands();
    for (TCliCommand& c : MediaCommands())
        commands.push_back(std::move(c));

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        PrintUsage(commands);
        return args.isEmpty() ? 1 : 0;
    }
    const QString name = args.takeFirst();
    for (const TCliCommand& c : commands) {
        if (c.Name != name) continue;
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
