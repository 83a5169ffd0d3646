// The place of each book in the word database: each order of a book keeps its own toll gate, the order
// played last is known, the places come with the learner's progress, a damaged record still gives the
// places, and deleting a book for good forgets its place.
#include "StoreFixture.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/BookPlaces.h"
#include "store/BookTables.h"
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"

#include <QtTest>

namespace {

// Two listed books: 四级 (25 words, 3 toll gates) with a shuffled copy, and 六级 (12 words, 2 toll gates).
struct TwoBooks {
    TStoreFixture Store;
    std::int32_t Cet4 = -1, Cet6 = -1, Copy = -1;
    QString Cet4Table, Cet6Table, CopyTable;
    TwoBooks() {
        Cet4 = Store.ImportBook(QStringLiteral("四级"), TStoreFixture::NumberedLines(25), 4);
        Cet6 = Store.ImportBook(QStringLiteral("六级"), TStoreFixture::NumberedLines(12), 5);
        SetBookDefault(Store.Db, Cet4, 1);
        SetBookDefault(Store.Db, Cet6, 1);
        Copy = CreateShuffledCopy(Store.Db, Cet4, QStringLiteral("四级"));
        Cet4Table = GetBookStoreTable(Store.Db, Cet4);
        Cet6Table = GetBookStoreTable(Store.Db, Cet6);
        CopyTable = GetBookStoreTable(Store.Db, Copy);
    }
};

// "name own/copy last resume-own/resume-copy met/mastered" for each standing.
QStringList Lines(const std::vector<TBookStanding>& books) {
    QStringList lines;
    for (const TBookStanding& b : books)
        lines << QStringLiteral("%1 %2/%3 %4 %5/%6 %7/%8")
                     .arg(b.Name)
                     .arg(b.Gate)
                     .arg(b.CopyGate)
                     .arg(b.LastOrder == BookTypeShuffled ? "打乱" : "顺序")
                     .arg(b.ResumeGate(BookTypeBook))
                     .arg(b.ResumeGate(BookTypeShuffled))
                     .arg(b.WordsMet)
                     .arg(b.WordsMastered);
    return lines;
}

std::vector<TBookStanding> Standings(TDataInterface& db) {
    std::vector<TBookStanding> books;
    QString error;
    if (!LoadBookStandings(db, books, &error)) qWarning("%s", qPrintable(error));
    return books;
}

// Words of `table` graded once, as a toll gate ends; stability 30 counts as mastered.
bool Meet(TDataInterface& db, const QString& book, const QString& table, const QStringList& spellings,
          double stability) {
    std::vector<TGradedWord> words;
    for (const QString& spelling : spellings) {
        TGradedWord word;
        word.Spelling = spelling;
        word.BookName = book;
        word.BookTable = table;
        word.Stability = stability;
        word.Due = QDateTime(QDate(2026, 5, 1), QTime(8, 0));
        words.push_back(word);
    }
    return RecordTollGate(db, words, QDateTime(QDate(2026, 4, 1), QTime(8, 0)));
}

} // namespace

