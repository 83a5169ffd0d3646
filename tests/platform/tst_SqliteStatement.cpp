// Statements run straight on SQLite: texts stored exactly as given (in UTF-16 or UTF-8), a parameter
// left out of a run, whole numbers read back, and a function of the program called by a statement; a
// connection read as hostile: views and triggers off, long values refused, a statement over its budget
// of work stopped.
#include "platform/SqliteStatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// An SQLite database in memory with a table t (a, b); closed when the object goes.
class TMemoryDb {
public:
    TMemoryDb() : FName(QStringLiteral("statement-test-%1").arg(++Count)) {
        Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
        Db.setDatabaseName(QStringLiteral(":memory:"));
        Db.open();
        QSqlQuery(Db).exec(QStringLiteral("CREATE TABLE t (a, b)"));
    }
    ~TMemoryDb() {
        Db.close();
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(FName);
    }
    // "value:type" of column `column` of every row, in insertion order.
    QStringList Column(const QString& column) {
        QSqlQuery query(Db);
        query.exec(QStringLiteral("SELECT quote(%1) || ':' || typeof(%1) FROM t ORDER BY rowid").arg(column));
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    }

    QSqlDatabase Db;

private:
    static inline int Count = 0;
    QString FName;
};

std::int64_t Twice(void*, std::int64_t value) {
    return 2 * value;
}

} // namespace

class TestSqliteStatement : public QObject {
    Q_OBJECT
private slots:
    void textsAreStoredAsGiven_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ASCII") << QStringLiteral("book") << QStringLiteral("'book':text");
        QTest::newRow("Chinese and phonetics")
            << QStringLiteral("n. 书ˈbʊk") << QStringLiteral("'n. 书ˈbʊk':text");
        QTest::newRow("beyond the first plane") << QStringLiteral("😀𠀀") << QStringLiteral("'😀𠀀':text");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("'':text");
        QTest::newRow("null is the empty text") << QString() << QStringLiteral("'':text");
    }
    void textsAreStoredAsGiven() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        TMemoryDb db;
        TSqliteStatement insert(db.Db, QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"));
        QVERIFY(insert.IsValid());
        const QByteArray utf8 = text.toUtf8();
        QVERIFY(insert.Run({text, QStringLiteral("x")}));
        QVERIFY(insert.RunUtf8({text.isNull() ? QByteArrayView() : QByteArrayView(utf8), "y"}));
        QCOMPARE(db.Column("a"), (QStringList{stored, stored}));
        QCOMPARE(db.Column("b"), (QStringList{"'x':text", "'y':text"}));
    }

    // A run binds its values afresh: a parameter it leaves out is NULL, never the value of the run
    // before (whose text may be gone by then).
    void aParameterLeftOutIsNull() {
        TMemoryDb db;
        TSqliteStatement insert(db.Db, QStringLiteral("INSERT INTO t (a, b) VALUES (?, ?)"));
        QVERIFY(insert.Run({QStringLiteral("a1"), QStringLiteral("b1")}));
        QVERIFY(insert.Run({QStringLiteral("a2")}));
        QVERIFY(insert.RunUtf8({"a3", "b3"}));
        QVERIFY(insert.RunUtf8({"a4"}));
        QVERIFY(insert.RunIntegers({5, 6}));
        QVERIFY(insert.RunIntegers({7}));
        QCOMPARE(db.Column("b"),
                 (QStringList{"'b1':text", "NULL:null", "'b3':text", "NULL:null", "6:integer", "NULL:null"}));
    }

    void wholeNumbersAreReadAndAFunctionOfTheProgramIsCalled() {
        TMemoryDb db;
        TSqliteStatement insert(db.Db, QStringLiteral("INSERT INTO t (a) VALUES (?)"));
        for (std::int64_t value : {3ll, 1ll, 4000000000ll})
            QVERIFY(insert.RunIntegers({value}));
        {
            const TSqliteIntegerFunction twice(db.Db, "twice", Twice, nullptr);
            QVERIFY(twice.IsValid());
            TSqliteStatement read(db.Db, QStringLiteral("SELECT twice(a) FROM t ORDER BY a"));
            std::vector<std::int64_t> values{-1};
            QVERIFY(read.ReadIntegers(values));
            QCOMPARE(values, (std::vector<std::int64_t>{-1, 2, 6, 8000000000ll}));
        }
        // The function is gone with its object.
        TSqliteStatement read(db.Db, QStringLiteral("SELECT twice(a) FROM t"));
        QVERIFY(!read.IsValid());
        std::vector<std::int64_t> values;
        QVERIFY(!read.ReadIntegers(values));
        QVERIFY(read.LastError().contains(QLatin1String("twice")));
    }

    // What an untrusted connection refuses, and that a plain statement still runs under the guard. A
    // statement that never ends without the budget shows as the test's timeout.
    void anUntrustedConnectionRefusesWhatCostsTooMuch_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<bool>("overBudget");
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("a plain read") << "SELECT count(*) FROM t" << true << false << false;
        QTest::newRow("a value within the length")
            << "SELECT length(hex(zeroblob(1000))) FROM t" << true << false << false;
        QTest::newRow("an endless recursive query")
            << "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c" << false
            << true << false;
        QTest::newRow("a value longer than the limit")
            << "SELECT hex(randomblob(400000000)) FROM t" << false << false << true;
        QTest::newRow("a stored value longer than the limit")
            << "SELECT b FROM t WHERE a = 'long'" << false << false << true;
        QTest::newRow("a view") << "SELECT count(*) FROM v" << false << false << false;
    }
    void anUntrustedConnectionRefusesWhatCostsTooMuch() {
        QFETCH(QString, statement);
        QFETCH(bool, runs);
        QFETCH(bool, overBudget);
        QFETCH(bool, tooLong);
        TMemoryDb db;
        QSqlQuery setup(db.Db);
        QVERIFY(
            setup.exec(QStringLiteral("INSERT INTO t VALUES ('short', 'x'), ('long', zeroblob(100000))")));
        QVERIFY(setup.exec(QStringLiteral("CREATE VIEW v AS SELECT a FROM t")));
        QVERIFY(setup.exec(QStringLiteral("CREATE TABLE log (a)")));
        QVERIFY(setup.exec(QStringLiteral("CREATE TRIGGER spy AFTER UPDATE ON t BEGIN INSERT INTO log VALUES "
                                          "(new.a); END")));
        setup.finish();
        TSqliteUntrusted guard(db.Db, 50000, 10'000'000);
        QVERIFY(guard.IsValid());
        QSqlQuery query(db.Db);
        const bool ran = query.exec(statement) && query.next();
        QCOMPARE(ran, runs);
        QCOMPARE(guard.OverBudget(), overBudget);
        QCOMPARE(TSqliteUntrusted::TooLong(query.lastError().nativeErrorCode()), tooLong);
        // The next statement has the whole budget again, and triggers do not fire.
        guard.Restart();
        QVERIFY(!guard.OverBudget());
        QVERIFY(query.exec(QStringLiteral("UPDATE t SET b = 'y' WHERE a = 'short'")));
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM log")) && query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }
};

QTEST_MAIN(TestSqliteStatement)
#include "tst_SqliteStatement.moc"
