// badgerlink-lib: the word-library tool for teachers, and for checking sound and speech.
// It works on the application folder it lies in, with the database data/linkconfig.ini names.
// The sound and speech commands live in badgerlink-media beside it, and the class commands in
// badgerlink-class, so that the word-library commands start without loading the sound and speech
// libraries or PostgreSQL's client library.
#include "cli/CliCommands.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");

    std::vector<TCliCommand> commands = StoreCommands();
    for (TCliCommand& c : DictionaryCommands())
        commands.push_back(std::move(c));
    for (TCliCommand& c : ClassCommandsElsewhere())
        commands.push_back(std::move(c));
    for (TCliCommand& c : MediaCommandsElsewhere())
        commands.push_back(std::move(c));
    return RunCommand(commands, app.arguments().mid(1));
}
