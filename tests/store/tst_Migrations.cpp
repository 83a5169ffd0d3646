// Numbered database versions: an older database (a copy of one made by an earlier program) is brought
// to the newest version once and keeps its data; a database of a newer program and a migration that fails
// leave the file byte for byte as it was.
#include "StoreFixture.h"
#include "TempAppFolder.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"
#include "store/Migrations.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

const QString OldDatabase = QStringLiteral(BADGERLINK_SOURCE_DIR "/tests/store/data/leaderboard-v0.db");

// A writable copy of the old database in the folder.
QString CopyOldDatabase(const TTempAppFolder& app, const QString& name = QStringLiteral("data/old.db")) {
    const QString file = app.File(name);
    if (!QFile::copy(OldDatabase, file)) return {};
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    return file;
}

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Runs statements on a database file over a connection of its own, outside the data module.
bool RunOn(const QString& file, const QStringList& statements) {
    const QString connection = QStringLiteral("migration-test-raw");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString& statement : statements)
            ok = ok && query.exec(statement);
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// The columns of a table as SQLite describes them (name, type, not null, default).
QStringList Columns(QSqlDatabase& db, const QString& table) {
    QStringList columns;
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (query.next())
        columns << QStringList{query.value(1).toString(), query.value(2).toString(),
                               query.value(3).toString(), query.value(4).toString()}
                       .join('|');
    return columns;
}

// The indexes of a database (name, unique).
QStringList Indexes(QSqlDatabase& db) {
    QStringList indexes;
    QSqlQuery query(db);
    query.exec(
        QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                       "ORDER BY name"));
    while (query.next()) {
        QSqlQuery list(db);
        list.exec(QStringLiteral("PRAGMA index_list(%1)").arg(query.value(1).toString()));
        while (list.next())
            if (list.value(1).toString() == query.value(0).toString())
                indexes << query.value(0).toString() + '|' + list.value(2).toString();
    }
    return indexes;
}

// The statements that bring a version 0 database to version 1, as the first migration left it.
QStringList ToVersionOne() {
    QStringList statements = DatabaseMigrations().at(0).Statements;
    statements << QStringLiteral("PRAGMA user_version = 1");
    return statements;
}

} // namespace

class TestMigrations : public QObject {
    Q_OBJECT
private slots:
    void anOldDatabaseIsMigratedOnceAndKeepsItsData() {
        TTempAppFolder app;
        const QString file = CopyOldDatabase(app);
        QVERIFY(!file.isEmpty());
        {
            TDataInterface db;
            QVERIFY2(db.OpenDatabaseFile(file), qPrintable(db.LastError()));
            QCOMPARE(DatabaseVersion(db.Connection()), NewestDatabaseVersion());
            QCOMPARE(GetBookName(db, 1), QString("十二个词"));
            QCOMPARE(GetBookWordCount(db, 1), 12);
            TWordInfos words;
            QVERIFY(LoadGateWords(db, GetBookStoreTable(db, 1), 2, 10, words));
            QCOMPARE(words.size(), std::size_t(2));
            QCOMPARE(words[1].Spelling, QString("lamp"));
            QCOMPARE(words[1].Meaning, QString("n. 灯"));
            // The old entries, without book, difficulty, play time or time of day.
            const auto records = LoadGameRecords(db, 20);
            QCOMPARE(records.size(), std::size_t(2));
            QCOMPARE(records[0].Name, QString("小明"));
            QCOMPARE(records[0].Score, 1200);
            QCOMPARE(records[0].RecordTime, QString("2024-03-05"));
            QCOMPARE(records[0].BookName, QString());
            QCOMPARE(records[0].Difficulty, 0);
            QCOMPARE(records[0].PlaySeconds, -1);
            QVERIFY(!records[0].RecordedAt.isValid());
            QCOMPARE(records[1].Name, QString("Tom"));
            QCOMPARE(records[1].RecordTime, QString("2024-03-06"));
        }
        // Opened again: already at the newest version, nothing is written.
        const QByteArray migrated = Bytes(file);
        {
            TDataInterface db;
            QVERIFY(db.OpenDatabaseFile(file));
            QCOMPARE(LoadGameRecords(db, 20).size(), std::size_t(2));
        }
        QCOMPARE(Bytes(file), migrated);
    }

