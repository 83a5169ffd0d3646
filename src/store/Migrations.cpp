#include "store/Migrations.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

QString ErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return text;
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

} // namespace

const std::vector<TMigration>& DatabaseMigrations() {
    static const std::vector<TMigration> migrations = {
        // 1: the leaderboard records the book (its name as the player sees it, and its table), the
        // difficulty, the seconds played and when the entry was made. Older entries keep the defaults:
        // no book, difficulty 0, play time -1 and no time of day (their date stays in recoretime). A
        // database made without a leaderboard gets one first.
        {1,
         {QStringLiteral("CREATE TABLE IF NOT EXISTS gamerecord ("
                         "id INTEGER PRIMARY KEY, "
                         "name VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(name) <= 255), "
                         "score INTEGER NOT NULL DEFAULT 0, "
                         "recoretime DATE NOT NULL DEFAULT '')"),
          QStringLiteral("ALTER TABLE gamerecord ADD COLUMN "
                         "bookname VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(bookname) <= 255)"),
          QStringLiteral("ALTER TABLE gamerecord ADD COLUMN "
                         "booktable VARCHAR(64) NOT NULL DEFAULT '' CHECK (length(booktable) <= 64)"),
          QStringLiteral("ALTER TABLE gamerecord ADD COLUMN "
                         "difficulty INTEGER NOT NULL DEFAULT 0 CHECK (difficulty BETWEEN 0 AND 3)"),
          QStringLiteral("ALTER TABLE gamerecord ADD COLUMN "
                         "playseconds INTEGER NOT NULL DEFAULT -1 CHECK (playseconds >= -1)"),
          QStringLiteral("ALTER TABLE gamerecord ADD COLUMN "
                         "recordedat VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(recordedat) <= 19)")}},
        // 2: the learner's record, beside the books and never touching them. wordrecord has one row per
        // word met, keyed by the lower-cased spelling (so a word counts in every book that has it), with
        // the texts and book it was last met in, its counts and its memory state; reviewlog has one row
        // per graded word per toll gate. Times are local "yyyy-MM-dd HH:mm:ss" text, so they sort as
        // text. Older programs never name these tables and keep working with the database.
        {2,
         {QStringLiteral("CREATE TABLE wordrecord ("
                         "id INTEGER PRIMARY KEY, "
                         "wordkey VARCHAR(255) NOT NULL CHECK (length(wordkey) BETWEEN 1 AND 255), "
                         "spelling VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(spelling) <= 255), "
                         "meaning TEXT NOT NULL DEFAULT '', "
                         "phonetic TEXT NOT NULL DEFAULT '', "
                         "bookname VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(bookname) <= 255), "
                         "booktable VARCHAR(64) NOT NULL DEFAULT '' CHECK (length(booktable) <= 64), "
                         "seen INTEGER NOT NULL DEFAULT 0 CHECK (seen >= 0), "
                         "cleared INTEGER NOT NULL DEFAULT 0 CHECK (cleared >= 0), "
                         "wrongpairs INTEGER NOT NULL DEFAULT 0 CHECK (wrongpairs >= 0), "
                         "agains INTEGER NOT NULL DEFAULT 0 CHECK (agains >= 0), "
                         "firstseen VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(firstseen) <= 19), "
                         "lastseen VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(lastseen) <= 19), "
                         "stability REAL NOT NULL DEFAULT 0 CHECK (stability >= 0), "
                         "difficulty REAL NOT NULL DEFAULT 0, "
                         "due VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(due) <= 19), "
                         "lastreview VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(lastreview) <= 19), "
                         "reps INTEGER NOT NULL DEFAULT 0 CHECK (reps >= 0), "
                         "lapses INTEGER NOT NULL DEFAULT 0 CHECK (lapses >= 0))"),
          QStringLiteral("CREATE UNIQUE INDEX wordrecord_key ON wordrecord (wordkey)"),
          QStringLiteral("CREATE INDEX wordrecord_due ON wordrecord (due)"),
          QStringLiteral("CREATE TABLE reviewlog ("
                         "id INTEGER PRIMARY KEY, "
                         "reviewedat VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(reviewedat) <= 19), "
                         "wordkey VARCHAR(255) NOT NULL CHECK (length(wordkey) BETWEEN 1 AND 255), "
                         "bookname VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(bookname) <= 255), "
                         "booktable VARCHAR(64) NOT NULL DEFAULT '' CHECK (length(booktable) <= 64), "
                         "grade INTEGER NOT NULL CHECK (grade BETWEEN 1 AND 4), "
                         "seconds REAL NOT NULL DEFAULT 0 CHECK (seconds >= 0))"),
          QStringLiteral("CREATE INDEX reviewlog_time ON reviewlog (reviewedat)"),
          QStringLiteral("CREATE INDEX reviewlog_key ON reviewlog (wordkey)")}},
        // 3: one row per toll gate that ended, so that the statistics count the toll gates of each book
        // cleared. tollgate is 0 for a list of words played apart from a book (the day's review, the
        // mistake list), booktable then ''.
        {3,
         {QStringLiteral("CREATE TABLE gatelog ("
                         "id INTEGER PRIMARY KEY, "
                         "playedat VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(playedat) <= 19), "
                         "bookname VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(bookname) <= 255), "
                         "booktable VARCHAR(64) NOT NULL DEFAULT '' CHECK (length(booktable) <= 64), "
                         "tollgate INTEGER NOT NULL DEFAULT 0 CHECK (tollgate >= 0), "
                         "words INTEGER NOT NULL DEFAULT 0 CHECK (words >= 0), "
                         "cleared INTEGER NOT NULL DEFAULT 0 CHECK (cleared IN (0, 1)), "
                         "seconds REAL NOT NULL DEFAULT 0 CHECK (seconds >= 0))"),
          QStringLiteral("CREATE INDEX gatelog_book ON gatelog (booktable, tollgate)"),
          QStringLiteral("CREATE INDEX gatelog_time ON gatelog (playedat)")}},
        // 4: the class server. classoutbox holds what is to be sent to the class, written in the same
        // transaction as the score or the toll gate it tells of, each entry with an id of its own (a
        // UUID) so that the server can ignore an entry sent twice; sentat is '' until the server took
        // it. classbook remembers which local book is the copy of which published book, and of which
        // revision. Older programs never name these tables.
        {4,
         {QStringLiteral("CREATE TABLE classoutbox ("
                         "id INTEGER PRIMARY KEY, "
                         "uuid VARCHAR(36) NOT NULL UNIQUE CHECK (length(uuid) = 36), "
                         "kind VARCHAR(16) NOT NULL CHECK (kind IN ('score', 'gate')), "
                         "payload TEXT NOT NULL, "
                         "madeat VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(madeat) <= 19), "
                         "sentat VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(sentat) <= 19), "
                         "attempts INTEGER NOT NULL DEFAULT 0 CHECK (attempts >= 0))"),
          QStringLiteral("CREATE INDEX classoutbox_pending ON classoutbox (sentat, id)"),
          QStringLiteral("CREATE TABLE classbook ("
                         "serverkey INTEGER PRIMARY KEY, "
                         "bookkey INTEGER NOT NULL, "
                         "revision INTEGER NOT NULL DEFAULT 0, "
                         "fetchedat VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(fetchedat) <= 19))")}},
        // 5: the place of every book, so that each resumes where it was left: one row per word table
        // played (a book's own or its shuffled copy), with the toll gate last laid out and a number that
        // grows with every toll gate laid out (the order played last of a book has the highest). The
        // current game stays in the configuration as before; older programs never name this table.
        {5,
         {QStringLiteral("CREATE TABLE bookplace ("
                         "booktable VARCHAR(64) NOT NULL PRIMARY KEY COLLATE NOCASE "
                         "CHECK (length(booktable) BETWEEN 1 AND 64), "
                         "tollgate INTEGER NOT NULL CHECK (tollgate >= 1), "
                         "playorder INTEGER NOT NULL DEFAULT 0)")}},
        // 6: the mistake list of its own, so that it counts only the words the player paired wrongly
        // and a word can leave it without leaving the record: one row per word once paired wrongly,
        // with how often, when last, and when it left the list (mastered again, or taken off by the
        // player; '' while on it). The record before knew only wrong pairs a word took part in and
        // Agains: a word that never took part in a wrong pair was never paired wrongly and is left
        // out; one that did stays, with those wrong pairs as its count and its last review graded
        // Hard or Again (else its last time seen) as its last mistake. It has left already when a
        // later review was graded Good or Easy and its stability is 21 days (mastered) or more.
        // Older programs never name this table.
        {6,
         {QStringLiteral(
              "CREATE TABLE wordmistake ("
              "wordkey VARCHAR(255) NOT NULL PRIMARY KEY CHECK (length(wordkey) BETWEEN 1 AND 255), "
              "mistakes INTEGER NOT NULL DEFAULT 0 CHECK (mistakes >= 0), "
              "lastmistake VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(lastmistake) <= 19), "
              "masteredat VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(masteredat) <= 19), "
              "removedat VARCHAR(19) NOT NULL DEFAULT '' CHECK (length(removedat) <= 19))"),
          QStringLiteral(
              "INSERT INTO wordmistake (wordkey, mistakes, lastmistake) "
              "SELECT w.wordkey, w.wrongpairs, coalesce((SELECT max(r.reviewedat) FROM reviewlog r "
              "WHERE r.wordkey = w.wordkey AND r.grade <= 2), w.lastseen) "
              "FROM wordrecord w WHERE w.wrongpairs > 0"),
          QStringLiteral("UPDATE wordmistake SET masteredat = (SELECT w.lastreview FROM wordrecord w "
                         "WHERE w.wordkey = wordmistake.wordkey) WHERE EXISTS (SELECT 1 FROM wordrecord w "
                         "WHERE w.wordkey = wordmistake.wordkey AND w.stability >= 21 "
                         "AND w.lastreview > wordmistake.lastmistake)")}},
        // 7: scores of word lists played apart from a book (the day's review, the mistake list) are kept
        // apart from the books' leaderboards: practice is 1 for them. Such entries made before have a
        // book name and no table (every book has one), and are marked so. Older programs name their
        // columns and never this one.
        {7,
         {QStringLiteral("ALTER TABLE gamerecord ADD COLUMN "
                         "practice INTEGER NOT NULL DEFAULT 0 CHECK (practice IN (0, 1))"),
          QStringLiteral("UPDATE gamerecord SET practice = 1 WHERE booktable = '' AND bookname <> ''")}},
        // 8: the time index of reviewlog also holds each row's grade and word, so that a day's reviews,
        // those answered right and the words they were of are counted from the index alone (学习统计,
        // the status bar). It replaces the index of the time alone, which it starts with.
        {8,
         {QStringLiteral("CREATE INDEX reviewlog_day ON reviewlog (reviewedat, grade, wordkey)"),
          QStringLiteral("DROP INDEX reviewlog_time")}},
        // 9: the kind of toll gate (0 连连看, 1 拼写, 2 听写, 3 听音选义) a book was played with last, kept
        // with its place, and the kind each score was made with: the leaderboard ranks each kind apart.
        // Everything played before was matching.
        {9,
         {QStringLiteral("ALTER TABLE bookplace ADD COLUMN "
                         "gatekind INTEGER NOT NULL DEFAULT 0 CHECK (gatekind BETWEEN 0 AND 3)"),
          QStringLiteral("ALTER TABLE gamerecord ADD COLUMN "
                         "gatekind INTEGER NOT NULL DEFAULT 0 CHECK (gatekind BETWEEN 0 AND 3)")}},
    };
    return migrations;
}

