// badgerlink-class: the class commands of badgerlink-lib (class init, publish, sync, report …), which
// badgerlink-lib runs in its place. Only this program loads PostgreSQL's client library.
#include "cli/CliCommands.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");
    return RunCommand(ClassCommands(), app.arguments().mid(1));
}
