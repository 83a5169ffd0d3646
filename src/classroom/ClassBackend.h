#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TDataInterface;

// What the game asks of a class server, whatever kind of server it is: publish a book, list and fetch
// the published books, send the outbox, load the class leaderboard. TClassSync talks to a class server
// only through this; TPgClassClient (PgClassClient.h) is the PostgreSQL server.
//
// A backend is one connection, used from one thread at a time; every call blocks, so a window calls it
// off its own thread (through TClassSync). A backend connects when first asked and again after the
// connection broke. Failures come back as Chinese messages for the player.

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

// True when the configuration names a class server (the [class] section's Server): the game then puts
// every score and toll gate into the outbox as well.
bool ClassServerConfigured();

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

// What sending the outbox achieved.
struct TOutboxSendResult {
    std::int64_t Sent = 0;     // entries the server took now
    std::int64_t Rejected = 0; // entries the server can never take (bad data); dropped from the queue
    std::int64_t Pending = 0;  // entries still waiting
    bool Complete = false;     // everything was sent
    QString Error;             // why it stopped
};

class TClassBackend {
public:
    virtual ~TClassBackend() = default;

    // How the server answered the last call.
    virtual TClassState State() const = 0;
    virtual bool IsConnected() const = 0;

    // Publishes book `key` of the local database (its catalogue row and words, deciphered), replacing an
    // earlier publication; *revision says which one this is.
    virtual bool Publish(TDataInterface& local, std::int32_t key, std::int32_t* revision, QString* error) = 0;
    // The published books; an empty list with *error when they cannot be read (*error is cleared first).
    virtual std::vector<TClassBook> Books(QString* error) = 0;
    // Fetches published book `key` into the local database as a book of its own, or refreshes the copy
    // made earlier when the teacher published it again (SaveClassBook). *localKey: the local book's key.
    virtual bool FetchBook(std::int32_t key, TDataInterface& local, std::int32_t* localKey,
                           QString* error) = 0;
    // Sends the local outbox in order until it is empty or a send fails; each entry is marked sent only
    // after the server took it.
    virtual TOutboxSendResult SendOutbox(TDataInterface& local) = 0;
    // The best `count` entries of the class, highest first; only `book` (all when not given) and only
    // `difficulty` (all when 0). *error is cleared first.
    virtual std::vector<TClassScore> Leaderboard(const std::optional<QString>& book, std::int32_t difficulty,
                                                 std::int32_t count, QString* error) = 0;
};

// The backend for a server setting (the [class] section's Server, or --server): a PostgreSQL connection
// string. An empty setting gives a backend that answers every call with "no class server".
std::unique_ptr<TClassBackend> MakeClassBackend(const QString& server);
