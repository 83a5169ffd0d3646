// The class server against a real PostgreSQL cluster of its own: the schema, the students' rights, the
// books a class shares, and the outbox that carries scores and toll gates across a server that comes
// and goes.
#include "PostgresCluster.h"
#include "StoreFixture.h"

#include "classroom/ClassBooks.h"
#include "classroom/ClassSync.h"
#include "classroom/PgClassClient.h"
#include "common/Settings.h"
#include "platform/PgConnection.h"
#include "store/BookImport.h"
#include "store/ClassOutbox.h"
#include "store/LearnerRecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// The name of the class database that the cluster is started with and that every connection in
// this test opens.
const QString Database = QStringLiteral("klasse");

// The outcome of one tool run: its exit code, or -1 when it did not exit normally, and its
// standard output and error as text.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

} // namespace

// One cluster serves the whole run: it is started in initTestCase and stopped in cleanupTestCase,
// so rows and roles made by one test remain for later ones, and several tests rely on that order,
// such as Alice's 900 score read again by windowsAskThroughTheSender and teachersTool.
class TestClassServer : public QObject {
    Q_OBJECT

    std::unique_ptr<TPostgresCluster> FCluster;
    QStringList FStudents; // alice and bob have passwords in the password file

    // Connection string for the given role to the class database.
    QString Conn(const QString& user) const { return FCluster->ConnInfo(user, Database); }

    // The tool and its class program copied into an application folder of their own, whose configuration
    // names the class server as `user`; answers the tool's path, empty when the folder could not be made.
    QString ToolFolder(const QTemporaryDir& folder, const QString& user) const {
        const QString tool = folder.filePath("badgerlink-lib");
        QFile config(folder.filePath("data/linkconfig.ini"));
        // The steps are chained with &&, so the first one that fails stops the rest and the
        // function answers an empty path; the configuration is written with CRLF lines and names
        // the class server as the given role.
        const bool made =
            QDir(folder.path()).mkpath("data") &&
            QFile::copy(QStringLiteral(BADGERLINK_APP_DIR "/badgerlink-lib"), tool) &&
            // The tool runs its class commands through the program beside it.
            QFile::copy(QStringLiteral(BADGERLINK_APP_DIR "/badgerlink-class"),
                        folder.filePath("badgerlink-class")) &&
            config.open(QIODevice::WriteOnly) &&
            config.write(QString("[system]\r\ndata=lib\r\nencrypt=0\r\n[class]\r\nServer=%1\r\n")
                             .arg(Conn(user))
                             .toUtf8()) > 0;
        return made ? tool : QString();
    }

    // One value the teacher reads from the server.
    QString TeacherValue(const QString& statement, const std::vector<TPgValue>& params = {}) {
        // Each call opens a new teacher connection; failures come back in angle brackets so that a
        // QCOMPARE against an expected value prints the server's message.
        TPgConnection conn;
        if (!conn.Open(Conn(QStringLiteral("teacher")))) return QStringLiteral("<%1>").arg(conn.ErrorText());
        TPgResult r = conn.Exec(statement, params);
        // Only the first row's first column is returned.
        return r.Ok() ? r.Text(0, 0) : QStringLiteral("<%1>").arg(r.Error());
    }

    void AddStudent(const QString& name) {
        // The teacher makes the role and gets back a generated 16-character password, which is
        // then put in the cluster's password file so the student can log in by name alone.
        TPgClassClient teacher(Conn(QStringLiteral("teacher")));
        QString password, error;
        QVERIFY2(teacher.AddStudent(name, &password, &error), qPrintable(error));
        QCOMPARE(password.size(), 16);
        FCluster->SetPassword(name, password);
    }

    // The JSON a score entry carries; the default book and difficulty 2 are the ones the
    // leaderboard and the scores report are later asked for.
    static QJsonObject ScorePayload(int score, const QString& book = "《班级课本》") {
        QJsonObject p;
        p.insert("book", book);
        p.insert("difficulty", 2);
        p.insert("score", score);
        p.insert("playseconds", 61);
        p.insert("playedat", "2026-03-01T08:00:00Z");
        return p;
    }

    // Due a day after the real current time, since the tests that use this record their gates at
    // currentDateTime.
    static TGradedWord Graded(const QString& spelling, int grade, int wrongPairs) {
        TGradedWord w;
        w.Spelling = spelling;
        w.Meaning = QStringLiteral("释义");
        w.BookName = QStringLiteral("《班级课本》");
        w.BookTable = QStringLiteral("lib1");
        w.Grade = grade;
        w.WrongPairs = wrongPairs;
        w.Cleared = true;
        w.Due = QDateTime::currentDateTime().addDays(1);
        return w;
    }

private slots:
    void initTestCase() {
        // StartClass brings up the cluster with the teacher's role and the class database and
        // answers the schema version it set up.
        FCluster = std::make_unique<TPostgresCluster>();
        QString error;
        // The school's administrator: a teacher who may make roles, and the class's database.
        int version = 0;
        QVERIFY2(FCluster->StartClass(Database, &version, &error), qPrintable(error));
        QCOMPARE(version, ClassSchemaVersion);
        // Alice and Bob are made once here and used by every later test.
        AddStudent("alice");
        AddStudent("bob");
    }

    void cleanupTestCase() {
        QString error;
        QVERIFY2(FCluster->Stop(&error), qPrintable(error));
        FCluster.reset();
    }

    // A second init (an upgrade with nothing to do) changes nothing and keeps what the class has.
    void initTwiceChangesNothing() {
        const QString before = TeacherValue("SELECT count(*) FROM badgerlink.students");
        TPgClassClient teacher(Conn("teacher"));
        int version = 0;
        QString error;
        // Two more inits on top of the one StartClass ran: schema_version keeps a single row, the
        // six policies stay six, and no student is lost.
        QVERIFY2(teacher.InitSchema(&version, &error), qPrintable(error));
        QVERIFY2(teacher.InitSchema(&version, &error), qPrintable(error));
        QCOMPARE(version, ClassSchemaVersion);
        QCOMPARE(TeacherValue("SELECT count(*) || '/' || max(version) FROM badgerlink.schema_version"),
                 QString("1/%1").arg(ClassSchemaVersion));
        QCOMPARE(TeacherValue("SELECT count(*) FROM pg_policies WHERE schemaname = 'badgerlink'"),
                 QString("6"));
        QCOMPARE(TeacherValue("SELECT count(*) FROM badgerlink.students"), before);
    }