std::int32_t NewestDatabaseVersion() {
    return DatabaseMigrations().empty() ? 0 : DatabaseMigrations().back().Version;
}

namespace {

std::int64_t ReadUserVersion(QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) return -1;
    return static_cast<std::uint32_t>(query.value(0).toInt());
}

} // namespace

std::int32_t DatabaseVersion(QSqlDatabase& db) {
    const std::int64_t value = ReadUserVersion(db);
    return value < 0 ? -1 : static_cast<std::int32_t>(value & 0xFFFF);
}

std::int32_t DatabaseOldestProgram(QSqlDatabase& db) {
    const std::int64_t value = ReadUserVersion(db);
    return value < 0 ? -1 : static_cast<std::int32_t>(value >> 16);
}

std::int32_t UserVersion(std::int32_t version, std::int32_t oldestProgram) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(oldestProgram & 0x7FFF) << 16) |
                                     static_cast<std::uint32_t>(version & 0xFFFF));
}

bool MigrateDatabase(QSqlDatabase& db, const QString& fileName, QString* error) {
    return MigrateDatabase(db, fileName, DatabaseMigrations(), error);
}

bool MigrateDatabase(QSqlDatabase& db, const QString& fileName, const std::vector<TMigration>& migrations,
                     QString* error) {
    const QString file = QDir::toNativeSeparators(fileName);
    const std::int32_t newest = migrations.empty() ? 0 : migrations.back().Version;
    const std::int32_t version = DatabaseVersion(db);
    const std::int32_t oldestProgram = DatabaseOldestProgram(db);
    if (version < 0 || oldestProgram < 0)
        return Fail(error,
                    QStringLiteral("无法读取单词数据库“%1”的版本：%2").arg(file, ErrorText(db.lastError())));
    if (oldestProgram > newest)
        return Fail(error,
                    QStringLiteral("单词数据库“%1”由较新版本的程序建立（数据库版本 %2，本程序只认识到版本 "
                                   "%3），为了不损坏其中的数据，本程序不会打开它。请使用新版本的程序")
                        .arg(file, QString::number(version), QString::number(newest)));
    // A newer shape this program may use: what it added is left to the program that made it.
    if (version >= newest) return true;

    for (const TMigration& migration : migrations) {
        if (migration.Version <= version) continue;
        QSqlQuery query(db);
        // IMMEDIATE takes the write lock now; another program may have made the change meanwhile.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return Fail(error,
                        QStringLiteral("无法升级单词数据库“%1”：%2").arg(file, ErrorText(query.lastError())));
        bool ok = true;
        QString reason;
        const std::int32_t current = DatabaseVersion(db);
        const std::int32_t currentOldest = DatabaseOldestProgram(db);
        if (current < 0 || currentOldest < 0) {
            ok = false;
            reason = ErrorText(db.lastError());
        } else if (current < migration.Version) {
            for (const QString& statement : migration.Statements) {
                if (!query.exec(statement)) {
                    ok = false;
                    reason = ErrorText(query.lastError());
                    break;
                }
            }
            // The version is part of the same transaction: it changes with the shape or not at all.
            const std::int32_t value =
                UserVersion(migration.Version, std::max(currentOldest, migration.OldestProgram));
            if (ok && !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(value))) {
                ok = false;
                reason = ErrorText(query.lastError());
            }
        }
        if (ok && !query.exec(QStringLiteral("COMMIT"))) {
            ok = false;
            reason = ErrorText(query.lastError());
        }
        if (!ok) {
            query.exec(QStringLiteral("ROLLBACK"));
            return Fail(error, QStringLiteral("无法把单词数据库“%1”升级到版本 %2（%3），数据库保持原样")
                                   .arg(file, QString::number(migration.Version), reason));
        }
    }
    return true;
}
