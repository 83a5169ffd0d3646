#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <initializer_list>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement run straight on the SQLite connection behind a Qt SQL database. For bulk work
// (importing a book, making a shuffled copy), where binding every value through Qt costs more than
// storing it. It runs on the same connection, so it takes part in the connection's transaction.
class TSqliteStatement {
public:
    // Prepares the statement; IsValid() says whether that worked (a connection that is not SQLite, a
    // statement with an error).
    TSqliteStatement(const QSqlDatabase& db, const QString& statement);
    ~TSqliteStatement();
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    bool IsValid() const { return FStatement != nullptr; }
    // Binds the texts to the parameters 1, 2, ... (a null text as the empty text: the text columns hold
    // '' for nothing, never NULL), runs the statement
    // once and makes it ready for the next run. False when it could not run (a check failed, a table is
    // missing); LastError() says why.
    bool Run(std::initializer_list<QStringView> texts);
    QString LastError() const { return FLastError; }
    // SQLite's primary result code of the last failure (0 when none).
    int LastCode() const { return FLastCode; }

private:
    void KeepError();

    sqlite3* FConnection = nullptr;
    sqlite3_stmt* FStatement = nullptr;
    QString FLastError;
    int FLastCode = 0;
};

// What an SQLite result code (primary or extended) says about the storage behind the database: a full
// disk, a file that may not be written, a lock held by another connection, a failing disk or a damaged
// file. Row means anything else (a check failed, a key in use: the row itself, not the storage).
enum class TSqliteFailure { None, Row, Full, ReadOnly, Busy, Io, Corrupt };
TSqliteFailure SqliteFailureKind(int code);
