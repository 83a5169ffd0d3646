#include "platform/SqliteStatement.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

TSqliteStatement::TSqliteStatement(const QSqlDatabase& db, const QString& statement) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        FLastError = QStringLiteral("not an SQLite connection");
        return;
    }
    FConnection = *static_cast<sqlite3* const*>(handle.constData());
    if (!FConnection) {
        FLastError = QStringLiteral("the database is not open");
        return;
    }
    const int rc =
        sqlite3_prepare16_v2(FConnection, statement.utf16(), int(statement.size() * 2), &FStatement, nullptr);
    if (rc != SQLITE_OK) {
        KeepError();
        sqlite3_finalize(FStatement);
        FStatement = nullptr;
    }
}

TSqliteStatement::~TSqliteStatement() {
    sqlite3_finalize(FStatement);
}

bool TSqliteStatement::Run(std::initializer_list<QStringView> texts) {
    if (!FStatement) return false;
    int index = 1;
    static const char16_t empty = 0;
    for (const QStringView text : texts) {
        const void* data =
            text.isNull() ? static_cast<const void*>(&empty) : static_cast<const void*>(text.utf16());
        sqlite3_bind_text16(FStatement, index++, data, int(text.size() * 2), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(FStatement);
    const bool done = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!done) KeepError();
    sqlite3_reset(FStatement);
    sqlite3_clear_bindings(FStatement);
    return done;
}

void TSqliteStatement::KeepError() {
    FLastError = QString::fromUtf8(sqlite3_errmsg(FConnection));
    FLastCode = sqlite3_errcode(FConnection);
}

TSqliteFailure SqliteFailureKind(int code) {
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return TSqliteFailure::None;
    case SQLITE_FULL:
        return TSqliteFailure::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return TSqliteFailure::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TSqliteFailure::Busy;
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
        return TSqliteFailure::Io;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return TSqliteFailure::Corrupt;
    default:
        return TSqliteFailure::Row;
    }
}
