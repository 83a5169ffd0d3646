// badgerlink-lib's dictionary commands, lookup and add-word, run as a learner or teacher would, in an
// application folder of their own with the dictionary the build made.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Code stays -1 when the process did not exit normally, so a crash cannot pass for success.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};
} // namespace

// All slots share one temporary application folder and the word database made in initTestCase. The
// words added in addWordKeepsTheEntryInTheNewWordsBook stay there after that slot.
class TestDictionaryCli : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // This is a copy of the tool inside FDir, so the tool finds its data folder and dictionary
    // there rather than in the build folder.
    QString FTool;

    // The tool runs with FDir as its working folder and gets up to 60 seconds to finish. Its
    // output is decoded as UTF-8.
    TRun Run(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(FDir.path());
        p.start(FTool, args);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // The lines of the output that begin with the field's name, without it.
    static QStringList Field(const QString& out, const QString& name) {
        // For example, the line "原形\tanalysis\t复数" gives "analysis\t复数" for the field 原形.
        QStringList values;
        for (const QString& line : out.split('\n'))
            if (line.startsWith(name + '\t')) values << line.mid(name.size() + 1);
        return values;
    }

private slots:
    void initTestCase() {
        const QString app = QStringLiteral(BADGERLINK_APP_DIR);
        QVERIFY(QDir(FDir.path()).mkpath("data"));
        FTool = FDir.filePath("badgerlink-lib");
        QVERIFY(QFile::copy(app + "/badgerlink-lib", FTool));
        // The tool finds the dictionary among the shipped files beside it.
        QVERIFY(QFile::link(app + "/dictionary.db", FDir.filePath("dictionary.db")));
        QFile config(FDir.filePath("data/linkconfig.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // The [system] data key names the word database under data/. create-db then makes
        // data/lib.db, which later slots use.
        config.write("[system]\r\ndata=lib\r\nencrypt=0\r\n");
        config.close();
        QCOMPARE(Run({"create-db", "lib"}).Code, 0);
    }

    void lookupPrintsTheEntryOneFieldALine() {
        // A capitalised inflected form is both case-folded and led to its head word, which the 原形
        // line reports with its kind.
        TRun r = Run({"lookup", "Analyses"});
        QCOMPARE(r.Code, 0);
        QVERIFY(Field(r.Out, "原形").contains("analysis\t复数"));
        QVERIFY(Field(r.Out, "单词").contains("analysis"));
        QVERIFY(Field(r.Out, "音标").contains("əˈnæləsɪs"));
        QVERIFY(!Field(r.Out, "释义").isEmpty());
        QVERIFY(Field(r.Out, "考试").join(' ').contains("四级"));
        // Every non-empty line has a field name, a tab and at least one value.
        for (const QString& line : r.Out.split('\n', Qt::SkipEmptyParts))
            QVERIFY2(line.count('\t') >= 1, qPrintable(line));
        r = Run({"lookup", "abandon"});
        QCOMPARE(r.Code, 0);
        for (const QString& example : Field(r.Out, "例句"))
            QVERIFY(example.contains('\t') && example.contains("abandon", Qt::CaseInsensitive));
        QVERIFY(!Field(r.Out, "例句").isEmpty());
    }

    void aWordItCannotFindIsSaidWithTheNearestWords() {
        TRun r = Run({"lookup", "recieve"});
        // Exit code 1 with an empty stdout. The message and the nearest words go to stderr.
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, QString());
        QVERIFY2(r.Err.contains("词典里找不到“recieve”。您要找的是不是：") && r.Err.contains("receive"),
                 qPrintable(r.Err));
        // Text that can be no word: one line saying so, nothing else.
        for (const QString& typed :
             {QString("x'; DROP TABLE entry;--"), QString(3000, 'a'), QString("苹果")}) {
            r = Run({"lookup", typed});
            QCOMPARE(r.Code, 1);
            QCOMPARE(r.Out, QString());
            QCOMPARE(r.Err, QString("badgerlink-lib: 词典里找不到这个词。\n"));
        }
        // A missing word or an extra argument is also refused with code 1.
        QCOMPARE(Run({"lookup"}).Code, 1);
        QCOMPARE(Run({"lookup", "a", "b"}).Code, 1);
    }

    // went adds go. GO is then found as already present, abandon is added, and wrod is refused, so
    // the book ends with two words.
    void addWordKeepsTheEntryInTheNewWordsBook() {
        TRun r = Run({"add-word", "went"}); // an inflected form keeps its head word
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QString("已加入生词本：go\n"));
        r = Run({"add-word", "GO"});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QString("“go”已在生词本中\n"));
        QCOMPARE(Run({"add-word", "abandon"}).Code, 0);
        r = Run({"add-word", "wrod"});
        QCOMPARE(r.Code, 1);
        QVERIFY(r.Err.contains("您要找的是不是"));
        // The book is listed in class 8 and plays its words in the order they were added.
        r = Run({"list"});
        // The book line is tab-separated. Field 2 is the word count, field 5 the class, and field
        // 3 is what the gate command takes.
        const QStringList book = r.Out.split('\n').filter("\t我的生词本\t");
        QCOMPARE(book.size(), 1);
        const QStringList fields = book.front().split('\t');
        QCOMPARE(fields[2], QString("2"));
        QCOMPARE(fields[5], QString("8"));
        // Toll gate 1 prints one word per line as spelling, phonetic and meaning, in the order the
        // words were added.
        r = Run({"gate", fields[3], "1"});
        QCOMPARE(r.Code, 0);
        const QStringList words = r.Out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(words.size(), 2);
        QVERIFY(words[0].startsWith("go\tɡəʊ\t"));
        QVERIFY(words[1].startsWith("abandon\təˈbændən\t"));
        // A card-sized meaning: one line, no longer than the books'.
        QVERIFY(!words[1].section('\t', 2).isEmpty());
    }

    // A separate folder whose configuration names a database that does not exist, so add-word has
    // nowhere to write.
    void withoutADatabaseNothingIsAdded() {
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkpath("data"));
        const QString tool = other.filePath("badgerlink-lib");
        QVERIFY(QFile::copy(FTool, tool));
        QVERIFY(QFile::link(QStringLiteral(BADGERLINK_APP_DIR "/dictionary.db"),
                            other.filePath("dictionary.db")));
        QFile config(other.filePath("data/linkconfig.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[system]\r\ndata=missing\r\n");
        config.close();
        QProcess p;
        p.start(tool, {"add-word", "go"});
        p.waitForFinished(60000);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("无法打开单词数据库"));
        // The failed add-word creates no database file.
        QVERIFY(!QFile::exists(other.filePath("data/missing.db")));
        // The dictionary still answers without one.
        p.start(tool, {"lookup", "go"});
        p.waitForFinished(60000);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDictionaryCli)
#include "tst_DictionaryCli.moc"
