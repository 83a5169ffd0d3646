/*
 * Wraps one named Qt SQLite connection per TDataInterface. Opening checks the installation, opens
 * an existing file read-write without creating it, looks for bookinfo and runs the migrations.
 * ExecuteCommand reports a failed statement by returning false, while OpenQuery and Prepare throw
 * TAppError. ExecuteCommand and OpenQuery keep the error text and SQLite code, which
 * StorageFailure turns into a player's message and TTransaction keeps across a rollback.
 * CreateDatabase builds a new file under a temporary name and renames it into place; TTransaction
 * holds an IMMEDIATE transaction that its destructor rolls back unless committed.
 */
#include "store/DataInterface.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/SqliteStatement.h"
#include "store/Migrations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>

#include <atomic>

namespace {

// Gives every connection, including CreateDatabase's temporary ones, a name of its own in the
// process; Qt keys connections by name, so a repeated name would replace another object's
// connection.
std::atomic<int> ConnectionCounter{0};

// URI names are enabled so the mode= of SqliteUri takes effect; 5000 ms is the busy timeout that
// ExecuteWaiting puts back after its short one.
const char* const ConnectOptions = "QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000";

// The catalogue and the leaderboard as the first programs made them (database version 0; the numbered
// migrations in Migrations.cpp change them from there). Text columns check their width, as the word tables
// do, so a value longer than its column is refused instead of stored.
const char* const SchemaStatements[] = {
    "CREATE TABLE bookinfo ("
    "id INTEGER PRIMARY KEY, "
    "bookname VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(bookname) <= 255), "
    "wordnumber INTEGER NOT NULL DEFAULT 0, "
    "storetablename VARCHAR(64) NOT NULL DEFAULT '' CHECK (length(storetablename) <= 64), "
    "booktype INTEGER NOT NULL DEFAULT 0, "
    "bookclass INTEGER NOT NULL DEFAULT 0, "
    "isdefault INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE gamerecord ("
    "id INTEGER PRIMARY KEY, "
    "name VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(name) <= 255), "
    "score INTEGER NOT NULL DEFAULT 0, "
    "recoretime DATE NOT NULL DEFAULT '')",
};

// An absolute, percent-encoded file: URI; mode rw opens only an existing file, while rwc may also
// create it.
QString SqliteUri(const QString& fileName, const char* mode) {
    return QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=") + QLatin1String(mode);
}

QString ErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return text;
}

// Qt gives the native code as text; toInt yields 0 when it is empty or not a number.
int ErrorCode(const QSqlError& error) {
    return error.nativeErrorCode().toInt();
}

void BindAll(QSqlQuery& query, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
}

} // namespace

// ---- table names --------------------------------------------------------------------------------

bool IsPlainTableName(const QString& name) {
    // A letter or underscore followed by at most 63 word characters: at most 64, the width of
    // storetablename. For example "book_12" passes, while "12book" and "SQLITE_x" fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return plain.match(name).hasMatch() && !name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Adds no escaping; a name accepted by IsPlainTableName contains no quote character.
QString QuoteTableName(const QString& name) {
    return '"' + name + '"';
}

// ---- the data module ----------------------------------------------------------------------------

TDataInterface::TDataInterface()
    : FConnectionName(QStringLiteral("badgerlink-db-%1").arg(ConnectionCounter.fetch_add(1))) {
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnectionName);
}

TDataInterface::~TDataInterface() {
    // The copy in FDb is released before removeDatabase, which expects no QSqlDatabase of that
    // name to be alive.
    DataModuleDestroy();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FConnectionName);
}

