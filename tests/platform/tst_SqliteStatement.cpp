// Statements run straight on SQLite: texts stored exactly as given (in UTF-16 or UTF-8), a parameter
// left out of a run, whole numbers read back, and a function of the program called by a statement.
#include "platform/SqliteStatement.h"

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
};

QTEST_MAIN(TestSqliteStatement)
#include "tst_SqliteStatement.moc"
