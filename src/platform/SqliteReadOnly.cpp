/*
 * Reads a shipped SQLite file through the SQLite C API. Open checks and opens the file at most
 * once. Select runs cached prepared statements with bound values and hands each row to a callback,
 * and TRow reads columns of the current row. Prepared statements are kept in a map keyed by the
 * statement pointer and are finalised in the destructor before the connection is closed. Select
 * fails with an error message unless Open succeeded.
 */
#include "platform/SqliteReadOnly.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

// Statements are finalised first, because sqlite3_close_v2 defers the close while any statement of
// the connection is left.
TSqliteReadOnlyFile::~TSqliteReadOnlyFile() {
    for (auto& [text, statement] : FStatements)
        sqlite3_finalize(statement);
    if (FConnection) sqlite3_close_v2(FConnection);
}

bool TSqliteReadOnlyFile::Open() {
    // A later call never retries: the first result is final, and FError keeps its reason.
    if (FTried) return FConnection != nullptr;
    FTried = true;
    // A missing path or a folder fails here, before SQLite is asked.
    if (!QFileInfo(FPath).isFile()) {
        FError = QStringLiteral("文件不存在");
        return false;
    }
    // immutable=1: the file never changes while it is read, so SQLite takes no locks and looks for no
    // journal beside it, which also works on a read-only medium.
    const QByteArray uri =
        QUrl::fromLocalFile(FPath).toEncoded(QUrl::FullyEncoded) + QByteArrayLiteral("?immutable=1");
    sqlite3* connection = nullptr;
    // The URI form, enabled by SQLITE_OPEN_URI, is needed for the immutable parameter; QUrl
    // percent-encodes the path.
    const int opened =
        sqlite3_open_v2(uri.constData(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (opened != SQLITE_OK) {
        // SQLite may return a handle that carries the message even on failure; without one, the
        // code's generic text is used. sqlite3_close_v2 accepts null.
        FError = QString::fromUtf8(connection ? sqlite3_errmsg(connection) : sqlite3_errstr(opened));
        sqlite3_close_v2(connection);
        return false;
    }
    // A damaged file must not make a statement run away: SQLite's defensive mode, and no schema that
    // runs functions of the program.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // With the schema not trusted, functions with side effects are not run from views, triggers or
    // indexes.
    sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Reading the schema tells a database from any other file.
    sqlite3_stmt* probe = nullptr;
    // Opening does not read the file, so a file that is not a database shows up only here, when
    // its schema is first read.
    int code = sqlite3_prepare_v2(connection, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (code != SQLITE_ROW) {
        FError = QString::fromUtf8(sqlite3_errmsg(connection));
        sqlite3_close_v2(connection);
        return false;
    }
    FConnection = connection;
    return true;
}

// Cached by pointer, not by text. The statement must live as long as the object, as a literal
// does. A failed prepare is not cached and is tried again next time.
sqlite3_stmt* TSqliteReadOnlyFile::Prepared(const char* statement) {
    const auto kept = FStatements.find(statement);
    if (kept != FStatements.end()) return kept->second;
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(FConnection, statement, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) !=
        SQLITE_OK) {
        FError = QString::fromUtf8(sqlite3_errmsg(FConnection));
        sqlite3_finalize(prepared);
        return nullptr;
    }
    FStatements.emplace(statement, prepared);
    return prepared;
}

bool TSqliteReadOnlyFile::Select(const char* statement, std::initializer_list<TValue> values,
                                 const std::function<bool(const TRow&)>& row) {
    if (!FConnection) {
        if (FError.isEmpty()) FError = QStringLiteral("文件没有打开");
        return false;
    }
    sqlite3_stmt* prepared = Prepared(statement);
    if (!prepared) return false;
    int parameter = 1;
    // Values bind to ?1, ?2 … in order. SQLITE_TRANSIENT makes SQLite copy the text, so the
    // QByteArray may be a temporary.
    for (const TValue& value : values) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            sqlite3_bind_int64(prepared, parameter, *number);
        else {
            const QByteArray& text = std::get<QByteArray>(value);
            sqlite3_bind_text(prepared, parameter, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        ++parameter;
    }
    // One TRow serves every row and reads whatever row the statement is on. The callback must not
    // keep it, or its Utf8 views, after it returns.
    const TRow current(prepared);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(prepared)) == SQLITE_ROW)
        if (!row(current)) {
            // A callback that stops early counts as success.
            code = SQLITE_DONE;
            break;
        }
    const bool ok = code == SQLITE_DONE;
    if (!ok) FError = QString::fromUtf8(sqlite3_errmsg(FConnection));
    // Reset and cleared bindings leave the cached statement ready for the next Select, whatever
    // happened.
    sqlite3_reset(prepared);
    sqlite3_clear_bindings(prepared);
    return ok;
}

QString TSqliteReadOnlyFile::TRow::Text(int column) const {
    const std::string_view bytes = Utf8(column);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::string_view TSqliteReadOnlyFile::TRow::Utf8(int column) const {
    // A NULL column gives an empty view. The byte count is read after the text, as SQLite requires
    // for the count to match that text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, column));
    if (!text) return {};
    return {text, std::size_t(sqlite3_column_bytes(FStatement, column))};
}

std::int64_t TSqliteReadOnlyFile::TRow::Integer(int column) const {
    return sqlite3_column_int64(FStatement, column);
}
