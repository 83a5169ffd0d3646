// The learner's record on real databases: the migration that adds it beside the books, one row per word
// whatever its case or book, the counts and memory state kept over toll gates, the due list and the
// mistake list, and writes that fail (a full disk, a bad value, a damaged record) leaving everything as
// it was.
#include "StoreFixture.h"
#include "TempAppFolder.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"
#include "store/LearnerStatistics.h"
#include "store/Migrations.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

const QString OldDatabase = QStringLiteral(BADGERLINK_SOURCE_DIR "/tests/store/data/leaderboard-v0.db");

const QDateTime Monday(QDate(2026, 3, 2), QTime(8, 0));

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Every row of the given tables, as text.
QStringList Rows(QSqlDatabase& db, const QStringList& tables) {
    QStringList rows;
    for (const QString& table : tables) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table))) {
            rows << table + QStringLiteral(": unreadable");
            continue;
        }
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            rows << table + ':' + fields.join('|');
        }
    }
    return rows;
}

QStringList BookRows(TDataInterface& db) {
    return Rows(db.Connection(), {"bookinfo", "gamerecord", "lib1"});
}

QString ObjectType(TDataInterface& db, const QString& name) {
    QSqlQuery query(db.Connection());
    query.prepare("SELECT type FROM sqlite_master WHERE name = ?");
    query.addBindValue(name);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

// wrongPairs: wrong pairs the word took part in; mistakes: of them, those its card was taken up first in.
TGradedWord Graded(const QString& spelling, int grade, const QDateTime& due, int wrongPairs = 0,
                   const QString& book = QStringLiteral("四级"), int mistakes = 0) {
    TGradedWord word;
    word.Spelling = spelling;
    word.Meaning = QStringLiteral("释义 ") + spelling;
    word.Phonetic = QStringLiteral("/") + spelling + QStringLiteral("/");
    word.BookName = book;
    word.BookTable = QStringLiteral("lib1");
    word.Grade = grade;
    word.Seconds = 4.5;
    word.Cleared = grade != 1;
    word.WrongPairs = wrongPairs;
    word.Mistakes = mistakes;
    word.Stability = 2.5;
    word.Difficulty = 5.0;
    word.Due = due;
    word.Reps = 1;
    return word;
}

QStringList Spellings(const std::vector<TRecordedWord>& words) {
    QStringList spellings;
    for (const TRecordedWord& word : words)
        spellings << word.Spelling;
    return spellings;
}

} // namespace

