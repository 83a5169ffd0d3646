/*
 * Works directly on the sqlite3 connection behind a Qt QSqlDatabase, reached through the driver's
 * handle() QVariant when its type name is "sqlite3*". TSqliteStatement prepares one statement and
 * reruns it with texts or integers bound by index, resetting after each run and keeping the last
 * error message and code. TSqliteIntegerFunction registers a one-argument integer SQL function for
 * as long as it lives. TSqliteUntrusted restricts a connection with defensive settings, limits and
 * a work budget enforced by a progress handler, which Restart resets between statements.
 * SqliteFailureKind sorts result codes into kinds of storage failure.
 */
#include "platform/SqliteStatement.h"

#include <QSqlDriver>
#include <QStringEncoder>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>

TSqliteStatement::TSqliteStatement(const QSqlDatabase& db, const QString& statement) {
    // Any other driver, or none, leaves FStatement null, so every run then returns false.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        FLastError = QStringLiteral("not an SQLite connection");
        return;
    }
    // The variant's data is the sqlite3 pointer itself, which is null while the Qt connection is
    // closed.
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
    // Called before binding, because clearing afterwards would wipe the new values.
    ForgetBindingsBeyond(texts.size());
    // All texts in one buffer (at most three bytes of UTF-8 for a UTF-16 unit), bound in place.
    qsizetype capacity = 0;
    // A UTF-16 unit takes at most three UTF-8 bytes, so three times the size always fits. "aé"
    // reserves 6 bytes and uses 3.
    for (const QStringView text : texts)
        capacity += 3 * text.size();
    // The buffer only grows and is reused across runs. The texts are bound in place with
    // SQLITE_STATIC, so it must not change before Step has run.
    if (FUtf8.size() < capacity) FUtf8.resize(capacity);
    // Stateless: each text is encoded on its own, with nothing carried from one text to the next.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    char* const begin = FUtf8.data();
    char* end = begin;
    int index = 1;
    for (const QStringView text : texts) {
        char* const start = end;
        end = encoder.appendToBuffer(end, text);
        // An empty text binds "" rather than a null pointer, which SQLite would bind as NULL.
        sqlite3_bind_text(FStatement, index++, start == end ? "" : start, int(end - start), SQLITE_STATIC);
    }
    return Step();
}

bool TSqliteStatement::RunUtf8(std::initializer_list<QByteArrayView> texts) {
    if (!FStatement) return false;
    ForgetBindingsBeyond(texts.size());
    int index = 1;
    for (const QByteArrayView text : texts)
        sqlite3_bind_text(FStatement, index++, text.isEmpty() ? "" : text.data(), int(text.size()),
                          SQLITE_STATIC);
    return Step();
}

bool TSqliteStatement::RunIntegers(std::initializer_list<std::int64_t> values) {
    if (!FStatement) return false;
    ForgetBindingsBeyond(values.size());
    int index = 1;
    for (const std::int64_t value : values)
        sqlite3_bind_int64(FStatement, index++, value);
    return Step();
}

// Steps to the end, adding column 0 of each row. Rows already added stay in values even if a later
// step fails.
bool TSqliteStatement::ReadIntegers(std::vector<std::int64_t>& values) {
    if (!FStatement) return false;
    int rc;
    // Integer values are read with sqlite3_column_int64, so a NULL in column 0 is added as 0.
    while ((rc = sqlite3_step(FStatement)) == SQLITE_ROW)
        values.push_back(sqlite3_column_int64(FStatement, 0));
    const bool done = rc == SQLITE_DONE;
    if (!done) KeepError();
    sqlite3_reset(FStatement);
    return done;
}

// Clears all bindings only when fewer values than parameters are given; otherwise every parameter
// is bound again anyway.
void TSqliteStatement::ForgetBindingsBeyond(std::size_t count) {
    // A parameter left out of a run is NULL, never a value bound for an earlier run.
    if (count < std::size_t(sqlite3_bind_parameter_count(FStatement))) sqlite3_clear_bindings(FStatement);
}

bool TSqliteStatement::Step() {
    const int rc = sqlite3_step(FStatement);
    // A statement that returns rows counts as run once its first row comes; the reset drops the
    // rest.
    const bool done = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!done) KeepError();
    // Reset in every case, so the statement can run again.
    sqlite3_reset(FStatement);
    return done;
}

void TSqliteStatement::KeepError() {
    // Both are read straight after the failing call, before any other call on the connection
    // replaces them.
    FLastError = QString::fromUtf8(sqlite3_errmsg(FConnection));
    FLastCode = sqlite3_errcode(FConnection);
}

