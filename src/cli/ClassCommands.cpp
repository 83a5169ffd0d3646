// The class commands of badgerlink-lib (classroom/ClassCommand.h does the work): the teacher sets up the
// class server, adds students, publishes books and reads the class's scores and report; anyone sends the
// local outbox.
#include "classroom/ClassCommand.h"
#include "cli/CliCommands.h"

namespace {

const QString Usage = QString::fromLatin1(ClassUsage);

int Fail(const QString& message) {
    PrintError(QStringLiteral("badgerlink-lib: ") + message);
    return 1;
}

int RunClass(const QStringList& arguments) {
    const TClassCommandOutcome outcome = RunClassCommand(arguments);
    for (const QStringList& record : outcome.Records)
        PrintRecord(record);
    for (const QString& note : outcome.Notes)
        PrintError(QStringLiteral("badgerlink-lib: ") + note);
    if (outcome.BadUsage) return Fail(QStringLiteral("usage: badgerlink-lib ") + Usage);
    return outcome.Ok ? 0 : Fail(outcome.Error);
}

} // namespace

std::vector<TCliCommand> ClassCommands() {
    return {{QStringLiteral("class"), Usage, RunClass}};
}
