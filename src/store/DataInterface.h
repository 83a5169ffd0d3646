#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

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

    // Opens the database the configuration names, read-write. Never creates a file. False on an empty
    // name, a missing file, a file that is not a word database, or any other failure; LastError() says
    // which.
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

    QSqlDatabase& Connection() { return FDb; }

    // Creates an empty word database (bookinfo and gamerecord) in a new file; refuses an existing file
    // and never leaves a half-made one. The game itself never creates a database.
    static bool CreateDatabase(const QString& fileName, QString* error = nullptr);

private:
    bool OpenPath(const QString& fileName);

    QString FConnectionName;
    QSqlDatabase FDb;
    QString FFileName;
    QString FLastError;
    TOpenFault FFault = TOpenFault::None;
};

// One transaction on the connection: begun at construction (taking the write lock at once), rolled
// back at destruction unless committed. An import and a shuffled copy are each one transaction, so a
// process killed in the middle leaves the database as it was.
class TTransaction {
public:
    explicit TTransaction(TDataInterface& db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    bool Commit();
    void Rollback();

private:
    TDataInterface& FDb;
    bool FActive = false;
};

// A table name that may be placed into a statement: letters, digits and underscores, not starting with
// a digit, at most 64 characters, and not one of SQLite's own tables.
bool IsPlainTableName(const QString& name);
// The name quoted as an identifier, for a name that passed IsPlainTableName.
QString QuoteTableName(const QString& name);