namespace {

sqlite3* ConnectionOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

// The object itself is registered as the function's user data, so it must stay in place while
// statements use the function; the destructor removes it.
TSqliteIntegerFunction::TSqliteIntegerFunction(const QSqlDatabase& db, const char* name, TFunction function,
                                               void* context)
    : FConnection(ConnectionOf(db)), FName(name), FFunction(function), FContext(context) {
    if (!FConnection) return;
    // A lambda without captures converts to the C function pointer SQLite needs, and it finds its
    // object through sqlite3_user_data.
    const auto call = [](sqlite3_context* context, int, sqlite3_value** values) {
        // A NULL argument gives NULL without calling the program's function.
        if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const auto* self = static_cast<const TSqliteIntegerFunction*>(sqlite3_user_data(context));
        sqlite3_result_int64(context, self->FFunction(self->FContext, sqlite3_value_int64(values[0])));
    };
    // One argument, UTF-8. Stays invalid on a connection that is not SQLite.
    FValid = sqlite3_create_function_v2(FConnection, FName.constData(), 1, SQLITE_UTF8, this, call, nullptr,
                                        nullptr, nullptr) == SQLITE_OK;
}

TSqliteIntegerFunction::~TSqliteIntegerFunction() {
    // Registering the same name and argument count with null callbacks removes the function.
    if (FValid)
        sqlite3_create_function_v2(FConnection, FName.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
}

TSqliteFailure SqliteFailureKind(int code) {
    // The low byte turns an extended code into its primary one: SQLITE_IOERR_READ, 266 = 10 +
    // 1·256, becomes SQLITE_IOERR, 10.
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

namespace {

// The progress handler is called after about this many of SQLite's instructions.
constexpr int ProgressStep = 1000;

} // namespace

TSqliteUntrusted::TSqliteUntrusted(const QSqlDatabase& db, qint64 maxValueBytes, qint64 workBudget)
    : FBudget(workBudget) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
    FConnection = *static_cast<sqlite3* const*>(handle.constData());
    if (!FConnection) return;
    bool ok = true;
    // Each setting is read back through the out parameter. Any failure or wrong value makes ok
    // false, but the remaining settings are still applied.
    const auto set = [&](int option, int value) {
        int now = -1;
        ok = sqlite3_db_config(FConnection, option, value, &now) == SQLITE_OK && now == value && ok;
    };
    set(SQLITE_DBCONFIG_DEFENSIVE, 1);
    set(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0);
    set(SQLITE_DBCONFIG_ENABLE_TRIGGER, 0);
    set(SQLITE_DBCONFIG_ENABLE_VIEW, 0);
    set(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0);
    // Clamped to [1024, 2^31−1] because the limit is an int: 500 gives 1024, and 10^10 gives
    // 2147483647.
    const int length = int(std::min<qint64>(std::max<qint64>(maxValueBytes, 1024), 0x7fffffff));
    sqlite3_limit(FConnection, SQLITE_LIMIT_LENGTH, length);
    sqlite3_limit(FConnection, SQLITE_LIMIT_SQL_LENGTH, 100 * 1000);
    sqlite3_limit(FConnection, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(FConnection, SQLITE_LIMIT_COMPOUND_SELECT, 4);
    sqlite3_limit(FConnection, SQLITE_LIMIT_FUNCTION_ARG, 8);
    sqlite3_limit(FConnection, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(FConnection, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 100);
    sqlite3_limit(FConnection, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    // Reading the limit back with -1 shows whether SQLite lowered the value to its compiled
    // ceiling, which makes the object invalid.
    ok = ok && sqlite3_limit(FConnection, SQLITE_LIMIT_LENGTH, -1) == length;
    // The object is passed as the handler's argument, so it must outlive its use on the
    // connection; the destructor removes the handler.
    sqlite3_progress_handler(FConnection, ProgressStep, &TSqliteUntrusted::Progress, this);
    FValid = ok;
}

TSqliteUntrusted::~TSqliteUntrusted() {
    if (FConnection) sqlite3_progress_handler(FConnection, 0, nullptr, nullptr);
}

bool TSqliteUntrusted::TooLong(const QString& nativeErrorCode) {
    bool number = false;
    const int code = nativeErrorCode.toInt(&number);
    // Only the low byte is compared, so extended codes count too.
    return number && (code & 0xff) == SQLITE_TOOBIG;
}

int TSqliteUntrusted::Progress(void* self) {
    auto* guard = static_cast<TSqliteUntrusted*>(self);
    // Each call stands for about ProgressStep instructions, and the work adds up until Restart.
    // With a budget of 1,000,000 the 1001st call reaches 1,001,000 and returns 1, which interrupts
    // the statement.
    guard->FWork += ProgressStep;
    guard->FOver = guard->FWork > guard->FBudget;
    return guard->FOver ? 1 : 0;
}
