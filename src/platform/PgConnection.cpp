/*
 * Wraps libpq for one connection at a time, loading the library on first use and keeping its
 * functions in a table of typed pointers. TPgConnection::Open builds the connection from a
 * connection string plus a fixed time-out and encoding, then sorts a failed login into a TFault by
 * the words of libpq's message. Exec sends every statement with text parameters through
 * PQexecParams and wraps the answer in a TPgResult. That result owns the PGresult, frees it when
 * destroyed or replaced by a move, and reads values as text, numbers or error fields. A TPgResult
 * that holds a result can exist only after the library has loaded, so its methods call the table
 * without checking Loaded.
 */
#include "platform/PgConnection.h"

#include <libpq-fe.h>

#include <QLibrary>

#include <cstdlib>
#include <type_traits>

namespace {

// libpq is opened when the first connection is made, not when the program starts: a player who never
// joins a class never loads it, nor the TLS, Kerberos and LDAP libraries it brings.
struct TLibPq {
    // Each pointer has the exact type of the libpq function it stands for, so every call is
    // checked against libpq-fe.h even though the library is loaded at run time.
    decltype(&PQclear) Clear = nullptr;
    decltype(&PQcmdTuples) CmdTuples = nullptr;
    decltype(&PQconnectdbParams) ConnectDbParams = nullptr;
    decltype(&PQconnectionNeedsPassword) ConnectionNeedsPassword = nullptr;
    decltype(&PQconnectionUsedPassword) ConnectionUsedPassword = nullptr;
    decltype(&PQencryptPasswordConn) EncryptPasswordConn = nullptr;
    decltype(&PQerrorMessage) ErrorMessage = nullptr;
    decltype(&PQexecParams) ExecParams = nullptr;
    decltype(&PQfinish) Finish = nullptr;
    decltype(&PQfreemem) FreeMemory = nullptr;
    decltype(&PQgetisnull) GetIsNull = nullptr;
    decltype(&PQgetlength) GetLength = nullptr;
    decltype(&PQgetvalue) GetValue = nullptr;
    decltype(&PQnfields) FieldCount = nullptr;
    decltype(&PQntuples) RowCount = nullptr;
    decltype(&PQresultErrorField) ResultErrorField = nullptr;
    decltype(&PQresultErrorMessage) ResultErrorMessage = nullptr;
    decltype(&PQresultStatus) ResultStatus = nullptr;
    decltype(&PQsetNoticeProcessor) SetNoticeProcessor = nullptr;
    decltype(&PQstatus) Status = nullptr;
    decltype(&PQuser) User = nullptr;
    // True only when the library loaded and every one of the functions below was found.
    bool Loaded = false;
    // Why the library is not usable; handed to the caller by TPgConnection::Open.
    QString Error;
};

// The static local is built on the first call only; a failed load is remembered for the rest of
// the process and not tried again. The QLibrary object goes away, but the library stays loaded
// because it is never unloaded.
const TLibPq& LibPq() {
    static const TLibPq lib = [] {
        TLibPq l;
        // The name and version number 5 make QLibrary look for libpq.so.5 on Unix.
        QLibrary library(QStringLiteral("pq"), 5);
        if (!library.load()) {
            l.Error = QStringLiteral("the PostgreSQL client library (libpq.so.5) could not be loaded: %1")
                          .arg(library.errorString());
            return l;
        }
        bool all = true;
        // Casts each resolved symbol to the type of the field it fills; any symbol that is missing
        // clears all, so Loaded stays false even when the rest were found.
        const auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
            if (!function) all = false;
        };
        resolve(l.Clear, "PQclear");
        resolve(l.CmdTuples, "PQcmdTuples");
        resolve(l.ConnectDbParams, "PQconnectdbParams");
        resolve(l.ConnectionNeedsPassword, "PQconnectionNeedsPassword");
        resolve(l.ConnectionUsedPassword, "PQconnectionUsedPassword");
        resolve(l.EncryptPasswordConn, "PQencryptPasswordConn");
        resolve(l.ErrorMessage, "PQerrorMessage");
        resolve(l.ExecParams, "PQexecParams");
        resolve(l.Finish, "PQfinish");
        resolve(l.FreeMemory, "PQfreemem");
        resolve(l.GetIsNull, "PQgetisnull");
        resolve(l.GetLength, "PQgetlength");
        resolve(l.GetValue, "PQgetvalue");
        resolve(l.FieldCount, "PQnfields");
        resolve(l.RowCount, "PQntuples");
        resolve(l.ResultErrorField, "PQresultErrorField");
        resolve(l.ResultErrorMessage, "PQresultErrorMessage");
        resolve(l.ResultStatus, "PQresultStatus");
        resolve(l.SetNoticeProcessor, "PQsetNoticeProcessor");
        resolve(l.Status, "PQstatus");
        resolve(l.User, "PQuser");
        l.Loaded = all;
        if (!all) l.Error = QStringLiteral("the PostgreSQL client library (libpq.so.5) is too old");
        return l;
    }();
    return lib;
}

} // namespace

