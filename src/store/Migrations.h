#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QSqlDatabase;

// The shape of a word database has a version, kept in SQLite's `PRAGMA user_version`: 0 is the shape
// the first programs made (bookinfo and gamerecord as CreateDatabase's first statements make them), and
// every later change is a numbered migration. A database is brought to the newest version when it is
// opened; a database made by a newer program is never opened, so it is never altered.

// One numbered change: its statements run in one transaction, which also sets user_version to Version.
struct TMigration {
    std::int32_t Version = 0;
    QStringList Statements;
};

// The changes this program knows, numbered 1, 2, ... in order.
const std::vector<TMigration>& DatabaseMigrations();
// The version this program makes and expects: the number of its last migration.
std::int32_t NewestDatabaseVersion();

// user_version of an open database; -1 when it cannot be read.
std::int32_t DatabaseVersion(QSqlDatabase& db);

// Brings an open word database to the newest version, each pending migration in a transaction of its
// own. True when the database is at the newest version; nothing is written when it already was. False
// with *error set (a message for the player naming fileName) when the database comes from a newer
// program (left untouched) or a migration fails (that migration leaves no trace).
bool MigrateDatabase(QSqlDatabase& db, const QString& fileName, QString* error);
// The same with a given list of migrations (the tests).
bool MigrateDatabase(QSqlDatabase& db, const QString& fileName, const std::vector<TMigration>& migrations,
                     QString* error);