class TestLearnerRecord : public QObject {
    Q_OBJECT
private slots:
    void theRecordIsAddedBesideTheBooksOfAnOldDatabase() {
        TTempAppFolder app;
        const QString file = app.File("data/old.db");
        QVERIFY(QFile::copy(OldDatabase, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QStringList booksBefore;
        {
            const QString connection = QStringLiteral("record-test-raw");
            {
                QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", connection);
                raw.setDatabaseName(file);
                QVERIFY(raw.open());
                booksBefore = Rows(raw, {"bookinfo", "gamerecord", "lib1"});
            }
            QSqlDatabase::removeDatabase(connection);
        }
        QVERIFY(booksBefore.size() > 12);
        {
            TDataInterface db;
            QVERIFY2(db.OpenDatabaseFile(file), qPrintable(db.LastError()));
            QCOMPARE(DatabaseVersion(db.Connection()), NewestDatabaseVersion());
            QCOMPARE(ObjectType(db, "wordrecord"), QString("table"));
            QCOMPARE(ObjectType(db, "reviewlog"), QString("table"));
            QString error;
            QVERIFY2(CheckLearnerRecord(db, &error), qPrintable(error));
            // The leaderboard gained its columns in an earlier version; its rows and the book did not change.
            QCOMPARE(Rows(db.Connection(), {"bookinfo", "lib1"}),
                     booksBefore.filter(QRegularExpression("^(bookinfo|lib1):")));
            QCOMPARE(GetBookWordCount(db, 1), 12);
            QCOMPARE(Rows(db.Connection(), {"wordrecord", "reviewlog", "wordmistake"}), QStringList());
        }
        // Opened again: nothing is written.
        const QByteArray migrated = Bytes(file);
        {
            TDataInterface db;
            QVERIFY(db.OpenDatabaseFile(file));
            QCOMPARE(DatabaseVersion(db.Connection()), NewestDatabaseVersion());
        }
        QCOMPARE(Bytes(file), migrated);
        // A toll gate recorded leaves the books as they were.
        TDataInterface db;
        QVERIFY(db.OpenDatabaseFile(file));
        const QStringList books = BookRows(db);
        QString error;
        QVERIFY2(RecordTollGate(db, {Graded("lamp", 3, Monday.addDays(3), 0, "十二个词")}, Monday, &error),
                 qPrintable(error));
        QCOMPARE(BookRows(db), books);
    }

    void aWordIsOneRowWhateverItsCaseAndBook_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("lookedUp");
        QTest::newRow("capital first") << "Abandon"
                                       << "abandon"
                                       << "ABANDON";
        QTest::newRow("capital last") << "abandon"
                                      << "Abandon"
                                      << "abandon";
        QTest::newRow("spaces around") << " abandon"
                                       << "ABANDON "
                                       << "Abandon";
        QTest::newRow("beyond ASCII") << "Ärger"
                                      << "ärger"
                                      << "ÄRGER";
    }
    void aWordIsOneRowWhateverItsCaseAndBook() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, lookedUp);
        TStoreFixture store;
        QString error;
        QVERIFY2(RecordTollGate(store.Db, {Graded(first, 3, Monday.addDays(2), 0, "四级")}, Monday, &error),
                 qPrintable(error));
        TGradedWord later = Graded(second, 2, Monday.addDays(5), 1, "托福");
        later.BookTable = "lib7";
        later.Stability = 6.25;
        later.Reps = 2;
        QVERIFY2(RecordTollGate(store.Db, {later}, Monday.addDays(1), &error), qPrintable(error));

