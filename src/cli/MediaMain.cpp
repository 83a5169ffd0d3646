// badgerlink-media: the sound and speech commands of badgerlink-lib (voices, say, play), which
// badgerlink-lib runs in its place. Only this program loads the audio device and the speech engines.
#include "cli/CliCommands.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");
    return RunCommand(MediaCommands(), app.arguments().mid(1));
}
