// badgerlink-lib's learner's-record commands: the mistake list, the words due and the progress per book,
// as a teacher runs them.
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every word is placed in the book 测试课本 with table lib1, and its meaning is 释义 followed by the
// spelling. A grade above 1 counts as cleared.
TGradedWord Graded(const QString& spelling, int grade, int wrongPairs, double stability,
                   const QDateTime& due) {
    TGradedWord w;
    w.Spelling = spelling;
    w.Meaning = QStringLiteral("释义") + spelling;
    w.BookName = QStringLiteral("测试课本");
    w.BookTable = QStringLiteral("lib1");
    w.Grade = grade;
    w.Seconds = 4;
    w.Cleared = grade > 1;
    w.WrongPairs = wrongPairs;
    w.Stability = stability;
    w.Difficulty = 5;
    w.Due = due;
    w.Reps = 1;
    return w;
}

} // namespace

class TestRecordCli : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // The path of the tool copied into the temporary folder. Run starts it there so it works on
    // the data folder made in initTestCase.
    QString FTool;

    // Runs the tool in the temporary folder and waits up to 60 seconds. It returns standard output
    // split into lines, with empty lines dropped.
    QStringList Run(const QStringList& args, int expectedCode = 0) {
        QProcess p;
        p.setWorkingDirectory(FDir.path());
        p.start(FTool, args);
        p.waitForFinished(60000);
        // QCOMPARE returns from the function it is in, so it sits in a lambda returning void. A
        // wrong exit code is still recorded, and Run goes on to return the output.
        [&] { QCOMPARE(p.exitCode(), expectedCode); }();
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    // The config written here names data=lib and turns enciphering off. The record is kept in
    // data/lib.db, created beside it.
    void initTestCase() {
        QVERIFY(QDir(FDir.path()).mkpath("data"));
        FTool = FDir.filePath("badgerlink-lib");
        QVERIFY(QFile::copy(QStringLiteral(BADGERLINK_APP_DIR "/badgerlink-lib"), FTool));
        QFile config(FDir.filePath("data/linkconfig.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[system]\r\ndata=lib\r\nencrypt=0\r\n");
        config.close();
        const QString file = FDir.filePath("data/lib.db");
        QString error;
        QVERIFY2(TDataInterface::CreateDatabase(file, &error), qPrintable(error));
        TDataInterface db;
        QVERIFY(db.OpenDatabaseFile(file));
        // Every word below is due from this evening: fig after eight days and the rest after one
        // day.
        const QDateTime played(QDate(2026, 12, 1), QTime(20, 0));
        // A toll gate with a wrong pair (apple taken up first, pear chosen against it) and a word left
        // on the board (plum): only apple was paired wrongly.
        TGradedWord apple = Graded("apple", 2, 1, 1.2, played.addDays(1));
        // Pear also counts one wrong pair, but only apple gets a mistake.
        apple.Mistakes = 1;
        QVERIFY2(RecordTollGate(db,
                                {apple, Graded("pear", 2, 1, 1.2, played.addDays(1)),
                                 Graded("plum", 1, 0, 0.2, played.addDays(1)),
                                 Graded("fig", 4, 0, 8.3, played.addDays(8))},
                                played, &error),
                 qPrintable(error));
    }

    // Each line has four tab-separated fields: spelling, meaning, mistake count, and when it was
    // played. Only apple appears, with one mistake.
    void mistakes() {
        const QStringList lines = Run({"mistakes"});
        QStringList rows;
        for (const QString& line : lines) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 4);
            QCOMPARE(fields[1], QStringLiteral("释义") + fields[0]);
            QCOMPARE(fields[3], QStringLiteral("2026-12-01 20:00"));
            rows << fields[0] + ' ' + fields[2];
        }
        QCOMPARE(rows, QStringList{"apple 1"});
    }

    // On the day played nothing is due. A day later the three words due one day on are due, and
    // nine days later fig, due after eight days, is due as well.
    void dueWordsWithTheClockMovedForward_data() {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QStringList>("due");
        QTest::newRow("the day played") << "2026-12-01" << QStringList{};
        QTest::newRow("a day later") << "2026-12-02" << QStringList{"apple", "pear", "plum"};
        QTest::newRow("nine days later") << "2026-12-10" << QStringList{"apple", "pear", "plum", "fig"};
    }
    void dueWordsWithTheClockMovedForward() {
        QFETCH(QString, at);
        QFETCH(QStringList, due);
        QStringList spellings;
        // Each due line has four tab-separated fields, and only the spelling is compared. The
        // order is checked only for the last line.
        for (const QString& line : Run({"due", "--at", at})) {
            const QStringList fields = line.split('\t');
            QCOMPARE(fields.size(), 4);
            spellings << fields[0];
        }
        QCOMPARE(spellings.size(), due.size());
        for (const QString& word : due)
            QVERIFY2(spellings.contains(word), qPrintable(word));
        if (!due.isEmpty()) QCOMPARE(spellings.last(), due.last()); // the least overdue last
    }

    // A date that is not a date and any extra argument each end with exit code 1.
    void badArguments() {
        Run({"due", "--at", "tomorrow"}, 1);
        Run({"due", "extra"}, 1);
        Run({"mistakes", "extra"}, 1);
        Run({"stats", "extra"}, 1);
    }

    // Last: it adds a book and a toll gate to the record the other tests read.
    void statsPerBook() {
        QFile words(FDir.filePath("book.txt"));
        QVERIFY(words.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 12; ++i)
            words.write(QStringLiteral("w%1[p]释义%1\n").arg(i).toUtf8());
        words.close();
        // Importing with key 1 prints the key, and the book takes table lib1, which the recorded
        // words already name.
        QCOMPARE(Run({"import", words.fileName(), "测试课本", "3", "--key", "1"}), QStringList({"1"}));
        // Before any toll gate of the book: apple, pear, plum and fig were met in its table lib1.
        QCOMPARE(Run({"stats"}), QStringList({"1\t测试课本\t12\t4\t0\t0"}));

        const QString file = FDir.filePath("data/lib.db");
        {
            TDataInterface db;
            QVERIFY(db.OpenDatabaseFile(file));
            TPlayedGate gate;
            gate.BookName = QStringLiteral("测试课本");
            gate.BookTable = QStringLiteral("lib1");
            gate.TollGate = 2;
            gate.Cleared = true;
            const QDateTime played(QDate(2026, 12, 2), QTime(20, 0));
            QString error;
            QVERIFY2(
                RecordTollGate(db, {Graded("stone", 4, 0, 30, played.addDays(60))}, played, &error, &gate),
                qPrintable(error));
        }
        // Recording a cleared toll gate 2 with the new word stone raises the words met from 4 to
        // 5, and both last fields go from 0 to 1.
        QCOMPARE(Run({"stats"}), QStringList({"1\t测试课本\t12\t5\t1\t1"}));

        // A damaged record: a one-line message, nothing on standard output.
        {
            TDataInterface db;
            QVERIFY(db.OpenDatabaseFile(file));
            QVERIFY(db.ExecuteCommand("DROP TABLE gatelog"));
        }
        // The process is run directly rather than through Run, so that standard error can be read.
        QProcess p;
        p.setWorkingDirectory(FDir.path());
        p.start(FTool, {"stats"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        const QString message = QString::fromUtf8(p.readAllStandardError());
        // The message must mention 已损坏 and end after exactly one line.
        QVERIFY2(message.contains("已损坏") && message.count('\n') == 1, qPrintable(message));
    }
};

QTEST_MAIN(TestRecordCli)
#include "tst_RecordCli.moc"