        QCOMPARE(store.Scalar("SELECT count(*) FROM wordrecord").toInt(), 1);
        QCOMPARE(store.Scalar("SELECT count(*) FROM reviewlog").toInt(), 2);
        const auto word = FindRecordedWord(store.Db, lookedUp, &error);
        QVERIFY2(word, qPrintable(error));
        QCOMPARE(word->Key, RecordKey(second));
        QCOMPARE(word->Spelling, second.trimmed()); // as last met
        QCOMPARE(word->BookName, QString("托福"));
        QCOMPARE(word->BookTable, QString("lib7"));
        QCOMPARE(word->Meaning, later.Meaning);
        QCOMPARE(word->Seen, 2);
        QCOMPARE(word->Cleared, 2);
        QCOMPARE(word->WrongPairs, 1);
        QCOMPARE(word->FirstSeen, Monday);
        QCOMPARE(word->LastSeen, Monday.addDays(1));
        QCOMPARE(word->LastReview, Monday.addDays(1));
        QCOMPARE(word->Stability, 6.25);
        QCOMPARE(word->Due, Monday.addDays(5));
        QCOMPARE(word->Reps, 2);
        QCOMPARE(store.Column("reviewlog", "bookname"), QStringList({"四级", "托福"}));
        QVERIFY(!FindRecordedWord(store.Db, "abandoned", &error));
        QVERIFY(error.isEmpty());
    }

    void countsAddUpOverSeveralTollGates_data() {
        // One letter per toll gate: A(gain), H(ard), G(ood), E(asy); a digit after it is the wrong pairs.
        QTest::addColumn<QString>("gates");
        QTest::addColumn<int>("cleared");
        QTest::addColumn<int>("wrongPairs");
        QTest::addColumn<int>("agains");
        QTest::newRow("one good") << "G" << 1 << 0 << 0;
        QTest::newRow("cleared every time") << "G E G E" << 4 << 0 << 0;
        QTest::newRow("wrong pairs add up") << "H2 G H1" << 3 << 3 << 0;
        QTest::newRow("agains are not cleared") << "A A1 G" << 1 << 1 << 2;
        QTest::newRow("mixed") << "E A2 H1 A G" << 3 << 3 << 2;
    }
    void countsAddUpOverSeveralTollGates() {
        QFETCH(QString, gates);
        QFETCH(int, cleared);
        QFETCH(int, wrongPairs);
        QFETCH(int, agains);
        TStoreFixture store;
        const QStringList steps = gates.split(' ');
        QDateTime at = Monday;
        for (int i = 0; i < steps.size(); ++i) {
            const int grade = QString("AHGE").indexOf(steps[i][0]) + 1;
            TGradedWord word = Graded("river", grade, at.addDays(i + 1), steps[i].mid(1).toInt());
            word.Stability = 1.5 * (i + 1);
            word.Difficulty = 4.0 + i;
            word.Reps = i + 1;
            word.Lapses = i / 2;
            // Another word in the same toll gate, always Good.
            QString error;
            QVERIFY2(RecordTollGate(store.Db, {word, Graded("lake", 3, at.addDays(9))}, at, &error),
                     qPrintable(error));
            at = at.addSecs(3600 * 7);
        }
        const auto word = FindRecordedWord(store.Db, "river");
        QVERIFY(word);
        const int n = int(steps.size());
        QCOMPARE(word->Seen, n);
        QCOMPARE(word->Cleared, cleared);
        QCOMPARE(word->WrongPairs, wrongPairs);
        QCOMPARE(word->Agains, agains);
        QCOMPARE(word->Errors(), wrongPairs + agains);
        QCOMPARE(word->FirstSeen, Monday);
        QCOMPARE(word->LastSeen, Monday.addSecs(3600 * 7 * (n - 1)));
        // The memory state is the last one written.
        QCOMPARE(word->Stability, 1.5 * n);
        QCOMPARE(word->Difficulty, 4.0 + n - 1);
        QCOMPARE(word->Due, word->LastSeen.addDays(n));
        QCOMPARE(word->Reps, n);
        QCOMPARE(word->Lapses, (n - 1) / 2);
        QCOMPARE(FindRecordedWord(store.Db, "lake")->Seen, n);
        QCOMPARE(store.Scalar("SELECT count(*) FROM reviewlog WHERE wordkey = 'river'").toInt(), n);
        QCOMPARE(
            store.Scalar("SELECT group_concat(grade, '') FROM reviewlog WHERE wordkey = 'river'").toString(),
            [&] {
                QString grades;
                for (const QString& step : steps)
                    grades += QString::number(QString("AHGE").indexOf(step[0]) + 1);
                return grades;
            }());
        QCOMPARE(store.Scalar("SELECT sum(seconds) FROM reviewlog").toDouble(), 4.5 * 2 * n);
    }

    void dueWordsComeMostOverdueFirst_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("due");
        QTest::addColumn<int>("count");
        QTest::addColumn<QDateTime>("next");
        // Due: cat on day 1, Bird day 2 at 8:00, dog day 2 at 9:00, eel day 10; fox never recorded as due.
        const QDateTime day2 = Monday.addDays(2);
        QTest::newRow("nothing due yet") << Monday << 10 << QStringList() << 0 << Monday.addDays(1);
        QTest::newRow("exactly at the due time")
            << day2 << 10 << QStringList{"cat", "Bird"} << 2 << day2.addSecs(3600);
        QTest::newRow("all but the last")
            << Monday.addDays(5) << 10 << QStringList{"cat", "Bird", "dog"} << 3 << Monday.addDays(10);
        QTest::newRow("a limit") << Monday.addDays(30) << 2 << QStringList{"cat", "Bird"} << 4 << QDateTime();
        QTest::newRow("no room") << Monday.addDays(30) << 0 << QStringList() << 4 << QDateTime();
    }
    void dueWordsComeMostOverdueFirst() {
        QFETCH(QDateTime, at);
        QFETCH(int, limit);
        QFETCH(QStringList, due);
        QFETCH(int, count);
        QFETCH(QDateTime, next);
        TStoreFixture store;
        QString error;
        // Recorded out of order, in two books.
        QVERIFY(RecordTollGate(store.Db,
                               {Graded("eel", 3, Monday.addDays(10)),
                                Graded("dog", 3, Monday.addDays(2).addSecs(3600)),
                                Graded("cat", 1, Monday.addDays(1))},
                               Monday, &error));
        QVERIFY(RecordTollGate(store.Db, {Graded("Bird", 2, Monday.addDays(2), 0, "六级")}, Monday, &error));
        const auto words = LoadDueWords(store.Db, at, limit, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Spellings(words), due);
        for (const TRecordedWord& word : words) {
            QCOMPARE(word.Meaning, QString("释义 ") + word.Spelling); // with its meaning
            QVERIFY(word.Due <= at);
        }
        QCOMPARE(CountDueWords(store.Db, at, &error), std::int64_t(count));
        QCOMPARE(NextDueTime(store.Db, at, &error), next);
    }

    // Only words paired wrongly (their card taken up first) are on the list, the most mistakes first,
    // then the latest; a word taken off it keeps its memory state and schedule and is among the past
    // mistakes until a new mistake, or the player, puts it back.
    void theMistakeListHoldsTheWordsPairedWrongly() {
        TStoreFixture store;
        QString error;
        // ant paired wrongly once; bee left on the board; cow twice, then once more the next day; doe
        // cleared; elk only chosen against others; gnu twice; Fly once, the next day.
        QVERIFY(RecordTollGate(store.Db,
                               {Graded("ant", 2, Monday, 1, "四级", 1), Graded("bee", 1, Monday),
                                Graded("cow", 2, Monday, 2, "四级", 2), Graded("doe", 4, Monday),
                                Graded("elk", 2, Monday, 3), Graded("gnu", 2, Monday, 2, "四级", 2)},
                               Monday, &error));
        const QDateTime tuesday = Monday.addDays(1);
        QVERIFY(RecordTollGate(
            store.Db, {Graded("cow", 1, tuesday, 1, "四级", 1), Graded("Fly", 2, tuesday, 1, "四级", 1)},
            tuesday, &error));
        auto mistakes = LoadMistakes(store.Db, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Spellings(mistakes), QStringList({"cow", "gnu", "Fly", "ant"}));
        QCOMPARE(mistakes[0].Mistakes, 3);
        QCOMPARE(mistakes[0].LastMistake, tuesday);
        QCOMPARE(mistakes[0].Errors(), 4); // three wrong pairs and an Again, as the record counts them
        QCOMPARE(mistakes[0].Phonetic, QString("/cow/"));
        QVERIFY(!mistakes[0].MasteredAt.isValid() && !mistakes[0].RemovedAt.isValid());
        QCOMPARE(mistakes[3].LastMistake, Monday);
        QVERIFY(LoadPastMistakes(store.Db, &error).empty());

        // Taken off by hand (in any case): the word and its schedule stay.
        const auto fly = FindRecordedWord(store.Db, "fly");
        const QDateTime wednesday = Monday.addDays(2);
        QVERIFY2(RemoveMistakes(store.Db, {"FLY", "gnu", "never met"}, wednesday, &error), qPrintable(error));
        QCOMPARE(Spellings(LoadMistakes(store.Db)), QStringList({"cow", "ant"}));
        const auto past = LoadPastMistakes(store.Db, &error);
        QCOMPARE(Spellings(past), QStringList({"Fly", "gnu"}));
        QCOMPARE(past[0].RemovedAt, wednesday);
        QCOMPARE(past[0].Mistakes, 1);
        QCOMPARE(FindRecordedWord(store.Db, "fly")->Due, fly->Due);
        QCOMPARE(FindRecordedWord(store.Db, "fly")->Reps, fly->Reps);
        QCOMPARE(store.Scalar("SELECT count(*) FROM wordrecord").toInt(), 7);

        // A new mistake puts it back, and so can the player.
        QVERIFY(RecordTollGate(store.Db, {Graded("fly", 2, wednesday, 1, "四级", 1)}, wednesday.addSecs(60),
                               &error));
        QVERIFY2(RestoreMistakes(store.Db, {"Gnu"}, &error), qPrintable(error));
        QCOMPARE(Spellings(LoadMistakes(store.Db)), QStringList({"cow", "fly", "gnu", "ant"}));
        QVERIFY(LoadPastMistakes(store.Db).empty());

        // Taking a word out of the record takes it off both lists; its log rows stay.
        QVERIFY(RemoveRecordedWord(store.Db, "FLY", &error));
        QVERIFY(!FindRecordedWord(store.Db, "fly"));
        QCOMPARE(Spellings(LoadMistakes(store.Db)), QStringList({"cow", "gnu", "ant"}));
        QCOMPARE(store.Scalar("SELECT count(*) FROM wordmistake WHERE wordkey = 'fly'").toInt(), 0);
        QVERIFY(RemoveRecordedWord(store.Db, "never met", &error));
        QCOMPARE(store.Scalar("SELECT count(*) FROM wordrecord").toInt(), 6);
        QCOMPARE(store.Scalar("SELECT count(*) FROM reviewlog").toInt(), 9);
    }

    // A word leaves the list by itself once a toll gate after its last mistake clears it without a
    // mistake of its own and leaves its stability at the mastered mark: not in the toll gate of the
    // mistake, not below the mark, not when it is left unfinished.
    void aMistakeLeavesTheListOnceMasteredAgain_data() {
        QTest::addColumn<int>("grade");
        QTest::addColumn<int>("mistakes");
        QTest::addColumn<double>("stability");
        QTest::addColumn<bool>("sameTollGate");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("cleared, mastered") << 3 << 0 << MasteredStability << false << true;
        QTest::newRow("cleared after being chosen against, mastered") << 2 << 0 << 30.0 << false << true;
        QTest::newRow("cleared, not yet mastered") << 4 << 0 << MasteredStability - 0.5 << false << false;
        QTest::newRow("paired wrongly again") << 2 << 1 << 30.0 << false << false;
        QTest::newRow("left unfinished") << 1 << 0 << 30.0 << false << false;
        QTest::newRow("mastered in the toll gate of the mistake") << 3 << 0 << 30.0 << true << false;
    }
    void aMistakeLeavesTheListOnceMasteredAgain() {
        QFETCH(int, grade);
        QFETCH(int, mistakes);
        QFETCH(double, stability);
        QFETCH(bool, sameTollGate);
        QFETCH(bool, leaves);
        TStoreFixture store;
        QString error;
        QVERIFY(RecordTollGate(store.Db, {Graded("owl", 2, Monday, 1, "四级", 1)}, Monday, &error));
        const QDateTime later = sameTollGate ? Monday : Monday.addDays(9);
        TGradedWord word = Graded("owl", grade, later.addDays(30), mistakes, "四级", mistakes);
        word.Stability = stability;
        QVERIFY2(RecordTollGate(store.Db, {word}, later, &error), qPrintable(error));
        QCOMPARE(LoadMistakes(store.Db).size(), std::size_t(leaves ? 0 : 1));
        const auto past = LoadPastMistakes(store.Db);
        QCOMPARE(past.size(), std::size_t(leaves ? 1 : 0));
        if (leaves) {
            QCOMPARE(past[0].MasteredAt, later);
            QCOMPARE(past[0].Due, later.addDays(30)); // the schedule goes on
            // Mastered stays mastered through a toll gate left unfinished; a new mistake brings it back.
            QVERIFY(
                RecordTollGate(store.Db, {Graded("owl", 1, later.addDays(31))}, later.addDays(30), &error));
            QVERIFY(LoadMistakes(store.Db).empty());
            QVERIFY(RecordTollGate(store.Db, {Graded("owl", 2, later.addDays(32), 1, "四级", 1)},
                                   later.addDays(31), &error));
            QCOMPARE(LoadMistakes(store.Db).at(0).Mistakes, 2);
            QVERIFY(LoadPastMistakes(store.Db).empty());
        }
    }

    // A record of an older program knew only the wrong pairs a word took part in and its Agains. A
    // word that never took part in a wrong pair was never paired wrongly and is no mistake; one that did
    // stays with those wrong pairs as its count, unless a review after it graded Good or Easy left it
    // mastered.
    void anOlderRecordsMistakesAreReadConservatively() {
        TTempAppFolder app;
        const QString file = app.File("data/old.db");
        QVERIFY(QFile::copy(OldDatabase, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        const auto before = [](const TMigration& m) { return m.Version < 6; };
        std::vector<TMigration> older;
        std::copy_if(DatabaseMigrations().begin(), DatabaseMigrations().end(), std::back_inserter(older),
                     before);
        const QString connection = QStringLiteral("record-test-v5");
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", connection);
            raw.setDatabaseName(file);
            QVERIFY(raw.open());
            QString error;
            QVERIFY2(MigrateDatabase(raw, file, older, &error), qPrintable(error));
            QCOMPARE(DatabaseVersion(raw), 5);
            QSqlQuery query(raw);
            // word, wrong pairs, Agains, stability, last review; then its log: time and grade.
            const QStringList statements = {
                // Never in a wrong pair: left on the board of a toll gate that ran out, twice.
                "INSERT INTO wordrecord (wordkey, spelling, wrongpairs, agains, stability, lastseen, "
                "lastreview) "
                "VALUES ('idle', 'idle', 0, 2, 0.2, '2026-03-03 08:00:00', '2026-03-03 08:00:00')",
                // In two wrong pairs, reviewed Good since, not mastered.
                "INSERT INTO wordrecord (wordkey, spelling, wrongpairs, agains, stability, lastseen, "
                "lastreview) "
                "VALUES ('weak', 'weak', 2, 0, 5, '2026-03-04 08:00:00', '2026-03-04 08:00:00')",
                "INSERT INTO reviewlog (reviewedat, wordkey, grade) VALUES ('2026-03-02 08:00:00', 'weak', "
                "2)",
                "INSERT INTO reviewlog (reviewedat, wordkey, grade) VALUES ('2026-03-04 08:00:00', 'weak', "
                "3)",
                // In a wrong pair, then Good reviews up to mastered.
                "INSERT INTO wordrecord (wordkey, spelling, wrongpairs, agains, stability, lastseen, "
                "lastreview) "
                "VALUES ('firm', 'firm', 1, 1, 25, '2026-04-01 08:00:00', '2026-04-01 08:00:00')",
                "INSERT INTO reviewlog (reviewedat, wordkey, grade) VALUES ('2026-03-02 08:00:00', 'firm', "
                "1)",
                "INSERT INTO reviewlog (reviewedat, wordkey, grade) VALUES ('2026-04-01 08:00:00', 'firm', "
                "4)",
                // Mastered, but its last review was the wrong pair.
                "INSERT INTO wordrecord (wordkey, spelling, wrongpairs, agains, stability, lastseen, "
                "lastreview) "
                "VALUES ('late', 'late', 3, 0, 40, '2026-04-02 08:00:00', '2026-04-02 08:00:00')",
                "INSERT INTO reviewlog (reviewedat, wordkey, grade) VALUES ('2026-04-02 08:00:00', 'late', "
                "2)",
                // In a wrong pair, its log lost: its last time seen stands for the mistake.
                "INSERT INTO wordrecord (wordkey, spelling, wrongpairs, agains, stability, lastseen, "
                "lastreview) "
                "VALUES ('bare', 'bare', 1, 0, 30, '2026-03-05 08:00:00', '2026-03-05 08:00:00')"};
            for (const QString& statement : statements)
                QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        QSqlDatabase::removeDatabase(connection);

        TDataInterface db;
        QVERIFY2(db.OpenDatabaseFile(file), qPrintable(db.LastError()));
        QCOMPARE(DatabaseVersion(db.Connection()), NewestDatabaseVersion());
        QString error;
        const auto mistakes = LoadMistakes(db, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(Spellings(mistakes), QStringList({"late", "weak", "bare"}));
        QCOMPARE(mistakes[0].Mistakes, 3);
        QCOMPARE(mistakes[1].LastMistake, QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        QCOMPARE(mistakes[2].LastMistake, QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
        const auto past = LoadPastMistakes(db, &error);
        QCOMPARE(Spellings(past), QStringList({"firm"}));
        QCOMPARE(past[0].MasteredAt, QDateTime(QDate(2026, 4, 1), QTime(8, 0)));
        QCOMPARE(FindRecordedWord(db, "idle")->Agains, 2); // the record itself is as it was
    }

    void aTollGateIsWrittenWhollyOrNotAtAll_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("a full disk") << "full"
                                     << "磁盘已满，";
        QTest::newRow("a value the record refuses") << "value"
                                                    << "学习记录无法读写";
        QTest::newRow("a grade out of range") << "grade"
                                              << "不在 1 到 4 之间";
        QTest::newRow("the write lock held by another program") << "lock"
                                                                << "正被其他程序使用";
    }
    void aTollGateIsWrittenWhollyOrNotAtAll() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TStoreFixture store;
        const QString file = store.App.File("data/test.db");
        QCOMPARE(store.ImportBook("book", TStoreFixture::NumberedLines(12)), 1);
        QString error;
        QVERIFY(RecordTollGate(store.Db, {Graded("w1", 3, Monday.addDays(1)), Graded("w2", 1, Monday)},
                               Monday, &error));

        // Ten words, the first two already in the record; long meanings need pages of their own.
        std::vector<TGradedWord> gate;
        for (int i = 1; i <= 10; ++i) {
            TGradedWord word = Graded(QStringLiteral("w%1").arg(i), 3, Monday.addDays(4));
            word.Meaning = QString(3000, QChar(u'义'));
            gate.push_back(word);
        }
        gate[2].Grade = 2;
        gate[2].WrongPairs = gate[2].Mistakes = 1; // onto the mistake list, or not at all
        if (fault == "value") gate[6].BookTable = QString(65, 'x');
        if (fault == "grade") gate[9].Grade = 5;
        const QStringList before =
            Rows(store.Db.Connection(), {"bookinfo", "lib1", "wordrecord", "reviewlog", "wordmistake"});
        const QByteArray bytes = Bytes(file);
        if (fault == "full")
            QSqlQuery(store.Db.Connection())
                .exec(QStringLiteral("PRAGMA max_page_count = %1")
                          .arg(store.Scalar("PRAGMA page_count").toInt()));
        {
            QSqlDatabase other;
            if (fault == "lock") {
                other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
                other.setDatabaseName(file);
                QVERIFY(other.open());
                QVERIFY(QSqlQuery(other).exec("BEGIN IMMEDIATE"));
            }
            QVERIFY(!RecordTollGate(store.Db, gate, Monday.addDays(1), &error));
            if (fault == "lock") {
                QSqlQuery(other).exec("ROLLBACK");
                other.close();
                other = QSqlDatabase();
                QSqlDatabase::removeDatabase("other-program");
            }
        }
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(Bytes(file), bytes);
        QCOMPARE(Rows(store.Db.Connection(), {"bookinfo", "lib1", "wordrecord", "reviewlog", "wordmistake"}),
                 before);
        QCOMPARE(FindRecordedWord(store.Db, "w1")->Seen, 1);

        // Mended, the same toll gate goes through.
        QSqlQuery(store.Db.Connection()).exec("PRAGMA max_page_count = 1073741823");
        gate[6].BookTable = "lib1";
        gate[9].Grade = 3;
        QVERIFY2(RecordTollGate(store.Db, gate, Monday.addDays(1), &error), qPrintable(error));
        QCOMPARE(store.Scalar("SELECT count(*) FROM wordrecord").toInt(), 10);
        QCOMPARE(store.Scalar("SELECT count(*) FROM reviewlog").toInt(), 12);
        QCOMPARE(FindRecordedWord(store.Db, "w1")->Seen, 2);
        QCOMPARE(Spellings(LoadMistakes(store.Db)), QStringList{"w3"});
    }

    void aDamagedRecordIsReportedAndTheBooksAreUntouched_data() {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("a column missing")
            << QStringList{"ALTER TABLE wordrecord DROP COLUMN lapses"} << "缺少列 lapses";
        QTest::newRow("the table replaced by a view")
            << QStringList{"DROP TABLE wordrecord", "CREATE VIEW wordrecord AS SELECT 'a' AS wordkey"}
            << "view";
        QTest::newRow("the log missing") << QStringList{"DROP TABLE reviewlog"} << "表不存在";
        QTest::newRow("a column of a newer program")
            << QStringList{"ALTER TABLE reviewlog ADD COLUMN mood INTEGER"} << "不认识的列 mood";
        QTest::newRow("the mistake list missing") << QStringList{"DROP TABLE wordmistake"} << "表不存在";
    }
    void aDamagedRecordIsReportedAndTheBooksAreUntouched() {
        QFETCH(QStringList, damage);
        QFETCH(QString, message);
        TStoreFixture store;
        QCOMPARE(store.ImportBook("book", TStoreFixture::NumberedLines(12)), 1);
        QString error;
        QVERIFY(RecordTollGate(store.Db, {Graded("w1", 1, Monday)}, Monday, &error));
        for (const QString& statement : damage)
            QVERIFY2(QSqlQuery(store.Db.Connection()).exec(statement), qPrintable(statement));
        const QString file = store.App.File("data/test.db");
        const QByteArray bytes = Bytes(file);

        QVERIFY(!CheckLearnerRecord(store.Db, &error));
        QVERIFY2(error.contains("已损坏") && error.contains(message), qPrintable(error));
        QVERIFY(!RecordTollGate(store.Db, {Graded("w2", 3, Monday)}, Monday, &error));
        QVERIFY2(error.contains("已损坏"), qPrintable(error));
        QCOMPARE(Bytes(file), bytes);

        // A word is not taken out of a damaged record either, and reading it writes nothing.
        QVERIFY(!RemoveRecordedWord(store.Db, "w1", &error));
        QVERIFY2(error.contains("已损坏"), qPrintable(error));
        QVERIFY(!RemoveMistakes(store.Db, {"w1"}, Monday, &error));
        QVERIFY(!RestoreMistakes(store.Db, {"w1"}, &error));
        LoadDueWords(store.Db, Monday.addDays(9), 10);
        LoadMistakes(store.Db);
        LoadPastMistakes(store.Db);
        QCOMPARE(Bytes(file), bytes);

        // The books still open and play.
        TDataInterface again;
        QVERIFY2(again.OpenDatabaseFile(file), qPrintable(again.LastError()));
        QCOMPARE(GetBookWordCount(again, 1), 12);
        TWordInfos words;
        QVERIFY(LoadGateWords(again, GetBookStoreTable(again, 1), 1, 10, words));
        QCOMPARE(words.size(), std::size_t(10));
    }
};

QTEST_GUILESS_MAIN(TestLearnerRecord)
#include "tst_LearnerRecord.moc"
