/*
 * Parses the class command's arguments and runs the command. An optional --server pair is taken
 * out wherever it stands, and the first word left picks the subcommand. Each subcommand checks its
 * own arguments before it opens anything. Setup, students, unpublish and report build a
 * TPgClassClient directly; publish, books, sync and scores go through MakeClassBackend. Three
 * helpers shape every result: Done sets Ok, BadUsage sets BadUsage, and Failed sets Error while
 * keeping any records.
 */
#include "classroom/ClassCommand.h"

#include "classroom/ClassBackend.h"
#include "classroom/PgClassClient.h"
#include "common/Settings.h"
#include "store/DataInterface.h"

#include <QDateTime>

#include <optional>

namespace {

// Failed keeps records, so a sync that stopped part way still reports its counts.
TClassCommandOutcome Failed(const QString& error, std::vector<QStringList> records = {}) {
    TClassCommandOutcome outcome;
    outcome.Records = std::move(records);
    outcome.Error = error;
    return outcome;
}

TClassCommandOutcome BadUsage() {
    TClassCommandOutcome outcome;
    outcome.BadUsage = true;
    return outcome;
}

TClassCommandOutcome Done(std::vector<QStringList> records = {}) {
    TClassCommandOutcome outcome;
    outcome.Records = std::move(records);
    outcome.Ok = true;
    return outcome;
}

// Refuses non-numbers, zero and negatives. "12" gives 12 and true; "0" and "x" both give false,
// and for "x" the key is left at 0.
bool ParseKey(const QString& text, std::int32_t& key) {
    bool ok = false;
    key = text.toInt(&ok);
    return ok && key > 0;
}

// An invalid time gives an empty field; a valid one, held in UTC, is shown in local time.
QString Time(const QDateTime& time) {
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// The configuration's word database; false with *error.
bool OpenWordDatabase(TDataInterface& db, QString* error) {
    // Messages here are in English, unlike the game's, because they go to the command line.
    if (db.OpenDatabase()) return true;
    *error = QStringLiteral("cannot open the word database %1: %2").arg(db.FileName(), db.LastError());
    return false;
}

} // namespace

TClassCommandOutcome RunClassCommand(const QStringList& arguments) {
    QStringList args = arguments;
    QString server = ReadClassServer();
    // Only the first --server is taken. For example, "books --server X" leaves ["books"] with
    // server X.
    const qsizetype at = args.indexOf(QStringLiteral("--server"));
    if (at >= 0) {
        // A trailing --server with no value is reported as a failure, not as bad usage.
        if (at + 1 >= args.size()) return Failed(QStringLiteral("--server needs a connection string"));
        server = args[at + 1];
        args.remove(at, 2);
    }
    if (args.isEmpty()) return BadUsage();
    const QString sub = args.takeFirst();
    QString error;

    // ---- the PostgreSQL server's own ----------------------------------------------------------------
    if (sub == QLatin1String("init")) {
        if (!args.isEmpty()) return BadUsage();
        TPgClassClient client(server);
        int version = 0;
        QStringList notes;
        // Notes are returned only when the setup succeeds; a failure carries the error alone.
        if (!client.InitSchema(&version, &error, &notes)) return Failed(error);
        TClassCommandOutcome outcome = Done({{QStringLiteral("version"), QString::number(version)}});
        outcome.Notes = notes;
        return outcome;
    }
    if (sub == QLatin1String("add-student")) {
        if (args.size() != 1) return BadUsage();
        TPgClassClient client(server);
        QString password;
        // The generated password is returned as the record, so the caller prints it.
        if (!client.AddStudent(args[0], &password, &error)) return Failed(error);
        // Shown this once; the server keeps only its verifier.
        return Done({{args[0], password}});
    }
    if (sub == QLatin1String("unpublish")) {
        std::int32_t key = 0;
        // The key is checked before any connection is made, so bad input never reaches the server.
        if (args.size() != 1 || !ParseKey(args[0], key)) return BadUsage();
        TPgClassClient client(server);
        if (!client.Unpublish(key, &error)) return Failed(error);
        return Done();
    }
    if (sub == QLatin1String("report")) {
        if (!args.isEmpty()) return BadUsage();
        TPgClassClient client(server);
        std::vector<TStudentReport> students;
        std::vector<TWordReport> words;
        std::vector<TRejectionReport> rejections;
        // Records are told apart by their first field: student, word or rejected, in that order.
        if (!client.Report(students, words, &error, &rejections)) return Failed(error);
        std::vector<QStringList> records;
        for (const TStudentReport& s : students)
            records.push_back({QStringLiteral("student"), s.Student, QString::number(s.DaysActive),
                               QString::number(s.TollGates), QString::number(s.WordsMet)});
        for (const TWordReport& w : words)
            records.push_back({QStringLiteral("word"), w.Word, QString::number(w.WrongStudents),
                               QString::number(w.MetStudents)});
        for (const TRejectionReport& r : rejections)
            records.push_back(
                {QStringLiteral("rejected"), r.Student, QString::number(r.Entries), r.Reason, Time(r.Last)});
        return Done(std::move(records));
    }

    // ---- every class server's ---------------------------------------------------------------------
    if (sub == QLatin1String("publish")) {
        std::int32_t key = 0;
        if (args.size() != 1 || !ParseKey(args[0], key)) return BadUsage();
        TDataInterface db;
        // Only publish and sync open the local word database; books and scores need only the
        // server.
        if (!OpenWordDatabase(db, &error)) return Failed(error);
        std::int32_t revision = 0;
        // The backend is a temporary and closes its connection at the end of this statement.
        if (!MakeClassBackend(server)->Publish(db, key, &revision, &error)) return Failed(error);
        return Done({{QString::number(key), QString::number(revision)}});
    }
    if (sub == QLatin1String("books")) {
        if (!args.isEmpty()) return BadUsage();
        const std::vector<TClassBook> books = MakeClassBackend(server)->Books(&error);
        // Books reports failure through the error text, not through an empty list, since a class
        // may have no books.
        if (!error.isEmpty()) return Failed(error);
        std::vector<QStringList> records;
        for (const TClassBook& b : books)
            records.push_back({QString::number(b.Key), b.Name, QString::number(b.BookClass),
                               QString::number(b.WordCount), QString::number(b.Revision),
                               Time(b.PublishedAt)});
        return Done(std::move(records));
    }
    if (sub == QLatin1String("sync")) {
        if (!args.isEmpty()) return BadUsage();
        TDataInterface db;
        if (!OpenWordDatabase(db, &error)) return Failed(error);
        const TOutboxSendResult result = MakeClassBackend(server)->SendOutbox(db);
        // Sent and pending are always listed; rejected is listed only when some entries were
        // dropped.
        std::vector<QStringList> records{{QStringLiteral("sent"), QString::number(result.Sent)},
                                         {QStringLiteral("pending"), QString::number(result.Pending)}};
        if (result.Rejected > 0)
            records.push_back({QStringLiteral("rejected"), QString::number(result.Rejected)});
        // An incomplete send is a failure that still carries the counts above.
        return result.Complete ? Done(std::move(records)) : Failed(result.Error, std::move(records));
    }
    if (sub == QLatin1String("scores")) {
        if (args.size() > 1) return BadUsage();
        const std::optional<QString> book = args.isEmpty() ? std::nullopt : std::optional<QString>(args[0]);
        // Difficulty 0 means every difficulty; at most 1000 entries are returned, best first.
        const std::vector<TClassScore> scores = MakeClassBackend(server)->Leaderboard(book, 0, 1000, &error);
        if (!error.isEmpty()) return Failed(error);
        std::vector<QStringList> records;
        for (const TClassScore& s : scores)
            records.push_back({s.Student, s.Book, QString::number(s.Difficulty), QString::number(s.Score),
                               QString::number(s.PlaySeconds), Time(s.PlayedAt)});
        return Done(std::move(records));
    }
    // An unknown subcommand is reported as bad usage.
    return BadUsage();
}
