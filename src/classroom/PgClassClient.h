#pragma once

#include "classroom/ClassBackend.h"
#include "platform/PgConnection.h"
#include "store/ClassOutbox.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TDataInterface;

// The class server: a PostgreSQL database that a teacher prepares (`badgerlink-lib class init`) and that
// every student's game reaches with a login of its own. The security lives in the database: a student
// (a member of the role badgerlink_student) inserts and reads only their own scores and toll gates,
// reads the published books and the class leaderboard (names and scores, through a function), and
// changes nothing else; the teacher (the role that ran init, or a member of badgerlink_teacher)
// publishes books and reads everything.
//
// TPgClassClient is the class backend (ClassBackend.h) for such a server, and the teacher's tool besides:
// one connection, used from one thread at a time; every call blocks (the connection waits at most two
// seconds for the server), so a window calls it off its own thread (see TClassSync for the sender).
// Failures come back as Chinese messages for the player.

// The groups of the class.
inline const QString ClassStudentRole = QStringLiteral("badgerlink_student");
inline const QString ClassTeacherRole = QStringLiteral("badgerlink_teacher");
// The version of the server's schema this program makes.
constexpr int ClassSchemaVersion = 2;

// The class report.
struct TStudentReport {
    QString Student;
    std::int32_t DaysActive = 0;
    std::int32_t TollGates = 0;
    std::int32_t WordsMet = 0;
};
struct TWordReport {
    QString Word;
    std::int32_t WrongStudents = 0; // students who graded it Again or made a wrong pair with it
    std::int32_t MetStudents = 0;
};

// Entries the server refused (a score no game could make, a toll gate under another student's id …),
// per student and reason.
struct TRejectionReport {
    QString Student;
    QString Reason;
    std::int32_t Entries = 0;
    QDateTime Last; // UTC
};

// Why `name` cannot be a student's login (empty when it can): 1 to 63 bytes, no control characters,
// none of the names the server keeps for itself.
QString StudentNameProblem(const QString& name);
// A server's or libpq's message on one line: continued lines joined, repeated sentences once.
QString OneLine(const QString& text);

class TPgClassClient : public TClassBackend {
public:
    explicit TPgClassClient(const QString& connInfo = {});

    QString ConnInfo() const { return FConnInfo; }
    void SetConnInfo(const QString& connInfo);

    // Connects unless connected; false with the player's message, and State() says why.
    bool Connect(QString* error = nullptr);
    void Disconnect();
    bool IsConnected() const override { return FConn.IsOpen(); }
    TClassState State() const override { return FState; }
    // The role this client is logged in as.
    QString User() const { return FConn.User(); }
    TPgConnection& Connection() { return FConn; }

    // ---- the teacher -------------------------------------------------------------------------------
    // Creates or upgrades the class schema, the student and teacher groups, the security rules and
    // the functions; running it again changes nothing. *version: the schema version afterwards. Then
    // limits what a student may use of the server (LimitStudents); *notes gets a line for each limit
    // this role may not set.
    bool InitSchema(int* version, QString* error, QStringList* notes = nullptr);
    // A login role for a student, member of the student group, with a new password (*password, to be
    // shown once). Any name a role may have (up to 63 bytes), quotes included.
    bool AddStudent(const QString& name, QString* password, QString* error);
    // Publishes book `key` of the local database (its catalogue row and words, deciphered) in one
    // transaction, replacing an earlier publication; *revision says which one this is.
    bool Publish(TDataInterface& local, std::int32_t key, std::int32_t* revision, QString* error) override;
    // Takes book `key` off the server; the students' copies stay. False when it was not published.
    bool Unpublish(std::int32_t key, QString* error);
    // Per student and per word, as the class played.
    // *rejections: the entries the server refused.
    bool Report(std::vector<TStudentReport>& students, std::vector<TWordReport>& words, QString* error,
                std::vector<TRejectionReport>* rejections = nullptr);

    // ---- everyone ----------------------------------------------------------------------------------
    std::vector<TClassBook> Books(QString* error) override;
    // The book and its words as of one moment, even while the teacher publishes.
    bool FetchBook(std::int32_t key, TDataInterface& local, std::int32_t* localKey, QString* error) override;
    std::vector<TClassScore> Leaderboard(const std::optional<QString>& book, std::int32_t difficulty,
                                         std::int32_t count, QString* error) override;
    // Sends one outbox entry; true when the server has it (now or from before), *rejected when it
    // keeps it as a rejection (no game could have sent it; the teacher sees it in the report).
    bool SendEntry(const TOutboxEntry& entry, QString* error, bool* rejected = nullptr);
    // A batch of entries goes in one server transaction; an entry the server can never take (its data
    // broken) is dropped rather than holding up the rest.
    TOutboxSendResult SendOutbox(TDataInterface& local) override;

private:
    // Every student login's connections and time-outs, and what the cluster owner alone may set
    // (temporary files, large objects, the other databases); a line in *notes for each not set.
    bool LimitStudents(QStringList* notes, QString* error);
    bool Fail(QString* error, const QString& what, const TPgResult& result);

    QString FConnInfo;
    TPgConnection FConn;
    TClassState FState = TClassState::NotConfigured;
    QString FLastState; // SQLSTATE of the last failed statement
};
