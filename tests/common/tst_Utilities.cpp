// Shuffle, text units, wrapping, splitting and the small arithmetic helpers.
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextCodec.h"
#include "common/TextUtils.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {
// Returns 0, 1, …, n-1 in order, the array the shuffle tests start from.
TIntAry Indices(int n) {
    TIntAry a(n);
    std::iota(a.begin(), a.end(), 0);
    return a;
}
// Every character is 10 pixels wide: easy to reason about.
int TenPerChar(const QString& s) {
    return int(s.size()) * 10;
}
} // namespace

class TestCommonFun : public QObject {
    Q_OBJECT
private slots:
    // RandSeed is global, so it is reset for reproducible layouts; the three shuffles run back to
    // back and share one number stream, so each expected layout depends on the draws made for the
    // ones before it.
    void shuffleFromSeedZeroGivesTheKnownLayouts() {
        RandSeed = 0;
        const TIntAry expected[3] = {
            {18, 4, 13, 2, 15, 8, 14, 7, 9, 5, 10, 11, 12, 6, 16, 19, 1, 3, 17, 0},
            {5, 7, 14, 11, 3, 10, 19, 12, 8, 9, 4, 17, 1, 6, 13, 18, 16, 15, 2, 0},
            {11, 1, 4, 7, 2, 5, 17, 8, 3, 15, 12, 10, 9, 13, 6, 19, 16, 14, 18, 0},
        };
        for (const TIntAry& want : expected) {
            TIntAry a = Indices(20);
            ShuffleIntAry(a);
            QCOMPARE(a, want);
        }
    }

    // For every size, the value that started at index 0 ends last, and sorting the result gives
    // back 0..n-1, so no value is lost or repeated.
    void shuffleKeepsAPermutationAndMovesTheFirstToTheEnd() {
        RandSeed = 12345;
        for (int n : {3, 7, 20, 101}) {
            TIntAry a = Indices(n);
            ShuffleIntAry(a);
            QCOMPARE(a.back(), 0);
            TIntAry sorted = a;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(sorted, Indices(n));
        }
    }

    // Empty and one-element arrays are left as they are without drawing a number, so RandSeed
    // stays 99; with two elements the first always moves to the end, so {1, 2} becomes {2, 1} on
    // every try.
    void shuffleOfShortArrays() {
        RandSeed = 99;
        TIntAry empty;
        ShuffleIntAry(empty);
        QVERIFY(empty.empty());
        TIntAry one{7};
        ShuffleIntAry(one);
        QCOMPARE(one, TIntAry{7});
        QCOMPARE(RandSeed, 99u); // nothing drawn
        for (int i = 0; i < 5; ++i) {
            TIntAry two{1, 2};
            ShuffleIntAry(two);
            QCOMPARE(two, (TIntAry{2, 1}));
        }
    }

    // A draw for 0 still returns 0 and moves the seed from 0 to 1, so each draw uses up exactly
    // one number; a draw for 19 stays within 0..18.
    void randomIntConsumesOneNumberPerDraw() {
        RandSeed = 0;
        QCOMPARE(RandomInt(0), 0);
        QCOMPARE(RandSeed, 1u);
        for (int i = 0; i < 1000; ++i) {
            const int r = RandomInt(19);
            QVERIFY(r >= 0 && r < 19);
        }
    }

