/*
 * Keeps the class outbox table. Each entry gets a fresh UUID and its payload as compact JSON text.
 * Entries are read back unsent in id order, counted, and marked sent in one transaction that also
 * drops sent entries older than 31 days. An entry is pending while its sentat is the empty string,
 * and marking writes the local time there in TimeFormat. Failures go to an optional error string,
 * which prefers the storage's own reason.
 */
#include "store/ClassOutbox.h"

#include "common/AppError.h"
#include "store/DataInterface.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Local time with fixed-width fields, so comparing two stamps as text orders them by time; the
// pruning DELETE in MarkOutboxSent depends on that.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Writes *error only when given: the storage's message (full disk, lock, read-only) when
// StorageFailure has one, else `what` with SQLite's last text. It always returns false, so callers
// can return it directly.
bool Fail(TDataInterface& db, QString* error, const QString& what) {
    if (error) {
        const QString storage = db.StorageFailure();
        *error = storage.isEmpty() ? QStringLiteral("%1（%2）").arg(what, db.LastError()) : storage;
    }
    return false;
}

} // namespace

bool AddOutboxEntry(TDataInterface& db, const QString& kind, const QJsonObject& payload, QString* error) {
    // Made once, when the entry is written, and resent unchanged, so the server can recognise an
    // entry it already took.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString text = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    if (!db.ExecuteCommand(QStringLiteral("INSERT INTO classoutbox (uuid, kind, payload, madeat) "
                                          "VALUES (?, ?, ?, ?)"),
                           {uuid, kind, text, QDateTime::currentDateTime().toString(TimeFormat)}))
        return Fail(db, error, QStringLiteral("无法记下要发给班级的内容"));
    return true;
}

std::vector<TOutboxEntry> LoadPendingOutbox(TDataInterface& db, std::int32_t limit, QString* error) {
    std::vector<TOutboxEntry> entries;
    QSqlQuery query(db.Connection());
    if (!query.prepare(QStringLiteral("SELECT id, uuid, kind, payload, attempts FROM classoutbox "
                                      "WHERE sentat = '' ORDER BY id LIMIT ?"))) {
        if (error) *error = QStringLiteral("无法读取待发送的班级记录");
        return entries;
    }
    query.addBindValue(limit);
    if (!query.exec()) {
        if (error) *error = QStringLiteral("无法读取待发送的班级记录");
        return entries;
    }
    while (query.next()) {
        TOutboxEntry entry;
        entry.Id = query.value(0).toLongLong();
        entry.Uuid = query.value(1).toString();
        entry.Kind = query.value(2).toString();
        // A stored payload that does not parse as a JSON object loads as an empty object instead
        // of failing the whole load.
        entry.Payload = QJsonDocument::fromJson(query.value(3).toString().toUtf8()).object();
        entry.Attempts = query.value(4).toInt();
        entries.push_back(entry);
    }
    return entries;
}

std::int64_t CountPendingOutbox(TDataInterface& db, QString* error) {
    QSqlQuery query(db.Connection());
    // count(*) always yields exactly one row, so a missing row means the query failed; -1 keeps
    // that apart from an empty outbox (0).
    if (!query.exec(QStringLiteral("SELECT count(*) FROM classoutbox WHERE sentat = ''")) || !query.next()) {
        if (error) *error = QStringLiteral("无法读取待发送的班级记录");
        return -1;
    }
    return query.value(0).toLongLong();
}

bool MarkOutboxSent(TDataInterface& db, const QStringList& uuids, QString* error) {
    const QDateTime now = QDateTime::currentDateTime();
    try {
        // BEGIN IMMEDIATE, or TAppError (caught below). Every early return leaves through the
        // destructor's rollback, so no uuid of the list stays marked.
        TTransaction transaction(db);
        QSqlQuery mark(db.Connection());
        if (!mark.prepare(QStringLiteral("UPDATE classoutbox SET sentat = ? WHERE uuid = ?")))
            return Fail(db, error, QStringLiteral("无法记下已发给班级的内容"));
        for (const QString& uuid : uuids) {
            mark.addBindValue(now.toString(TimeFormat));
            mark.addBindValue(uuid);
            if (!mark.exec()) {
                // Stores the UPDATE's own error as the last failure, so Fail can report a storage
                // reason for it.
                db.KeepFailure(0, mark.lastError().text());
                return Fail(db, error, QStringLiteral("无法记下已发给班级的内容"));
            }
        }
        mark = QSqlQuery();
        // The pruning result is not checked, so the marks above are committed whether or not old
        // entries could be dropped.
        db.ExecuteCommand(QStringLiteral("DELETE FROM classoutbox WHERE sentat <> '' AND sentat < ?"),
                          {now.addDays(-31).toString(TimeFormat)});
        if (!transaction.Commit()) return Fail(db, error, QStringLiteral("无法记下已发给班级的内容"));
    } catch (const TAppError& e) {
        if (error) *error = e.Message();
        return false;
    }
    return true;
}

bool CountOutboxAttempt(TDataInterface& db, const QString& uuid) {
    // An unknown uuid changes no row, and the call still answers true.
    return db.ExecuteCommand(QStringLiteral("UPDATE classoutbox SET attempts = attempts + 1 WHERE uuid = ?"),
                             {uuid});
}
