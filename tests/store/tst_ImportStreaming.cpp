// Word files larger than the piece the import reads at a time (64 KiB): characters, surrogate pairs and
// CR LF line ends cut by the edge of a piece, a line longer than a piece, the evidence of GBK coming
// only late in the file, and bad lines numbered right far into it.
#include "StoreFixture.h"
#include "common/TextCodec.h"
#include "store/BookImport.h"
#include "store/formats/WordFileText.h"

#include <QStringEncoder>
#include <QtTest>

#include <algorithm>

namespace {

constexpr qsizetype Piece = 64 * 1024;

// ASCII lines "p[]xxx…", each ended by LF, that take exactly `bytes` bytes (at least 4).
QStringList PadLines(qsizetype bytes) {
    QStringList lines;
    while (bytes > 0) {
        qsizetype length = std::min<qsizetype>(bytes, 80);
        if (bytes - length > 0 && bytes - length < 4) length = bytes - 4;
        lines << QStringLiteral("p[]") + QString(length - 4, QLatin1Char('x'));
        bytes -= length;
    }
    return lines;
}

QByteArray Utf8Lines(const QStringList& lines) {
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray Utf16Lines(const QStringList& lines, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding);
    return encoder.encode(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

} // namespace

class TestImportStreaming : public QObject {
    Q_OBJECT
private slots:
    void linesAcrossTheEdgeOfAPiece_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");

        // The first piece of a file without a mark ends at byte 65536.
        {
            const QStringList lines = PadLines(Piece - 2) + QStringList{"书[shu]书本", "after[]1"};
            QTest::newRow("UTF-8 character across the edge") << Utf8Lines(lines) << lines;
        }
        {
            const QStringList lines = PadLines(Piece - 1) + QStringList{"😀[]smile", "after[]1"};
            QTest::newRow("UTF-8 four bytes across the edge") << Utf8Lines(lines) << lines;
        }
        {
            const QStringList lines = PadLines(Piece - 2) + QStringList{"书[shu]书本", "after[]1"};
            QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF") + Utf8Lines(lines) << lines;
        }
        {
            // CR is the last byte of the piece, LF the first of the next: one line end.
            const QStringList pad = PadLines(Piece - 5);
            QTest::newRow("CR LF across the edge") << Utf8Lines(pad) + "a[]b\r\nc[]d\r\n"
                                                   << pad + QStringList{"a[]b", "c[]d"};
        }
        {
            QStringList pad = PadLines(Piece - 5);
            QTest::newRow("CR alone at the edge")
                << Utf8Lines(pad) + "a[]b\rc[]d" << pad + QStringList{"a[]b", "c[]d"};
        }
        {
            const QStringList lines = {"long[]" + QString(3 * Piece, QLatin1Char('y')), "", "z[]1"};
            QTest::newRow("a line longer than a piece") << Utf8Lines(lines) << lines;
        }
        // UTF-16 pieces begin after the mark; the edge falls between units 32767 and 32768.
        {
            const QStringList lines = PadLines(Piece / 2 - 1) + QStringList{"😀[]smile", "after[]1"};
            QTest::newRow("UTF-16 pair across the edge")
                << QByteArray("\xFF\xFE") + Utf16Lines(lines, QStringConverter::Utf16LE) << lines;
        }
        {
            const QStringList pad = PadLines(Piece / 2 - 5);
            QStringEncoder encoder(QStringConverter::Utf16BE);
            const QByteArray tail = encoder.encode(QStringLiteral("a[]b\r\nc[]d"));
            QTest::newRow("UTF-16 CR LF across the edge")
                << QByteArray("\xFE\xFF") + Utf16Lines(pad, QStringConverter::Utf16BE) + tail
                << pad + QStringList{"a[]b", "c[]d"};
        }
        {
            // Hundreds of kilobytes of ASCII say nothing; the GBK lines at the end decide.
            const QStringList pad = PadLines(5 * Piece + 7);
            QTest::newRow("GBK whose evidence comes late")
                << Utf8Lines(pad) + ToGbk(QStringLiteral("书[shu]书本\r\n电脑[]computer\r\n"))
                << pad + QStringList{"书[shu]书本", "电脑[]computer"};
        }
    }
    void linesAcrossTheEdgeOfAPiece() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        TStoreFixture store;
        QStringList read;
        QString error;
        QVERIFY2(ReadWordFile(store.WriteFile("big.txt", bytes), read, &error), qPrintable(error));
        QCOMPARE(read.size(), lines.size());
        QCOMPARE(read, lines);
    }

    // A UTF-8 file with damaged lines and lines without a spelling far beyond the first piece: the
    // questions name the right lines, in order, whatever line ends came before them.
    void badLinesFarIntoTheFileAreAskedByNumber() {
        TStoreFixture store;
        QStringList good;
        for (int i = 1; i <= 6000; ++i)
            good << QStringLiteral("w%1[]书本%1").arg(i);
        const qint64 n = good.size();
        const QByteArray bytes = Utf8Lines(good) + "x[]1\r" + "y[]2\r\n" + "bad\xFF[]3\n" + "no bracket\n" +
                                 "z[]4\r" + "\xC3[]5\r\n" + "last[]6";
        QList<qint64> asked;
        TImportOptions options;
        options.SkipLine = [&asked](qint64 line) {
            asked << line;
            return true;
        };
        TImportReport report;
        QVERIFY(
            ImportWordLib(store.Db, store.WriteFile("damaged.txt", bytes), "damaged", 3, options, &report));
        QCOMPARE(asked, (QList<qint64>{n + 3, n + 4, n + 6}));
        QCOMPARE(report.LineCount, n + 7);
        QCOMPARE(report.WordCount, n + 4);
        const QStringList spellings = store.Column(QStringLiteral("lib%1").arg(report.Key), "spelling");
        QCOMPARE(spellings.mid(int(n) - 1), (QStringList{"w6000", "x", "y", "z", "last"}));
        const QStringList meanings = store.Column(QStringLiteral("lib%1").arg(report.Key), "meaning");
        QCOMPARE(meanings.at(5000), QStringLiteral("书本5001"));
    }

    // Stopping at a line far into the file stores nothing and says where it stopped.
    void stoppingFarIntoTheFile() {
        TStoreFixture store;
        QStringList lines = PadLines(3 * Piece);
        const qint64 stop = lines.size() - 10;
        lines[stop - 1] = QStringLiteral("no bracket");
        TImportOptions options;
        options.SkipLine = [](qint64) { return false; };
        TImportReport report;
        QVERIFY(!ImportWordLib(store.Db, store.WriteFile("stop.txt", Utf8Lines(lines)), "stop", 3, options,
                               &report));
        QCOMPARE(report.Error, QStringLiteral("导入在第 %1 行停止").arg(stop));
        QCOMPARE(store.Scalar("SELECT count(*) FROM bookinfo").toInt(), 0);
    }
};

QTEST_MAIN(TestImportStreaming)
#include "tst_ImportStreaming.moc"