    void aNewDatabaseHasTheShapeOfAMigratedOne() {
        TTempAppFolder app;
        const QString old = CopyOldDatabase(app);
        const QString fresh = app.File("data/new.db");
        QVERIFY(TDataInterface::CreateDatabase(fresh));
        TDataInterface a, b;
        QVERIFY(a.OpenDatabaseFile(old));
        QVERIFY(b.OpenDatabaseFile(fresh));
        QCOMPARE(DatabaseVersion(b.Connection()), NewestDatabaseVersion());
        QVERIFY(NewestDatabaseVersion() >= 2);
        QCOMPARE(Columns(b.Connection(), "gamerecord"), Columns(a.Connection(), "gamerecord"));
        QCOMPARE(Columns(b.Connection(), "bookinfo"), Columns(a.Connection(), "bookinfo"));
        // The learner's record (version 2) beside the books, with its indexes.
        for (const char* table : {"wordrecord", "reviewlog"}) {
            QVERIFY2(Columns(b.Connection(), table).size() > 5, table);
            QCOMPARE(Columns(b.Connection(), table), Columns(a.Connection(), table));
        }
        QCOMPARE(Indexes(b.Connection()), Indexes(a.Connection()));
        QVERIFY(Indexes(b.Connection()).contains("wordrecord_key|1"));
        // The new columns take new entries in both.
        TGameRecord record;
        record.Name = "Ann";
        record.Score = 300;
        record.BookName = "十二个词";
        record.Difficulty = 3;
        record.PlaySeconds = 185;
        QVERIFY(AddGameRecord(a, record));
        QVERIFY(AddGameRecord(b, record));
        QCOMPARE(LoadGameRecords(a, 20, {QString("十二个词"), 3}).at(0).PlaySeconds, 185);
        QCOMPARE(LoadGameRecords(b, 20, {QString("十二个词"), 3}).at(0).PlaySeconds, 185);
    }

