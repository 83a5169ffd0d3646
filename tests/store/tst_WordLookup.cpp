// The offline dictionary: a typed word looked up in the installed books of a real database.
#include "StoreFixture.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/WordLookup.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// "spelling [phonetic] meaning 《book》、《book》" for each hit, in order.
QStringList Described(const std::vector<TWordLookupHit>& hits) {
    // One line per hit, in the order LookUpWordInBooks returned them, with the book names joined
    // by '|'.
    QStringList lines;
    for (const TWordLookupHit& hit : hits)
        lines << QStringLiteral("%1 [%2] %3 %4")
                     .arg(hit.Word.Spelling, hit.Word.Pronunciation, hit.Word.Meaning, hit.Books.join('|'));
    return lines;
}

} // namespace

class TestWordLookup : public QObject {
    Q_OBJECT
private slots:
    // Every case runs twice, with plain and with enciphered storage, and must give the same hits
    // either way.
    void findsTheWordInEveryListedBook_data() {
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        for (const bool encrypt : {false, true}) {
            const char* mode = encrypt ? "enciphered" : "plain";
            QTest::addRow("%s: shared by two books", mode)
                << encrypt << "apple" << QStringList{"apple [ˈæpl] n.苹果 甲|乙"};
            // Leading and trailing blanks are trimmed and case is ignored, yet the hit shows the
            // stored spelling "apple".
            QTest::addRow("%s: another case and blanks", mode)
                << encrypt << "  APPLE " << QStringList{"apple [ˈæpl] n.苹果 甲|乙"};
            QTest::addRow("%s: quotes", mode)
                << encrypt << "o'clock" << QStringList{"o'clock [əˈklɒk] 点钟 乙"};
            QTest::addRow("%s: double quote", mode)
                << encrypt << "say\"hi" << QStringList{"say\"hi [] 打招呼 甲"};
            // "bank" and "Bank" both match but differ in meaning, so they come back as two hits,
            // each naming its own book, rather than one hit listing both books.
            QTest::addRow("%s: two meanings in two books", mode)
                << encrypt << "bank" << QStringList{"bank [bæŋk] n.银行 甲", "Bank [bæŋk] n.河岸 乙"};
            QTest::addRow("%s: not there", mode) << encrypt << "pear" << QStringList{};
            // Only whole spellings match; a prefix gives no hits.
            QTest::addRow("%s: a part of a word", mode) << encrypt << "app" << QStringList{};
            // A typed word made only of blanks gives no hits.
            QTest::addRow("%s: empty", mode) << encrypt << "  " << QStringList{};
        }
    }
    void findsTheWordInEveryListedBook() {
        QFETCH(bool, encrypt);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        TStoreFixture store(encrypt);
        // 甲 is imported first, so its word table is the one fetched with id 1 below.
        QVERIFY(store.ImportBook("甲", {"apple[ˈæpl]n.苹果", "bank[bæŋk]n.银行", "say\"hi[]打招呼"}) > 0);
        QVERIFY(store.ImportBook("乙", {"Bank[bæŋk]n.河岸", "o'clock[əˈklɒk]点钟", "apple[ˈæpl]n.苹果"}) > 0);
        if (encrypt) // the texts are stored enciphered
            QVERIFY(!store.Column(GetBookStoreTable(store.Db, 1), "spelling").contains("apple"));
        QCOMPARE(Described(LookUpWordInBooks(store.Db, typed)), expected);
    }

    void removedBooksShuffledCopiesAndBrokenTablesAreLeftOut() {
        TStoreFixture store;
        const std::int32_t first = store.ImportBook("甲", {"apple[ˈæpl]n.苹果"});
        const std::int32_t second = store.ImportBook("乙", {"apple[ˈæpl]n.苹果"});
        const std::int32_t third = store.ImportBook("丙", {"apple[ˈæpl]n.苹果"});
        QVERIFY(first > 0 && second > 0 && third > 0);
        // Setting isdefault to 0 takes 乙 out of the lookup.
        SetBookDefault(store.Db, second, 0);
        // Dropping 丙's table leaves its bookinfo row pointing at nothing; the lookup must skip
        // that book, not fail.
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE " + GetBookStoreTable(store.Db, third)));
        // A booktype 2 row named 甲 that shares 甲's table stands for a shuffled copy; if it were
        // read, 甲 would be listed twice.
        QVERIFY(store.Db.ExecuteCommand(
            "INSERT INTO bookinfo (bookname, wordnumber, storetablename, booktype, bookclass, isdefault) "
            "VALUES ('甲', 1, ?, 2, 3, 1)",
            {GetBookStoreTable(store.Db, first)}));
        // Only the first book is left to give a hit.
        QCOMPARE(Described(LookUpWordInBooks(store.Db, "apple")), QStringList{"apple [ˈæpl] n.苹果 甲"});
    }
};

QTEST_MAIN(TestWordLookup)
#include "tst_WordLookup.moc"
