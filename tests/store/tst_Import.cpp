// Import of word files: taking lines apart, the phonetic table, encodings, the line question, bad
// files, and writing a book back out.
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextCodec.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/formats/LineFormat.h"
#include "store/formats/WordFileText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QtTest>

namespace {
const QStringList Sample = {"book[buk]n. 书", "don't[dount]助动词", "ash[æʃ]n. 灰"};

// Builds options whose SkipLine callback gives the same answer, skip, for every bad line. When
// asked is given, the callback also appends each line number it was asked about, so a test can
// check which lines were questioned and in what order.
TImportOptions Answer(bool skip, QList<qint64>* asked = nullptr) {
    TImportOptions options;
    options.SkipLine = [skip, asked](qint64 line) {
        if (asked) asked->append(line);
        return skip;
    };
    return options;
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a line, whether it is a word, and the three fields SplitWordLine must leave
    // even when it returns false. Nothing is trimmed, as the row with spaces shows.
    void linesAreTakenApart_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("pronunciation");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("plain") << "book[buk]n.书" << true << "book"
                               << "buk"
                               << "n.书";
        QTest::newRow("empty pronunciation") << "book[]n.书" << true << "book"
                                             << ""
                                             << "n.书";
        QTest::newRow("empty meaning") << "book[buk]" << true << "book"
                                       << "buk"
                                       << "";
        QTest::newRow("spaces are kept") << " a b [ x ] 书 " << true << " a b "
                                         << " x "
                                         << " 书 ";
        QTest::newRow("apostrophe") << "don't[dount]助动词" << true << "don't"
                                    << "dount"
                                    << "助动词";
        // The pronunciation goes through ConvertPhonetic: "0" becomes "6", "=" becomes "4" and "7"
        // becomes "=", following the table checked in phoneticTable.
        QTest::newRow("phonetic font") << "x[0=7]m" << true << "x"
                                       << "64="
                                       << "m";
        // Only the first bracket pair splits the line; any later brackets stay in the meaning.
        QTest::newRow("later brackets belong to the meaning") << "a[b]c[d]e" << true << "a"
                                                              << "b"
                                                              << "c[d]e";
        // With no "]" the line still counts as a word: the spelling is the text before "[", the
        // pronunciation is empty, and the meaning is the whole line.
        QTest::newRow("no closing bracket") << "book[buk n." << true << "book"
                                            << ""
                                            << "book[buk n.";
        QTest::newRow("closing before opening") << "a]b[c]d" << true << "a]b"
                                                << ""
                                                << "b[c]d";
        // Without any "[" the line is refused, and its whole text is left in the meaning.
        QTest::newRow("no bracket") << "book buk n." << false << ""
                                    << ""
                                    << "book buk n.";
        QTest::newRow("empty") << "" << false << ""
                               << ""
                               << "";
        // A spelling made only of blanks is refused, though all three fields are still filled.
        QTest::newRow("blank spelling") << " \t[buk]书" << false << " \t"
                                        << "buk"
                                        << "书";
    }
    // Runs each row through SplitWordLine alone and through ImportWordLine into a fresh lib1, so
    // the parser and the storing path must agree. A refused line must leave the table empty.
    // WordRows joins the three columns with "|".
    void linesAreTakenApart() {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        QFETCH(QString, spelling);
        QFETCH(QString, pronunciation);
        QFETCH(QString, meaning);
        TWordInfo word;
        QCOMPARE(SplitWordLine(line, word), ok);
        QCOMPARE(word.Spelling, spelling);
        QCOMPARE(word.Pronunciation, pronunciation);
        QCOMPARE(word.Meaning, meaning);

        TStoreFixture store;
        QVERIFY(CreateWordTable(store.Db, "lib1"));
        QCOMPARE(ImportWordLine(store.Db, line, "lib1"), ok);
        QCOMPARE(store.WordRows("lib1"),
                 ok ? QStringList{spelling + '|' + pronunciation + '|' + meaning} : QStringList());
    }

    void phoneticTable() {
        // Conversion maps digit by digit, e.g. "0"→"6", "2"→"3", "3"→"4", "="→"4", and leaves
        // other characters unchanged. Since "3" and "=" both become "4", reverting can give back
        // only "3": "0124567=89" converts to "613087=495" and reverts to "0124567389". Going the
        // other way, every produced code round-trips, and "2" is never produced.
        QCOMPARE(ConvertPhonetic("0123456789="), QString("6134087=954"));
        QCOMPARE(ConvertPhonetic("ˈbʊk ;ab"), QString("ˈbʊk ;ab"));
        QCOMPARE(RevertPhonetic(ConvertPhonetic("0124567=89")), QString("0124567389")); // "=" and "3" meet
        QCOMPARE(ConvertPhonetic(RevertPhonetic("6134087=95")), QString("6134087=95")); // every code but "2"
    }