    // Scores of word lists recorded before practice was kept apart (a name, no table) become practice;
    // the books' entries and those from before books were recorded stay the books'.
    void practiceScoresRecordedBeforeAreKeptApart() {
        TTempAppFolder app;
        const QString file = CopyOldDatabase(app);
        std::vector<TMigration> older;
        for (const TMigration& migration : DatabaseMigrations())
            if (migration.Version < 7) older.push_back(migration);
        const QString connection = QStringLiteral("migration-test-v6");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QString error;
            QVERIFY2(MigrateDatabase(db, file, older, &error), qPrintable(error));
            QSqlQuery query(db);
            QVERIFY(query.exec(
                "INSERT INTO gamerecord (name, score, recoretime, bookname, booktable, difficulty) "
                "VALUES ('练', 1900, '2026-03-01', '我的错词', '', 1), "
                "('学', 800, '2026-03-01', '十二个词', 'lib1', 1)"));
        }
        QSqlDatabase::removeDatabase(connection);
        TDataInterface db;
        QVERIFY2(db.OpenDatabaseFile(file), qPrintable(db.LastError()));
        QCOMPARE(DatabaseVersion(db.Connection()), NewestDatabaseVersion());
        QStringList books;
        for (const TGameRecord& record : LoadGameRecords(db, 20))
            books << record.Name + ':' + record.BookName;
        QCOMPARE(books, (QStringList{"小明:", "Tom:", "学:十二个词"}));
        TRecordFilter practice;
        practice.Practice = true;
        const auto lists = LoadGameRecords(db, 20, practice);
        QCOMPARE(lists.size(), std::size_t(1));
        QCOMPARE(lists[0].Name, QString("练"));
        QVERIFY(lists[0].Practice);
        QCOMPARE(LoadRecordBooks(db), QStringList{"十二个词"});
        QCOMPARE(LoadPracticeNames(db), QStringList{"我的错词"});
    }

    // A newer program's database is opened only when that program said older ones may still use it;
    // either way this program leaves it as it is.
    void aDatabaseOfANewerProgramIsOpenedOnlyWhenItMayBe_data() {
        QTest::addColumn<int>("versionsAhead");
        QTest::addColumn<int>("oldestProgram");
        QTest::addColumn<bool>("opens");
        QTest::newRow("one version ahead, needing it") << 1 << NewestDatabaseVersion() + 1 << false;
        QTest::newRow("far ahead, needing it") << 1000 << NewestDatabaseVersion() + 1000 << false;
        QTest::newRow("one version ahead, for any program") << 1 << 0 << true;
        QTest::newRow("far ahead, for this program") << 1000 << NewestDatabaseVersion() << true;
    }
    void aDatabaseOfANewerProgramIsOpenedOnlyWhenItMayBe() {
        QFETCH(int, versionsAhead);
        QFETCH(int, oldestProgram);
        QFETCH(bool, opens);
        TTempAppFolder app;
        const QString file = CopyOldDatabase(app, "data/newer.db");
        QVERIFY(RunOn(file, {QString("PRAGMA user_version = %1")
                                 .arg(UserVersion(NewestDatabaseVersion() + versionsAhead, oldestProgram))}));
        const QByteArray before = Bytes(file);
        // Opened as the game opens it: by the configuration.
        WriteSysString("data", "newer");
        {
            TDataInterface db;
            QCOMPARE(db.OpenDatabase(), opens);
            QCOMPARE(db.IsOpen(), opens);
            if (!opens) {
                QVERIFY2(db.LastError().contains("newer.db"), qPrintable(db.LastError()));
                QVERIFY2(db.LastError().contains("较新版本"), qPrintable(db.LastError()));
            }
        }
        QCOMPARE(Bytes(file), before);
    }

    void aFailingMigrationLeavesTheFileAsItWas_data() {
        QTest::addColumn<QStringList>("damage");
        // The last column the migration adds is already there: the columns added before it must go again.
        QTest::newRow("a column already there")
            << QStringList{"ALTER TABLE gamerecord ADD COLUMN recordedat TEXT"};
        QTest::newRow("a leaderboard that is a view")
            << QStringList{"DROP TABLE gamerecord", "CREATE VIEW gamerecord AS SELECT 1 AS id, 'x' AS name"};
        // At version 1, a table of the learner's record already there: version 2 is not half made.
        QTest::newRow("a record table already there")
            << ToVersionOne() + QStringList{"CREATE TABLE reviewlog (a INTEGER)"};
        QTest::newRow("a record name taken by a view")
            << ToVersionOne() + QStringList{"CREATE VIEW wordrecord AS SELECT 1 AS wordkey"};
    }
    void aFailingMigrationLeavesTheFileAsItWas() {
        QFETCH(QStringList, damage);
        TTempAppFolder app;
        const QString file = CopyOldDatabase(app);
        QVERIFY(RunOn(file, damage));
        const QByteArray before = Bytes(file);
        TDataInterface db;
        QVERIFY(!db.OpenDatabaseFile(file));
        QVERIFY(!db.IsOpen());
        QVERIFY2(db.LastError().contains("old.db"), qPrintable(db.LastError()));
        QVERIFY2(db.LastError().contains("保持原样"), qPrintable(db.LastError()));
        QCOMPARE(Bytes(file), before);
        // And again: the same refusal, still no change.
        QVERIFY(!db.OpenDatabaseFile(file));
        QCOMPARE(Bytes(file), before);
    }

    void eachMigrationIsOneTransaction() {
        TTempAppFolder app;
        const QString file = CopyOldDatabase(app);
        const std::vector<TMigration> migrations = {
            {1, {"CREATE TABLE first_change (a INTEGER)"}},
            {2, {"CREATE TABLE second_change (a INTEGER)", "INSERT INTO no_such_table VALUES (1)"}},
        };
        const QString connection = QStringLiteral("migration-test-list");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QString error;
            QVERIFY(!MigrateDatabase(db, file, migrations, &error));
            QVERIFY2(error.contains("版本 2"), qPrintable(error));
            // The first change stays, with its version; nothing of the second.
            QCOMPARE(DatabaseVersion(db), 1);
            QCOMPARE(db.tables().contains("first_change"), true);
            QCOMPARE(db.tables().contains("second_change"), false);
            // Mended, the list goes on from version 1 and does not run the first change again.
            // The second change is one that older programs must not meet.
            const std::vector<TMigration> mended = {migrations[0],
                                                    {2, {"CREATE TABLE second_change (a INTEGER)"}, 2}};
            QVERIFY2(MigrateDatabase(db, file, mended, &error), qPrintable(error));
            QCOMPARE(DatabaseVersion(db), 2);
            QVERIFY(db.tables().contains("second_change"));
            QVERIFY(MigrateDatabase(db, file, mended, &error));
            QCOMPARE(DatabaseOldestProgram(db), 2);
            QVERIFY(!MigrateDatabase(db, file, {migrations[0]}, &error)); // now too new for this list
            QCOMPARE(DatabaseVersion(db), 2);
            // Changes older programs may meet keep the file open to them.
            QVERIFY(!MigrateDatabase(db, file, {migrations[0]}, &error));
            QVERIFY(RunOn(file, {"PRAGMA user_version = 2"}));
            QVERIFY2(MigrateDatabase(db, file, {migrations[0]}, &error), qPrintable(error));
            QCOMPARE(DatabaseVersion(db), 2);
        }
        QSqlDatabase::removeDatabase(connection);
    }
};

QTEST_GUILESS_MAIN(TestMigrations)
#include "tst_Migrations.moc"
