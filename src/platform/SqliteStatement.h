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

private:
    void KeepError();

    sqlite3* FConnection = nullptr;
    sqlite3_stmt* FStatement = nullptr;
    QString FLastError;
};
