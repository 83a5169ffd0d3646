// The word books shipped with the program and the default database the build makes of them.
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/Fonts.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"
#include "store/formats/LineFormat.h"
#include "store/formats/WordFileText.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {
// One manifest row: the word file's name inside assets/books, the book's name, its class, and the
// catalogue key the default database must use for it, where 0 means any key is accepted.
struct TShippedBook {
    QString File;
    QString Name;
    int Class = 0;
    int Key = 0;
};

// Reads books.tsv from the source tree, one book per tab-separated line, and skips blank lines and
// lines starting with '#'. If the file cannot be opened the list is empty, so the data-driven test
// gets no rows and the name comparison fails. A missing field becomes an empty string, or 0 for
// the numbers.
QList<TShippedBook> Manifest() {
    QList<TShippedBook> books;
    QFile f(QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/books/books.tsv"));
    if (!f.open(QIODevice::ReadOnly)) return books;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList fields = line.split('\t');
        books.append({fields.value(0), fields.value(1), fields.value(2).toInt(), fields.value(3).toInt()});
    }
    return books;
}

// Absolute path of a manifest book's word file in the source tree.
QString BookPath(const TShippedBook& book) {
    return QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/books/") + book.File;
}
} // namespace

class TestShippedBooks : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every test. The wrap check measures text with CardFont, so whatever
    // RegisterFontSubstitutes sets up must already be in place.
    void initTestCase() { RegisterFontSubstitutes(); }

    // Each entry is rendered as "name/class" and compared in order, so reordering, renaming or
    // reclassing a line of books.tsv fails here.
    void theManifestListsTheTenBooks() {
        QStringList names;
        for (const TShippedBook& b : Manifest())
            names << QString("%1/%2").arg(b.Name).arg(b.Class);
        QCOMPARE(names, (QStringList{"小学英语常用词/1", "中考英语词汇/2", "高考英语词汇/2",
                                     "大学英语四级词汇/3", "大学英语六级词汇/3", "考研英语词汇/4",
                                     "《最新TOEFL词汇》/6", "TOEFL词汇/6", "雅思词汇/6", "GRE词汇/6"}));
    }

    // One row per manifest book, named by its file, so a failure points at the book.
    void everyLineIsAGoodWordThatFitsACard_data() {
        QTest::addColumn<QString>("file");
        for (const TShippedBook& b : Manifest())
            QTest::newRow(qPrintable(b.File)) << BookPath(b);
    }
    // Each shipped file must read without error and hold at least 600 lines. Every line must split
    // into a word, with a non-empty meaning that has no brackets. Spellings must be unique and
    // sorted, and each meaning must wrap to four card lines or fewer.
    void everyLineIsAGoodWordThatFitsACard() {
        QFETCH(QString, file);
        QStringList lines;
        QString error;
        QVERIFY2(ReadWordFile(file, lines, &error), qPrintable(error));
        QVERIFY(lines.size() >= 600);

        // Meanings are drawn in 12-point 黑体 on cards, at most 4 lines.
        QImage surface(200, 200, QImage::Format_ARGB32);
        QPainter painter(&surface);
        painter.setFont(CardFont(true, 12));
        // Seven CJK characters at 12 points must measure at least 100 pixels, which shows a real
        // CJK face was picked; narrow or empty fallback glyphs would make the wrap check
        // meaningless.
        QVERIFY(painter.fontMetrics().horizontalAdvance(QStringLiteral("书书书书书书书")) >=
                100); // a real CJK face

        QSet<QString> seen;
        QString previous;
        for (const QString& line : lines) {
            TWordInfo word;
            QVERIFY2(SplitWordLine(line, word), qPrintable(line));
            QVERIFY2(!word.Meaning.isEmpty() && !word.Meaning.contains('[') && !word.Meaning.contains(']'),
                     qPrintable(line));
            // The lowercased spelling drives both checks, so "Apple" after "apple" counts as
            // twice. The order is QString comparison of lowercase text, and previous starts empty,
            // so the first line always passes.
            const QString key = word.Spelling.toLower();
            QVERIFY2(!seen.contains(key), qPrintable("twice: " + line));
            seen.insert(key);
            QVERIFY2(previous <= key, qPrintable("out of order: " + line));
            previous = key;
            QStringList wrapped;
            // Wraps at CardTextWidth using this painter's metrics, the same face and size the
            // cards use.
            WrapText(
                word.Meaning, CardTextWidth,
                [&](const QString& s) { return painter.fontMetrics().horizontalAdvance(s); }, wrapped);
            QVERIFY2(wrapped.size() <= 4,
                     qPrintable(line + " takes " + QString::number(wrapped.size()) + " lines"));
        }
    }

    // Skipped when the build made no wordlib.db in the application folder. Otherwise each manifest
    // book must be found as a book by its name, with its pinned key if one is given. Its word
    // count must equal the file's line count, its class must match, and its stored first word must
    // equal the file's first line.
    void theDefaultDatabaseHoldsEveryBook() {
        const QString file = QStringLiteral(BADGERLINK_APP_DIR "/data/wordlib.db");
        if (!QFile::exists(file)) QSKIP("the application folder has no default database");
        TDataInterface db;
        QVERIFY2(db.OpenDatabaseFile(file), qPrintable(db.LastError()));
        const std::vector<TBookInfo> stored = ReadBookInfos(db);
        for (const TShippedBook& b : Manifest()) {
            const std::int32_t key = FindBookId(db, b.Name, BookTypeBook);
            QVERIFY2(key > 0, qPrintable(b.Name));
            if (b.Key) QCOMPARE(key, b.Key);
            QStringList lines;
            QVERIFY(ReadWordFile(BookPath(b), lines, nullptr));
            QCOMPARE(GetBookWordCount(db, key), int(lines.size()));
            QCOMPARE(GetBookClass(db, key), b.Class);
            TWordInfos words;
            // Only the first loaded word is compared, which is enough to show the table starts
            // with the file's first line.
            QVERIFY(LoadGateWords(db, GetBookStoreTable(db, key), 1, 10, words));
            TWordInfo first;
            QVERIFY(SplitWordLine(lines[0], first));
            QCOMPARE(words.at(0), first);
        }
        // The configuration's defaults name a real book.
        QCOMPARE(GetBookStoreTable(db, 109), QString("lib109"));
        QCOMPARE(GetBookName(db, 109), QString("《最新TOEFL词汇》"));
        // The stored count of book 109 is pinned, so a changed TOEFL word file also needs a
        // changed configuration default.
        QCOMPARE(GetBookWordCount(db, 109), 3480);
    }
};

QTEST_MAIN(TestShippedBooks)
#include "tst_ShippedBooks.moc"