bool TDataInterface::OpenDatabase() {
    FFault = TOpenFault::None;
    // What a broken installation lacks is named as such, not as a database called ".db".
    const QString dataFolder = AppFile(QStringLiteral("data"));
    if (!QFileInfo(dataFolder).isDir()) {
        FFileName = QDir::toNativeSeparators(dataFolder);
        FFault = TOpenFault::Installation;
        FLastError = QStringLiteral("找不到数据文件夹“%1”，程序的安装不完整").arg(FFileName);
        return false;
    }
    const QString config = AppFile(ConfigFileName);
    if (!QFileInfo(config).isFile()) {
        FFileName = QDir::toNativeSeparators(config);
        FFault = TOpenFault::Installation;
        FLastError = QStringLiteral("找不到配置文件“%1”，程序的安装不完整").arg(FFileName);
        return false;
    }
    const QString name = GetDBFileName();
    FFileName = AppFile(QStringLiteral("data/") + name);
    // An empty configured name, or ".db" with nothing before it, is reported as an installation
    // problem instead of being opened.
    if (name.isEmpty() || name == QLatin1String(".db")) {
        FFault = TOpenFault::Installation;
        FLastError = QStringLiteral("配置文件没有指定单词数据库的名称（键 data）");
        return false;
    }
    return OpenPath(FFileName);
}

bool TDataInterface::OpenDatabaseFile(const QString& fileName) {
    FFault = TOpenFault::None;
    // The native form is kept for messages only; the path is opened as given.
    FFileName = QDir::toNativeSeparators(fileName);
    return OpenPath(fileName);
}

bool TDataInterface::OpenPath(const QString& fileName) {
    // Reopening on the same object closes the previous file first.
    DataModuleDestroy();
    FLastError.clear();
    const QFileInfo info(fileName);
    if (!info.exists()) {
        FLastError = QStringLiteral("文件不存在");
        return false;
    }
    if (!info.isFile()) {
        FLastError = QStringLiteral("不是一个文件");
        return false;
    }
    // mode=rw: read-write, and never create the file.
    FDb.setDatabaseName(SqliteUri(fileName, "rw"));
    FDb.setConnectOptions(QLatin1String(ConnectOptions));
    if (!FDb.open()) {
        FLastError = ErrorText(FDb.lastError());
        return false;
    }
    // SQLite reads the file lazily: look into it now, so that a file that is not a database is refused
    // here and not at the first book.
    QSqlQuery probe(FDb);
    // lower(name) finds the catalogue whatever the case of its letters.
    if (!probe.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND lower(name) = 'bookinfo'"))) {
        // Another program writing the file (a long shuffled copy) holds it past the busy timeout: the
        // file is a database, only not free now.
        const QString code = probe.lastError().nativeErrorCode();
        // SQLite's codes 5 and 6 are SQLITE_BUSY and SQLITE_LOCKED, which are told apart from a
        // file that is not a database.
        if (code == QLatin1String("5") || code == QLatin1String("6")) {
            FFault = TOpenFault::Busy;
            FLastError = QStringLiteral("单词数据库正被其他程序使用");
        } else {
            FLastError = QStringLiteral("不是单词数据库文件（%1）").arg(ErrorText(probe.lastError()));
        }
        // The probe is released before close, so the connection has no live statement.
        probe = QSqlQuery();
        FDb.close();
        return false;
    }
    if (!probe.next()) {
        FLastError = QStringLiteral("不是单词数据库文件（没有 bookinfo 表）");
        probe = QSqlQuery();
        FDb.close();
        return false;
    }
    probe.finish();
    // On a failed migration FLastError already holds the reason; closing makes IsOpen, and the
    // answer, false.
    if (!MigrateDatabase(FDb, fileName, &FLastError)) FDb.close(); // a newer or unmigratable database
    return FDb.isOpen();
}

void TDataInterface::DataModuleDestroy() {
    if (FDb.isOpen()) FDb.close();
}

bool TDataInterface::IsOpen() const {
    return FDb.isOpen();
}

