#pragma once

#include "common/WordInfo.h"
#include "platform/PgConnection.h"
#include "store/ClassOutbox.h"

#include <QDateTime>
#include <QString>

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
// TClassClient is one connection, used from one thread at a time; every call blocks (the connection
// waits at most two seconds for the server), so a window calls it off its own thread (see TClassSync
// for the sender). Failures come back as Chinese messages for the player.

// The groups of the class.
inline const QString ClassStudentRole = QStringLiteral("badgerlink_student");
inline const QString ClassTeacherRole = QStringLiteral("badgerlink_teacher");
// The version of the server's schema this program makes.
constexpr int ClassSchemaVersion = 1;

// How the class server answers.
enum class TClassState {
    NotConfigured, // no server in the configuration: the game plays on its own
    Connected,
    Offline,       // not reachable now; what is to be sent waits in the outbox
    Refused,       // the server refused the login (a wrong password, an unknown user)
    UnknownServer, // no server of the configured name: the configuration is wrong, not the network
};

// The message for a refused login.
QString ClassRefusedMessage();

// A published book as the server lists it.
struct TClassBook {
    std::int32_t Key = 0; // the teacher's key of the book
    QString Name;
    std::int32_t BookClass = 7;
    std::int32_t WordCount = 0;
    std::int32_t Revision = 0; // one more on every publish
    QDateTime PublishedAt;     // UTC
};

// One entry of the class leaderboard.
struct TClassScore {
    QString Student;
    QString Book;
    std::int32_t Difficulty = 0;
    std::int32_t Score = 0;
    std::int32_t PlaySeconds = -1;
    QDateTime PlayedAt; // UTC
};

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

// What sending the outbox achieved.
struct TOutboxSendResult {
    std::int64_t Sent = 0;     // entries the server took now
    std::int64_t Rejected = 0; // entries the server can never take (bad data); dropped from the queue
    std::int64_t Pending = 0;  // entries still waiting
    bool Complete = false;     // everything was sent
    QString Error;             // why it stopped
};

class TClassClient {
public:
    explicit TClassClient(const QString& connInfo = {});

    QString ConnInfo() const { return FConnInfo; }
    void SetConnInfo(const QString& connInfo);

    // Connects unless connected; false with the player's message, and State() says why.
    bool Connect(QString* error = nullptr);
    void Disconnect();
    bool IsConnected() const { return FConn.IsOpen(); }
    TClassState State() const { return FState; }
    // The role this client is logged in as.
    QString User() const { return FConn.User(); }
    TPgConnection& Connection() { return FConn; }

    // ---- the teacher -------------------------------------------------------------------------------
    // Creates or upgrades the class schema, the student and teacher groups, the security rules and
    // the functions; running it again changes nothing. *version: the schema version afterwards.
    bool InitSchema(int* version, QString* error);
    // A login role for a student, member of the student group, with a new password (*password, to be
    // shown once). Any name a role may have (up to 63 bytes), quotes included.
    bool AddStudent(const QString& name, QString* password, QString* error);
    // Publishes book `key` of the local database (its catalogue row and words, deciphered) in one
    // transaction, replacing an earlier publication; *revision says which one this is.
    bool Publish(TDataInterface& local, std::int32_t key, std::int32_t* revision, QString* error);
    // Takes book `key` off the server; the students' copies stay. False when it was not published.
    bool Unpublish(std::int32_t key, QString* error);
    // Per student and per word, as the class played.
    bool Report(std::vector<TStudentReport>& students, std::vector<TWordReport>& words, QString* error);

    // ---- everyone ----------------------------------------------------------------------------------
    std::vector<TClassBook> Books(QString* error);
    // Fetches published book `key` into the local database as a book of its own (catalogue row and
    // words, listed in the book's class), or refreshes the copy made earlier when the teacher published
    // it again. *localKey: the local book's key.
    bool FetchBook(std::int32_t key, TDataInterface& local, std::int32_t* localKey, QString* error);
    // The best `count` entries of the class, highest first; only `book` (all when not given) and only
    // `difficulty` (all when 0).
    std::vector<TClassScore> Leaderboard(const std::optional<QString>& book, std::int32_t difficulty,
                                         std::int32_t count, QString* error);
    // Sends one outbox entry; true when the server has it (now or from before).
    bool SendEntry(const TOutboxEntry& entry, QString* error);
    // Sends the local outbox in order until it is empty or a send fails; each entry is marked sent
    // only after the server took it.
    TOutboxSendResult SendOutbox(TDataInterface& local);

private:
    bool Fail(QString* error, const QString& what, const TPgResult& result);

    QString FConnInfo;
    TPgConnection FConn;
    TClassState FState = TClassState::NotConfigured;
    QString FLastState; // SQLSTATE of the last failed statement
};

// The local copy of a published book: its local key, -1 when none; *revision the revision copied.
std::int32_t LocalClassBook(TDataInterface& local, std::int32_t serverKey, std::int32_t* revision = nullptr);

// The local copies of published books, as the book dialog lists them while the server is away.
struct TLocalClassBook {
    std::int32_t ServerKey = 0;
    std::int32_t BookKey = 0; // the local book
    std::int32_t Revision = 0;
    QString Name; // the local book's name
    std::int32_t WordCount = 0;
};
// By name; an empty list when there are none (or the database cannot be read).
std::vector<TLocalClassBook> LocalClassBooks(TDataInterface& local);
