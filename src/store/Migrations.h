#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QSqlDatabase;

// The shape of a word database has a version, kept in SQLite's `PRAGMA user_version`: 0 is the shape
// the first programs made (bookinfo and gamerecord as CreateDatabase's first statements make them), and
// every later change is a numbered migration. A database is brought to the newest version when it is
// opened.
//
// Most changes only add what older programs never name (a table beside the books, a column with a
// default), so an older program keeps working with the changed file. user_version therefore holds two
// numbers: the low 16 bits the version of the shape, the bits above it the oldest program (by the
// newest version it knows) that may still use the file, 0 when any may. A database whose oldest
// program is newer than this one is never opened, so it is never altered; a newer shape that this
// program may use is opened as it is and left at its version.

// One numbered change: its statements run in one transaction, which also sets user_version.
struct TMigration {
    std::int32_t Version = 0;
    QStringList Statements;
    // The oldest program that can use the database after this change; 0 when older ones still can.
    std::int32_t OldestProgram = 0;
};

// The changes this program knows, numbered 1, 2, ... in order.
const std::vector<TMigration>& DatabaseMigrations();
// The version this program makes and expects: the number of its last migration.
std::int32_t NewestDatabaseVersion();

// The version of an open database's shape; -1 when it cannot be read.
std::int32_t DatabaseVersion(QSqlDatabase& db);
// The oldest program that may use an open database (0: any); -1 when it cannot be read.
std::int32_t DatabaseOldestProgram(QSqlDatabase& db);
// The user_version value of a shape and the oldest program that may use it.
std::int32_t UserVersion(std::int32_t version, std::int32_t oldestProgram);

// Brings an open word database to the newest version, each pending migration in a transaction of its
// own. True when the database is at the newest version, or at a newer one this program may use;
// nothing is written then. False with *error set (a message for the player naming fileName) when the
// database needs a newer program (left untouched) or a migration fails (that migration leaves no trace).
bool MigrateDatabase(QSqlDatabase& db, const QString& fileName, QString* error);
// The same with a given list of migrations (the tests).
bool MigrateDatabase(QSqlDatabase& db, const QString& fileName, const std::vector<TMigration>& migrations,
                     QString* error);