bool TDataInterface::ExecuteCommand(const QString& statement, const QVariantList& values) {
    QSqlQuery query(FDb);
    // Through the comma operator, values are bound only after prepare succeeds, and then exec
    // runs; either failure records the text and the code.
    if (!query.prepare(statement) || (BindAll(query, values), !query.exec())) {
        FLastError = ErrorText(query.lastError());
        FLastCode = ErrorCode(query.lastError());
        return false;
    }
    return true;
}

QSqlQuery TDataInterface::OpenQuery(const QString& statement, const QVariantList& values) {
    QSqlQuery query(FDb);
    query.setForwardOnly(true);
    if (!query.prepare(statement) || (BindAll(query, values), !query.exec())) {
        FLastError = ErrorText(query.lastError());
        FLastCode = ErrorCode(query.lastError());
        const QString storage = StorageFailure();
        throw TAppError(storage.isEmpty() ? QStringLiteral("数据库操作失败：%1").arg(FLastError) : storage);
    }
    return query;
}

QSqlQuery TDataInterface::Prepare(const QString& statement) {
    QSqlQuery query(FDb);
    query.setForwardOnly(true);
    // Unlike ExecuteCommand and OpenQuery, a failed prepare here leaves FLastError and FLastCode
    // as they were.
    if (!query.prepare(statement))
        throw TAppError(QStringLiteral("数据库操作失败：%1").arg(ErrorText(query.lastError())));
    return query;
}

bool TDataInterface::ExecuteWaiting(const QString& statement, const TLockWaitProc& waiting) {
    // Without a callback there is a single try under the 5-second timeout. With one, a busy
    // failure is retried every 250 ms up to LockAttempts tries, and the callback is told 1, 2, …
    // before each retry. It is called LockAttempts−1 times at most, since the last failure breaks
    // out first.
    if (!waiting) return ExecuteCommand(statement);
    ExecuteCommand(QStringLiteral("PRAGMA busy_timeout = 250"));
    bool done = false;
    for (int attempt = 1;; ++attempt) {
        done = ExecuteCommand(statement);
        if (done || SqliteFailureKind(FLastCode) != TSqliteFailure::Busy || attempt >= LockAttempts) break;
        waiting(attempt, LockAttempts);
    }
    const QString error = FLastError;
    const int code = FLastCode;
    ExecuteCommand(QStringLiteral("PRAGMA busy_timeout = 5000"));
    FLastError = error;
    FLastCode = code;
    return done;
}

QString TDataInterface::StorageFailure() const {
    return StorageFailureText(FLastCode, FLastError);
}

QString StorageFailureText(int code, const QString& detail) {
    const QString unchanged = QStringLiteral("单词数据库没有改变。");
    const QString reason = detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(detail);
    // Only storage-level failures get a message; None and Row (the row's own fault, such as a
    // CHECK) answer empty, so callers use their own text. Corrupt alone does not say the database
    // is unchanged.
    switch (SqliteFailureKind(code)) {
    case TSqliteFailure::Full:
        return QStringLiteral("磁盘已满，无法写入单词数据库。请腾出磁盘空间后再试，") + unchanged;
    case TSqliteFailure::ReadOnly:
        return QStringLiteral("单词数据库文件不能写入%1，请检查文件和文件夹的权限。").arg(reason) + unchanged;
    case TSqliteFailure::Busy:
        return QStringLiteral("单词数据库正被其他程序使用，请关闭那个程序后再试。") + unchanged;
    case TSqliteFailure::Io:
        return QStringLiteral("读写单词数据库时磁盘出错%1。").arg(reason) + unchanged;
    case TSqliteFailure::Corrupt:
        return QStringLiteral("单词数据库文件已损坏%1。").arg(reason);
    case TSqliteFailure::None:
    case TSqliteFailure::Row:
        break;
    }
    return QString();
}

