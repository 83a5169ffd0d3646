// badgerlink-lib's store commands, run as a teacher would run them, in an application folder of their
// own.
#include "common/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>
#include <vector>

namespace {
// Result of one tool run: the exit code, or -1 after an abnormal exit, plus stdout and stderr
// decoded as UTF-8.
struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};
} // namespace

class TestStoreCli : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // The copy of badgerlink-lib inside the temporary folder, set in initTestCase.
    QString FTool;

    // Runs the tool with the temporary folder as its working directory and waits up to 60 seconds.
    // A crash gives Code -1, so it can never pass as 0 or 1.
    TRun Run(const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(FDir.path());
        p.start(FTool, args);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Writes raw bytes to a file under the temporary folder and returns its full path.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(FDir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // True only for exactly one newline-ended line; the tool must report each refusal as one
    // message.
    static bool OneLine(const QString& text) { return text.endsWith('\n') && text.count('\n') == 1; }

    // Lists a book again or removes it, as the game's book dialog does.
    void SetListed(int key, bool listed) {
        {
            // Edits bookinfo through a named connection of its own rather than the tool. The query
            // and handle are released in the inner scope before removeDatabase, because Qt
            // complains when a connection is removed while still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
            db.setDatabaseName(FDir.filePath("data/lib.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(
                QString("UPDATE bookinfo SET isdefault = %1 WHERE id = %2").arg(listed ? 1 : 0).arg(key)));
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase("edit");
    }

private slots:
    // Copies the built tool into the temporary folder so that folder acts as its application
    // folder. The configuration names the data lib, and the tests expect the database at
    // data/lib.db.
    void initTestCase() {
        const QString built = QStringLiteral(BADGERLINK_APP_DIR "/badgerlink-lib");
        if (!QFile::exists(built)) QSKIP("badgerlink-lib is not built");
        QVERIFY(QDir(FDir.path()).mkpath("data"));
        FTool = FDir.filePath("badgerlink-lib");
        QVERIFY(QFile::copy(built, FTool));
        Write("data/linkconfig.ini", "[system]\r\ndata=lib\r\nencrypt=0\r\n");
    }

    // Before create-db, list exits 1 with one line naming the expected database path, and must not
    // create that file.
    void withoutADatabase() {
        const TRun r = Run({"list"});
        QCOMPARE(r.Code, 1);
        QVERIFY(OneLine(r.Err));
        QVERIFY(r.Err.contains(QDir::toNativeSeparators(FDir.filePath("data/lib.db"))));
        QVERIFY(!QFile::exists(FDir.filePath("data/lib.db")));
    }

    void aTeachersSession() {
        // Creating the same database twice is refused with one error line, and a new database
        // lists nothing.
        QCOMPARE(Run({"create-db", "lib"}).Code, 0);
        TRun r = Run({"create-db", "lib"});
        QCOMPARE(r.Code, 1);
        QVERIFY(OneLine(r.Err));
        QCOMPARE(Run({"list"}).Out, QString());

        QStringList lines;
        for (int i = 1; i <= 12; ++i)
            lines << QString("word%1[wɜːd]词%1").arg(i);
        lines.insert(4, "no brackets here");
        const QString file = Write("my words.txt", ToGbk(lines.join("\r\n") + "\r\n"));

        // The name holds an apostrophe and quotes to show they pass through unchanged; stdout
        // carries only the new key, 1.
        r = Run({"import", file, "Tom's \"book\"", "3"});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QString("1\n"));
        // The skipped line by its number, and why.
        QVERIFY2(r.Err.contains("第 5 行无法导入：没有“[”（每行应是“单词[音标]释义”）；已跳过"),
                 qPrintable(r.Err));

        // With --stop-on-error the same bad line aborts the import, exits 1 and prints no key.
        r = Run({"import", file, "stopped", "3", "--stop-on-error"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains("第 5 行无法导入：没有“[”（每行应是“单词[音标]释义”）；导入停止"),
                 qPrintable(r.Err));
        QCOMPARE(r.Out, QString()); // and the list below shows no book "stopped"

        // Refused arguments say what is expected, in Chinese.
        for (const auto& [args, why] : std::vector<std::pair<QStringList, QString>>{
                 {{"import", file, "x", "8"}, "课本类别 CLASS 应是 1 到 7 之间的整数，而不是“8”"},
                 {{"import", file, "x", "3", "--key", "0"}, "--key 后面应是一个正整数"},
                 {{"preview", file, "--format", "doc"}, "--format 后面应是以下格式之一"}}) {
            // Each case exits 1 and its stderr must contain the quoted explanation.
            r = Run(args);
            QCOMPARE(r.Code, 1);
            QVERIFY2(r.Err.contains(why), qPrintable(r.Err));
        }

        // Each call must exit 1 with an error and print nothing: a name already used, class 8, a
        // class that is not a number, a missing file, no class, unknown key 99, missing table
        // lib99, a table name with a semicolon, and exporting an unknown key.
        for (const QStringList& refused : QList<QStringList>{{"import", file, "Tom's \"book\"", "3"},
                                                             {"import", file, "x", "8"},
                                                             {"import", file, "x", "three"},
                                                             {"import", FDir.filePath("none.txt"), "x", "3"},
                                                             {"import", file, "x"},
                                                             {"shuffle", "99"},
                                                             {"gate", "lib99", "1"},
                                                             {"gate", "bookinfo;", "1"},
                                                             {"export", "99", "x.txt"}}) {
            r = Run(refused);
            QVERIFY2(r.Code == 1, qPrintable(refused.join(' ')));
            QVERIFY2(!r.Err.isEmpty(), qPrintable(refused.join(' ')));
            QCOMPARE(r.Out, QString());
        }

        // The shuffled copy takes key 2 with the same name and count, table randomlib1, and 0 in
        // the last column where book 1 has 1.
        r = Run({"shuffle", "1"});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QString("2\n"));
        r = Run({"list"});
        QCOMPARE(r.Out, QString("1\tTom's \"book\"\t12\tlib1\t0\t3\t1\n"
                                "2\tTom's \"book\"\t12\trandomlib1\t2\t3\t0\n"));

        // Gate 2 of 12 words holds words 11 and 12, so gates here are ten words each. LIB1 finds
        // lib1 but gate 3 is past the end and empty, and the copy's first gate has ten lines.
        r = Run({"gate", "lib1", "2"});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QString("word11\twɜːd\t词11\nword12\twɜːd\t词12\n"));
        QCOMPARE(Run({"gate", "LIB1", "3"}).Out, QString());
        QCOMPARE(Run({"gate", "randomlib1", "1"}).Out.count('\n'), 10);

        // Export writes back the exact GBK bytes of the source file minus the skipped line.
        r = Run({"export", "1", "back.txt"});
        QCOMPARE(r.Code, 0);
        QFile back(FDir.filePath("back.txt"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        lines.removeAt(4);
        QCOMPARE(back.readAll(), ToGbk(lines.join("\r\n") + "\r\n"));

        // A folder given as the word file says so.
        r = Run({"import", FDir.path(), "x", "3"});
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Err.contains("文件夹"), qPrintable(r.Err));
        QVERIFY(!r.Err.contains("不存在"));
        // A name with a TAB would break this tool's own output.
        r = Run({"import", file, "a\tb", "3"});
        QCOMPARE(r.Code, 1);
        QVERIFY(r.Err.contains("控制字符"));

        // A removed book: importing its name says how to restore it, and nothing changes.
        SetListed(1, false);
        r = Run({"import", file, " Tom's \"book\"", "3"});
        QCOMPARE(r.Code, 1);
        QVERIFY(OneLine(r.Err));
        QVERIFY2(r.Err.contains("《Tom's \"book\"》已被删除") && r.Err.contains("badgerlink-lib restore 1"),
                 qPrintable(r.Err));
        QCOMPARE(Run({"list"}).Out.count('\n'), 2);
        QCOMPARE(Run({"restore", "1"}).Code, 0);
        QVERIFY(Run({"list"}).Out.startsWith("1\tTom's \"book\"\t12\tlib1\t0\t3\t1\n"));
        // Restoring a listed book fails and purge refuses a listed book; once unlisted it is
        // purged together with its shuffled copy, and the name can be imported again.
        QCOMPARE(Run({"restore", "1"}).Code, 1); // listed already
        QCOMPARE(Run({"purge", "1"}).Code, 1);   // only a removed book goes for good
        SetListed(1, false);
        QCOMPARE(Run({"purge", "1"}).Code, 0);
        QCOMPARE(Run({"list"}).Out, QString()); // its shuffled copy went with it
        QCOMPARE(Run({"import", file, "Tom's \"book\"", "3"}).Code, 0);
    }

    // Word lists of other programs: preview, import (swapped, per lesson) and export by ending or option.
    void otherFormats() {
        // The sheet has a header row, a quoted meaning containing a comma and a row with no word.
        // Preview counts that row as skipped and prints spelling, empty phonetic and meaning.
        const QString csv =
            Write("sheet.csv", "\xEF\xBB\xBF"
                               "word,meaning\r\napple,\"n. 苹果, 苹果树\"\r\n,空\r\nbook,书\r\n");
        TRun r = Run({"preview", csv});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QString("format\tCSV（逗号分隔）\n"
                                "columns\t第1列：单词 · 第2列：释义（首行为标题，已跳过）\n"
                                "words\t2\nskipped\t1\n"
                                "apple\t\tn. 苹果, 苹果树\nbook\t\t书\n"));
        // Swapped, the wordless row becomes the word 空 with an empty meaning and counts, so a
        // missing meaning is accepted while a missing word is not.
        r = Run({"preview", csv, "--swap"});
        QVERIFY(r.Out.contains("words\t3\n") &&
                r.Out.endsWith("n. 苹果, 苹果树\t\tapple\n空\t\t\n书\t\tbook\n"));

        // --key pins the new book's key to 50, and the skipped row is reported by its line in the
        // file, 3.
        r = Run({"import", csv, "表格", "2", "--key", "50"});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QString("50\n"));
        QVERIFY2(r.Err.contains("第 3 行无法导入：没有单词；已跳过"), qPrintable(r.Err));
        QCOMPARE(Run({"gate", "lib50", "1"}).Out, QString("apple\t\tn. 苹果, 苹果树\nbook\t\t书\n"));

        const QString kvtml =
            Write("two.kvtml", "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers>"
                               "<identifier id=\"0\"><locale>en</locale></identifier>"
                               "<identifier id=\"1\"><locale>zh</locale></identifier></identifiers><entries>"
                               "<entry id=\"1\"><translation id=\"0\"><text>one</text></translation>"
                               "<translation id=\"1\"><text>一</text></translation></entry>"
                               "<entry id=\"2\"><translation id=\"0\"><text>two</text></translation>"
                               "<translation id=\"1\"><text>二</text></translation></entry></entries>"
                               "<lessons><container><name>A</name><entry id=\"1\"/></container>"
                               "<container><name>B</name><entry id=\"2\"/></container></lessons></kvtml>");
        r = Run({"preview", kvtml});
        QVERIFY2(r.Out.contains("lessons\tA\tB\n"), qPrintable(r.Out));
        // --per-lesson makes one book per lesson container, named "name - lesson", taking keys 51
        // and 52.
        r = Run({"import", kvtml, "数字", "1", "--per-lesson"});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out, QString("51\n52\n"));
        QVERIFY(
            Run({"list"}).Out.contains("51\t数字 - A\t1\tlib51\t0\t1\t1\n52\t数字 - B\t1\tlib52\t0\t1\t1\n"));

        // A .csv ending exports with a leading U+FEFF, a word,phonetic,meaning header, CRLF
        // endings and quoting for the comma. --format kvtml overrides the .txt ending, as the
        // preview confirms.
        QCOMPARE(Run({"export", "50", "back.csv"}).Code, 0);
        QFile back(FDir.filePath("back.csv"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(back.readAll()),
                 QString("\uFEFFword,phonetic,meaning\r\napple,,\"n. 苹果, 苹果树\"\r\nbook,,书\r\n"));
        QCOMPARE(Run({"export", "50", "back.txt", "--format", "kvtml"}).Code, 0);
        r = Run({"preview", FDir.filePath("back.txt")});
        QVERIFY2(r.Out.startsWith("format\tKVTML"), qPrintable(r.Out));

        // A meaning written on two lines of a spreadsheet cell is one word; each of its records stays one
        // line of three fields.
        const QString twoLines =
            Write("cell.csv", "word,meaning\nkiwi,\"猕猴桃\r\n(水果)\tn.\"\nfig,无花果\n");
        r = Run({"preview", twoLines});
        QVERIFY2(r.Out.endsWith("words\t2\nskipped\t0\nkiwi\t\t猕猴桃 (水果) n.\nfig\t\t无花果\n"),
                 qPrintable(r.Out));
        QCOMPARE(Run({"import", twoLines, "两行", "1", "--key", "60"}).Code, 0);
        QCOMPARE(Run({"gate", "lib60", "1"}).Out, QString("kiwi\t\t猕猴桃 (水果) n.\nfig\t\t无花果\n"));

        // An unknown format for import or export, a missing file and preview with no file each
        // exit 1 with one error line and no stdout.
        for (const QStringList& refused : QList<QStringList>{{"import", csv, "x", "1", "--format", "xls"},
                                                             {"export", "50", "x.csv", "--format", "xls"},
                                                             {"preview", FDir.filePath("none.csv")},
                                                             {"preview"}}) {
            r = Run(refused);
            QVERIFY2(r.Code == 1, qPrintable(refused.join(' ')));
            QVERIFY(OneLine(r.Err));
            QCOMPARE(r.Out, QString());
        }
    }
};

QTEST_GUILESS_MAIN(TestStoreCli)
#include "tst_StoreCli.moc"
