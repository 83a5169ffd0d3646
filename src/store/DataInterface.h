#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
// Why an open failed, where the reason matters to what happens next.
enum class TOpenFault {
    None,         // opened, or a failure of the file itself (missing, not a word database)
    Installation, // the data folder, the configuration or its database name is missing
    Busy,         // another program holds the database past the busy timeout (5 s); worth a retry
};

// The data module: owns the one connection to the word database. The database is the SQLite file
// data/<value of key "data">.db below the application folder. Every statement it runs takes its values
// as bound parameters; table names are checked with IsPlainTableName before they reach a statement.
//
// Each instance has a connection of its own, so tests and tools can hold several databases open.
class TDataInterface {
public:
    TDataInterface();
    ~TDataInterface();
    TDataInterface(const TDataInterface&) = delete;
    TDataInterface& operator=(const TDataInterface&) = delete;

    // Opens the database the configuration names, read-write, and brings it to the newest version
    // (MigrateDatabase). Never creates a file. False on an empty name, a missing file, a file that is
    // not a word database, a database of a newer program (left untouched), a migration that fails (the
    // database stays as it was), or any other failure; LastError() says which.
    bool OpenDatabase();
    // The same for a given file (the tools and tests).
    bool OpenDatabaseFile(const QString& fileName);
    // Closes the connection.
    void DataModuleDestroy();

    bool IsOpen() const;
    // The full path of the database file (after an open attempt).
    QString FileName() const { return FFileName; }
    // Why the last open or statement failed.
    QString LastError() const { return FLastError; }
    // SQLite's result code of the last failed statement (0 after an open failure).
    int LastCode() const { return FLastCode; }
    // The player's explanation of the last failure when it was one of the storage (a full disk, a
    // read-only file, a lock held by another program, a disk error, a damaged file); empty when it
    // was about the statement or its values.
    QString StorageFailure() const;
    // Puts back a failure that a later statement (a rollback) would otherwise hide.
    void KeepFailure(int code, const QString& error) {
        FLastCode = code;
        FLastError = error;
    }
    // The kind of the last open's failure.
    TOpenFault OpenFault() const { return FFault; }

    // Runs a statement that returns no rows. True when it ran; false on any failure, which is not
    // reported further (LastError() keeps the reason).
    bool ExecuteCommand(const QString& statement, const QVariantList& values = {});
    // Runs a statement as a query object: a failure raises TAppError with the database's text, which
    // ends the user action in the general error box. The query is positioned before the first row.
    QSqlQuery OpenQuery(const QString& statement, const QVariantList& values = {});
    // A prepared statement for repeated use (bulk inserts); raises TAppError when it cannot be prepared.
    QSqlQuery Prepare(const QString& statement);
    // Runs a statement that may find the database locked by another program (BEGIN IMMEDIATE, COMMIT):
    // it is tried LockAttempts times, a quarter of a second each, and `waiting` is told before every
    // further try, so a window can say that it waits. Without `waiting` the connection's own wait
    // (five seconds) applies.
    using TLockWaitProc = std::function<void(int attempt, int attempts)>;
    static constexpr int LockAttempts = 20;
    bool ExecuteWaiting(const QString& statement, const TLockWaitProc& waiting);

    QSqlDatabase& Connection() { return FDb; }

    // Creates an empty word database (bookinfo and gamerecord) of the newest version in a new file;
    // refuses an existing file and never leaves a half-made one. The game itself never creates a database.
    static bool CreateDatabase(const QString& fileName, QString* error = nullptr);

private:
    bool OpenPath(const QString& fileName);

    QString FConnectionName;
    QSqlDatabase FDb;
    QString FFileName;
    QString FLastError;
    int FLastCode = 0;
    TOpenFault FFault = TOpenFault::None;
};

// The player's explanation of a failure with this SQLite result code when it is one of the storage
// (see TDataInterface::StorageFailure); `detail` is SQLite's own text. Empty for any other code.
QString StorageFailureText(int code, const QString& detail = {});

// One transaction on the connection: begun at construction (taking the write lock at once), rolled
// back at destruction unless committed. An import and a shuffled copy are each one transaction, so a
// process killed in the middle leaves the database as it was.
class TTransaction {
public:
    // A lock held by another program is waited for a few seconds (`waiting` told, see
    // TDataInterface::ExecuteWaiting); then it raises TAppError saying the database is in use.
    explicit TTransaction(TDataInterface& db, TDataInterface::TLockWaitProc waiting = {});
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    // False when the changes could not be saved; they are then rolled back, and the connection's
    // StorageFailure()/LastError() say why.
    bool Commit();
    void Rollback();

private:
    TDataInterface& FDb;
    TDataInterface::TLockWaitProc FWaiting;
    bool FActive = false;
};

// A table name that may be placed into a statement: letters, digits and underscores, not starting with
// a digit, at most 64 characters, and not one of SQLite's own tables.
bool IsPlainTableName(const QString& name);
// The name quoted as an identifier, for a name that passed IsPlainTableName.
QString QuoteTableName(const QString& name);
