#pragma once

#include <QString>
#include <QVariantList>

class QSqlQuery;
class TDataInterface;

// Statements on the learner's record (LearnerRecord, LearnerStatistics). A failure is kept in the data
// module (so that a full disk or a lock is explained as such) and put into *error for the player.

// The player's explanation of the query's failure.
QString RecordFailure(TDataInterface& db, const QSqlQuery& query);
// Prepares the statement, binds the values in order and runs it.
bool RunRecordQuery(TDataInterface& db, QSqlQuery& query, const QString& statement,
                    const QVariantList& values, QString* error);
// Prepares a statement to be run with RunPreparedRecordQuery.
bool PrepareRecordQuery(TDataInterface& db, QSqlQuery& query, const QString& statement, QString* error);
// Runs a prepared statement again with new values.
bool RunPreparedRecordQuery(TDataInterface& db, QSqlQuery& query, const QVariantList& values, QString* error);
