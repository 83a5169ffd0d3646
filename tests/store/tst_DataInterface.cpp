// The data module: opening (and refusing) database files, statements, the schema operations and
// the width of every column.
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "TempAppFolder.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

class TestDataInterface : public QObject {
    Q_OBJECT
private slots:
    // Each row names the database in the configuration and gives the bytes to place at
    // data/<key>.db, so the one open path meets an unset name, no file, plain text, a zero-length
    // file and a file that looks like SQLite but is not.
    void openRefusesWhatIsNotAWordDatabase_data() {
        QTest::addColumn<QString>("dataKey");
        QTest::addColumn<QByteArray>("content"); // "-" for no file at all
        QTest::newRow("no name in the configuration") << QString() << QByteArray("-");
        QTest::newRow("missing file") << "absent" << QByteArray("-");
        QTest::newRow("text file") << "text" << QByteArray("book[buk]n. 书\r\n");
        QTest::newRow("empty file") << "empty" << QByteArray();
        // The explicit length 32 keeps the embedded zero byte and the text after it. Without it
        // QByteArray would stop at the zero. Repeated 200 times this gives 6400 bytes that begin
        // with SQLite's header text and hold no valid pages.
        QTest::newRow("damaged database")
            << "damaged" << QByteArray("SQLite format 3\0garbage garbage", 32).repeated(200);
    }
    void openRefusesWhatIsNotAWordDatabase() {
        QFETCH(QString, dataKey);
        QFETCH(QByteArray, content);
        TTempAppFolder app;
        // With an empty key nothing is written, so the first row opens with no "data" setting at
        // all rather than with an empty one.
        if (!dataKey.isEmpty()) WriteSysString("data", dataKey);
        const QString file = app.File("data/" + dataKey + ".db");
        // The "empty" row still writes a file, of zero bytes, which differs from the rows where no
        // file is made.
        if (content != "-") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TDataInterface db;
        // A refused open must leave the object closed and still explain why through LastError.
        QVERIFY(!db.OpenDatabase());
        QVERIFY(!db.IsOpen());
        QVERIFY(!db.LastError().isEmpty());
        // Never creates a file, never changes one.
        if (content == "-") {
            QVERIFY(!QFile::exists(file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // CreateDatabase is static and needs no open connection. A second call on the same path must
    // fail, and its message must name the file.
    void createDatabaseMakesBothTablesAndRefusesAnExistingFile() {
        TTempAppFolder app;
        const QString file = app.File("data/new.db");
        QString error;
        QVERIFY(TDataInterface::CreateDatabase(file, &error));
        QVERIFY(!TDataInterface::CreateDatabase(file, &error));
        QVERIFY(error.contains("new.db"));
        // The refused second create must leave no journal or temporary file beside the database.
        QCOMPARE(QDir(app.File("data")).entryList(QDir::Files), QStringList{"new.db"}); // no leftovers
        TDataInterface db;
        QVERIFY(db.OpenDatabaseFile(file));
        // A new database has an empty catalogue, so the first free book id is 1.
        QCOMPARE(GetNextBookId(db), 1);
        QVERIFY(TableExists(db, "gamerecord"));
    }

    // Each TDataInterface keeps its own connection, so a book added through dbA raises only dbA's
    // next id, from 1 to 6.
    void connectionsAreIndependent() {
        TTempAppFolder app;
        const QString a = app.File("data/a.db"), b = app.File("data/b.db");
        QVERIFY(TDataInterface::CreateDatabase(a));
        QVERIFY(TDataInterface::CreateDatabase(b));
        TDataInterface dbA, dbB;
        QVERIFY(dbA.OpenDatabaseFile(a));
        QVERIFY(dbB.OpenDatabaseFile(b));
        QVERIFY(AddBookInfo(dbA, "x", 1, "lib5", 5, 0, 1, 1));
        QCOMPARE(GetNextBookId(dbA), 6);
        QCOMPARE(GetNextBookId(dbB), 1);
    }

    // The next id is the highest id plus one, not the row count. With ids 12 and 5 it is 13,
    // though there are only two books.
    void nextBookIdAndFailingCommands() {
        TStoreFixture store;
        QCOMPARE(GetNextBookId(store.Db), 1);
        QVERIFY(AddBookInfo(store.Db, "a", 3, "lib12", 12, 0, 1, 1));
        QVERIFY(AddBookInfo(store.Db, "b", 3, "lib5", 5, 0, 1, 1));
        QCOMPARE(GetNextBookId(store.Db), 13);
        QVERIFY(!AddBookInfo(store.Db, "c", 3, "lib5", 5, 0, 1, 1)); // key in use
        // TScriptedMessages records any message box. An empty Shown after the bad statement shows
        // that ExecuteCommand reports failure only through its result and LastError.
        TScriptedMessages messages;
        QVERIFY(!store.Db.ExecuteCommand("this is not a statement"));
        QVERIFY(!store.Db.LastError().isEmpty());
        QVERIFY(messages.Shown.isEmpty());
    }

    // Table names are matched without regard to case. SQLite's own sqlite_master is reported as
    // absent, so TableExists answers only for the program's tables.
    void schemaOperations() {
        TStoreFixture store;
        QVERIFY(CreateWordTable(store.Db, "lib12"));
        QVERIFY(TableExists(store.Db, "LIB12"));
        QVERIFY(TableExists(store.Db, "lib12"));
        QVERIFY(!TableExists(store.Db, "lib1"));
        QVERIFY(!TableExists(store.Db, "sqlite_master"));
        QVERIFY(InsertWordInfo(store.Db, MakeWord("book", "buk", "书"), "lib12"));
        // Creating a table that already exists fails, even in other letter case, and leaves the
        // existing rows in place.
        QVERIFY(!CreateWordTable(store.Db, "LIB12"));
        QCOMPARE(store.Column("lib12", "spelling"), QStringList{"book"}); // left as it was
        QVERIFY(DropTable(store.Db, "Lib12"));
        QVERIFY(!TableExists(store.Db, "lib12"));
        // Dropping a table that is already gone fails instead of succeeding quietly.
        QVERIFY(!DropTable(store.Db, "lib12"));
    }

    // Each name would change the meaning of a statement, or reach SQLite's own tables, if it were
    // placed into SQL text. It is also the empty name. All of them must be refused.
    void tableNamesNeverCarryStatements_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("statement") << "x(a);DROP TABLE bookinfo";
        QTest::newRow("comment") << "bookinfo--";
        QTest::newRow("quote") << "lib\"1";
        QTest::newRow("space") << "lib 1";
        QTest::newRow("sqlite's own") << "sqlite_master";
        QTest::newRow("empty") << "";
    }
    // Every helper that takes a table name must refuse these names. The last check shows that
    // bookinfo survived, including the row that tries to drop it.
    void tableNamesNeverCarryStatements() {
        QFETCH(QString, name);
        TStoreFixture store;
        QVERIFY(!IsPlainTableName(name));
        QVERIFY(!CreateWordTable(store.Db, name));
        QVERIFY(!DropTable(store.Db, name));
        QVERIFY(!InsertWordInfo(store.Db, MakeWord("a", "", "b"), name));
        QVERIFY(TableExists(store.Db, "bookinfo"));
    }

    // The same three widths are checked on a book table and on a shuffled copy table: 255 for
    // spelling, 200 for pronunciation and 255 for meaning.
    void columnsHoldTheirWidthAndNoMore_data() {
        QTest::addColumn<bool>("copyTable");
        QTest::addColumn<int>("column"); // 0 spelling, 1 pronunciation, 2 meaning
        QTest::addColumn<int>("width");
        for (bool copy : {false, true}) {
            const char* kind = copy ? "copy" : "book";
            QTest::addRow("%s spelling", kind) << copy << 0 << 255;
            QTest::addRow("%s pronunciation", kind) << copy << 1 << 200;
            QTest::addRow("%s meaning", kind) << copy << 2 << 255;
        }
    }
    void columnsHoldTheirWidthAndNoMore() {
        QFETCH(bool, copyTable);
        QFETCH(int, column);
        QFETCH(int, width);
        TStoreFixture store;
        QVERIFY(copyTable ? CreateShuffledTable(store.Db, "t") : CreateWordTable(store.Db, "t"));
        // The lambda builds an otherwise valid word in which only the column under test holds the
        // given text.
        auto word = [column](const QString& text) {
            TWordInfo w = MakeWord("w", "p", "m");
            (column == 0 ? w.Spelling : column == 1 ? w.Pronunciation : w.Meaning) = text;
            return w;
        };
        // Code point 0x4E66 lies outside ASCII, so width of these characters is more than width
        // bytes in UTF-8. The insert passing shows that the limit counts characters.
        QVERIFY(InsertWordInfo(store.Db, word(QString(width, QChar(0x4E66))), "t")); // characters, not bytes
        // One ASCII character over the width is refused. For example, 256 characters are refused
        // where spelling allows 255.
        QVERIFY(!InsertWordInfo(store.Db, word(QString(width + 1, 'a')), "t"));
        QCOMPARE(store.Scalar("SELECT count(*) FROM t").toInt(), 1);
        QCOMPARE(store.Scalar("SELECT max(id) FROM t").toInt(), 1); // a refused row takes no number
    }

    // The catalogue name allows 255 characters. In gamerecord, name and bookname allow 255 and
    // booktable allows 64. One character more is refused in each.
    void catalogueAndLeaderboardColumnsAreLimitedToo() {
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, QString(255, 'n'), 1, "lib1", 1, 0, 1, 1));
        QVERIFY(!AddBookInfo(store.Db, QString(256, 'n'), 1, "lib2", 2, 0, 1, 1));
        QVERIFY(!store.Db.ExecuteCommand(
            "INSERT INTO gamerecord (name, score, recoretime) VALUES (?, 1, '2024-01-01')",
            {QString(256, 'x')}));
        QVERIFY(
            store.Db.ExecuteCommand("INSERT INTO gamerecord (name, bookname, booktable) VALUES ('a', ?, ?)",
                                    {QString(255, QChar(0x4E66)), QString(64, 't')}));
        QVERIFY(!store.Db.ExecuteCommand("INSERT INTO gamerecord (name, bookname) VALUES ('a', ?)",
                                         {QString(256, 'b')}));
        QVERIFY(!store.Db.ExecuteCommand("INSERT INTO gamerecord (name, booktable) VALUES ('a', ?)",
                                         {QString(65, 't')}));
    }

#ifdef Q_OS_UNIX
    void aProcessKilledInTheMiddleOfAnImportLeavesTheDatabaseAsItWas() {
        TStoreFixture store;
        const QString file = store.WriteWordFile("big.txt", TStoreFixture::NumberedLines(500));
        QVERIFY(store.ImportBook("kept", {"a[b]c"}) == 1);
        store.Db.DataModuleDestroy(); // no connection crosses the fork
        // In the child, exit code 2 means the database did not open, 3 means the import ran to its
        // end, and 0 means the child stopped at word 250 as planned.
        const pid_t child = fork();
        if (child == 0) {
            TDataInterface db;
            if (!db.OpenDatabase()) _exit(2);
            TImportOptions options;
            // Dies without unwinding, like a killed process, in the middle of the words.
            options.Progress = [](qint64 position, qint64) {
                // _exit skips destructors and any commit, so the open import is cut off the way a
                // killed process would be.
                if (position == 250) _exit(0);
            };
            ImportWordLib(db, file, "half", 3, options);
            _exit(3);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // Code 0 proves the child stopped part way through the import, not after it ended (3) and
        // not before it started (2).
        QCOMPARE(WEXITSTATUS(status), 0);

        TDataInterface db;
        QVERIFY(db.OpenDatabase());
        // The parent finds the catalogue just as it was before the fork: next id still 2, no
        // "half" book, no lib2 table, and the kept book still has its single word.
        QCOMPARE(GetNextBookId(db), 2);
        QVERIFY(!BookNameExists(db, "half"));
        QVERIFY(!TableExists(db, "lib2"));
        QCOMPARE(GetBookWordCount(db, 1), 1);
    }
#endif
};

QTEST_GUILESS_MAIN(TestDataInterface)
#include "tst_DataInterface.moc"