    // ASCII letters pair up in twos with a lone last letter, each Chinese character stands alone,
    // and an ASCII run after Chinese starts a new pair ("书abc" gives 书, ab, c); phonetic symbols
    // stand alone and cut the run, so in "ˈbʊk" neither b nor k pairs; a combining mark stays with
    // its letter and a surrogate pair stays whole.
    void splitTextUnits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("units");
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("even word") << "book" << QStringList{"bo", "ok"};
        QTest::newRow("odd word") << "cat" << QStringList{"ca", "t"};
        QTest::newRow("chinese") << "书籍" << QStringList{"书", "籍"};
        QTest::newRow("mixed") << "n.书，v.订" << QStringList{"n.", "书", "，", "v.", "订"};
        QTest::newRow("ascii after chinese pairs anew") << "书abc" << QStringList{"书", "ab", "c"};
        // GBK extension characters have a second byte below 128; they stay whole.
        QTest::newRow("gbk extension") << "丟a" << QStringList{"丟", "a"};
        QTest::newRow("phonetic") << "ˈbʊk" << QStringList{"ˈ", "b", "ʊ", "k"};
        QTest::newRow("combining mark stays") << QString("e\u0301x") << QStringList{QString("e\u0301"), "x"};
        QTest::newRow("surrogate pair")
            << QString::fromUtf8("a𠀀b") << QStringList{"a", QString::fromUtf8("𠀀"), "b"};
    }
    void splitTextUnits() {
        QFETCH(QString, text);
        QFETCH(QStringList, units);
        QStringList got;
        SplitTextUnits(text, got);
        QCOMPARE(got, units);
    }

    // With TenPerChar a line's width is ten times its length, so "abcdefg" at 40 keeps "ab" (20)
    // and "cd" (20) on separate lines, because "abcd" would be 40, not below 40; "一二三四五" at 35
    // fits three characters (30) on one line.
    void wrapText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << 124 << QStringList{};
        QTest::newRow("narrow text, one line") << "cat" << 124 << QStringList{"cat"};
        // Lines stay strictly narrower than the width: 4 chars = 40 is not < 40.
        QTest::newRow("break between two-letter units") << "abcdefg" << 40 << QStringList{"ab", "cd", "efg"};
        QTest::newRow("chinese breaks between characters")
            << "一二三四五" << 35 << QStringList{"一二三", "四五"};
        // The first unit "ab" is already 20, wider than 15, so an empty line comes first and then
        // each two-letter unit stands on a line of its own.
        QTest::newRow("unit wider than width stands alone") << "abcd" << 15 << QStringList{"", "ab", "cd"};
        // A line never starts with a closing mark: the character before it comes along.
        QTest::newRow("full-width comma") << "一二三，四" << 35 << QStringList{"一二", "三，四"};
        QTest::newRow("full-width full stop") << "一二三。" << 35 << QStringList{"一二", "三。"};
        QTest::newRow("enumeration comma") << "一二三、四" << 35 << QStringList{"一二", "三、四"};
        QTest::newRow("semicolon") << "一二三；四" << 35 << QStringList{"一二", "三；四"};
        QTest::newRow("colon") << "一二三：四" << 35 << QStringList{"一二", "三：四"};
        QTest::newRow("closing bracket") << "一（二三）" << 45 << QStringList{"一（二", "三）"};
        QTest::newRow("closing corner bracket") << "一二三」" << 35 << QStringList{"一二", "三」"};
        QTest::newRow("closing white corner bracket") << "一二三』" << 35 << QStringList{"一二", "三』"};
        QTest::newRow("half-width comma after chinese") << "一二三,四" << 35 << QStringList{"一二", "三,四"};
        QTest::newRow("half-width bracket after chinese") << "一二三)" << 35 << QStringList{"一二", "三)"};
        // After English text a half-width mark doesn't pull the previous unit along, so ".cd" may
        // start a line.
        QTest::newRow("half-width mark in english breaks as before")
            << "ab.cd" << 40 << QStringList{"ab", ".cd"};
        // Nor ends with an opening one: it goes to the next line with what follows.
        QTest::newRow("opening bracket") << "一二（三）" << 35 << QStringList{"一二", "（三）"};
        QTest::newRow("opening corner bracket") << "一二「三」" << 35 << QStringList{"一二", "「三」"};
        QTest::newRow("meaning with a note") << "n. 美国（USA）" << 70 << QStringList{"n. 美国", "（USA）"};
        // When the character is alone on its line and adding its mark would reach the width (20 is
        // not below 15), the mark goes on a line of its own instead.
        QTest::newRow("a lone character keeps its mark") << "一，" << 15 << QStringList{"一", "，"};
    }
    void wrapText() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QStringList got;
        WrapText(text, width, TenPerChar, got);
        QCOMPARE(got, lines);
    }

    // The image gives the painter a surface for real font metrics; joining the lines must give
    // back the word, and every Latin line but the last has even length, so no two-letter unit is
    // cut in half.
    void wrapTextWithARealFontNeverSplitsACharacter() {
        QImage image(200, 100, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.setFont(QFont(QStringLiteral("Arial"), 12));
        const QString word = QStringLiteral("internationalization");
        QStringList lines;
        WrapText(
            word, 124, [&](const QString& s) { return painter.fontMetrics().horizontalAdvance(s); }, lines);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.join(QString()), word);
        for (const QString& line : lines.mid(0, lines.size() - 1))
            QCOMPARE(line.size() % 2, 0);

        painter.setFont(QFont(QStringLiteral("黑体"), 12));
        const QString meaning = QStringLiteral("n. 国际化，国际化的过程；使国际化的行为丟");
        lines.clear();
        WrapText(
            meaning, 124, [&](const QString& s) { return painter.fontMetrics().horizontalAdvance(s); },
            lines);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.join(QString()), meaning);
        // Each Chinese line must measure strictly below the 124-pixel width in the font's own
        // metrics.
        for (const QString& line : lines)
            QVERIFY(painter.fontMetrics().horizontalAdvance(line) < 124);
    }

    // A name is put inside 《》 unless it already starts and ends with them; a bracket at one end
    // only counts for nothing, so "《上册" gains a second 《.
    void bookTitle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain name") << "四级词汇"
                                    << "《四级词汇》";
        QTest::newRow("already in brackets") << "《最新TOEFL词汇》"
                                             << "《最新TOEFL词汇》";
        QTest::newRow("bracket at one end only") << "《上册"
                                                 << "《《上册》";
    }
    void bookTitle() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(BookTitle(name), title);
    }

    // Empty text gives no fields; a trailing separator adds no empty last field, but a leading one
    // does add an empty first field; the recent-list line splits into its five fields.
    void splitStr_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("empty") << QString() << "#@#" << QStringList{};
        QTest::newRow("no separator") << "abc"
                                      << "#@#" << QStringList{"abc"};
        QTest::newRow("empty middle field") << "a#@##@#b"
                                            << "#@#" << QStringList{"a", "", "b"};
        QTest::newRow("trailing separator dropped") << "a#@#"
                                                    << "#@#" << QStringList{"a"};
        QTest::newRow("leading empty field kept") << "#@#a"
                                                  << "#@#" << QStringList{"", "a"};
        QTest::newRow("recent line") << "lib109#@#《最新TOEFL词汇》#@#3480#@#1#@#0"
                                     << "#@#" << QStringList{"lib109", "《最新TOEFL词汇》", "3480", "1", "0"};
    }
    void splitStr() {
        QFETCH(QString, text);
        QFETCH(QString, sep);
        QFETCH(QStringList, fields);
        QStringList got;
        SplitStr(text, sep, got);
        QCOMPARE(got, fields);
    }

    // Division rounds up for positive counts (3481 by 10 gives 349, 30 by 10 gives 3); a negative
    // count gives 0, and a divisor of 0 gives 0 instead of crashing.
    void ceilDiv_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("d");
        QTest::addColumn<int>("result");
        QTest::newRow("3480") << 3480 << 10 << 348;
        QTest::newRow("3481") << 3481 << 10 << 349;
        QTest::newRow("25") << 25 << 10 << 3;
        QTest::newRow("30") << 30 << 10 << 3;
        QTest::newRow("0") << 0 << 10 << 0;
        QTest::newRow("negative truncates") << -5 << 10 << 0;
        QTest::newRow("divisor 0 does not crash") << 5 << 0 << 0;
    }
    void ceilDiv() {
        QFETCH(int, n);
        QFETCH(int, d);
        QFETCH(int, result);
        QCOMPARE(CeilDiv(n, d), result);
    }

    // Takes the name after the last separator, / or \, and cuts it at its first dot, so
    // "gre.words.txt" gives "gre"; a file name without a dot gives an empty title, even when a
    // folder name has one.
    void getFileTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("windows path") << "C:\\books\\gre.words.txt"
                                      << "gre";
        QTest::newRow("unix path") << "/home/li/词库/考研.txt"
                                   << "考研";
        QTest::newRow("no dot") << "/home/li/words"
                                << "";
        QTest::newRow("dot in folder only") << "/home/li.w/words"
                                            << "";
        QTest::newRow("bare name") << "toefl.txt"
                                   << "toefl";
    }
    void getFileTitle() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(GetFileTitle(path), title);
    }

    // The round trip covers book brackets, Latin letters, a GBK extension character, phonetic
    // symbols and a supplementary character; the two fixed byte strings below pin down the exact
    // encoding of two characters.
    void gbkCodecRoundTrips() {
        const QString text = QStringLiteral("《最新TOEFL词汇》丟ˈbʊk𠀀");
        const QByteArray bytes = ToGbk(text);
        QCOMPARE(FromGbk(bytes), text);
        // GBK characters keep their GBK bytes.
        QCOMPARE(ToGbk(QStringLiteral("书")), QByteArray("\xCA\xE9"));
        QCOMPARE(ToGbk(QStringLiteral("丟")), QByteArray("\x81\x47"));
    }
};

QTEST_MAIN(TestCommonFun)
#include "tst_Utilities.moc"
