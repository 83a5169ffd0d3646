/*
 * Runs prepared statements on the learner's record so that every failure takes one path: the
 * query's error code and text are kept in the data module, then turned into the player's Chinese
 * explanation and put into *error. RunRecordQuery is PrepareRecordQuery followed by
 * RunPreparedRecordQuery, and a prepared query can be run again with new values.
 */
#include "store/RecordQuery.h"

#include "store/DataInterface.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString QueryErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    // The driver's own message comes first; when the driver gives none, the general text is used
    // so the kept failure is not blank.
    if (text.isEmpty()) text = error.text().trimmed();
    return text;
}

bool Fail(TDataInterface& db, const QSqlQuery& query, QString* error) {
    const QString text = RecordFailure(db, query);
    if (error) *error = text;
    return false;
}

} // namespace

QString RecordFailure(TDataInterface& db, const QSqlQuery& query) {
    db.KeepFailure(query.lastError().nativeErrorCode().toInt(), QueryErrorText(query.lastError()));
    const QString storage = db.StorageFailure();
    // A non-empty StorageFailure answer is passed on as it is; otherwise the generic text carries
    // LastError.
    return storage.isEmpty() ? QStringLiteral("学习记录无法读写（%1），单词书没有改变").arg(db.LastError())
                             : storage;
}

bool PrepareRecordQuery(TDataInterface& db, QSqlQuery& query, const QString& statement, QString* error) {
    query.setForwardOnly(true);
    return query.prepare(statement) || Fail(db, query, error);
}

bool RunPreparedRecordQuery(TDataInterface& db, QSqlQuery& query, const QVariantList& values,
                            QString* error) {
    // Values bind by position, so their order must follow the statement's placeholders.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    return query.exec() || Fail(db, query, error);
}

bool RunRecordQuery(TDataInterface& db, QSqlQuery& query, const QString& statement,
                    const QVariantList& values, QString* error) {
    // When preparing fails nothing runs, and *error holds the prepare failure.
    return PrepareRecordQuery(db, query, statement, error) &&
           RunPreparedRecordQuery(db, query, values, error);
}
