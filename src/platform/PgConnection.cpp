#include "platform/PgConnection.h"

#include <libpq-fe.h>

#include <cstdlib>

// ---- TPgResult -----------------------------------------------------------------------------------

TPgResult::~TPgResult() {
    if (FResult) PQclear(FResult);
}

TPgResult& TPgResult::operator=(TPgResult&& other) noexcept {
    if (this != &other) {
        if (FResult) PQclear(FResult);
        FResult = other.FResult;
        other.FResult = nullptr;
    }
    return *this;
}

bool TPgResult::Ok() const {
    if (!FResult) return false;
    const ExecStatusType status = PQresultStatus(FResult);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int TPgResult::Rows() const {
    return FResult ? PQntuples(FResult) : 0;
}
int TPgResult::Columns() const {
    return FResult ? PQnfields(FResult) : 0;
}

QString TPgResult::Text(int row, int column) const {
    if (!FResult || row < 0 || row >= Rows() || column < 0 || column >= Columns()) return {};
    return QString::fromUtf8(PQgetvalue(FResult, row, column), PQgetlength(FResult, row, column));
}

bool TPgResult::IsNull(int row, int column) const {
    return !FResult || row < 0 || row >= Rows() || column < 0 || column >= Columns() ||
           PQgetisnull(FResult, row, column);
}

qint64 TPgResult::Integer(int row, int column) const {
    if (IsNull(row, column)) return 0;
    return std::strtoll(PQgetvalue(FResult, row, column), nullptr, 10);
}

double TPgResult::Real(int row, int column) const {
    if (IsNull(row, column)) return 0;
    return std::strtod(PQgetvalue(FResult, row, column), nullptr);
}

qint64 TPgResult::Affected() const {
    if (!FResult) return 0;
    return std::strtoll(PQcmdTuples(FResult), nullptr, 10);
}

QString TPgResult::SqlState() const {
    if (!FResult || Ok()) return {};
    const char* state = PQresultErrorField(FResult, PG_DIAG_SQLSTATE);
    return state ? QString::fromLatin1(state) : QString();
}

QString TPgResult::Error() const {
    if (!FResult) return {};
    return QString::fromUtf8(PQresultErrorMessage(FResult)).trimmed();
}

// ---- TPgConnection -------------------------------------------------------------------------------

TPgConnection::~TPgConnection() {
    Close();
}

void TPgConnection::Close() {
    if (FConn) PQfinish(FConn);
    FConn = nullptr;
}

bool TPgConnection::Open(const QString& connInfo) {
    Close();
    FFault = TFault::None;
    FError.clear();
    // The connection string is expanded in place of dbname; what follows it overrides it, so the time-out
    // and the encoding hold whatever the string says.
    const QByteArray info = connInfo.trimmed().toUtf8();
    const QByteArray timeout = QByteArray::number(ConnectSeconds);
    const char* keywords[] = {"dbname", "connect_timeout", "client_encoding", "fallback_application_name",
                              nullptr};
    const char* values[] = {info.isEmpty() ? nullptr : info.constData(), timeout.constData(), "UTF8",
                            "badgerlink", nullptr};
    FConn = PQconnectdbParams(keywords, values, 1);
    if (FConn && PQstatus(FConn) == CONNECTION_OK) {
        // The server's notices ("already exists, skipping") are for a console, not for the player.
        PQsetNoticeProcessor(
            FConn, [](void*, const char*) {}, nullptr);
        return true;
    }
    if (!FConn) {
        FFault = TFault::Other;
        FError = QStringLiteral("out of memory");
        return false;
    }
    FError = QString::fromUtf8(PQerrorMessage(FConn)).trimmed();
    // A server that asked for a password (and got a wrong one, or none from the password file) refused
    // the login; so did one that knows no such role.
    // A server too busy to finish the login in time is not a refusal.
    if (FError.contains(QLatin1String("timeout expired")))
        FFault = TFault::Unreachable;
    else if (PQconnectionNeedsPassword(FConn) || PQconnectionUsedPassword(FConn) ||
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
    Close();
    return false;
}

bool TPgConnection::IsOpen() const {
    return FConn && PQstatus(FConn) == CONNECTION_OK;
}

bool TPgConnection::IsBroken() const {
    return FConn && PQstatus(FConn) != CONNECTION_OK;
}

TPgResult TPgConnection::Exec(const QString& statement, const std::vector<TPgValue>& params) {
    if (!FConn) {
        FError = QStringLiteral("not connected");
        return TPgResult();
    }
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
    TPgResult result(PQexecParams(FConn, sql.constData(), static_cast<int>(values.size()), nullptr,
                                  values.empty() ? nullptr : values.data(), nullptr, nullptr, 0));
    if (!result.Ok()) {
        FError = result.Error();
        if (FError.isEmpty()) FError = QString::fromUtf8(PQerrorMessage(FConn)).trimmed();
    }
    return result;
}

bool TPgConnection::Run(const QString& statement, const std::vector<TPgValue>& params) {
    return Exec(statement, params).Ok();
}

QString TPgConnection::User() const {
    return FConn ? QString::fromUtf8(PQuser(FConn)) : QString();
}

QString TPgConnection::EncryptPassword(const QString& password, const QString& role) {
    if (!FConn) return {};
    const QByteArray p = password.toUtf8();
    const QByteArray r = role.toUtf8();
    char* encrypted = PQencryptPasswordConn(FConn, p.constData(), r.constData(), nullptr);
    if (!encrypted) {
        FError = QString::fromUtf8(PQerrorMessage(FConn)).trimmed();
        return {};
    }
    const QString text = QString::fromUtf8(encrypted);
    PQfreemem(encrypted);
    return text;
}

QString ConnInfoValue(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
