// Writes that the storage refuses: a full disk, a lock held by another connection, keys that cannot be
// followed, and tables that another book uses. Each leaves the database as it was and says why.
#include "StoreFixture.h"
#include "common/AppError.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <limits>

namespace {

constexpr std::int32_t MaxKey = std::numeric_limits<std::int32_t>::max();

QByteArray FileHash(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Everything the database holds, as text: the schema and every row of every table.
QStringList Dump(TStoreFixture& store) {
    QStringList dump;
    QSqlQuery tables(store.Db.Connection());
    tables.exec("SELECT name, sql FROM sqlite_master ORDER BY name");
    QStringList names;
    while (tables.next()) {
        names << tables.value(0).toString();
        dump << tables.value(1).toString();
    }
    for (const QString& name : names) {
        QSqlQuery rows(store.Db.Connection());
        rows.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(name));
        while (rows.next()) {
            QStringList fields;
            for (int i = 0; i < rows.record().count(); ++i)
                fields << rows.value(i).toString();
            dump << name + ':' + fields.join('|');
        }
    }
    return dump;
}

// Limits the database to the pages it has now plus `spare`: SQLite then answers SQLITE_FULL, as on a
// full disk.
void LimitPages(TStoreFixture& store, int spare) {
    const int pages = store.Scalar("PRAGMA page_count").toInt();
    QSqlQuery(store.Db.Connection()).exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + spare));
}

// A second connection to the same file, as another program would hold it.
class TOtherProgram {
public:
    explicit TOtherProgram(const QString& fileName) {
        FDb = QSqlDatabase::addDatabase("QSQLITE", "other-program");
        FDb.setDatabaseName(fileName);
        FDb.open();
    }
    ~TOtherProgram() {
        FDb.close();
        FDb = QSqlDatabase();
        QSqlDatabase::removeDatabase("other-program");
    }
    // A read transaction kept open: others may not write the file until it ends.
    bool HoldReadTransaction() {
        QSqlQuery q(FDb);
        return q.exec("BEGIN") && q.exec("SELECT count(*) FROM bookinfo") && q.next();
    }
    // The write lock.
    bool HoldWriteLock() { return QSqlQuery(FDb).exec("BEGIN IMMEDIATE"); }
    void Release() { QSqlQuery(FDb).exec("ROLLBACK"); }

private:
    QSqlDatabase FDb;
};

TImportOptions NeverAsked(QList<qint64>* asked) {
    TImportOptions options;
    options.SkipLine = [asked](qint64 line) {
        asked->append(line);
        return true;
    };
    return options;
}

} // namespace