    // Names with quotes, a statement-like tail and Chinese characters, each of which must become a
    // role of exactly that name.
    void studentNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote and apostrophe") << QString("O'Brien \"Bo\"");
        QTest::newRow("a statement in the name") << QString("x'); DROP TABLE badgerlink.scores; --");
        QTest::newRow("Chinese") << QString("王小明");
    }
    // Any name a role may have becomes that role, exactly, and logs in.
    void studentNames() {
        QFETCH(QString, name);
        AddStudent(name);
        TPgConnection conn;
        QVERIFY2(conn.Open(Conn(name)), qPrintable(conn.ErrorText()));
        // current_user matching the name exactly shows the name reached the server unaltered.
        QCOMPARE(conn.Exec("SELECT current_user").Text(0, 0), name);
        QCOMPARE(TeacherValue("SELECT count(*) FROM badgerlink.students WHERE name = $1", {name}),
                 QString("1"));
        // After the row whose name carries a DROP TABLE, the scores table must still exist.
        QCOMPARE(TeacherValue("SELECT to_regclass('badgerlink.scores') IS NOT NULL"), QString("t"));
        // A second student of the same name is refused, saying so.
        TPgClassClient teacher(Conn("teacher"));
        QString password, error;
        // Adding the same name again fails, and the error says the student already exists.
        QVERIFY(!teacher.AddStudent(name, &password, &error));
        QVERIFY2(error.contains("已经存在"), qPrintable(error));
    }

    // The teacher publishes; a student fetches the book into their own database and plays it with the
    // server gone; a new publication refreshes the same local book.
    void publishFetchAndPlayOffline() {
        TStoreFixture teacherFiles;
        // A 25-word book with class 2, to be published by the teacher.
        const std::int32_t key = teacherFiles.ImportBook("班级课本", TStoreFixture::NumberedLines(25), 2);
        QVERIFY(key > 0);
        TPgClassClient teacher(Conn("teacher"));
        std::int32_t revision = 0;
        QString error;
        QVERIFY2(teacher.Publish(teacherFiles.Db, key, &revision, &error), qPrintable(error));
        // The first publication of a book is revision 1.
        QCOMPARE(revision, 1);

        // The student's own word database.
        const QString studentFile = teacherFiles.App.File("data/student.db");
        QVERIFY(TDataInterface::CreateDatabase(studentFile));
        TDataInterface student;
        QVERIFY(student.OpenDatabaseFile(studentFile));
        TPgClassClient alice(Conn("alice"));
        const std::vector<TClassBook> books = alice.Books(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(books.size(), size_t(1));
        QCOMPARE(books[0].Key, key);
        QCOMPARE(books[0].Name, QString("班级课本"));
        QCOMPARE(books[0].WordCount, 25);
        std::int32_t localKey = 0;
        // FetchBook copies the book into the student's own file and answers its local key;
        // LocalClassBook maps the server key to that local key.
        QVERIFY2(alice.FetchBook(key, student, &localKey, &error), qPrintable(error));
        QCOMPARE(LocalClassBook(student, key), localKey);
        // Alice disconnects before the cluster stops; her next call must connect again and fails
        // while the server is down.
        alice.Disconnect();

        QVERIFY(FCluster->Stop(&error));
        const QString table = GetBookStoreTable(student, localKey);
        QCOMPARE(GetBookName(student, localKey), QString("班级课本"));
        QCOMPARE(GetBookWordCount(student, localKey), 25);
        QCOMPARE(GetBookClass(student, localKey), 2);
        TWordInfos words;
        // With 25 words, gate 3 holds only words 21–25, so five words come back starting with w21.
        QVERIFY(LoadGateWords(student, table, 3, WordsPerTollGate, words));
        QCOMPARE(words.size(), size_t(5));
        QCOMPARE(words[0].Spelling, QString("w21"));
        QCOMPARE(words[0].Meaning, QString("m21"));
        // While the server is down, Books answers an empty list and says it cannot reach the class
        // server.
        QVERIFY(!alice.Books(&error).size());
        QVERIFY(error.contains("无法连接班级服务器"));
        QVERIFY2(FCluster->Start(&error), qPrintable(error));

        // The teacher mends a word and publishes again: the student's copy follows, same book.
        QVERIFY(
            teacherFiles.Db.ExecuteCommand(QString("UPDATE %1 SET meaning = '新的释义' WHERE spelling = 'w1'")
                                               .arg(GetBookStoreTable(teacherFiles.Db, key))));
        // The teacher drops the connection from before the restart so that Publish works on a new
        // one.
        teacher.Disconnect();
        QVERIFY2(teacher.Publish(teacherFiles.Db, key, &revision, &error), qPrintable(error));
        QCOMPARE(revision, 2);
        std::int32_t again = 0;
        QVERIFY2(alice.FetchBook(key, student, &again, &error), qPrintable(error));
        // The new revision refreshes the book under the same local key, and its stored revision
        // becomes 2.
        QCOMPARE(again, localKey);
        std::int32_t copied = 0;
        LocalClassBook(student, key, &copied);
        QCOMPARE(copied, 2);
        QVERIFY(LoadGateWords(student, table, 1, WordsPerTollGate, words));
        QCOMPARE(words[0].Meaning, QString("新的释义"));
        // Still one book in the student's file: the second fetch replaced the copy and added none.
        QCOMPARE(ReadBookInfos(student).size(), size_t(1));

        // Taken off the server, the copy stays.
        QVERIFY2(teacher.Unpublish(key, &error), qPrintable(error));
        // Once unpublished, the book is no longer listed, while the local copy keeps its 25 words.
        QVERIFY(alice.Books(&error).empty());
        QCOMPARE(GetBookWordCount(student, localKey), 25);
    }

    // Each student reads and adds only their own rows, reads everybody's names and scores on the
    // leaderboard, and publishes nothing.
    void studentsKeepToTheirOwnRows() {
        TPgClassClient alice(Conn("alice"));
        TPgClassClient bob(Conn("bob"));
        // Two score entries, each under a fresh UUID, one per student.
        TOutboxEntry aliceScore{0, QUuid::createUuid().toString(QUuid::WithoutBraces), ClassOutboxScore,
                                ScorePayload(900), 0};
        TOutboxEntry bobScore{0, QUuid::createUuid().toString(QUuid::WithoutBraces), ClassOutboxScore,
                              ScorePayload(700), 0};
        QString error;
        QVERIFY2(alice.SendEntry(aliceScore, &error), qPrintable(error));
        QVERIFY2(bob.SendEntry(bobScore, &error), qPrintable(error));
        // Bob sending an entry under Alice's id changes nothing of hers.
        TOutboxEntry forged = aliceScore;
        forged.Payload = ScorePayload(5);
        // Bob's send under Alice's id succeeds, yet the row stays Alice's with 900, so a known id
        // never takes another student's payload.
        QVERIFY(bob.SendEntry(forged, &error));
        QCOMPARE(TeacherValue("SELECT student || ':' || score FROM badgerlink.scores WHERE id = $1",
                              {aliceScore.Uuid}),
                 QString("alice:900"));

        TPgConnection& a = alice.Connection();
        // Row security hides every other student's row from Alice, Bob's included when asked for
        // by id.
        QCOMPARE(a.Exec("SELECT count(*) FROM badgerlink.scores WHERE student <> current_user").Text(0, 0),
                 QString("0"));
        QCOMPARE(a.Exec("SELECT count(*) FROM badgerlink.scores WHERE id = $1", {bobScore.Uuid}).Text(0, 0),
                 QString("0"));
        struct TForbidden {
            const char* Statement;
            std::vector<TPgValue> Params;
        };
        // Statements a student may not run; each must fail with SQLSTATE 42501, insufficient
        // privilege, so a failure of any other kind also fails the test.
        const std::vector<TForbidden> forbidden = {
            {"INSERT INTO badgerlink.scores (id, student, difficulty, score, played_at) "
             "VALUES (gen_random_uuid(), 'bob', 1, 99999, now())",
             {}},
            {"INSERT INTO badgerlink.gates (id, student, played_at) VALUES (gen_random_uuid(), 'bob', now())",
             {}},
            {"UPDATE badgerlink.scores SET score = 99999", {}},
            {"DELETE FROM badgerlink.scores", {}},
            {"INSERT INTO badgerlink.books (key, name) VALUES (999, 'x')", {}},
            {"UPDATE badgerlink.books SET name = 'x'", {}},
            {"DELETE FROM badgerlink.book_words", {}},
            {"SELECT * FROM badgerlink.students", {}},
            {"SELECT badgerlink.add_student('mallory', 'x')", {}},
            {"CREATE TABLE badgerlink.mine (x int)", {}},
        };
        for (const TForbidden& f : forbidden) {
            TPgResult r = a.Exec(f.Statement, f.Params);
            QVERIFY2(!r.Ok(), f.Statement);
            QVERIFY2(r.SqlState() == "42501",
                     qPrintable(QString("%1: %2 %3").arg(f.Statement, r.SqlState(), r.Error())));
        }
        TStoreFixture files;
        const std::int32_t key = files.ImportBook("学生的书", TStoreFixture::NumberedLines(3));
        std::int32_t revision = 0;
        // Publishing is refused to a student, and the error says so.
        QVERIFY(!alice.Publish(files.Db, key, &revision, &error));
        QVERIFY2(error.contains("不允许"), qPrintable(error));

        // The leaderboard: both, names and scores.
        const std::vector<TClassScore> board = alice.Leaderboard(QString("《班级课本》"), 2, 10, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList seen;
        for (const TClassScore& s : board)
            seen << QString("%1:%2").arg(s.Student).arg(s.Score);
        QVERIFY2(seen.contains("alice:900") && seen.contains("bob:700"), qPrintable(seen.join(',')));
        // Ordered by score: Alice's 900 comes before Bob's 700.
        QVERIFY(seen.indexOf("alice:900") < seen.indexOf("bob:700"));
        // The leaderboard function, called with a null book, answers six columns.
        QCOMPARE(a.Exec("SELECT * FROM badgerlink.leaderboard(NULL, 0, 1)").Columns(), 6);
    }

    // A window asks through the sender and is answered by signals, on its own thread.
    void windowsAskThroughTheSender() {
        TStoreFixture files;
        // A 12-word book with class 3, published for this test only and unpublished at its end.
        const std::int32_t key = files.ImportBook("第七课", TStoreFixture::NumberedLines(12), 3);
        TPgClassClient teacher(Conn("teacher"));
        QString error;
        QVERIFY2(teacher.Publish(files.Db, key, nullptr, &error), qPrintable(error));

        const QString studentFile = files.App.File("data/student.db");
        QVERIFY(TDataInterface::CreateDatabase(studentFile));
        // The sync object gets the file path and the connection string and answers through
        // signals; the spies are made before Start so no signal can be missed.
        TClassSync sync(studentFile, Conn("alice"));
        QSignalSpy listed(&sync, &TClassSync::booksListed);
        QSignalSpy fetched(&sync, &TClassSync::bookFetched);
        QSignalSpy loaded(&sync, &TClassSync::leaderboardLoaded);
        sync.Start();
        sync.ListBooks();
        // Each request waits up to 20 seconds for its signal; booksListed carries the list and an
        // error text that is empty on success.
        QTRY_COMPARE_WITH_TIMEOUT(listed.count(), 1, 20000);
        const QList<TClassBook> books = listed.at(0).at(0).value<QList<TClassBook>>();
        QVERIFY(listed.at(0).at(1).toString().isEmpty());
        QCOMPARE(books.size(), 1);
        QCOMPARE(books[0].Name, QString("第七课"));

        // bookFetched carries the server key, the local key and an error text.
        sync.FetchBook(key);
        QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 1, 20000);
        QCOMPARE(fetched.at(0).at(0).toInt(), key);
        QVERIFY2(fetched.at(0).at(2).toString().isEmpty(), qPrintable(fetched.at(0).at(2).toString()));
        const int localKey = fetched.at(0).at(1).toInt();
        // The board's first entry is Alice with 900, the score sent in studentsKeepToTheirOwnRows.
        sync.LoadLeaderboard(QString("《班级课本》"), 2, 10);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
        // The sender is stopped before the spies' arguments are read and before the student file
        // is opened again here.
        sync.Stop();
        const QList<TClassScore> board = loaded.at(0).at(0).value<QList<TClassScore>>();
        QVERIFY(!board.isEmpty());
        QCOMPARE(board[0].Student, QString("alice"));
        QCOMPARE(board[0].Score, 900);

        TDataInterface student;
        QVERIFY(student.OpenDatabaseFile(studentFile));
        QCOMPARE(GetBookName(student, localKey), QString("第七课"));
        QCOMPARE(GetBookWordCount(student, localKey), 12);
        // Unpublishing keeps this book off the list for later tests.
        QVERIFY(teacher.Unpublish(key, &error));
    }

    // Without a class server nothing goes into the outbox; with one, every score and toll gate does, in
    // the same transaction.
    void outboxOnlyWithAServer() {
        // ClassServerConfigured is read again for each call; at first no server is set, so neither
        // the game nor the gate adds an outbox entry.
        TStoreFixture files;
        TGameRecord record;
        record.Name = "小明";
        record.Score = 300;
        record.Difficulty = 1;
        QVERIFY(AddGameRecord(files.Db, record, ClassServerConfigured()));
        QVERIFY(RecordTollGate(files.Db, {Graded("apple", 3, 0)}, QDateTime::currentDateTime(), nullptr,
                               nullptr, ClassServerConfigured()));
        QCOMPARE(CountPendingOutbox(files.Db), 0);
        // With a server written to the settings, the same two calls add one entry each: 2.
        WriteClassServer(Conn("alice"));
        QVERIFY(AddGameRecord(files.Db, record, ClassServerConfigured()));
        QVERIFY(RecordTollGate(files.Db, {Graded("apple", 3, 0)}, QDateTime::currentDateTime(), nullptr,
                               nullptr, ClassServerConfigured()));
        QCOMPARE(CountPendingOutbox(files.Db), 2);
        // A toll gate that cannot be recorded leaves no entry behind.
        QVERIFY(!RecordTollGate(files.Db, {Graded("apple", 3, 0), Graded("", 3, 0)},
                                QDateTime::currentDateTime(), nullptr, nullptr, ClassServerConfigured()));
        // Without the gate log, recording with a played gate fails too, and the outbox still holds
        // only the two earlier entries.
        QVERIFY(files.Db.ExecuteCommand("DROP TABLE gatelog"));
        TPlayedGate gate;
        QVERIFY(!RecordTollGate(files.Db, {Graded("pear", 3, 0)}, QDateTime::currentDateTime(), nullptr,
                                &gate, ClassServerConfigured()));
        QCOMPARE(CountPendingOutbox(files.Db), 2);
    }

    // The server is down while the student plays: the games are kept and wait; when it is back they
    // arrive, each once, even when the sender is made to send them all again.
    void serverStoppedMidGame() {
        TStoreFixture files;
        // Bob's earlier scores are counted first, so the check below can ask for exactly two more.
        WriteClassServer(Conn("bob"));
        const QString before = TeacherValue("SELECT count(*) FROM badgerlink.scores WHERE student = 'bob'");
        QString error;
        QVERIFY(FCluster->Stop(&error));

        TClassSync sync(files.Db.FileName(), Conn("bob"));
        sync.Start();
        TGameRecord record;
        record.Name = "bob";
        record.Score = 1234;
        record.Difficulty = 3;
        record.PlaySeconds = 95;
        record.BookName = "《班级课本》";
        QVERIFY(AddGameRecord(files.Db, record, ClassServerConfigured()));
        // Bob's gate: book, table lib1, toll gate 4, cleared, 80 seconds.
        TPlayedGate gate{"《班级课本》", "lib1", 4, true, 80};
        QVERIFY(RecordTollGate(files.Db, {Graded("apple", 1, 2), Graded("pear", 3, 0)},
                               QDateTime::currentDateTime(), nullptr, &gate, ClassServerConfigured()));
        // With the server down, a send attempt turns the status to Offline and leaves both
        // entries, the score and the gate, pending.
        sync.SendSoon();
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().State, TClassState::Offline, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().Pending, 2, 20000);
        // A second score is recorded while offline; both games are kept in the local game record.
        record.Score = 1500;
        QVERIFY(AddGameRecord(files.Db, record, ClassServerConfigured()));
        QCOMPARE(files.Scalar("SELECT count(*) FROM gamerecord").toInt(), 2);

        QVERIFY2(FCluster->Start(&error), qPrintable(error));
        // Once the server is back, a new attempt connects and empties the outbox.
        sync.SendSoon();
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().State, TClassState::Connected, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().Pending, 0, 30000);
        sync.Stop();
        QCOMPARE(TeacherValue("SELECT count(*) FROM badgerlink.scores WHERE student = 'bob'").toInt(),
                 before.toInt() + 2);
        // One gate arrived for Bob, toll gate 4, cleared.
        QCOMPARE(TeacherValue("SELECT count(*) || ':' || sum(g.tollgate) || ':' || bool_and(g.cleared) FROM "
                              "badgerlink.gates g "
                              "WHERE student = 'bob'"),
                 QString("1:4:true"));
        // Each grade is joined as word, grade and wrong pairs: apple12 is apple with grade 1 and 2
        // wrong pairs, pear30 is pear with grade 3 and none.
        QCOMPARE(
            TeacherValue(
                "SELECT string_agg(word || grade || wrong_pairs, ',' ORDER BY word) FROM badgerlink.grades "
                "WHERE student = 'bob'"),
            QString("apple12,pear30"));

        // A crash between sending and marking: everything goes again, and counts once.
        QVERIFY(files.Db.ExecuteCommand("UPDATE classoutbox SET sentat = ''"));
        // With sentat cleared, all three entries go again and SendOutbox counts 3 sent, yet the
        // server still holds two more scores and two grades, since an id already there is not
        // stored twice.
        TPgClassClient client(Conn("bob"));
        const TOutboxSendResult again = client.SendOutbox(files.Db);
        QVERIFY2(again.Complete, qPrintable(again.Error));
        QCOMPARE(again.Sent, 3);
        QCOMPARE(TeacherValue("SELECT count(*) FROM badgerlink.scores WHERE student = 'bob'").toInt(),
                 before.toInt() + 2);
        QCOMPARE(TeacherValue("SELECT count(*) FROM badgerlink.grades WHERE student = 'bob'"), QString("2"));
        // The class server setting is cleared so later tests begin without one.
        WriteClassServer(QString());
    }

    // An entry the server will never take (a negative score) is dropped and does not hold up the rest.
    void brokenEntryDoesNotBlock() {
        TStoreFixture files;
        // Two scores for the same book; the negative one is refused.
        QVERIFY(AddOutboxEntry(files.Db, ClassOutboxScore, ScorePayload(-5, "《坏》")));
        QVERIFY(AddOutboxEntry(files.Db, ClassOutboxScore, ScorePayload(10, "《坏》")));
        TPgClassClient client(Conn("bob"));
        const TOutboxSendResult result = client.SendOutbox(files.Db);
        QVERIFY2(result.Complete, qPrintable(result.Error));
        // One sent, one refused and none pending: a refused entry leaves the outbox rather than
        // staying to be tried again.
        QCOMPARE(result.Sent, 1);
        QCOMPARE(result.Rejected, 1);
        QCOMPARE(result.Pending, 0);
        QCOMPARE(
            TeacherValue("SELECT string_agg(score::text, ',') FROM badgerlink.scores WHERE book = '《坏》'"),
            QString("10"));
    }

    // `class sync` killed while it sends: the next sync sends the rest; every entry is there once.
    void killedSenderLosesNothing() {
        QTemporaryDir folder;
        const QString tool = ToolFolder(folder, "alice");
        QVERIFY(!tool.isEmpty());
        const QString file = folder.filePath("data/lib.db");
        QVERIFY(TDataInterface::CreateDatabase(file));
        // 3000 entries, so that a sync takes long enough to be killed in the middle.
        const int entries = 3000;
        QStringList uuids;
        {
            TDataInterface db;
            QVERIFY(db.OpenDatabaseFile(file));
            // All inserts are made in one transaction, so they commit together.
            QVERIFY(db.ExecuteCommand("BEGIN"));
            for (int i = 0; i < entries; ++i)
                QVERIFY(AddOutboxEntry(db, ClassOutboxScore, ScorePayload(i, "《同步》")));
            QVERIFY(db.ExecuteCommand("COMMIT"));
            QSqlQuery q(db.Connection());
            // The ids are read back so the server can be asked how many of exactly these arrived.
            QVERIFY(q.exec("SELECT uuid FROM classoutbox"));
            while (q.next())
                uuids << q.value(0).toString();
        }
        QCOMPARE(uuids.size(), entries);
        // Passes the ids as one PostgreSQL array literal, {id,id,...}, cast to uuid[].
        auto arrived = [&] {
            return TeacherValue("SELECT count(*) FROM badgerlink.scores WHERE id = ANY($1::uuid[])",
                                {"{" + uuids.join(',') + "}"})
                .toInt();
        };

        auto startSync = [&](QProcess& process) {
            // The tool runs with the temporary folder as its working directory.
            process.setWorkingDirectory(folder.path());
            process.start(tool, {"class", "sync"});
            return process.waitForStarted();
        };

        // Killed in the middle of a batch: the teacher holds the table, so the sender waits inside its
        // transaction until it dies. Nothing arrives, nothing is marked.
        TPgConnection holder;
        // The teacher holds an EXCLUSIVE lock on scores in an open transaction, so Alice's inserts
        // wait for it.
        QVERIFY(holder.Open(Conn("teacher")));
        QVERIFY(holder.Run("BEGIN"));
        QVERIFY(holder.Run("LOCK TABLE badgerlink.scores IN EXCLUSIVE MODE"));
        QProcess blocked;
        QVERIFY(startSync(blocked));
        TPgConnection watcher;
        QVERIFY(watcher.Open(FCluster->ConnInfo(TPostgresCluster::Superuser(), Database)));
        // The superuser's watcher waits until exactly one of Alice's sessions is waiting on a
        // lock, so the kill lands inside the transaction.
        QTRY_VERIFY_WITH_TIMEOUT(watcher.Exec("SELECT count(*) FROM pg_stat_activity WHERE usename = 'alice' "
                                              "AND wait_event_type = 'Lock'")
                                         .Integer(0, 0) == 1,
                                 30000);
        blocked.kill(); // SIGKILL
        QVERIFY(blocked.waitForFinished());
        // Releasing the lock, then waiting until Alice's session is gone from the server, before
        // anything is counted.
        QVERIFY(holder.Run("ROLLBACK"));
        QTRY_COMPARE_WITH_TIMEOUT(
            watcher.Exec("SELECT count(*) FROM pg_stat_activity WHERE usename = 'alice'").Integer(0, 0), 0,
            30000);
        // Nothing arrived and all 3000 entries are still pending locally: nothing is marked sent
        // before the server has them.
        QCOMPARE(arrived(), 0);
        {
            TDataInterface db;
            QVERIFY(db.OpenDatabaseFile(file));
            QCOMPARE(CountPendingOutbox(db), entries);
        }

        // Killed once some batches are in: whatever it had sent may go again.
        QProcess sync;
        QVERIFY(startSync(sync));
        // The second run is killed as soon as something has arrived, or once it has ended by
        // itself.
        QTRY_VERIFY_WITH_TIMEOUT(arrived() > 0 || sync.state() == QProcess::NotRunning, 30000);
        sync.kill();
        sync.waitForFinished();
        QVERIFY(arrived() > 0);

        QProcess again;
        again.setWorkingDirectory(folder.path());
        again.start(tool, {"class", "sync"});
        // A third run goes to the end; its output ends with a pending count of zero.
        QVERIFY(again.waitForFinished(60000));
        const QString out = QString::fromUtf8(again.readAllStandardOutput());
        QVERIFY2(again.exitCode() == 0, qPrintable(QString::fromUtf8(again.readAllStandardError())));
        QVERIFY2(out.endsWith("pending\t0\n"), qPrintable(out));
        // Every one of the 3000 ids is on the server and none remains pending.
        QCOMPARE(arrived(), entries);
        TDataInterface db;
        QVERIFY(db.OpenDatabaseFile(file));
        QCOMPARE(CountPendingOutbox(db), 0);
    }

    void refusedLogins_data() {
        QTest::addColumn<QString>("user");
        // An empty password leaves the password file with no entry at all.
        QTest::addColumn<QString>("password"); // empty: none in the password file
        QTest::newRow("wrong password") << "alice"
                                        << "not-her-password";
        QTest::newRow("unknown user") << "nobody"
                                      << "whatever";
        QTest::newRow("no password at hand") << "carol"
                                             << "";
    }
    // A refused login is one clear message, shown once; the game records its games all the same.
    void refusedLogins() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // Each row writes its own file; it is made owner-only because libpq ignores a password
        // file others can read.
        const QString passFile = FCluster->PasswordFile() + ".wrong";
        {
            QFile::remove(passFile);
            QFile f(passFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (!password.isEmpty()) f.write(QString("*:*:*:%1:%2\n").arg(user, password).toUtf8());
        }
        const QByteArray real = qgetenv("PGPASSFILE");
        // PGPASSFILE points at that file for this row; TRestore's destructor puts the old value
        // back even when a QVERIFY returns early.
        qputenv("PGPASSFILE", passFile.toUtf8());
        struct TRestore {
            QByteArray Value;
            ~TRestore() { qputenv("PGPASSFILE", Value); }
        } restore{real};

        TPgClassClient client(Conn(user));
        QString error;
        // Connect fails with the one refusal message and leaves the client in the Refused state.
        QVERIFY(!client.Connect(&error));
        QCOMPARE(error, ClassRefusedMessage());
        QCOMPARE(client.State(), TClassState::Refused);

        TStoreFixture files;
        WriteClassServer(Conn(user));
        TClassSync sync(files.Db.FileName(), Conn(user));
        QSignalSpy changes(&sync, &TClassSync::statusChanged);
        sync.Start();
        TGameRecord record;
        record.Name = user;
        record.Score = 100;
        record.Difficulty = 1;
        // The game is recorded locally even though the server refuses the login.
        QVERIFY(AddGameRecord(files.Db, record, ClassServerConfigured()));
        sync.SendSoon();
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().State, TClassState::Refused, 20000);
        QCOMPARE(sync.Status().Message, ClassRefusedMessage());
        // A second game while refused raises the pending count to 2, which the status has to show.
        QVERIFY(AddGameRecord(files.Db, record, ClassServerConfigured()));
        sync.SendSoon();
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().Pending, 2, 20000);
        sync.Stop();
        // The sender answers from its own thread, so signals still queued are delivered here
        // before the spy is read.
        QCoreApplication::processEvents();
        // The status turned to refused once, however often the sender tried: a window shows the message
        // once.
        int refusals = 0;
        // Counts transitions into Refused, not Refused statuses, so repeated refusals in a row
        // count once.
        TClassState previous = TClassState::Offline;
        for (const QList<QVariant>& change : changes) {
            const TClassStatus status = change.at(0).value<TClassStatus>();
            if (status.State == TClassState::Refused && previous != TClassState::Refused) ++refusals;
            previous = status.State;
        }
        QCOMPARE(refusals, 1);
        QVERIFY(changes.size() >= 2); // the pending count went up while refused
        // Both games stay in the local record and both stay pending.
        QCOMPARE(files.Scalar("SELECT count(*) FROM gamerecord").toInt(), 2);
        QCOMPARE(CountPendingOutbox(files.Db), 2);
        WriteClassServer(QString());
    }

    // The teacher alone cannot set what belongs to the cluster's owner, and init says which, one line
    // each; once the owner ran it too, a student holds a few connections, their statements end, and
    // large objects, temporary tables and the cluster's other databases are closed to them.
    void studentCannotTakeTheServerDown() {
        // A student made before the limits existed gets them at the next init.
        QVERIFY(FCluster->RunAsSuperuser(
            {"CREATE ROLE dora LOGIN PASSWORD 'dora-pw' IN ROLE badgerlink_student"}, Database));
        TPgClassClient teacher(Conn("teacher"));
        int version = 0;
        QString error;
        QStringList notes;
        QVERIFY2(teacher.InitSchema(&version, &error, &notes), qPrintable(error));
        // The teacher's init notes four settings only the cluster owner can make; each named
        // setting appears in exactly one note, each a single line that names the cluster owner.
        const QString told = notes.join('\n');
        QCOMPARE(notes.size(), 4);
        for (const char* what : {"temp_file_limit", "lo_from_bytea", "“postgres”", "“template1”"})
            QVERIFY2(notes.filter(what).size() == 1, qPrintable(told));
        for (const QString& note : notes)
            QVERIFY2(!note.contains('\n') && note.contains("集群所有者"), qPrintable(note));
        // Dora, made directly as a role before this init, got the connection limit of 3 and both
        // time-outs from it.
        QCOMPARE(TeacherValue("SELECT rolconnlimit || ' ' || array_to_string(rolconfig, ' ') FROM pg_roles "
                              "WHERE rolname = 'dora'"),
                 QString("3 statement_timeout=10s idle_in_transaction_session_timeout=30s"));
        QCOMPARE(TeacherValue("SELECT rolconnlimit FROM pg_roles WHERE rolname = 'alice'"), QString("3"));

        // Once the cluster owner has run init, neither the owner's run nor the teacher's next one
        // has anything to report.
        TPgClassClient owner(FCluster->ConnInfo(TPostgresCluster::Superuser(), Database));
        notes.clear();
        QVERIFY2(owner.InitSchema(&version, &error, &notes), qPrintable(error));
        QVERIFY2(notes.isEmpty(), qPrintable(notes.join('\n')));
        notes.clear();
        QVERIFY2(teacher.InitSchema(&version, &error, &notes), qPrintable(error));
        QVERIFY2(notes.isEmpty(), qPrintable(notes.join('\n')));

        // Ten connections at once: three get in, the rest are refused, and the teacher still gets in.
        std::vector<std::unique_ptr<TPgConnection>> held;
        int refused = 0;
        // Each connection that gets in opens a transaction and is kept, so ten tries give 3 held
        // and 7 refused with "too many connections".
        for (int i = 0; i < 10; ++i) {
            auto conn = std::make_unique<TPgConnection>();
            if (conn->Open(Conn("alice"))) {
                QVERIFY(conn->Run("BEGIN"));
                held.push_back(std::move(conn));
            } else {
                QVERIFY2(conn->ErrorText().contains("too many connections"), qPrintable(conn->ErrorText()));
                ++refused;
            }
        }
        QCOMPARE(held.size(), size_t(3));
        QCOMPARE(refused, 7);
        QCOMPARE(TeacherValue("SELECT count(*) FROM pg_stat_activity WHERE usename = 'alice'"), QString("3"));
        TPgConnection other;
        // The limit is per role: Bob still gets in while Alice holds her three.
        QVERIFY2(other.Open(Conn("bob")), qPrintable(other.ErrorText()));
        // Clearing the held connections frees Alice's slots for the next connection.
        held.clear();

        TPgConnection alice;
        QVERIFY2(alice.Open(Conn("alice")), qPrintable(alice.ErrorText()));
        struct TRefused {
            const char* Statement;
            QStringList States;
        };
        // Each statement must fail with one of its listed SQLSTATEs: 57014 is a query cancelled by
        // the time-out, 53400 a configured limit exceeded, 42501 insufficient privilege.
        const std::vector<TRefused> refusedStatements = {
            // Ended by the time-out, or earlier by the temporary files it would write.
            {"SELECT count(*) FROM generate_series(1, 2000000000)", {"57014", "53400"}},
            {"SELECT pg_sleep(60)", {"57014"}},
            {"SELECT lo_from_bytea(0, convert_to(repeat('x', 50000000), 'UTF8'))", {"42501"}},
            {"SELECT lo_create(0)", {"42501"}},
            {"SELECT lo_creat(-1)", {"42501"}},
            {"CREATE TEMP TABLE mine (x int)", {"42501"}},
        };
        for (const TRefused& r : refusedStatements) {
            TPgResult result = alice.Exec(r.Statement);
            QVERIFY2(!result.Ok() && r.States.contains(result.SqlState()),
                     qPrintable(QString("%1: %2 %3").arg(r.Statement, result.SqlState(), result.Error())));
        }
        // After all these refusals, the same connection still runs a statement.
        QVERIFY(alice.Exec("SELECT 1").Ok());
        // The other databases of the cluster refuse Alice's connection with permission denied.
        for (const char* database : {"postgres", "template1"}) {
            TPgConnection elsewhere;
            QVERIFY2(!elsewhere.Open(FCluster->ConnInfo("alice", database)), database);
            QVERIFY2(elsewhere.ErrorText().contains("permission denied"), qPrintable(elsewhere.ErrorText()));
        }
    }

    // What no game could have sent is refused, counted and shown to the teacher; the same answer for
    // every refusal, so an id of another student's row reveals nothing; a real game's entries go in.
    void forgedEntriesAreRejected() {
        // Dora's role was made in studentCannotTakeTheServerDown; here she gets a password file
        // entry so she can log in.
        FCluster->SetPassword("dora", "dora-pw");
        TStoreFixture files;
        // A published book of 25 words, three gates, whose limits the forged scores are judged
        // against.
        const std::int32_t key = files.ImportBook("短书", TStoreFixture::NumberedLines(25), 2);
        TPgClassClient teacher(Conn("teacher"));
        QString error;
        QVERIFY2(teacher.Publish(files.Db, key, nullptr, &error), qPrintable(error));

        // Straight into the tables: not at all, and no duplicate key is told apart.
        TPgConnection alice;
        QVERIFY(alice.Open(Conn("alice")));
        TPgClassClient bob(Conn("bob"));
        const QString bobGate = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QJsonObject gate{{"book", "短书"},
                         {"tollgate", 1},
                         {"cleared", true},
                         {"seconds", 30.0},
                         {"playedat", "2026-03-02T09:00:00Z"},
                         {"words", QJsonArray{QJsonObject{
                                       {"word", "w1"}, {"grade", 3}, {"wrongpairs", 0}, {"seconds", 2.0}}}}};
        // rejected starts true so the test sees SendEntry set it to false for Bob's real gate.
        bool rejected = true;
        QVERIFY2(bob.SendEntry({0, bobGate, ClassOutboxGate, gate, 0}, &error, &rejected), qPrintable(error));
        QVERIFY(!rejected);
        // Direct inserts fail with 42501 whatever the id, Bob's existing gate id included, so the
        // answer does not show whether a key exists.
        for (const QString& statement :
             {QString(
                  "INSERT INTO badgerlink.scores (id,book,difficulty,score,play_seconds,played_at) VALUES "
                  "(gen_random_uuid(), '小学英语常用词', 1, 2147483647, 0, '2999-01-01')"),
              QString("INSERT INTO badgerlink.grades (gate_id, word, grade, played_at) VALUES ('%1', 'x', 1, "
                      "now())")
                  .arg(bobGate),
              QString("INSERT INTO badgerlink.gates (id, played_at) VALUES ('%1', now())").arg(bobGate)}) {
            TPgResult r = alice.Exec(statement);
            QVERIFY2(r.SqlState() == "42501", qPrintable(statement + ": " + r.SqlState()));
        }

        // Through the game's own calls.
        struct TForged {
            const char* Name;
            const char* Book;
            int Difficulty;
            int Score;
            int PlaySeconds;
            const char* PlayedAt;
            const char* Reason;
        };
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        // Each forged score carries the reason the teacher's report should give for it; every one
        // is refused.
        const std::vector<TForged> forged = {
            {"the issue's", "小学英语常用词", 1, 2147483647, 0, "2999-01-01T00:00:00Z", "最高分"},
            {"above the published book's three gates", "短书", 3, 9300, 600, "2026-03-01T08:00:00Z",
             "最高分"},
            {"no time for the points", "短书", 1, 100, 0, "2026-03-01T08:00:00Z", "用时"},
            {"unknown time", "短书", 1, 100, -1, "2026-03-01T08:00:00Z", "用时"},
            {"a hundred gates in a minute", "长书", 1, 100000, 60, "2026-03-01T08:00:00Z", "用时"},
            {"next year", "短书", 1, 100, 30, "2027-12-01T08:00:00Z", "将来"},
            {"difficulty 9", "短书", 9, 100, 30, "2026-03-01T08:00:00Z", "难度"},
        };
        // Dora sends all of them, so every refusal is counted against her in the report.
        TPgClassClient client(Conn("dora"));
        QStringList reasons;
        for (const TForged& f : forged) {
            QJsonObject p{{"book", f.Book},
                          {"difficulty", f.Difficulty},
                          {"score", f.Score},
                          {"playseconds", f.PlaySeconds},
                          {"playedat", f.PlayedAt}};
            QVERIFY2(client.SendEntry(
                         {0, QUuid::createUuid().toString(QUuid::WithoutBraces), ClassOutboxScore, p, 0},
                         &error, &rejected),
                     qPrintable(error));
            QVERIFY2(rejected, f.Name);
            reasons << f.Reason;
        }
        // None of the forged scores was stored.
        QCOMPARE(TeacherValue("SELECT count(*) FROM badgerlink.scores WHERE student = 'dora'"), QString("0"));
        // The best a real game can make of the book, and an unpublished book's long game, go in.
        for (const auto& [book, score, seconds] :
             {std::tuple{"短书", 9000, 45}, std::tuple{"长书", 30000, 200}}) {
            QJsonObject p{{"book", book},
                          {"difficulty", 3},
                          {"score", score},
                          {"playseconds", seconds},
                          {"playedat", now}};
            QVERIFY2(client.SendEntry(
                         {0, QUuid::createUuid().toString(QUuid::WithoutBraces), ClassOutboxScore, p, 0},
                         &error, &rejected),
                     qPrintable(error));
            QVERIFY2(!rejected, book);
        }

        // Grades under Bob's gate: refused like any forgery; his gate stays his, nothing counts for her.
        gate["words"] =
            QJsonArray{QJsonObject{{"word", "forged"}, {"grade", 1}, {"wrongpairs", 0}, {"seconds", 1.0}}};
        // Dora resends Bob's gate id with other words; it is refused like a forgery and counted as
        // another student's.
        QVERIFY2(client.SendEntry({0, bobGate, ClassOutboxGate, gate, 0}, &error, &rejected),
                 qPrintable(error));
        QVERIFY(rejected);
        reasons << "另一名学生";
        // A broken word list.
        QJsonObject broken = gate;
        broken["words"] =
            QJsonArray{QJsonObject{{"word", "x"}, {"grade", 7}, {"wrongpairs", 0}, {"seconds", 1.0}}};
        // A word with grade 7 is refused and counted under the grading reason.
        QVERIFY(client.SendEntry(
            {0, QUuid::createUuid().toString(QUuid::WithoutBraces), ClassOutboxGate, broken, 0}, &error,
            &rejected));
        QVERIFY(rejected);
        reasons << "评分";
        // Bob's gate keeps only his w1, and Dora has no grades at all.
        QCOMPARE(TeacherValue("SELECT string_agg(student || ':' || word, ',') FROM badgerlink.grades WHERE "
                              "gate_id = $1",
                              {bobGate}),
                 QString("bob:w1"));
        QCOMPARE(TeacherValue("SELECT count(*) FROM badgerlink.grades WHERE student = 'dora'"), QString("0"));

        // The outbox counts them as refused, not sent, and is empty afterwards.
        TStoreFixture own;
        QVERIFY(AddOutboxEntry(own.Db, ClassOutboxScore, ScorePayload(2147483647, "小学英语常用词")));
        QVERIFY(AddOutboxEntry(own.Db, ClassOutboxScore, ScorePayload(400, "短书")));
        // SendOutbox counts the impossible score as refused and the ordinary one as sent.
        const TOutboxSendResult sent = client.SendOutbox(own.Db);
        QVERIFY2(sent.Complete, qPrintable(sent.Error));
        QCOMPARE(sent.Sent, 1);
        QCOMPARE(sent.Rejected, 1);
        reasons << "最高分";

        // The teacher's report: every refusal, by reason.
        QTemporaryDir folder;
        // The teacher's report from the tool, run against the same server.
        const QString tool = ToolFolder(folder, "teacher");
        QVERIFY(!tool.isEmpty());
        QProcess report;
        report.setWorkingDirectory(folder.path());
        report.start(tool, {"class", "report"});
        QVERIFY(report.waitForFinished(60000));
        QCOMPARE(report.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(report.readAllStandardOutput())
                                      .split('\n')
                                      .filter(QRegularExpression("^rejected\tdora\t"));
        // Each rejected line for Dora has five tab-separated fields with a count in the third; the
        // counts add up to the ten refusals made above: seven forged scores, the foreign gate, the
        // bad grade and the outbox score.
        int counted = 0;
        for (const QString& line : lines) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 5);
            counted += fields[2].toInt();
        }
        QCOMPARE(counted, reasons.size());
        for (const QString& reason : reasons)
            QVERIFY2(!lines.filter(reason).isEmpty(), qPrintable(reason + "\n" + lines.join('\n')));
        QVERIFY(teacher.Unpublish(key, &error));
    }

    void refusedStudentNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("reserved") << "public"
                                  << "保留";
        QTest::newRow("reserved, capitals") << "PUBLIC"
                                            << "保留";
        QTest::newRow("the server's prefix") << "pg_admin"
                                             << "保留";
        QTest::newRow("tab") << "tab\tname"
                             << "控制字符";
        QTest::newRow("line break") << "two\nlines"
                                    << "控制字符";
        // 64 characters, one over PostgreSQL's 63-byte limit for a name, which the message quotes.
        QTest::newRow("too long") << QString(64, 'x') << "63";
    }
    // A name that cannot be a student's login is refused before anything is made, in one Chinese line
    // that quotes no password or verifier.
    void refusedStudentNames() {
        QFETCH(QString, name);
        QFETCH(QString, why);
        TPgClassClient teacher(Conn("teacher"));
        QString password, error;
        // A refused name gets no password and a single-line error that names the reason and
        // mentions no SCRAM verifier.
        QVERIFY(!teacher.AddStudent(name, &password, &error));
        QVERIFY2(error.contains(why) && !error.contains('\n') && !error.contains("SCRAM"), qPrintable(error));
        QVERIFY(password.isEmpty());
        if (!name.startsWith("public", Qt::CaseInsensitive))
            QCOMPARE(TeacherValue("SELECT count(*) FROM pg_roles WHERE rolname = $1", {name}), QString("0"));
        // Those who may not add one: the server's refusal, on one line, without the statement that
        // carries the verifier (a teacher who may not make roles fails inside the function).
        QVERIFY(FCluster->RunAsSuperuser({"DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                          "'helper') THEN CREATE ROLE helper LOGIN PASSWORD 'helper-pw' "
                                          "IN ROLE badgerlink_teacher; END IF; END $$"},
                                         Database));
        FCluster->SetPassword("helper", "helper-pw");
        // A student and a teacher role without the right to make roles are both refused, in one
        // line that shows neither the verifier nor the CREATE ROLE statement.
        for (const char* user : {"alice", "helper"}) {
            TPgClassClient client(Conn(user));
            QVERIFY(!client.AddStudent("mallory", &password, &error));
            QVERIFY2(error.contains("不允许") && !error.contains('\n') && !error.contains("SCRAM") &&
                         !error.contains("CREATE ROLE"),
                     qPrintable(error));
        }
    }

    // The server goes away under a connected client: one line, no sentence twice.
    void serverGoneIsOneLine() {
        TPgClassClient client(Conn("bob"));
        QString error;
        QVERIFY2(client.Connect(&error), qPrintable(error));
        // The cluster is stopped under Bob's open connection, so the send fails on a broken
        // connection.
        QVERIFY(FCluster->Stop(&error));
        QVERIFY(!client.SendEntry(
            {0, QUuid::createUuid().toString(QUuid::WithoutBraces), ClassOutboxScore, ScorePayload(100), 0},
            &error));
        // The cluster is started again before the error is checked, so a failing check does not
        // leave later tests without a server.
        QVERIFY2(FCluster->Start(&error), qPrintable(error));
        QVERIFY2(error.contains("连接断了") && !error.contains('\n') && !error.contains('\t'),
                 qPrintable(error));
        // Splitting at full-width semicolons and parentheses gives the sentences; all must differ.
        const QStringList sentences = error.split(QRegularExpression("[；（）]"), Qt::SkipEmptyParts);
        QCOMPARE(QSet<QString>(sentences.begin(), sentences.end()).size(), sentences.size());
        // OneLine drops the repeated pair of lines, joins a tab-led line to the one before it with
        // a space, collapses the double space after FATAL, and joins the rest with a full-width
        // semicolon.
        QCOMPARE(OneLine("FATAL:  terminating connection\nserver closed the connection unexpectedly\n"
                         "\tThis probably means the server terminated abnormally\n"
                         "server closed the connection unexpectedly\n"
                         "\tThis probably means the server terminated abnormally\n"),
                 QString("FATAL: terminating connection；server closed the connection unexpectedly This "
                         "probably means the server terminated abnormally"));
    }

    // The teacher's session with the tool, and the class report of two students' wrong words.
    void teachersTool() {
        QTemporaryDir folder;
        const QString tool = ToolFolder(folder, "teacher");
        QVERIFY(!tool.isEmpty());
        {
            QFile words(folder.filePath("words.txt"));
            QVERIFY(words.open(QIODevice::WriteOnly));
            words.write("apple[ap]苹果\r\npear[pe]梨\r\n");
        }
        // Runs the tool in the folder and waits up to a minute; a run that did not exit normally
        // gets code -1.
        auto run = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(folder.path());
            p.start(tool, args);
            p.waitForFinished(60000);
            return TRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                        QString::fromUtf8(p.readAllStandardOutput()),
                        QString::fromUtf8(p.readAllStandardError())};
        };
        QCOMPARE(run({"create-db", "lib"}).Code, 0);
        // The import prints the new book's key on standard output.
        TRun r = run({"import", "words.txt", "水果", "1"});
        QCOMPARE(r.Code, 0);
        const QString key = r.Out.trimmed();
        // Init run twice prints the same version line each time.
        QCOMPARE(run({"class", "init"}).Out, QString("version\t%1\n").arg(ClassSchemaVersion));
        QCOMPARE(run({"class", "init"}).Out, QString("version\t%1\n").arg(ClassSchemaVersion));
        // add-student prints the name, a tab, then more.
        r = run({"class", "add-student", "carol"});
        QCOMPARE(r.Code, 0);
        QVERIFY(r.Out.startsWith("carol\t"));
        // Names that cannot be a login: one line each, nothing printed as made.
        for (const char* name : {"public", "tab\tname"}) {
            r = run({"class", "add-student", name});
            QCOMPARE(r.Code, 1);
            QVERIFY2(r.Out.isEmpty() && r.Err.count('\n') == 1 && !r.Err.contains("SCRAM"),
                     qPrintable(r.Err));
        }
        r = run({"class", "publish", key});
        QVERIFY2(r.Code == 0, qPrintable(r.Err));
        // publish prints the key and revision 1.
        QCOMPARE(r.Out, key + "\t1\n");
        r = run({"class", "books"});
        QVERIFY(r.Out.startsWith(key + "\t水果\t1\t2\t1\t"));

        // Alice and Bob played the book; both got apple wrong, Bob pear too.
        auto gate = [&](const QString& student, const std::vector<std::pair<QString, int>>& grades) {
            QJsonArray list;
            for (const auto& [word, grade] : grades)
                list.append(
                    QJsonObject{{"word", word}, {"grade", grade}, {"wrongpairs", 0}, {"seconds", 2.5}});
            QJsonObject p{{"book", "水果"},
                          {"tollgate", 1},
                          {"cleared", true},
                          {"seconds", 30.0},
                          {"playedat", "2026-03-02T09:00:00Z"},
                          {"words", list}};
            TPgClassClient client(Conn(student));
            QString error;
            QVERIFY2(
                client.SendEntry(
                    {0, QUuid::createUuid().toString(QUuid::WithoutBraces), ClassOutboxGate, p, 0}, &error),
                qPrintable(error));
        };
        gate("alice", {{"apple", 1}, {"pear", 3}});
        gate("bob", {{"apple", 1}, {"pear", 1}});
        {
            TPgConnection alice;
            QVERIFY(alice.Open(Conn("alice")));
            // Alice sees only her own gate and its two grades, while the teacher sees at least
            // both students' gates.
            QCOMPARE(alice.Exec("SELECT count(*) FROM badgerlink.gates").Text(0, 0), QString("1"));
            QCOMPARE(
                alice.Exec("SELECT string_agg(word, ',' ORDER BY word) FROM badgerlink.grades").Text(0, 0),
                QString("apple,pear"));
            QVERIFY(TeacherValue("SELECT count(*) FROM badgerlink.gates").toInt() >= 2);
        }
        r = run({"class", "report"});
        QVERIFY2(r.Code == 0, qPrintable(r.Err));
        const QStringList lines = r.Out.split('\n', Qt::SkipEmptyParts);
        // Carol, who never played, gets a line of zeros.
        QVERIFY(lines.contains("student\tcarol\t0\t0\t0"));
        QVERIFY2(lines.filter(QRegularExpression("^student\talice\t\\d+\t1\t2$")).size() == 1,
                 qPrintable(r.Out));
        const QStringList wordLines = lines.filter(QRegularExpression("^word\t"));
        QVERIFY(wordLines.size() >= 2);
        // Apple, wrong for both students, comes first with 2 and 2; pear, wrong for Bob only,
        // follows with 1 and 2.
        QCOMPARE(wordLines[0], QString("word\tapple\t2\t2"));
        QVERIFY(wordLines.indexOf("word\tpear\t1\t2") > 0);

        r = run({"class", "scores", "《班级课本》"});
        QVERIFY2(r.Code == 0, qPrintable(r.Err));
        // Alice's 900 score from studentsKeepToTheirOwnRows, at difficulty 2 with 61 seconds, is
        // in the scores list.
        QVERIFY(r.Out.contains("alice\t《班级课本》\t2\t900\t61\t"));
        // Another server on the command line: a wrong password is one line, in Chinese.
        r = run({"class", "books", "--server", Conn("nobody")});
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Err, "badgerlink-lib: " + ClassRefusedMessage() + "\n");
        // A key that is not a published book's makes publish exit with 1.
        r = run({"class", "publish", "x"});
        QCOMPARE(r.Code, 1);
    }
};

// A main without widgets, since this test opens no window.
QTEST_GUILESS_MAIN(TestClassServer)
#include "tst_ClassServer.moc"