    // Imports a clean file of 25 numbered lines into an empty store. The first book takes key 1
    // and table lib1, and ids run 1 to 25 in file order. Progress is called once per line with the
    // line count as maximum, ending at 25. The book is listed under class 5 with IsDefault 1.
    void aBookOf25Lines() {
        TStoreFixture store;
        QStringList lines = TStoreFixture::NumberedLines(25);
        QList<qint64> progress;
        TImportOptions options = Answer(false);
        options.Progress = [&](qint64 position, qint64 maximum) {
            QCOMPARE(maximum, 25);
            progress << position;
        };
        TImportReport report;
        QVERIFY(
            ImportWordLib(store.Db, store.WriteWordFile("words.txt", lines), "二十五", 5, options, &report));
        QCOMPARE(report.Key, 1);
        QCOMPARE(progress.size(), 25);
        QCOMPARE(progress.last(), 25);
        QCOMPARE(store.Column("lib1", "spelling"),
                 QString("w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 "
                         "w17 w18 w19 w20 w21 w22 w23 w24 w25")
                     .split(' '));
        QCOMPARE(store.Column("lib1", "id").last(), QString("25"));
        const auto books = ReadBookInfos(store.Db);
        QCOMPARE(books.size(), std::size_t(1));
        QCOMPARE(books[0].BookName, QString("二十五"));
        QCOMPARE(books[0].WordNumber, 25);
        QCOMPARE(books[0].StoreTableName, QString("lib1"));
        QCOMPARE(books[0].BookType, 0);
        QCOMPARE(books[0].BookClass, 5);
        QCOMPARE(books[0].IsDefault, 1);
        QCOMPARE(ReadListedBooks(store.Db, 5).size(), std::size_t(1));
    }