// ---- TPgResult -----------------------------------------------------------------------------------

TPgResult::~TPgResult() {
    if (FResult) LibPq().Clear(FResult);
}

// Frees the result held before taking the other's; a move onto itself changes nothing.
TPgResult& TPgResult::operator=(TPgResult&& other) noexcept {
    if (this != &other) {
        if (FResult) LibPq().Clear(FResult);
        FResult = other.FResult;
        other.FResult = nullptr;
    }
    return *this;
}

// Any other status, such as a fatal error or an empty query, counts as a failure.
bool TPgResult::Ok() const {
    if (!FResult) return false;
    const ExecStatusType status = LibPq().ResultStatus(FResult);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int TPgResult::Rows() const {
    return FResult ? LibPq().RowCount(FResult) : 0;
}
int TPgResult::Columns() const {
    return FResult ? LibPq().FieldCount(FResult) : 0;
}

// A cell out of range gives the empty text, the same as NULL; the explicit length decodes exactly
// the bytes libpq holds.
QString TPgResult::Text(int row, int column) const {
    if (!FResult || row < 0 || row >= Rows() || column < 0 || column >= Columns()) return {};
    return QString::fromUtf8(LibPq().GetValue(FResult, row, column), LibPq().GetLength(FResult, row, column));
}

// A cell out of range or no result at all counts as NULL, which makes Integer and Real return 0
// for it.
bool TPgResult::IsNull(int row, int column) const {
    return !FResult || row < 0 || row >= Rows() || column < 0 || column >= Columns() ||
           LibPq().GetIsNull(FResult, row, column);
}

// Parses the text form in base 10: "42" gives 42, and text that does not start with digits, such
// as "t", gives 0.
qint64 TPgResult::Integer(int row, int column) const {
    if (IsNull(row, column)) return 0;
    return std::strtoll(LibPq().GetValue(FResult, row, column), nullptr, 10);
}

double TPgResult::Real(int row, int column) const {
    if (IsNull(row, column)) return 0;
    return std::strtod(LibPq().GetValue(FResult, row, column), nullptr);
}

// libpq gives an empty string for statements it does not count, which strtoll turns into 0.
qint64 TPgResult::Affected() const {
    if (!FResult) return 0;
    return std::strtoll(LibPq().CmdTuples(FResult), nullptr, 10);
}

// Empty for a statement that ran, and when the failure carries no SQLSTATE.
QString TPgResult::SqlState() const {
    if (!FResult || Ok()) return {};
    const char* state = LibPq().ResultErrorField(FResult, PG_DIAG_SQLSTATE);
    return state ? QString::fromLatin1(state) : QString();
}

QString TPgResult::PrimaryMessage() const {
    if (!FResult) return {};
    const char* message = LibPq().ResultErrorField(FResult, PG_DIAG_MESSAGE_PRIMARY);
    return message ? QString::fromUtf8(message).trimmed() : QString();
}

QString TPgResult::Error() const {
    if (!FResult) return {};
    return QString::fromUtf8(LibPq().ResultErrorMessage(FResult)).trimmed();
}

// ---- TPgConnection -------------------------------------------------------------------------------

TPgConnection::~TPgConnection() {
    Close();
}

// Safe to call again: the pointer is cleared, so a second Close finishes nothing.
void TPgConnection::Close() {
    if (FConn) LibPq().Finish(FConn);
    FConn = nullptr;
}

// Resets the fault and the message first, so that they always describe this attempt.
bool TPgConnection::Open(const QString& connInfo) {
    Close();
    FFault = TFault::None;
    FError.clear();
    if (!LibPq().Loaded) {
        FFault = TFault::Other;
        FError = LibPq().Error;
        return false;
    }
    // The connection string is expanded in place of dbname; what follows it overrides it, so the time-out
    // and the encoding hold whatever the string says.
    const QByteArray info = connInfo.trimmed().toUtf8();
    const QByteArray timeout = QByteArray::number(ConnectSeconds);
    const char* keywords[] = {"dbname", "connect_timeout", "client_encoding", "fallback_application_name",
                              nullptr};
    const char* values[] = {info.isEmpty() ? nullptr : info.constData(), timeout.constData(), "UTF8",
                            "badgerlink", nullptr};
    // The last argument 1 makes libpq expand the dbname value as a connection string; the keywords
    // after it are applied afterwards and so win over the same keywords inside it.
    FConn = LibPq().ConnectDbParams(keywords, values, 1);
    if (FConn && LibPq().Status(FConn) == CONNECTION_OK) {
        // The server's notices ("already exists, skipping") are for a console, not for the player.
        LibPq().SetNoticeProcessor(
            FConn, [](void*, const char*) {}, nullptr);
        return true;
    }
    // A null connection is reported as out of memory, with the fault Other.
    if (!FConn) {
        FFault = TFault::Other;
        FError = QStringLiteral("out of memory");
        return false;
    }
    FError = QString::fromUtf8(LibPq().ErrorMessage(FConn)).trimmed();
    // A server that asked for a password (and got a wrong one, or none from the password file) refused
    // the login; so did one that knows no such role.
    // A server too busy to finish the login in time is not a refusal.
    if (FError.contains(QLatin1String("timeout expired")))
        FFault = TFault::Unreachable;
    else if (LibPq().ConnectionNeedsPassword(FConn) || LibPq().ConnectionUsedPassword(FConn) ||
             FError.contains(QLatin1String("authentication failed")) ||
             (FError.contains(QLatin1String("role \"")) && FError.contains(QLatin1String("does not exist"))))
        FFault = TFault::Refused;
    else if (FError.contains(QLatin1String("could not translate host name")))
        FFault = TFault::UnknownHost;
    else if (FError.contains(QLatin1String("Connection refused")) ||
             FError.contains(QLatin1String("No such file or directory")) ||
             FError.contains(QLatin1String("timeout")) ||
             FError.contains(QLatin1String("could not connect")) ||
             FError.contains(QLatin1String("the database system is")))
        FFault = TFault::Unreachable;
    else
        FFault = TFault::Other;
    // A failed connection is closed, so IsOpen and IsBroken both answer false while Fault and
    // ErrorText keep the reason.
    Close();
    return false;
}

bool TPgConnection::IsOpen() const {
    return FConn && LibPq().Status(FConn) == CONNECTION_OK;
}

// Only libpq's recorded status is read; no query is sent to test the link.
bool TPgConnection::IsBroken() const {
    return FConn && LibPq().Status(FConn) != CONNECTION_OK;
}

// Without a connection the result is empty, so Ok() is false and ErrorText() says "not connected".
TPgResult TPgConnection::Exec(const QString& statement, const std::vector<TPgValue>& params) {
    if (!FConn) {
        FError = QStringLiteral("not connected");
        return TPgResult();
    }
    // bytes owns the UTF-8 text each pointer in values points into and has to live until
    // ExecParams returns; a NULL parameter still gets an empty entry so both vectors stay the same
    // length.
    std::vector<QByteArray> bytes;
    bytes.reserve(params.size());
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const TPgValue& p : params) {
        if (p) {
            bytes.push_back(p->toUtf8());
            values.push_back(bytes.back().constData());
        } else {
            bytes.emplace_back();
            values.push_back(nullptr);
        }
    }
    const QByteArray sql = statement.toUtf8();
    // Null types let the server infer each parameter's type; null lengths and formats send every
    // value as text, and the final 0 asks for text results.
    TPgResult result(LibPq().ExecParams(FConn, sql.constData(), static_cast<int>(values.size()), nullptr,
                                        values.empty() ? nullptr : values.data(), nullptr, nullptr, 0));
    // When the result holds no message, as when libpq returned no result at all, the connection's
    // message is used instead.
    if (!result.Ok()) {
        FError = result.Error();
        if (FError.isEmpty()) FError = QString::fromUtf8(LibPq().ErrorMessage(FConn)).trimmed();
    }
    return result;
}

bool TPgConnection::Run(const QString& statement, const std::vector<TPgValue>& params) {
    return Exec(statement, params).Ok();
}

QString TPgConnection::User() const {
    return FConn ? QString::fromUtf8(LibPq().User(FConn)) : QString();
}

// A null algorithm leaves the choice of algorithm to libpq, which follows the server's setting.
// The text is copied before libpq's memory is freed.
QString TPgConnection::EncryptPassword(const QString& password, const QString& role) {
    if (!FConn) return {};
    const QByteArray p = password.toUtf8();
    const QByteArray r = role.toUtf8();
    char* encrypted = LibPq().EncryptPasswordConn(FConn, p.constData(), r.constData(), nullptr);
    if (!encrypted) {
        FError = QString::fromUtf8(LibPq().ErrorMessage(FConn)).trimmed();
        return {};
    }
    const QString text = QString::fromUtf8(encrypted);
    LibPq().FreeMemory(encrypted);
    return text;
}

// Backslashes are doubled before quotes are escaped, so the escapes added for quotes are not
// doubled again: O'Brien\x becomes 'O\'Brien\\x'.
QString ConnInfoValue(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
