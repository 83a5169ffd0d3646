#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <vector>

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
    // The same with texts already in UTF-8, bound as they are (SQLite stores UTF-8, so nothing is
    // converted); the bytes need only last until the call returns.
    bool RunUtf8(std::initializer_list<QByteArrayView> texts);
    // The same with whole numbers.
    bool RunIntegers(std::initializer_list<std::int64_t> values);
    // Runs a statement without parameters and adds the first column of every row it gives, as a whole
    // number, to `values`. False when it failed (LastError() says why).
    bool ReadIntegers(std::vector<std::int64_t>& values);
    QString LastError() const { return FLastError; }
    // SQLite's primary result code of the last failure (0 when none).
    int LastCode() const { return FLastCode; }

private:
    // Runs the bound statement once and makes it ready for the next run. Every run binds every
    // parameter again, so the bindings are not cleared.
    bool Step();
    void ForgetBindingsBeyond(std::size_t count);
    void KeepError();

    sqlite3* FConnection = nullptr;
    sqlite3_stmt* FStatement = nullptr;
    QString FLastError;
    int FLastCode = 0;
    QByteArray FUtf8; // the texts of Run in UTF-8, kept between runs so it is not allocated each time
};

// A function of one whole number to another, callable by `name` in the statements run on the
// connection for as long as the object lives. For work SQLite does better alone (reading a table in
// order, sorting) that needs a value only the program knows. NULL goes to NULL.
class TSqliteIntegerFunction {
public:
    using TFunction = std::int64_t (*)(void* context, std::int64_t value);
    TSqliteIntegerFunction(const QSqlDatabase& db, const char* name, TFunction function, void* context);
    ~TSqliteIntegerFunction();
    TSqliteIntegerFunction(const TSqliteIntegerFunction&) = delete;
    TSqliteIntegerFunction& operator=(const TSqliteIntegerFunction&) = delete;

    bool IsValid() const { return FValid; }

private:
    sqlite3* FConnection = nullptr;
    QByteArray FName;
    TFunction FFunction;
    void* FContext;
    bool FValid = false;
};

// What an SQLite result code (primary or extended) says about the storage behind the database: a full
// disk, a file that may not be written, a lock held by another connection, a failing disk or a damaged
// file. Row means anything else (a check failed, a key in use: the row itself, not the storage).
enum class TSqliteFailure { None, Row, Full, ReadOnly, Busy, Io, Corrupt };
TSqliteFailure SqliteFailureKind(int code);

// An SQLite file from someone else, read as hostile for as long as the object lives: SQLite's defensive
// mode, its schema not trusted (no functions with side effects in views, triggers or indexes), triggers
// and views switched off, no value or row longer than maxValueBytes, short statements and expressions,
// and a budget of work per statement: a statement that runs more than workBudget of SQLite's
// instructions is interrupted. Meant for a connection opened read-only just before.
class TSqliteUntrusted {
public:
    TSqliteUntrusted(const QSqlDatabase& db, qint64 maxValueBytes, qint64 workBudget);
    ~TSqliteUntrusted();
    TSqliteUntrusted(const TSqliteUntrusted&) = delete;
    TSqliteUntrusted& operator=(const TSqliteUntrusted&) = delete;

    // False when a setting could not be made (then nothing should be read).
    bool IsValid() const { return FValid; }
    // Gives the next statement the whole budget again.
    void Restart() {
        FWork = 0;
        FOver = false;
    }
    // Whether the last statement was interrupted for going over the budget.
    bool OverBudget() const { return FOver; }
    // Whether an SQLite result code (as Qt's nativeErrorCode() gives it) says a value was too long.
    static bool TooLong(const QString& nativeErrorCode);

private:
    static int Progress(void* self);

    sqlite3* FConnection = nullptr;
    qint64 FBudget = 0;
    qint64 FWork = 0;
    bool FOver = false;
    bool FValid = false;
};