    void anImportStartedDuringAnotherIsRefused() {
        TStoreFixture store;
        const QString file = store.WriteWordFile("w.txt", Sample);
        TImportOptions options = Answer(false);
        bool inner = true;
        TImportReport innerReport;
        options.Progress = [&](qint64 position, qint64) {
            if (position == 1) inner = ImportWordLib(store.Db, file, "inner", 3, Answer(false), &innerReport);
        };
        QVERIFY(ImportWordLib(store.Db, file, "outer", 3, options));
        QVERIFY(!inner);
        QVERIFY(!innerReport.Error.isEmpty());
        QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(1));
    }

    // With default-constructed options, the empty third line and the over-long fifth are dropped
    // without a question. LineCount counts all five file lines, while WordCount, GetBookWordCount
    // and bookinfo.wordnumber all count only the three stored.
    void aBadLineIsSkippedWhenNobodyIsAsked() {
        TStoreFixture store;
        const QString file =
            store.WriteWordFile("words.txt", {"a[]1", "b[]2", "", "c[]3", "d[]" + QString(300, 'x')});
        TScriptedMessages messages;
        TImportReport report;
        QVERIFY(ImportWordLib(store.Db, file, "skip", 3, {}, &report));
        QVERIFY(messages.Shown.isEmpty()); // the store never asks the player
        QCOMPARE(store.Column("lib1", "spelling"), (QStringList{"a", "b", "c"}));
        QCOMPARE(report.LineCount, 5);
        QCOMPARE(report.WordCount, 3);
        QCOMPARE(GetBookWordCount(store.Db, 1), 3); // the words stored, skipped lines not counted
        QCOMPARE(store.Scalar("SELECT wordnumber FROM bookinfo WHERE id = 1").toInt(), 3);
    }

    void theLineQuestion() {
        // The overload taking only a number gives a fixed question with the number inserted and no
        // line text.
        QCOMPARE(ImportLineQuestion(3), QString("导入的词库中第3条有错误，是否略过继续执行导入？"));
    }

    // The question shows the bad line: its number, and its text on a line of its own, shortened when long,
    // a tab as blanks, an empty line said to be empty.
    void theLineQuestionShowsTheLine_data() {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("shown"); // the question's middle line
        QTest::newRow("a line") << qint64(3) << "x[0=7"
                                << "行"
                                << "“x[0=7”";
        QTest::newRow("an empty line") << qint64(4) << ""
                                       << "行"
                                       << "（空行）";
        QTest::newRow("a line of blanks") << qint64(4) << " \t "
                                          << "行"
                                          << "（空行）";
        QTest::newRow("a tab between columns") << qint64(5) << "\t没有单词"
                                               << "行"
                                               << "“    没有单词”";
        QTest::newRow("control characters") << qint64(6)
                                            << QString("a\x01"
                                                       "b")
                                            << "行"
                                            << "“a b”";
        // Over 80 characters the text is cut to its first 80 and "……" is added: 70 a and 30 b keep
        // 70 a and 10 b.
        QTest::newRow("a long line is shortened") << qint64(7) << QString(70, 'a') + QString(30, 'b') << "行"
                                                  << "“" + QString(70, 'a') + QString(10, 'b') + "……”";
        // At exactly 80 characters the text is kept whole, with no ellipsis.
        QTest::newRow("a line just short enough") << qint64(8) << QString(80, 'c') << "行"
                                                  << "“" + QString(80, 'c') + "”";
        // 79 d plus an emoji is 81 UTF-16 units. Cutting at 80 would split the surrogate pair, so
        // the emoji goes too, and only 79 d remain before the ellipsis.
        QTest::newRow("a character outside the basic plane is not cut")
            << qint64(9) << QString(79, 'd') + QString::fromUcs4(U"\U0001F600") + "e"
            << "行"
            << "“" + QString(79, 'd') + "……”";
        QTest::newRow("a KVTML entry") << qint64(2) << "香蕉"
                                       << "个条目"
                                       << "“香蕉”";
        // Under a unit other than "行", an empty entry reads "（空）" rather than "（空行）".
        QTest::newRow("an empty Anki note") << qint64(12) << ""
                                            << "条笔记"
                                            << "（空）";
    }
    void theLineQuestionShowsTheLine() {
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(QString, shown);
        // The reason is left empty, so the first line carries no reason in brackets. The question
        // must split into exactly three lines.
        const QStringList lines = ImportLineQuestion(TBadLine{number, text, unit, {}}).split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QString("导入的词库中第 %1 %2有错误，不能作为单词导入：").arg(number).arg(unit));
        QCOMPARE(lines[1], shown);
        QCOMPARE(lines[2], QString("跳过它继续导入吗？"));
    }

    // The end of an import names the lines it skipped: all when few, the first ten and "等" when more;
    // the books of one file's lessons together, in order.
    void theSkippedLinesAreSummed_data() {
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<QList<qint64>>("numbers"); // the first skipped of each report, in turn
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<qint64>{0} << QList<qint64>{} << "行"
                              << "";
        QTest::newRow("one") << QList<qint64>{1} << QList<qint64>{3} << "行"
                             << "有 1 行无法导入，已跳过：第 3 行。";
        QTest::newRow("a few") << QList<qint64>{3} << QList<qint64>{2, 5, 9} << "行"
                               << "有 3 行无法导入，已跳过：第 2、5、9 行。";
        QTest::newRow("more than are named")
            << QList<qint64>{25} << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << "行"
            << "有 25 行无法导入，已跳过：第 1、2、3、4、5、6、7、8、9、10 行等。";
        QTest::newRow("lessons of a KVTML file")
            << QList<qint64>{1, 0, 2} << QList<qint64>{7, 2, 4} << "个条目"
            << "有 3 个条目无法导入，已跳过：第 2、4、7 个条目。";
    }
    // Builds one report per count, handing out the numbers in turn, at most SkippedListed to each
    // report, then checks the joined summary. For the lessons row, counts {1, 0, 2} and numbers
    // {7, 2, 4} give reports holding [7], [] and [2, 4]. The text adds the counts to 3 and lists
    // the numbers sorted as 2、4、7.
    void theSkippedLinesAreSummed() {
        QFETCH(QList<qint64>, counts);
        QFETCH(QList<qint64>, numbers);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        std::vector<TImportReport> reports;
        qsizetype next = 0;
        for (qint64 count : counts) {
            TImportReport report;
            report.SkippedCount = count;
            report.SkippedUnit = unit;
            for (qint64 i = 0; i < count && next < numbers.size() && i < SkippedListed; ++i)
                report.SkippedFirst << numbers[next++];
            reports.push_back(report);
        }
        QCOMPARE(SkippedLinesText(reports), text);
    }

    // Of many bad lines the report keeps the count and the first ten.
    void theReportCountsTheSkippedLines() {
        TStoreFixture store;
        QStringList lines = TStoreFixture::NumberedLines(30);
        for (int i = 0; i < 30; i += 2)
            lines[i] = "[no]word";
        TImportReport report;
        QVERIFY(ImportWordLib(store.Db, store.WriteWordFile("w.txt", lines), "b", 3, {}, &report));
        QCOMPARE(report.WordCount, 15);
        QCOMPARE(report.SkippedCount, 15);
        QCOMPARE(report.SkippedFirst, (QList<qint64>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
        QCOMPARE(report.SkippedUnit, QString("行"));
    }

    void questionsComeInFileOrder() {
        TStoreFixture store;
        QStringList lines = TStoreFixture::NumberedLines(250);
        lines[149] = "long[]" + QString(300, 'x'); // too long for its column
        lines[150] = "";                           // no spelling
        // 256 characters is one past the 255 allowed for a meaning.
        lines[239] = "w240[]" + QString(256, 'y');
        QList<qint64> asked;
        QVERIFY(ImportWordLib(store.Db, store.WriteWordFile("w.txt", lines), "b", 3, Answer(true, &asked)));
        QCOMPARE(asked, (QList<qint64>{150, 151, 240}));
        const QStringList stored = store.Column("lib1", "spelling");
        QCOMPARE(stored.size(), 247);
        // Stored positions 147 to 149 jump from w149 to w152, over the two skipped lines.
        QCOMPARE(stored.mid(147, 3), (QStringList{"w148", "w149", "w152"}));
        QCOMPARE(stored.last(), QString("w250"));
        QCOMPARE(store.Column("lib1", "id").last(), QString("247"));
        QCOMPARE(store.Scalar("SELECT wordnumber FROM bookinfo WHERE id = 1").toInt(), 247);
    }

    // Answering no at the first bad line aborts the whole import. The two words already read leave
    // no trace: there is no lib1 table and no book row, and the next book id is still 1.
    void answeringNoWritesNothing() {
        TStoreFixture store;
        const QString file = store.WriteWordFile("words.txt", {"a[]1", "b[]2", "no bracket", "c[]3"});
        QList<qint64> asked;
        TImportReport report;
        QVERIFY(!ImportWordLib(store.Db, file, "stop", 3, Answer(false, &asked), &report));
        QCOMPARE(asked, QList<qint64>{3});
        QVERIFY(!report.Error.isEmpty());
        QVERIFY(!TableExists(store.Db, "lib1"));
        QVERIFY(!BookNameExists(store.Db, "stop"));
        QCOMPARE(GetNextBookId(store.Db), 1);
    }

    // The same three words as UTF-8 with and without a byte order mark, UTF-16 in both byte orders
    // with a mark, and GBK via ToGbk. Line ends are CR LF, LF or bare CR, with or without a final
    // line end.
    void encodingsAndLineEnds_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = Sample.join('\n') + '\n';
        const QString crlf = Sample.join("\r\n") + "\r\n";
        QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
        QTest::newRow("GBK, CR LF") << ToGbk(crlf);
        QTest::newRow("GBK, LF, no last line end") << ToGbk(Sample.join('\n'));
        QTest::newRow("UTF-8 with BOM, CR LF") << "\xEF\xBB\xBF" + crlf.toUtf8();
        QTest::newRow("UTF-8 without BOM, LF") << text.toUtf8();
        QTest::newRow("UTF-8, CR") << Sample.join('\r').toUtf8();
        QTest::newRow("UTF-16 LE with BOM") << QByteArray(le.encode(QChar(0xFEFF) + crlf));
        QTest::newRow("UTF-16 BE with BOM") << QByteArray(be.encode(QChar(0xFEFF) + text));
    }
    // Answer(false) would make the import fail on any bad line. So success here also shows that no
    // line of any encoding was taken for bad.
    void encodingsAndLineEnds() {
        QFETCH(QByteArray, bytes);
        TStoreFixture store;
        QVERIFY(ImportWordLib(store.Db, store.WriteFile("w.txt", bytes), "b", 3, Answer(false)));
        QCOMPARE(store.WordRows("lib1"),
                 (QStringList{"book|buk|n. 书", "don't|dount|助动词", "ash|æʃ|n. 灰"}));
        QCOMPARE(GetBookWordCount(store.Db, 1), 3);
    }

    // Every line that is no word is asked about with the reason, and the question says it.
    void aBadLineIsAskedAboutWithItsReason() {
        TStoreFixture store;
        const QString file = store.WriteFile("r.txt", "a[]1\r\n\r\nno brackets\r\n[x]y\r\n" +
                                                          QByteArray(300, 'l') + "[]m\r\nc[]3\r\n");
        QStringList reasons;
        TImportOptions options;
        options.SkipBadLine = [&reasons](const TBadLine& line) {
            reasons << QString("%1%2：%3").arg(line.Number).arg(line.Unit, line.Reason);
            return true;
        };
        QVERIFY(ImportWordLib(store.Db, file, "reasons", 3, options));
        QCOMPARE(reasons,
                 (QStringList{"2行：是空行", "3行：没有“[”（每行应是“单词[音标]释义”）", "4行：没有单词",
                              "5行：太长（单词和释义最多 255 个字符，音标最多 200 个字符）"}));
        // When a reason is given, the question's first line carries it in brackets before the
        // colon.
        QCOMPARE(ImportLineQuestion(TBadLine{4, "[x]y", "行", "没有单词"}).split('\n').first(),
                 QString("导入的词库中第 4 行有错误，不能作为单词导入（没有单词）："));
    }

    // "-" means no file is written, so the path names a missing file or the folder called data
    // under the application folder. An empty why matches any error, so those rows check only that
    // the file is refused.
    void badFilesAreRefusedAndWriteNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // "-": no file
        QTest::addColumn<QString>("why");      // a part of the message
        QTest::newRow("missing file") << "missing.txt" << QByteArray("-") << "不存在";
        QTest::newRow("a folder") << "data" << QByteArray("-") << "文件夹";
        // A PNG signature and the start of its header: 20 bytes.
        QTest::newRow("binary") << "b.png"
                                << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20).repeated(50)
                                << "不是文本文件";
        QTest::newRow("control characters")
            << "c.txt" << QByteArray("\x01\x02\x03\x04[x]y\r\n").repeated(20) << "不是文本文件";
        QTest::newRow("empty file") << "e.txt" << QByteArray() << "";
        QTest::newRow("only empty lines") << "l.txt" << QByteArray("\r\n\r\n  \r\n\r\n") << "";
        QTest::newRow("UTF-16 without BOM") << "u.txt" << QByteArray("b\0o\0o\0k\0[\0]\0x\0", 14) << "";
        // An editor's UTF-8 mark before GBK text: the mark is wrong, the file is text.
        QTest::newRow("GBK after a UTF-8 mark")
            << "g.txt" << QByteArray("\xEF\xBB\xBF") + ToGbk(Sample.join("\r\n")).repeated(5)
            << "开头的标记说它是 UTF-8 编码，但内容是另一种编码";
    }
    void badFilesAreRefusedAndWriteNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        TStoreFixture store;
        const QString file = bytes == "-" ? store.App.File(name) : store.WriteFile(name, bytes);
        QList<qint64> asked;
        TImportReport report;
        // Answer(true) would skip any bad line, so an empty asked list shows the file was refused
        // before any line was questioned. No table or book info may exist afterwards.
        QVERIFY(!ImportWordLib(store.Db, file, "bad", 3, Answer(true, &asked), &report));
        QVERIFY2(!report.Error.isEmpty() && report.Error.contains(why), qPrintable(report.Error));
        QVERIFY(asked.isEmpty());
        QVERIFY(!TableExists(store.Db, "lib1"));
        QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(0));
    }

    // A one-megabyte line sits between two good ones. Refusing to skip it aborts with no table. A
    // second import of the same file, skipping, stores a and b and counts 2 words; the name can be
    // reused because the first attempt wrote nothing.
    void aOneMegabyteLine() {
        TStoreFixture store;
        const QString file =
            store.WriteFile("long.txt", "a[]1\r\nlong[]" + QByteArray(1 << 20, 'x') + "\r\nb[]2\r\n");
        QList<qint64> asked;
        QVERIFY(!ImportWordLib(store.Db, file, "long", 3, Answer(false, &asked)));
        QCOMPARE(asked, QList<qint64>{2});
        QVERIFY(!TableExists(store.Db, "lib1"));
        QVERIFY(ImportWordLib(store.Db, file, "long", 3, Answer(true)));
        QCOMPARE(store.Column("lib1", "spelling"), (QStringList{"a", "b"}));
        QCOMPARE(store.Scalar("SELECT wordnumber FROM bookinfo WHERE id = 1").toInt(), 2);
    }

    // Skipping every line leaves no word, and the import then fails rather than making an empty
    // book.
    void aFileOfOnlyBadLinesMakesNoBook() {
        TStoreFixture store;
        QVERIFY(
            !ImportWordLib(store.Db, store.WriteWordFile("x.txt", {"no", "brackets"}), "x", 3, Answer(true)));
        QVERIFY(!TableExists(store.Db, "lib1"));
        QVERIFY(!BookNameExists(store.Db, "x"));
    }

    // ImportRefusal returns an empty string for an acceptable request, and otherwise the message
    // for its problem: blank file path, blank name, a name already taken once trimmed, or control
    // characters in the name.
    void refusals() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("taken", Sample), 1);
        QCOMPARE(ImportRefusal(store.Db, "  ", "name"), QString("请选择要导入的词库文件！"));
        QCOMPARE(ImportRefusal(store.Db, "a.txt", " "), QString("请设置导入后的词库文件名称！"));
        QCOMPARE(ImportRefusal(store.Db, "a.txt", "taken"), QString("您设置的词库已经存在，请重新设置！"));
        // Blanks around a name, ASCII or full-width, make no other book.
        QCOMPARE(ImportRefusal(store.Db, "a.txt", "taken "), QString("您设置的词库已经存在，请重新设置！"));
        QCOMPARE(ImportRefusal(store.Db, "a.txt", "\u3000taken"),
                 QString("您设置的词库已经存在，请重新设置！"));
        // A blank inside a name is kept and makes a different, free name.
        QCOMPARE(ImportRefusal(store.Db, "a.txt", "tak en"), QString());
        QCOMPARE(ImportRefusal(store.Db, "a.txt", "new\tname"),
                 QString("词库名称不能含有制表符、换行符等控制字符，请重新设置！"));
        const QString file = store.WriteWordFile("a.txt", Sample);
        // ImportWordLib checks by itself too. Classes 0, 8 and -1 are refused here, while 3, 5 and
        // 6 succeed in other tests, and a taken name with blanks around it is refused as well.
        for (std::int32_t bookClass : {0, 8, -1})
            QVERIFY(!ImportWordLib(store.Db, file, "new", bookClass, Answer(true)));
        QVERIFY(!ImportWordLib(store.Db, file, "taken", 3, Answer(true)));
        QVERIFY(!ImportWordLib(store.Db, file, " taken\u3000", 3, Answer(true)));
        QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(1));
    }

    // The test name treats IsDefault 0 as a removed book. For a removed book's name, after
    // trimming, CheckImportRequest gives no refusal but the removed key and a restore question. A
    // name already in 《》 is not wrapped again.
    void aRemovedBooksNameOffersToRestoreIt() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("旧书", Sample), 1);
        QCOMPARE(store.ImportBook("《上册》", Sample), 2);
        SetBookDefault(store.Db, 1, 0);
        SetBookDefault(store.Db, 2, 0);
        const TImportCheck check = CheckImportRequest(store.Db, "a.txt", " 旧书");
        QVERIFY(check.Refusal.isEmpty());
        QCOMPARE(check.RemovedKey, 1);
        QCOMPARE(check.RestoreQuestion, QString("《旧书》已被删除，是否恢复？"));
        QCOMPARE(CheckImportRequest(store.Db, "a.txt", "《上册》").RestoreQuestion,
                 QString("《上册》已被删除，是否恢复？"));
        // Asked about anyway, the import itself refuses and writes nothing.
        TImportReport report;
        QVERIFY(!ImportWordLib(store.Db, store.WriteWordFile("a.txt", Sample), "旧书", 3, {}, &report));
        QVERIFY(report.Error.contains("已被删除"));
        QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(2));
    }

    void whatIsNotAFileSaysSo_data() {
        QTest::addColumn<QString>("path"); // below the application folder unless absolute
        QTest::addColumn<QString>("says");
        QTest::newRow("a missing file") << "missing.txt"
                                        << "不存在";
        QTest::newRow("a folder") << "data"
                                  << "是一个文件夹";
        QTest::newRow("a device") << "/dev/null"
                                  << "不是普通文件";
    }
    // Relative paths resolve under the application folder; absolute ones such as /dev/null are
    // used as given. Only the missing file's message says 不存在. ReadWordFile alone must give
    // exactly the message ImportWordLib reports.
    void whatIsNotAFileSaysSo() {
        QFETCH(QString, path);
        QFETCH(QString, says);
        TStoreFixture store;
        const QString file = path.startsWith('/') ? path : store.App.File(path);
        TImportReport report;
        QVERIFY(!ImportWordLib(store.Db, file, "x", 3, {}, &report));
        QVERIFY2(report.Error.contains(says), qPrintable(report.Error));
        QCOMPARE(report.Error.contains("不存在"), path == "missing.txt");
        QStringList lines;
        QString error;
        QVERIFY(!ReadWordFile(file, lines, &error));
        QCOMPARE(error, report.Error);
    }

    void theEncodingIsDecidedOnTheEvidence_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<qint64>>("badLines");
        QTest::addColumn<int>("stored");
        QByteArray big;
        for (int i = 1; i <= 1000; ++i)
            big += QString("w%1[p]第%1个词\n").arg(i).toUtf8();
        QByteArray damaged = big;
        damaged.replace("w500[p]第", "w500[p]\xff\xfe第");
        QTest::newRow("UTF-8 of 1000 lines, one line with bad bytes") << damaged << QList<qint64>{500} << 999;
        QByteArray small = Sample.join("\r\n").toUtf8();
        small.replace("don't[dount]", "don't[dount]\xc3");
        QTest::newRow("a small UTF-8 file with a bad byte") << small << QList<qint64>{2} << 2;
        QByteArray two = big;
        two.replace("w10[p]第", "w10[p]\x80第");
        two.replace("w999[p]", "w999[p]\xed\xa0\x80"); // an encoded surrogate is no UTF-8
        QTest::newRow("two bad lines") << two << QList<qint64>{10, 999} << 998;
        QTest::newRow("a real GBK file stays GBK") << ToGbk(Sample.join("\r\n")) << QList<qint64>{} << 3;
        QByteArray gbkLong;
        for (int i = 1; i <= 300; ++i)
            gbkLong += ToGbk(QString("w%1[p]n. 书；灰；助动词，中文释义第%1条\r\n").arg(i));
        QTest::newRow("a long GBK file stays GBK") << gbkLong << QList<qint64>{} << 300;
    }
    // Every skipped line must have been asked about, in file order. Each stored meaning must then
    // start with an optional "n. " and one of 书灰助第, which mis-decoded text would fail.
    void theEncodingIsDecidedOnTheEvidence() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<qint64>, badLines);
        QFETCH(int, stored);
        TStoreFixture store;
        QList<qint64> asked;
        QVERIFY(ImportWordLib(store.Db, store.WriteFile("w.txt", bytes), "b", 3, Answer(true, &asked)));
        QCOMPARE(asked, badLines);
        QCOMPARE(GetBookWordCount(store.Db, 1), stored);
        // Whatever was decoded reads as the text that was written: no replacement characters, no
        // mojibake.
        for (const QString& meaning : store.Column("lib1", "meaning")) {
            QVERIFY2(!meaning.contains(QChar(0xFFFD)), qPrintable(meaning));
            QVERIFY2(meaning.contains(QRegularExpression("^(n\\. )?[书灰助第]")), qPrintable(meaning));
        }
    }

    // A table named LIB1 holding a junk row exists before the first import. After it, reading lib1
    // shows only the three Sample words.
    void keys() {
        TStoreFixture store;
        // A table left behind by an import that never finished goes first.
        QVERIFY(CreateWordTable(store.Db, "LIB1"));
        QVERIFY(InsertWordInfo(store.Db, MakeWord("junk", "", ""), "LIB1"));
        QCOMPARE(store.ImportBook("one", Sample), 1);
        QCOMPARE(store.Column("lib1", "spelling"), (QStringList{"book", "don't", "ash"}));

        TImportOptions options = Answer(false);
        // Key forces both the book key and its table name, lib109. Later automatic keys continue
        // after it, at 110, and a second import with the same forced key is refused.
        options.Key = 109;
        TImportReport report;
        const QString file = store.WriteWordFile("a.txt", Sample);
        QVERIFY(ImportWordLib(store.Db, file, "《最新TOEFL词汇》", 6, options, &report));
        QCOMPARE(report.Key, 109);
        QCOMPARE(GetBookStoreTable(store.Db, 109), QString("lib109"));
        QCOMPARE(store.ImportBook("next", Sample), 110);
        QVERIFY(!ImportWordLib(store.Db, file, "again", 6, options, &report)); // key in use
    }

    void encipheredEndToEnd() {
        // TStoreFixture(true) gives an enciphered store: every stored field is whole pairs of
        // uppercase hex digits, and an empty field stays empty. LoadGateWords returns plain text.
        TStoreFixture store(true);
        const QStringList lines = {"book[buk]n. 书", "ash[]灰", "x[0=7]m"};
        QCOMPARE(store.ImportBook("secret", lines), 1);
        const QRegularExpression hex("^([0-9A-F]{2})*$");
        for (const char* column : {"spelling", "pronunciation", "meaning"})
            for (const QString& stored : store.Column("lib1", column))
                QVERIFY(hex.match(stored).hasMatch());
        QCOMPARE(store.Column("lib1", "pronunciation")[1], QString()); // empty stays empty
        TWordInfos words;
        QVERIFY(LoadGateWords(store.Db, "lib1", 1, 10, words));
        QCOMPARE(words[0], MakeWord("book", "buk", "n. 书"));
        QCOMPARE(words[2], MakeWord("x", "64=", "m"));

        // CreateShuffledCopy makes book 2 in table randomlib1 with the same three words, in some
        // order.
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "secret"), 2);
        QVERIFY(LoadGateWords(store.Db, "randomlib1", 1, 10, words));
        QCOMPARE(words.size(), std::size_t(3));
        for (const TWordInfo& w : words)
            QVERIFY(w.Spelling == "book" || w.Spelling == "ash" || w.Spelling == "x");

        const QString out = store.App.File("out.txt");
        QString error;
        QVERIFY2(ExportWordLib(store.Db, 1, out, &error), qPrintable(error));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Export writes plain GBK with CR LF. The pronunciation "0=7" is stored converted as "64="
        // and exported reverted as "037", since "=" and "3" share one code.
        QCOMPARE(f.readAll(), ToGbk("book[buk]n. 书\r\nash[]灰\r\nx[037]m\r\n"));

        // 57 Chinese characters are 114 bytes: too many for a meaning once enciphered.
        QList<qint64> asked;
        QVERIFY(!ImportWordLib(store.Db,
                               store.WriteWordFile("long.txt", {"a[]" + QString(57, QChar(0x4E66))}), "long",
                               3, Answer(false, &asked)));
        QCOMPARE(asked, QList<qint64>{1});
    }

    // Export writes one CR LF-ended line per word. Importing that file as a second book must give
    // lib2 rows identical to lib1, including spaces, quotes and converted phonetic digits.
    void exportImportsBackToTheSameWords() {
        TStoreFixture store;
        const QStringList lines = {"book[buk]n. 书", "don't[dount]'quoted'", "a b[ x ] ", "x[0123456789]m",
                                   "ash[ˈæʃ]n. 灰；v. 化为灰"};
        QCOMPARE(store.ImportBook("orig", lines), 1);
        const QString out = store.App.File("out.txt");
        QString error;
        QVERIFY2(ExportWordLib(store.Db, 1, out, &error), qPrintable(error));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), lines.size());
        TImportOptions options = Answer(false);
        QVERIFY(ImportWordLib(store.Db, out, "copy", 3, options));
        QCOMPARE(store.WordRows("lib2"), store.WordRows("lib1"));

        // Key 99 names no book, so the export fails.
        QVERIFY(!ExportWordLib(store.Db, 99, out, &error));
        // A spelling containing "[" would split differently when read back. ExportWordLib
        // therefore refuses the whole book, names the word in its error and leaves no file behind.
        QVERIFY(InsertWordInfo(store.Db, MakeWord("a[b", "", "m"), "lib1")); // cannot be one line of a file
        QVERIFY(!ExportWordLib(store.Db, 1, store.App.File("bad.txt"), &error));
        QVERIFY(error.contains("a[b"));
        QVERIFY(!QFile::exists(store.App.File("bad.txt")));
    }

    // Lists of words that ExportWords must either write so that import reads back the same words,
    // or refuse.
    void exportedWordsReadBackOrAreRefused_data() {
        QTest::addColumn<TWordInfos>("words");
        QTest::addColumn<bool>("written");
        // Alone, "n. 伞" in GBK is well-formed UTF-8 ("n. ɡ"), which the import would take it for.
        QTest::newRow("GBK bytes that are also UTF-8")
            << TWordInfos{MakeWord("umbrella", "", "n. 伞"), MakeWord("one", "", "一")} << true;
        // A single BEL among over 150 Chinese characters still reads back as text.
        QTest::newRow("a control character in a long text")
            << TWordInfos{MakeWord("bell", "bel", "n. 铃" + QString(QChar(7)) + QString(150, QChar(u'铃')))}
            << true;
        // Three BELs in a short file would make it look binary, so the export refuses instead.
        QTest::newRow("control characters enough to look like a binary file")
            << TWordInfos{MakeWord("fine", "", "好"), MakeWord("bell", "", QString(3, QChar(7)))} << false;
    }
    // A written file is imported as a new book and loaded back with -1 as the last bound. The
    // loaded words must equal the originals exactly, one for one.
    void exportedWordsReadBackOrAreRefused() {
        QFETCH(TWordInfos, words);
        QFETCH(bool, written);
        TStoreFixture store;
        const QString out = store.App.File("out.txt");
        QString error;
        QCOMPARE(ExportWords(words, out, &error), written);
        if (!written) {
            QCOMPARE(error, QStringLiteral("单词“bell”不能写成词库文件的一行"));
            QVERIFY(!QFile::exists(out));
            return;
        }
        TImportReport report;
        QVERIFY2(ImportWordLib(store.Db, out, "back", 3, Answer(false), &report), qPrintable(report.Error));
        TWordInfos back;
        QVERIFY(LoadGateWords(store.Db, GetBookStoreTable(store.Db, report.Key), 1, -1, back));
        QCOMPARE(back, words);
    }
};

// QTEST_MAIN runs each private slot, calling its _data slot first for the rows. Every test builds
// its own TStoreFixture, so no state carries over between tests.
QTEST_MAIN(TestImport)
#include "tst_Import.moc"