class TestBookPlaces : public QObject {
    Q_OBJECT
private slots:
    void eachOrderKeepsItsOwnPlace() {
        TwoBooks books;
        QVERIFY(books.Copy > 0);
        // Never played: nothing kept, both orders start at toll gate 1.
        QCOMPARE(Lines(Standings(books.Store.Db)),
                 QStringList({"四级 0/0 顺序 1/1 0/0", "六级 0/0 顺序 1/1 0/0"}));

        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet4Table, 2));
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet6Table, 2));
        QVERIFY(SaveBookPlace(books.Store.Db, books.CopyTable, 3));
        QCOMPARE(Lines(Standings(books.Store.Db)),
                 QStringList({"四级 2/3 打乱 2/3 0/0", "六级 2/0 顺序 2/1 0/0"}));

        // Back to the book's own order, in other letter case (SQLite's names are): it is played last now.
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet4Table.toUpper(), 1));
        QCOMPARE(Lines(Standings(books.Store.Db)),
                 QStringList({"四级 1/3 顺序 1/3 0/0", "六级 2/0 顺序 2/1 0/0"}));
        QCOMPARE(books.Store.Scalar("SELECT count(*) FROM bookplace").toInt(), 3);
    }

    // The kind of toll gate goes with each order's place and comes back with it; a place kept without
    // one (or before kinds were kept) is matching.
    void eachOrderKeepsTheKindItWasPlayedWith() {
        TwoBooks books;
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet4Table, 2, TGateKind::Dictation));
        QVERIFY(SaveBookPlace(books.Store.Db, books.CopyTable, 3, TGateKind::ListenChoose));
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet6Table, 1));
        std::vector<TBookStanding> standings = Standings(books.Store.Db);
        QCOMPARE(standings.at(0).ResumeKind(BookTypeBook), TGateKind::Dictation);
        QCOMPARE(standings.at(0).ResumeKind(BookTypeShuffled), TGateKind::ListenChoose);
        QCOMPARE(standings.at(1).ResumeKind(BookTypeBook), TGateKind::Pairing);
        QCOMPARE(standings.at(1).ResumeKind(BookTypeShuffled), TGateKind::Pairing);
        // Played again with another kind: the new one is kept.
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet4Table, 2, TGateKind::Spelling));
        standings = Standings(books.Store.Db);
        QCOMPARE(standings.at(0).ResumeKind(BookTypeBook), TGateKind::Spelling);
        // A number no kind has is refused by the table itself.
        QVERIFY(!books.Store.Db.ExecuteCommand(QStringLiteral("UPDATE bookplace SET gatekind = 7")));
    }

    void aPlacePastTheEndResumesAtTheLastTollGate() {
        TwoBooks books;
        // A book imported again, shorter than it was.
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet6Table, 9));
        const std::vector<TBookStanding> standings = Standings(books.Store.Db);
        QCOMPARE(standings.at(1).Gate, 9);
        QCOMPARE(standings.at(1).ResumeGate(BookTypeBook), 2);
    }

    void nothingThatIsNoPlaceIsKept_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("tollGate");
        QTest::newRow("no table") << QString() << 1;
        QTest::newRow("toll gate 0") << "lib1" << 0;
        QTest::newRow("a negative toll gate") << "lib1" << -3;
    }
    void nothingThatIsNoPlaceIsKept() {
        QFETCH(QString, table);
        QFETCH(int, tollGate);
        TStoreFixture store;
        QString error;
        QVERIFY(!SaveBookPlace(store.Db, table, tollGate, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(store.Scalar("SELECT count(*) FROM bookplace").toInt(), 0);
    }

    void thePlacesComeWithTheProgress() {
        TwoBooks books;
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet4Table, 2));
        // Met in the book and in its copy: both count for the book; one of them mastered.
        QVERIFY(Meet(books.Store.Db, "四级", books.Cet4Table, {"w1", "w2"}, 2));
        QVERIFY(Meet(books.Store.Db, "四级", books.CopyTable, {"w3"}, 30));
        QVERIFY(Meet(books.Store.Db, "六级", books.Cet6Table, {"x1"}, 1));
        QCOMPARE(Lines(Standings(books.Store.Db)),
                 QStringList({"四级 2/0 顺序 2/1 3/1", "六级 0/0 顺序 1/1 1/0"}));

        // A damaged record: the places still come, without the progress.
        QVERIFY(books.Store.Db.ExecuteCommand("DROP TABLE reviewlog"));
        std::vector<TBookStanding> standings;
        QString error;
        QVERIFY2(LoadBookStandings(books.Store.Db, standings, &error), qPrintable(error));
        QCOMPARE(Lines(standings), QStringList({"四级 2/0 顺序 2/1 0/0", "六级 0/0 顺序 1/1 0/0"}));
    }

    void withoutTheTableOfPlacesTheFailureIsSaid() {
        TwoBooks books;
        QVERIFY(books.Store.Db.ExecuteCommand("DROP TABLE bookplace"));
        std::vector<TBookStanding> standings;
        QString error;
        QVERIFY(!LoadBookStandings(books.Store.Db, standings, &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!SaveBookPlace(books.Store.Db, books.Cet4Table, 2, &error));
        QVERIFY(!error.isEmpty());
    }

    void aBookDeletedForGoodTakesItsPlaceAlong() {
        TwoBooks books;
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet4Table, 3));
        QVERIFY(SaveBookPlace(books.Store.Db, books.CopyTable, 2));
        QVERIFY(SaveBookPlace(books.Store.Db, books.Cet6Table, 2));
        SetBookDefault(books.Store.Db, books.Cet4, 0);
        // Removed from the list only: the place stays, for when it is listed again.
        QCOMPARE(books.Store.Scalar("SELECT count(*) FROM bookplace").toInt(), 3);
        QString error;
        QVERIFY2(PurgeBook(books.Store.Db, books.Cet4, &error), qPrintable(error));
        QCOMPARE(books.Store.Scalar("SELECT group_concat(booktable) FROM bookplace").toString(),
                 books.Cet6Table);
    }
};

QTEST_GUILESS_MAIN(TestBookPlaces)
#include "tst_BookPlaces.moc"
