#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TDataInterface;

// The class outbox (table classoutbox): what this player's game is to send to the class server. An
// entry is written in the same transaction as the local score or toll gate it tells of, so the two
// never part; a sender (TClassSync) sends the entries in order and marks each sent only after the
// server took it. Each entry carries an id made here (a UUID) that the server keeps as its key and
// ignores when it comes again, so an entry sent twice (a crash between sending and marking) counts once.
//
// Entries are written only while a class server is configured (the callers of AddGameRecord and
// RecordTollGate say so; see ClassServerConfigured): a player on their own gathers nothing nobody
// collects, and nothing played before joining a class goes to a teacher.

// The kinds of entries.
inline const QString ClassOutboxScore = QStringLiteral("score"); // one leaderboard entry
inline const QString ClassOutboxGate = QStringLiteral("gate");   // one toll gate with its graded words

struct TOutboxEntry {
    std::int64_t Id = 0; // local order
    QString Uuid;
    QString Kind;
    QJsonObject Payload;
    int Attempts = 0;
};

// Appends an entry with a new id; part of the caller's transaction when one is open. False with *error.
bool AddOutboxEntry(TDataInterface& db, const QString& kind, const QJsonObject& payload,
                    QString* error = nullptr);
// The oldest `limit` entries not yet sent, in the order they were made.
std::vector<TOutboxEntry> LoadPendingOutbox(TDataInterface& db, std::int32_t limit, QString* error = nullptr);
// How many entries wait; -1 on a failure.
std::int64_t CountPendingOutbox(TDataInterface& db, QString* error = nullptr);
// Marks entries sent (the server has them), in one transaction; sent entries older than a month are
// dropped then.
bool MarkOutboxSent(TDataInterface& db, const QStringList& uuids, QString* error = nullptr);
// Counts a failed attempt to send an entry.
bool CountOutboxAttempt(TDataInterface& db, const QString& uuid);