class TestStorageFailures : public QObject {
    Q_OBJECT
private slots:
    void aFullDiskStopsAnImportAtOnce() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("first", TStoreFixture::NumberedLines(3)), 1);
        const QString file = store.WriteWordFile("big.txt", TStoreFixture::NumberedLines(3000));
        const QString dbFile = store.App.File("data/test.db");
        const QStringList before = Dump(store);
        const QByteArray bytes = FileHash(dbFile);
        LimitPages(store, 3);

        QList<qint64> asked;
        TImportReport report;
        QVERIFY(!ImportWordLib(store.Db, file, "big", 3, NeverAsked(&asked), &report));
        QVERIFY2(report.Error.startsWith("磁盘已满，"), qPrintable(report.Error));
        QVERIFY(asked.isEmpty()); // never blamed on a line
        QCOMPARE(Dump(store), before);
        QCOMPARE(FileHash(dbFile), bytes);

        // With room again the same import goes through.
        QSqlQuery(store.Db.Connection()).exec("PRAGMA max_page_count = 1073741823");
        QVERIFY(ImportWordLib(store.Db, file, "big", 3, NeverAsked(&asked), &report));
        QCOMPARE(GetBookWordCount(store.Db, report.Key), 3000);
    }

    void aFullDiskStopsAShuffledCopy() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("book", TStoreFixture::NumberedLines(3000)), 1);
        const QStringList before = Dump(store);
        LimitPages(store, 2);
        QString error;
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "book", &error), -1);
        QVERIFY2(error.startsWith("磁盘已满，"), qPrintable(error));
        QCOMPARE(Dump(store), before);
        QVERIFY(!ShuffledCopyExists(store.Db, "book"));
    }

    void aLockHeldByAnotherProgramIsWaitedForThenReported_data() {
        QTest::addColumn<bool>("writeLock");
        QTest::newRow("a read transaction") << false;
        QTest::newRow("the write lock") << true;
    }
    void aLockHeldByAnotherProgramIsWaitedForThenReported() {
        QFETCH(bool, writeLock);
        TStoreFixture store;
        QCOMPARE(store.ImportBook("first", TStoreFixture::NumberedLines(3)), 1);
        const QString file = store.WriteWordFile("new.txt", TStoreFixture::NumberedLines(30));
        const QStringList before = Dump(store);
        TOtherProgram other(store.App.File("data/test.db"));
        QVERIFY(writeLock ? other.HoldWriteLock() : other.HoldReadTransaction());

        QList<qint64> asked;
        TImportOptions options = NeverAsked(&asked);
        QList<int> waits;
        options.Waiting = [&waits](int attempt, int attempts) {
            QCOMPARE(attempts, TDataInterface::LockAttempts);
            waits << attempt;
        };
        TImportReport report;
        QVERIFY(!ImportWordLib(store.Db, file, "new", 3, options, &report));
        QVERIFY2(report.Error.startsWith("单词数据库正被其他程序使用"), qPrintable(report.Error));
        QVERIFY(asked.isEmpty());
        QCOMPARE(waits.size(), TDataInterface::LockAttempts - 1); // the wait is bounded
        QCOMPARE(waits.first(), 1);
        other.Release();
        QCOMPARE(Dump(store), before);

        // Once the other program lets go, the import works.
        QVERIFY(ImportWordLib(store.Db, file, "new", 3, options, &report));
    }

    void aLockStopsAShuffledCopy() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("book", TStoreFixture::NumberedLines(30)), 1);
        const QStringList before = Dump(store);
        TOtherProgram other(store.App.File("data/test.db"));
        QVERIFY(other.HoldReadTransaction());
        QString error;
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "book", &error), -1);
        QVERIFY2(error.startsWith("单词数据库正被其他程序使用"), qPrintable(error));
        other.Release();
        QCOMPARE(Dump(store), before);
    }

    void aDatabaseThatMayNotBeWrittenSaysSoEverywhere() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("book", TStoreFixture::NumberedLines(12)), 1);
        QCOMPARE(store.ImportBook("removed", TStoreFixture::NumberedLines(3)), 2);
        SetBookDefault(store.Db, 2, 0);
        const QStringList before = Dump(store);
        // Every write now fails as on a file that may not be written (running as root, permissions
        // would not stop it).
        QVERIFY(store.Db.ExecuteCommand("PRAGMA query_only = 1"));
        const QString says = "单词数据库文件不能写入";

        TImportReport report;
        QList<qint64> asked;
        QVERIFY(!ImportWordLib(store.Db, store.WriteWordFile("a.txt", {"a[]1", "b[]2"}), "new", 3,
                               NeverAsked(&asked), &report));
        QVERIFY2(report.Error.startsWith(says), qPrintable(report.Error));
        QVERIFY(asked.isEmpty());
        QString error;
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "book", &error), -1);
        QVERIFY2(error.startsWith(says), qPrintable(error));
        QVERIFY(!PurgeBook(store.Db, 2, &error));
        QVERIFY2(error.startsWith(says), qPrintable(error));
        try {
            RestoreBook(store.Db, 2);
            QFAIL("restoring did not report the read-only database");
        } catch (const TAppError& e) {
            QVERIFY2(e.Message().startsWith(says), qPrintable(e.Message()));
        }
        QVERIFY(store.Db.ExecuteCommand("PRAGMA query_only = 0"));
        QCOMPARE(Dump(store), before);
    }

    void keysThatCannotBeFollowedAreRefused() {
        TStoreFixture store;
        QVERIFY(CreateWordTable(store.Db, "lib5"));
        QVERIFY(InsertWordInfo(store.Db, MakeWord("a", "", "1"), "lib5"));
        QVERIFY(AddBookInfo(store.Db, "five", 1, "lib5", 5, BookTypeBook, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "last", 0, "lib2147483647", MaxKey, BookTypeBook, 3, 1));
        QCOMPARE(GetNextBookId(store.Db), -1);
        const QStringList before = Dump(store);

        TImportReport report;
        QVERIFY(!ImportWordLib(store.Db, store.WriteWordFile("a.txt", {"x[]y"}), "new", 3, {}, &report));
        QVERIFY2(report.Error.contains("2147483647"), qPrintable(report.Error));
        QVERIFY(!report.Error.contains("-2147483648"));
        QString error;
        QCOMPARE(CreateShuffledCopy(store.Db, 5, "five", &error), -1); // no key that does not exist is taken
        QVERIFY(error.contains("2147483647"));
        QCOMPARE(Dump(store), before);
        QVERIFY(store.Scalar("SELECT count(*) FROM bookinfo WHERE id < 0").toInt() == 0);

        // A free key given by hand still works.
        TImportOptions options;
        options.Key = 7;
        QVERIFY(ImportWordLib(store.Db, store.WriteWordFile("a.txt", {"x[]y"}), "new", 3, options, &report));
        QCOMPARE(report.Key, 7);
    }

    void aTableAnotherBookUsesIsNeverDropped() {
        TStoreFixture store;
        // A catalogue edited by hand: book 1 keeps its words in lib2, the table of the next key.
        QVERIFY(CreateWordTable(store.Db, "lib2"));
        QVERIFY(InsertWordInfo(store.Db, MakeWord("mine", "", "我的"), "lib2"));
        QVERIFY(AddBookInfo(store.Db, "edited", 1, "LIB2", 1, BookTypeBook, 3, 1));

        const QString file = store.WriteWordFile("a.txt", {"new[]新"});
        TImportReport report;
        QVERIFY(ImportWordLib(store.Db, file, "new", 3, {}, &report));
        QCOMPARE(report.Key, 3); // the key whose table is in use is passed over
        QCOMPARE(store.Column("lib2", "spelling"), QStringList{"mine"});
        QCOMPARE(store.Column("lib3", "spelling"), QStringList{"new"});

        TImportOptions options;
        options.Key = 2;
        QVERIFY(!ImportWordLib(store.Db, file, "again", 3, options, &report));
        QVERIFY(report.Error.contains("lib2"));
        QCOMPARE(store.Column("lib2", "spelling"), QStringList{"mine"});

        // The shuffled copy of book 3 would be randomlib3, which another book names.
        QVERIFY(AddBookInfo(store.Db, "other", 1, "randomlib3", 9, BookTypeBook, 3, 1));
        QVERIFY(CreateWordTable(store.Db, "randomlib3"));
        QVERIFY(InsertWordInfo(store.Db, MakeWord("kept", "", "留"), "randomlib3"));
        QString error;
        QCOMPARE(CreateShuffledCopy(store.Db, 3, "new", &error), -1);
        QVERIFY2(error.contains("randomlib3"), qPrintable(error));
        QCOMPARE(store.Column("randomlib3", "spelling"), QStringList{"kept"});
    }
};

QTEST_GUILESS_MAIN(TestStorageFailures)
#include "tst_StorageFailures.moc"
