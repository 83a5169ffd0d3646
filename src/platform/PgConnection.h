#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

// A parameter of a statement: a text, or SQL NULL when empty.
using TPgValue = std::optional<QString>;

// The result of one statement run on a PostgreSQL connection; frees libpq's result when it goes.
class TPgResult {
public:
    TPgResult() = default;
    explicit TPgResult(pg_result* result) : FResult(result) {}
    ~TPgResult();
    TPgResult(TPgResult&& other) noexcept : FResult(other.FResult) { other.FResult = nullptr; }
    TPgResult& operator=(TPgResult&& other) noexcept;
    TPgResult(const TPgResult&) = delete;
    TPgResult& operator=(const TPgResult&) = delete;

    // The statement ran (a command or a query).
    bool Ok() const;
    int Rows() const;
    int Columns() const;
    // A value as text (UTF-8 decoded); the empty text for NULL.
    QString Text(int row, int column) const;
    bool IsNull(int row, int column) const;
    qint64 Integer(int row, int column) const;
    double Real(int row, int column) const;
    // How many rows an INSERT, UPDATE or DELETE touched.
    qint64 Affected() const;
    // The SQLSTATE of a failure (e.g. "42501" insufficient privilege), empty when it ran.
    QString SqlState() const;
    // The server's message for a failure.
    QString Error() const;
    // The server's message alone, without its detail, hint or context (which may quote the statement).
    QString PrimaryMessage() const;

private:
    pg_result* FResult = nullptr;
};

// One connection to a PostgreSQL server through libpq. Every statement goes with bound parameters
// (PQexecParams), all texts in UTF-8. Not to be shared between threads; each thread opens its own.
class TPgConnection {
public:
    TPgConnection() = default;
    ~TPgConnection();
    TPgConnection(const TPgConnection&) = delete;
    TPgConnection& operator=(const TPgConnection&) = delete;

    // How a failed open went.
    enum class TFault {
        None,
        Refused,     // the server refused the login: a wrong password or no such user
        Unreachable, // no server there, or it did not answer within the time-out
        UnknownHost, // no server of that name: the connection string names a host nobody knows
        Other,
    };

    // Connects with a libpq connection string ("host=... port=... dbname=... user=..." or a postgresql://
    // address). The connection waits at most ConnectSeconds for the server; the password comes from
    // libpq's own password file or its environment. False with Fault() and ErrorText() set.
    static constexpr int ConnectSeconds = 2;
    bool Open(const QString& connInfo);
    void Close();
    bool IsOpen() const;
    // Open but the link broke (the server went away).
    bool IsBroken() const;

    TFault Fault() const { return FFault; }
    // libpq's message for the last failed open or statement.
    QString ErrorText() const { return FError; }

    // Runs one statement with its parameters $1, $2, ...; the result says whether it worked (ErrorText()
    // is set too).
    TPgResult Exec(const QString& statement, const std::vector<TPgValue>& params = {});
    // Runs a statement and answers whether it worked.
    bool Run(const QString& statement, const std::vector<TPgValue>& params = {});

    // The role the connection logged in as.
    QString User() const;
    // A password as the server stores it (SCRAM verifier), computed here, so the plain password never
    // travels in a statement. Empty on a failure.
    QString EncryptPassword(const QString& password, const QString& role);

private:
    pg_conn* FConn = nullptr;
    TFault FFault = TFault::None;
    QString FError;
};

// A value for a libpq connection string, quoted so that blanks, quotes and backslashes stay in it.
QString ConnInfoValue(const QString& value);
