// The class commands of badgerlink-lib: the teacher sets up the class server, adds students, publishes
// books and reads the class's scores and report; anyone sends the local outbox.
#include "cli/CliCommands.h"
#include "common/Settings.h"
#include "store/ClassOutbox.h"
#include "store/ClassServer.h"
#include "store/DataInterface.h"

namespace {

const QString Usage = QString::fromLatin1(ClassUsage);

int Fail(const QString& message) {
    PrintError(QStringLiteral("badgerlink-lib: ") + message);
    return 1;
}

int UsageError() {
    return Fail(QStringLiteral("usage: badgerlink-lib ") + Usage);
}

bool ParseKey(const QString& text, std::int32_t& key) {
    bool ok = false;
    key = text.toInt(&ok);
    return ok && key > 0;
}

QString Time(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

int RunClass(const QStringList& arguments) {
    QStringList args = arguments;
    QString server = ReadClassServer();
    const qsizetype at = args.indexOf(QStringLiteral("--server"));
    if (at >= 0) {
        if (at + 1 >= args.size()) return Fail(QStringLiteral("--server needs a connection string"));
        server = args[at + 1];
        args.remove(at, 2);
    }
    if (args.isEmpty()) return UsageError();
    const QString sub = args.takeFirst();
    TClassClient client(server);
    QString error;

    if (sub == QLatin1String("init")) {
        if (!args.isEmpty()) return UsageError();
        int version = 0;
        if (!client.InitSchema(&version, &error)) return Fail(error);
        PrintLine(QStringLiteral("version\t%1").arg(version));
        return 0;
    }
    if (sub == QLatin1String("add-student")) {
        if (args.size() != 1) return UsageError();
        QString password;
        if (!client.AddStudent(args[0], &password, &error)) return Fail(error);
        // Shown this once; the server keeps only its verifier.
        PrintRecord({args[0], password});
        return 0;
    }
    if (sub == QLatin1String("publish") || sub == QLatin1String("unpublish")) {
        std::int32_t key = 0;
        if (args.size() != 1 || !ParseKey(args[0], key)) return UsageError();
        if (sub == QLatin1String("unpublish")) {
            if (!client.Unpublish(key, &error)) return Fail(error);
            return 0;
        }
        TDataInterface db;
        if (!db.OpenDatabase())
            return Fail(
                QStringLiteral("cannot open the word database %1: %2").arg(db.FileName(), db.LastError()));
        std::int32_t revision = 0;
        if (!client.Publish(db, key, &revision, &error)) return Fail(error);
        PrintLine(QStringLiteral("%1\t%2").arg(key).arg(revision));
        return 0;
    }
    if (sub == QLatin1String("books")) {
        if (!args.isEmpty()) return UsageError();
        const std::vector<TClassBook> books = client.Books(&error);
        if (!error.isEmpty()) return Fail(error);
        for (const TClassBook& b : books)
            PrintRecord(QStringList{QString::number(b.Key), b.Name, QString::number(b.BookClass),
                                    QString::number(b.WordCount), QString::number(b.Revision),
                                    Time(b.PublishedAt)});
        return 0;
    }
    if (sub == QLatin1String("sync")) {
        if (!args.isEmpty()) return UsageError();
        TDataInterface db;
        if (!db.OpenDatabase())
            return Fail(
                QStringLiteral("cannot open the word database %1: %2").arg(db.FileName(), db.LastError()));
        const TOutboxSendResult result = client.SendOutbox(db);
        PrintLine(QStringLiteral("sent\t%1").arg(result.Sent));
        PrintLine(QStringLiteral("pending\t%1").arg(result.Pending));
        if (result.Rejected > 0) PrintLine(QStringLiteral("rejected\t%1").arg(result.Rejected));
        return result.Complete ? 0 : Fail(result.Error);
    }
    if (sub == QLatin1String("scores")) {
        if (args.size() > 1) return UsageError();
        const std::optional<QString> book = args.isEmpty() ? std::nullopt : std::optional<QString>(args[0]);
        const std::vector<TClassScore> scores = client.Leaderboard(book, 0, 1000, &error);
        if (!error.isEmpty()) return Fail(error);
        for (const TClassScore& s : scores)
            PrintRecord(QStringList{s.Student, s.Book, QString::number(s.Difficulty),
                                    QString::number(s.Score), QString::number(s.PlaySeconds),
                                    Time(s.PlayedAt)});
        return 0;
    }
    if (sub == QLatin1String("report")) {
        if (!args.isEmpty()) return UsageError();
        std::vector<TStudentReport> students;
        std::vector<TWordReport> words;
        if (!client.Report(students, words, &error)) return Fail(error);
        for (const TStudentReport& s : students)
            PrintRecord({QStringLiteral("student"), s.Student, QString::number(s.DaysActive),
                         QString::number(s.TollGates), QString::number(s.WordsMet)});
        for (const TWordReport& w : words)
            PrintRecord({QStringLiteral("word"), w.Word, QString::number(w.WrongStudents),
                         QString::number(w.MetStudents)});
        return 0;
    }
    return UsageError();
}

} // namespace

std::vector<TCliCommand> ClassCommands() {
    return {{QStringLiteral("class"), Usage, RunClass}};
}