bool TDataInterface::CreateDatabase(const QString& fileName, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    if (QFileInfo::exists(fileName))
        return fail(QStringLiteral("文件“%1”已经存在").arg(QDir::toNativeSeparators(fileName)));
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(target.absolutePath())));

    // Made under a temporary name beside the target and renamed when complete.
    const QString part =
        target.absoluteFilePath() +
        QStringLiteral(".part-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
    // Stays empty while every step succeeds; the first failure's text decides both the cleanup and
    // the answer.
    QString reason;
    {
        const QString connection = QStringLiteral("badgerlink-create-%1").arg(ConnectionCounter.fetch_add(1));
        {
            // The inner scope ends the QSqlDatabase copy before removeDatabase below.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(SqliteUri(part, "rwc"));
            db.setConnectOptions(QLatin1String(ConnectOptions));
            if (!db.open()) {
                reason = ErrorText(db.lastError());
            } else {
                QSqlQuery query(db);
                // Once a statement fails, ok stays false, so the remaining CREATEs and the COMMIT
                // are skipped; closing then drops the open transaction.
                bool ok = query.exec(QStringLiteral("BEGIN"));
                for (const char* statement : SchemaStatements)
                    ok = ok && query.exec(QLatin1String(statement));
                ok = ok && query.exec(QStringLiteral("COMMIT"));
                if (!ok) reason = ErrorText(query.lastError());
                query = QSqlQuery();
                // The first shape, then every migration: a new database is made as an old one is opened.
                if (ok) MigrateDatabase(db, fileName, &reason);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(connection);
    }
    // QFile::rename does not overwrite, so a file that appeared at the target meanwhile makes this
    // fail instead of being replaced.
    if (reason.isEmpty() && !QFile::rename(part, fileName))
        reason = QStringLiteral("无法写入“%1”").arg(QDir::toNativeSeparators(fileName));
    if (!reason.isEmpty()) {
        // Removes the partial file and any rollback journal SQLite left beside it.
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        return fail(reason);
    }
    return true;
}

// ---- transactions -------------------------------------------------------------------------------

TTransaction::TTransaction(TDataInterface& db, TDataInterface::TLockWaitProc waiting)
    : FDb(db), FWaiting(std::move(waiting)) {
    // IMMEDIATE takes the write lock now, so the next book key cannot be taken by another process
    // between reading it and using it.
    if (!FDb.ExecuteWaiting(QStringLiteral("BEGIN IMMEDIATE"), FWaiting)) {
        const QString storage = FDb.StorageFailure();
        throw TAppError(storage.isEmpty() ? QStringLiteral("无法写入单词数据库：%1").arg(FDb.LastError())
                                          : storage);
    }
    // Set only after BEGIN succeeded, so the destructor never issues a ROLLBACK for a transaction
    // that was never opened.
    FActive = true;
}

TTransaction::~TTransaction() {
    // Any exit without Commit, whether an early return or an exception, undoes the transaction.
    Rollback();
}

bool TTransaction::Commit() {
    if (!FActive) return false;
    if (!FDb.ExecuteWaiting(QStringLiteral("COMMIT"), FWaiting)) {
        // The rollback must not hide why the commit failed.
        const QString error = FDb.LastError();
        const int code = FDb.LastCode();
        // Rollback clears FActive, so a second Commit answers false.
        Rollback();
        FDb.KeepFailure(code, error);
        return false;
    }
    FActive = false;
    return true;
}

void TTransaction::Rollback() {
    if (!FActive) return;
    FActive = false;
    // SQLite may have rolled back by itself (a full disk); then there is nothing left to undo, and the
    // failure that caused it stays the one reported.
    const QString error = FDb.LastError();
    const int code = FDb.LastCode();
    // Once the connection is closed, nothing remains to roll back, and the earlier failure stays
    // as the one reported.
    if (!FDb.Connection().isOpen()) return;
    // ROLLBACK fails when SQLite has already ended the transaction; the failure from before is
    // then restored.
    if (!FDb.ExecuteCommand(QStringLiteral("ROLLBACK"))) FDb.KeepFailure(code, error);
}
