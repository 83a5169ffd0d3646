// The catalogue: lookups, names that hold statement characters, removal, classes, the listed books and
// the leaderboard.
#include "StoreFixture.h"
#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/formats/LineFormat.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// A leaderboard entry; the time is the current one when `at` is not given.
TGameRecord Entry(const QString& name, std::int32_t score, const QString& book = QStringLiteral("课本"),
                  std::int32_t difficulty = 1, const QDateTime& at = {}) {
    // Each entry gets the same fixed play time of 125 seconds, which the leaderboard test reads
    // back unchanged.
    TGameRecord record;
    record.Name = name;
    record.Score = score;
    record.BookName = book;
    // Any entry with a book points at table lib1, whatever the book's name; only an empty book
    // leaves the table empty too.
    record.BookTable = book.isEmpty() ? QString() : QStringLiteral("lib1");
    record.Difficulty = difficulty;
    record.PlaySeconds = 125;
    // A default QDateTime is invalid and is passed on as it is; the leaderboard test then finds
    // today's date stored for such an entry.
    record.RecordedAt = at;
    return record;
}

// Keeps the records' order, so one comparison checks both who is on a board and their ranking.
QStringList Names(const std::vector<TGameRecord>& records) {
    QStringList names;
    for (const TGameRecord& record : records)
        names << record.Name;
    return names;
}

} // namespace

// Every slot that touches the database builds its own TStoreFixture, so no slot sees another's
// books, tables or entries; the slots ending in _data feed one run of their namesake per row.
class TestBookCatalogue : public QObject {
    Q_OBJECT
private slots:
    void lookupsByKeyAndByName() {
        TStoreFixture store;
        // The arguments are read back below as name, word count, table, key, book type, class and
        // isdefault: key 7 is the book (type 0, listed) and key 8 its shuffled copy (type 2,
        // isdefault 0), both named 新概念.
        QVERIFY(AddBookInfo(store.Db, "新概念", 25, "lib7", 7, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "新概念", 25, "randomlib7", 8, 2, 3, 0));
        QCOMPARE(GetBookWordCount(store.Db, 7), 25);
        QCOMPARE(GetBookStoreTable(store.Db, 8), QString("randomlib7"));
        QCOMPARE(GetBookName(store.Db, 7), QString("新概念"));
        QCOMPARE(GetBookClass(store.Db, 7), 3);
        // The two rows share one name, so the book type decides the match: type 0 gives key 7 and
        // type 2 gives key 8.
        QCOMPARE(FindBookId(store.Db, "新概念", 0), 7);
        QCOMPARE(FindBookId(store.Db, "新概念", 2), 8);
        QVERIFY(ShuffledCopyExists(store.Db, "新概念"));
        // Keys and names that are not there.
        QCOMPARE(GetBookWordCount(store.Db, 99), -1);
        QCOMPARE(GetBookStoreTable(store.Db, 99), QString());
        QCOMPARE(GetBookName(store.Db, 99), QString());
        QCOMPARE(GetBookClass(store.Db, 99), -1);
        QCOMPARE(FindBookId(store.Db, "新概念英语", 0), -1);
        QVERIFY(!BookNameExists(store.Db, "新概念英"));
        // Names are compared without the blanks around them, full-width ones too.
        QVERIFY(BookNameExists(store.Db, "新概念 "));
        // Both U+3000 and a TAB are stripped before the compare, so this finds the stored 新概念.
        QVERIFY(BookNameExists(store.Db, "\u3000新概念\t"));
        QVERIFY(!ShuffledCopyExists(store.Db, "other"));
    }

    // Each name holds characters that mean something in SQL; the statement row would drop bookinfo
    // if it were pasted into a statement, which the table checks at the end rule out.
    void namesWithStatementCharactersAreStoredAndFoundExactly_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophe") << "Tom's book";
        QTest::newRow("double quote") << "the \"best\" words";
        QTest::newRow("semicolon and comment") << "a; b -- c";
        QTest::newRow("statement") << "x'); DROP TABLE bookinfo; --";
        QTest::newRow("spaces") << "  Tom ";
    }
    void namesWithStatementCharactersAreStoredAndFoundExactly() {
        QFETCH(QString, name);
        TStoreFixture store;
        // The first book in a fresh store takes key 1.
        const std::int32_t key = store.ImportBook(name, {"book[buk]书"});
        QCOMPARE(key, 1);
        QVERIFY(BookNameExists(store.Db, name));
        const QString stored = TrimBookName(name); // a book's name is stored without blanks around it
        // For the "  Tom " row the lookups work on "Tom", the trimmed form, while BookNameExists
        // above was given the untrimmed name.
        QCOMPARE(FindBookId(store.Db, stored, 0), key);
        QCOMPARE(GetBookName(store.Db, key), stored);
        // The copy takes the next key, 2, and is found by its type.
        QCOMPARE(CreateShuffledCopy(store.Db, key, stored), 2);
        QCOMPARE(FindBookId(store.Db, stored, 2), 2);
        QVERIFY(AddGameRecord(store.Db, Entry(name, 300, name)));
        // A player's name is stored and read back as given, blanks included; the leaderboard test
        // shows the same for "  Tom ".
        QCOMPARE(LoadGameRecords(store.Db, 20).at(0).Name, name);
        // The book name on a game record is also kept as given, not trimmed like the catalogue's
        // name.
        QCOMPARE(LoadRecordBooks(store.Db), QStringList{name});
        QCOMPARE(LoadGameRecords(store.Db, 20, {name, 0}).size(), std::size_t(1));
        // Both tables still existing shows the statement row was stored as text and never run.
        QVERIFY(TableExists(store.Db, "bookinfo"));
        QVERIFY(TableExists(store.Db, "gamerecord"));
    }

    void listedBooksOfAClass_data() {
        QTest::addColumn<int>("bookClass");
        QTest::addColumn<QStringList>("books"); // "key name words"
        // Class 3 is listed in key order 5, 6, 12 although the rows are added as 12, 5, 6; the
        // book with 0 words is listed too.
        QTest::newRow("by key, books without words too")
            << 3 << QStringList{"5 five 30", "6 none 0", "12 twelve 30"};
        // Class 7 holds only a removed book (isdefault 0) and a shuffled copy, so nothing in it is
        // listed.
        QTest::newRow("removed books and copies left out") << 7 << QStringList{};
        QTest::newRow("the new words") << 8 << QStringList{"4 new words 30"};
        QTest::newRow("no such class") << 9 << QStringList{};
    }
    void listedBooksOfAClass() {
        QFETCH(int, bookClass);
        QFETCH(QStringList, books);
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "twelve", 30, "lib12", 12, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "five", 30, "lib5", 5, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "none", 0, "lib6", 6, 0, 3, 1));
        QVERIFY(AddBookInfo(store.Db, "new words", 30, "lib4", 4, 0, 8, 1));
        QVERIFY(AddBookInfo(store.Db, "removed", 30, "lib7", 7, 0, 7, 0));
        // A copy of "five" sits in class 7 and must stay out of class 3's list as well.
        QVERIFY(AddBookInfo(store.Db, "five", 30, "randomlib5", 13, 2, 7, 0));
        QStringList found;
        // Every listed book must carry the class asked for and isdefault 1.
        for (const TBookInfo& b : ReadListedBooks(store.Db, bookClass)) {
            QCOMPARE(b.BookClass, bookClass);
            QCOMPARE(b.IsDefault, 1);
            found << QString("%1 %2 %3").arg(b.Id).arg(b.BookName).arg(b.WordNumber);
        }
        QCOMPARE(found, books);
    }

    void bookNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("trimmed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "四级"
                               << "四级" << true;
        QTest::newRow("ASCII blanks around") << " \t四级  "
                                             << "四级" << true;
        QTest::newRow("full-width blanks around") << "\u3000四级\u3000"
                                                  << "四级" << true;
        QTest::newRow("blanks inside stay") << " 新 概念 "
                                            << "新 概念" << true;
        QTest::newRow("only blanks") << " \u3000 "
                                     << "" << false;
        QTest::newRow("a TAB inside") << "a\tb"
                                      << "a\tb" << false;
        QTest::newRow("a line break inside") << "a\nb"
                                             << "a\nb" << false;
        QTest::newRow("a control character") << "a\x01b"
                                             << "a\x01b" << false;
        QTest::newRow("DEL") << "a\x7f"
                             << "a\x7f" << false;
        QTest::newRow("a line separator") << "a\u2028b"
                                          << "a\u2028b" << false;
        // Nothing is trimmed here, so only the length can refuse this name.
        QTest::newRow("256 characters") << QString(256, 'x') << QString(256, 'x') << false;
    }
    void bookNames() {
        QFETCH(QString, name);
        QFETCH(QString, trimmed);
        QFETCH(bool, accepted);
        QCOMPARE(TrimBookName(name), trimmed);
        // BookNameProblem returns an empty text exactly when a name is accepted, and that text is
        // what the import reports.
        QCOMPARE(BookNameProblem(name).isEmpty(), accepted);
        TStoreFixture store;
        TImportReport report;
        // The import refuses the same names: a refused name leaves report.Error equal to
        // BookNameProblem's text and no row in the catalogue.
        QCOMPARE(ImportWordLib(store.Db, store.WriteWordFile("a.txt", {"a[]b"}), name, 3, {}, &report),
                 accepted);
        if (accepted) {
            // An accepted name is stored trimmed, under the key the report gives back.
            QCOMPARE(GetBookName(store.Db, report.Key), trimmed);
        } else {
            QCOMPARE(report.Error, BookNameProblem(name));
            QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(0));
        }
    }

    // A name is wrapped unless it already starts with 《 and ends with 》; 《上》册 starts with one but
    // does not end with the other, so it is wrapped again.
    void titleMarks() {
        QCOMPARE(InTitleMarks("四级"), QString("《四级》"));
        QCOMPARE(InTitleMarks("《最新TOEFL词汇》"), QString("《最新TOEFL词汇》"));
        QCOMPARE(InTitleMarks("《上》册"), QString("《《上》册》"));
    }

    // Removing means setting isdefault to 0; a removed book can be listed again, and only a
    // removed book can be deleted for good, together with its copy.
    void aRemovedBookIsRestoredOrDeletedForGood() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("旧书", TStoreFixture::NumberedLines(12)), 1);
        QCOMPARE(store.ImportBook("留下", TStoreFixture::NumberedLines(5)), 2);
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "旧书"), 3);
        QCOMPARE(CreateShuffledCopy(store.Db, 2, "留下"), 4);
        // Book 1 is removed; its copy (key 3) and the other book's copy (key 4) have isdefault 0
        // as well.
        SetBookDefault(store.Db, 1, 0);

        const auto removed = ReadRemovedBooks(store.Db);
        QCOMPARE(removed.size(), std::size_t(1)); // the copies (isdefault 0 too) are no removed books
        QCOMPARE(removed[0].Id, 1);
        QCOMPARE(removed[0].WordNumber, 12);
        // Removed books are found by their trimmed name; a listed book's name gives -1.
        QCOMPARE(FindRemovedBook(store.Db, "\u3000旧书 "), 1);
        QCOMPARE(FindRemovedBook(store.Db, "留下"), -1);

        QVERIFY(RestoreBook(store.Db, 1));
        // After the restore both imported books are listed again in class 3.
        QCOMPARE(ReadListedBooks(store.Db, 3).size(), std::size_t(2));
        QVERIFY(!RestoreBook(store.Db, 1)); // listed already
        QVERIFY(!RestoreBook(store.Db, 3)); // a copy is no book
        QString error;
        QVERIFY(!PurgeBook(store.Db, 1, &error)); // only a removed book goes for good
        // The refusal comes with a message, and lib1 is left in place.
        QVERIFY(!error.isEmpty());
        QVERIFY(TableExists(store.Db, "lib1"));

        // Book 1 is removed again, so this time PurgeBook goes through and drops both its table
        // and its copy's table.
        SetBookDefault(store.Db, 1, 0);
        QVERIFY(PurgeBook(store.Db, 1, &error));
        QVERIFY(!TableExists(store.Db, "lib1"));
        QVERIFY(!TableExists(store.Db, "randomlib1"));
        QVERIFY(!BookNameExists(store.Db, "旧书"));
        // Rows 1 and 3 (the book and its copy) are gone; the other book and its copy remain.
        QCOMPARE(store.Scalar("SELECT group_concat(id) FROM bookinfo").toString(), QString("2,4"));
        // The other book's tables keep all 5 words.
        QCOMPARE(store.Column("lib2", "spelling").size(), 5);
        QCOMPARE(store.Column("randomlib2", "spelling").size(), 5);
        QVERIFY(ReadRemovedBooks(store.Db).empty());
        // The name is free again.
        QCOMPARE(store.ImportBook("旧书", TStoreFixture::NumberedLines(2)), 5);
    }

    // Table names are compared without regard to case, so a row naming LIB1 keeps lib1 from being
    // dropped while the removed book's row is deleted.
    void deletingForGoodKeepsATableAnotherRowNames() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("removed", TStoreFixture::NumberedLines(3)), 1);
        // Edited by hand: a listed book reads the removed book's table.
        QVERIFY(AddBookInfo(store.Db, "shares", 3, "LIB1", 7, BookTypeBook, 3, 1));
        SetBookDefault(store.Db, 1, 0);
        // No error text is asked for here; the pointer may be left out.
        QVERIFY(PurgeBook(store.Db, 1));
        QCOMPARE(store.Column("lib1", "spelling").size(), 3);
        QCOMPARE(store.Scalar("SELECT group_concat(id) FROM bookinfo").toString(), QString("7"));
    }

    // A purge deletes rows and drops tables; if any step cannot be written, all must be left as
    // before.
    void deletingForGoodIsOneTransaction() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("removed", TStoreFixture::NumberedLines(3)), 1);
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "removed"), 2);
        SetBookDefault(store.Db, 1, 0);
        {
            // Another program reads the database: nothing may be deleted, not even a part.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "reader");
            // The second connection opens the very file the store uses.
            other.setDatabaseName(store.App.File("data/test.db"));
            QVERIFY(other.open());
            QSqlQuery read(other);
            // The read transaction stays open after the SELECT, holding a lock on the file, so
            // PurgeBook cannot write and must give up with the busy message.
            QVERIFY(read.exec("BEGIN") && read.exec("SELECT count(*) FROM bookinfo") && read.next());
            QString error;
            QVERIFY(!PurgeBook(store.Db, 1, &error));
            QVERIFY2(error.startsWith("单词数据库正被其他程序使用"), qPrintable(error));
            // The query is released and the connection closed inside the scope; Qt's
            // removeDatabase must only be called once no QSqlDatabase object or query for that
            // connection is alive.
            read.exec("ROLLBACK");
            read = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase("reader");
        // Nothing was deleted: both rows and both tables are still there.
        QCOMPARE(store.Scalar("SELECT group_concat(id) FROM bookinfo").toString(), QString("1,2"));
        QVERIFY(TableExists(store.Db, "lib1"));
        QVERIFY(TableExists(store.Db, "randomlib1"));
        // Once the reader is gone the same purge succeeds and clears every row.
        QVERIFY(PurgeBook(store.Db, 1));
        QCOMPARE(store.Scalar("SELECT count(*) FROM bookinfo").toInt(), 0);
    }

    void theCountNeverPromisesMoreWordsThanStored() {
        TStoreFixture store;
        // An older program counted a skipped line: 13 for 12 words.
        QVERIFY(CreateWordTable(store.Db, "lib1"));
        for (const QString& line : TStoreFixture::NumberedLines(12)) {
            TWordInfo word;
            QVERIFY(SplitWordLine(line, word));
            QVERIFY(InsertWordInfo(store.Db, word, "lib1"));
        }
        QVERIFY(AddBookInfo(store.Db, "old", 13, "lib1", 1, BookTypeBook, 3, 1));
        // The count is the smaller of the catalogue's number and the rows stored: 13 against 12
        // gives 12, and later 10 against 12 gives 10.
        QCOMPARE(GetBookWordCount(store.Db, 1), 12);
        QCOMPARE(ReadBookInfos(store.Db).at(0).WordNumber, 12);
        QCOMPARE(ReadListedBooks(store.Db, 3).at(0).WordNumber, 12);
        QCOMPARE(store.Scalar("SELECT wordnumber FROM bookinfo WHERE id = 1").toInt(), 13); // left as it is
        const std::int32_t copy = CreateShuffledCopy(store.Db, 1, "old");
        // The shuffled copy takes over the corrected count, 12.
        QCOMPARE(GetBookWordCount(store.Db, copy), 12);
        TWordInfos last;
        // The last gate, counted from the corrected 12, holds only the 2 words left over.
        QVERIFY(LoadGateWords(store.Db, "lib1", CeilDiv(GetBookWordCount(store.Db, 1), WordsPerTollGate),
                              WordsPerTollGate, last));
        QCOMPARE(last.size(), std::size_t(2));
        // A smaller stored count is kept: the count never grows past what the catalogue says.
        store.Db.ExecuteCommand("UPDATE bookinfo SET wordnumber = 10 WHERE id = 1");
        QCOMPARE(GetBookWordCount(store.Db, 1), 10);
    }

    // A copy counts as listed when its book is listed, even though its own isdefault is 0; the
    // removed book's tables, an unknown table and bookinfo do not count.
    void tablesOfListedBooks() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("listed", {"a[]1"}), 1);
        QCOMPARE(store.ImportBook("removed", {"a[]1"}), 2);
        QCOMPARE(CreateShuffledCopy(store.Db, 1, "listed"), 3);
        QCOMPARE(CreateShuffledCopy(store.Db, 2, "removed"), 4);
        SetBookDefault(store.Db, 2, 0);
        QVERIFY(IsListedBookTable(store.Db, "lib1"));
        QVERIFY(IsListedBookTable(store.Db, "LIB1"));
        QVERIFY(IsListedBookTable(store.Db, "randomlib1"));
        QVERIFY(!IsListedBookTable(store.Db, "lib2"));
        QVERIFY(!IsListedBookTable(store.Db, "randomlib2"));
        QVERIFY(!IsListedBookTable(store.Db, "lib9"));
        QVERIFY(!IsListedBookTable(store.Db, "bookinfo"));
        RestoreBook(store.Db, 2);
        // Restoring book 2 makes its copy's table count again without touching the copy's row.
        QVERIFY(IsListedBookTable(store.Db, "randomlib2"));
    }

    // The old copy row (key 2, class 3) is replaced by one row under key 3 that takes class 5 from
    // book B, stays unlisted, and holds the 9 words passed in.
    void replacingTheCopyRowKeepsOneRowWithTheBooksClass() {
        TStoreFixture store;
        QVERIFY(AddBookInfo(store.Db, "B", 10, "lib1", 1, 0, 5, 1));
        QVERIFY(AddBookInfo(store.Db, "B", 10, "randomlib1", 2, 2, 3, 0));
        QVERIFY(ReplaceShuffledBookInfo(store.Db, 3, 9, "B", "randomlib1", 2, 1));
        QCOMPARE(store.Scalar("SELECT count(*) FROM bookinfo WHERE booktype = 2").toInt(), 1);
        QCOMPARE(
            store
                .Scalar(
                    "SELECT bookclass || ',' || isdefault || ',' || wordnumber FROM bookinfo WHERE id = 3")
                .toString(),
            QString("5,0,9"));
    }

    void leaderboard() {
        TStoreFixture store;
        QVERIFY(AddGameRecord(
            store.Db, Entry("  Tom ", 500, "四级", 2, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)))));
        // recoretime keeps only the date, while recordedat keeps date and time.
        QCOMPARE(store
                     .Scalar("SELECT name || '|' || score || '|' || recoretime || '|' || bookname || '|' || "
                             "booktable || '|' || difficulty || '|' || playseconds || '|' || recordedat "
                             "FROM gamerecord")
                     .toString(),
                 QString("  Tom |500|2024-03-05|四级|lib1|2|125|2024-03-05 09:07:30"));
        // Scores run 100 to 2400; p6 to p24 are the 19 entries above 500, so the 20th place goes
        // to one of the two 500s.
        for (int i = 1; i <= 24; ++i)
            QVERIFY(AddGameRecord(store.Db, Entry(QString("p%1").arg(i), i * 100)));
        const auto best = LoadGameRecords(store.Db, 20);
        QCOMPARE(best.size(), std::size_t(20));
        QCOMPARE(best.front().Name, QString("p24"));
        QCOMPARE(best[19].Score, 500);
        // Tom and p5 both have 500, and Tom was entered first, so Tom takes the 20th place and p5
        // drops off.
        QCOMPARE(best[19].Name, QString("  Tom ")); // equal scores: the earlier entry first
        QCOMPARE(best[19].RecordTime, QString("2024-03-05"));
        QCOMPARE(best[19].BookName, QString("四级"));
        QCOMPARE(best[19].BookTable, QString("lib1"));
        QCOMPARE(best[19].Difficulty, 2);
        QCOMPARE(best[19].PlaySeconds, 125);
        QCOMPARE(best[19].RecordedAt, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)));
        // This entry has no time, so the stored date and timestamp are today's.
        QVERIFY(AddGameRecord(store.Db, Entry("today", 1)));
        QCOMPARE(store.Scalar("SELECT recoretime FROM gamerecord WHERE name = 'today'").toString(),
                 QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(
            store.Scalar("SELECT substr(recordedat, 1, 10) FROM gamerecord WHERE name = 'today'").toString(),
            QDate::currentDate().toString("yyyy-MM-dd"));
        // A difficulty the leaderboard does not know is refused, not stored.
        QVERIFY_THROWS_EXCEPTION(TAppError, AddGameRecord(store.Db, Entry("x", 1, "四级", 4)));
        // 26 is the first entry, the 24 numbered ones and today's; the refused entry added
        // nothing.
        QCOMPARE(store.Scalar("SELECT count(*) FROM gamerecord").toInt(), 26);
    }

    void leaderboardPerBookAndDifficulty_data() {
        QTest::addColumn<QVariant>("book"); // a string, or nothing for every book
        QTest::addColumn<int>("difficulty");
        QTest::addColumn<bool>("practice");
        QTest::addColumn<QStringList>("names");
        // Equal scores (300) in the order they were made.
        QTest::newRow("everything") << QVariant() << 0 << false
                                    << QStringList{"b3", "a2", "a1", "b1", "c1", "old", "d1"};
        // Only 四级 entries: a2 at 600 first, then the 300s in the order made, then d1 at 200.
        QTest::newRow("one book") << QVariant("四级") << 0 << false << QStringList{"a2", "a1", "b1", "d1"};
        QTest::newRow("one book, one difficulty") << QVariant("四级") << 3 << false << QStringList{"a2"};
        // Difficulty 0 above means every difficulty; asking for 1 leaves out the old entry, which
        // reads as difficulty 0.
        QTest::newRow("one difficulty") << QVariant() << 1 << false << QStringList{"a1", "b1", "c1", "d1"};
        QTest::newRow("a difficulty nobody played") << QVariant("六级") << 2 << false << QStringList{};
        QTest::newRow("a book without entries") << QVariant("考研") << 0 << false << QStringList{};
        // Practice, however high it scored, is never among the books and is ranked apart.
        QTest::newRow("practice") << QVariant() << 0 << true << QStringList{"r2", "r1"};
        QTest::newRow("one list's practice") << QVariant("今日复习") << 0 << true << QStringList{"r1"};
        // A practice filter on a book's name finds nothing, because practice entries carry list
        // names.
        QTest::newRow("a book's name is no list") << QVariant("四级") << 0 << true << QStringList{};
    }
    void leaderboardPerBookAndDifficulty() {
        QFETCH(QVariant, book);
        QFETCH(int, difficulty);
        QFETCH(bool, practice);
        QFETCH(QStringList, names);
        TStoreFixture store;
        // The practice scores are above every book entry, yet they never show up in the book rows.
        for (const auto& [name, score, list] :
             {std::tuple{"r1", 1900, "今日复习"}, std::tuple{"r2", 2000, "我的错词"}}) {
            TGameRecord entry = Entry(name, score, list, 1);
            entry.BookTable.clear();
            entry.Practice = true;
            QVERIFY(AddGameRecord(store.Db, entry, true)); // practice never goes to the class
        }
        // The practice entries were sent with the class flag set, and still nothing was queued for
        // the class.
        QCOMPARE(store.Scalar("SELECT count(*) FROM classoutbox").toInt(), 0);
        for (const TGameRecord& record :
             {Entry("a1", 300, "四级", 1), Entry("b1", 300, "四级", 1), Entry("b3", 900, "六级", 3),
              Entry("c1", 300, "六级", 1), Entry("a2", 600, "四级", 3)})
            QVERIFY(AddGameRecord(store.Db, record));
        // An entry from before books were recorded: seen among every book only.
        QVERIFY(store.Db.ExecuteCommand(
            "INSERT INTO gamerecord (name, score, recoretime) VALUES ('old', 300, '2020-01-01')"));
        // d1 is added last, which puts 四级 first among the books with entries, ahead of 六级.
        QVERIFY(AddGameRecord(store.Db, Entry("d1", 200, "四级", 1)));
        TRecordFilter filter;
        if (book.isValid()) filter.BookName = book.toString();
        filter.Difficulty = difficulty;
        filter.Practice = practice;
        QCOMPARE(Names(LoadGameRecords(store.Db, 20, filter)), names);
        // A limit of 2 cuts the same ranking after its first two names.
        QCOMPARE(Names(LoadGameRecords(store.Db, 2, filter)), names.mid(0, 2));
        for (const TGameRecord& record : LoadGameRecords(store.Db, 20, filter))
            QCOMPARE(record.Practice, practice);
        // The books that have entries, the one with the latest entry first; the old entry names none,
        // and practice is listed apart.
        QCOMPARE(LoadRecordBooks(store.Db), (QStringList{"四级", "六级"}));
        // 我的错词 comes first because its entry, r2, was made after r1.
        QCOMPARE(LoadPracticeNames(store.Db), (QStringList{"我的错词", "今日复习"}));
    }

    // Each kind of toll gate is ranked apart; only matching goes to the class, whose leaderboard knows
    // no kinds. Entries made before kinds were kept are matching.
    void eachKindIsRankedApart() {
        TStoreFixture store;
        QVERIFY(store.Db.ExecuteCommand(
            "INSERT INTO gamerecord (name, score, recoretime) VALUES ('old', 300, '2020-01-01')"));
        // All five entries go in with the class flag set, yet only one should reach the outbox.
        const std::tuple<const char*, int, TGateKind> entries[] = {{"m1", 500, TGateKind::Pairing},
                                                                   {"s1", 900, TGateKind::Spelling},
                                                                   {"s2", 400, TGateKind::Spelling},
                                                                   {"d1", 800, TGateKind::Dictation},
                                                                   {"l1", 700, TGateKind::ListenChoose}};
        for (const auto& [name, score, kind] : entries) {
            TGameRecord entry = Entry(name, score, "四级", 1);
            entry.GateKind = kind;
            QVERIFY(AddGameRecord(store.Db, entry, true));
        }
        // Of the five kinds sent, only the pairing entry is queued for the class.
        QCOMPARE(store.Scalar("SELECT count(*) FROM classoutbox").toInt(), 1);
        const std::pair<TGateKind, QStringList> boards[] = {{TGateKind::Pairing, {"m1", "old"}},
                                                            {TGateKind::Spelling, {"s1", "s2"}},
                                                            {TGateKind::Dictation, {"d1"}},
                                                            {TGateKind::ListenChoose, {"l1"}}};
        // The old entry has no kind, so it ranks with the pairing entries, after m1's 500.
        for (const auto& [kind, names] : boards) {
            TRecordFilter filter;
            filter.GateKind = kind;
            const auto records = LoadGameRecords(store.Db, 20, filter);
            QCOMPARE(Names(records), names);
            for (const TGameRecord& record : records)
                QCOMPARE(record.GateKind, kind);
        }
        // Six entries: the five with kinds and the old one.
        QCOMPARE(Names(LoadGameRecords(store.Db, 20)).size(), 6); // every kind when none is asked for
    }

    void oldEntriesReadWithoutBookOrTime() {
        TStoreFixture store;
        QVERIFY(store.Db.ExecuteCommand(
            "INSERT INTO gamerecord (name, score, recoretime) VALUES ('old', 300, '2020-01-01')"));
        const auto records = LoadGameRecords(store.Db, 20);
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(records[0].BookName, QString());
        QCOMPARE(records[0].Difficulty, 0);
        // An old entry reads as difficulty 0, play time -1 and an invalid timestamp, and adds no
        // book to the book list.
        QCOMPARE(records[0].PlaySeconds, -1);
        QVERIFY(!records[0].RecordedAt.isValid());
        QCOMPARE(records[0].RecordTime, QString("2020-01-01"));
        QVERIFY(LoadRecordBooks(store.Db).isEmpty());
    }

    // The copy of a book deals its words in the order the generator has always dealt them for a seed:
    // a copy made from the same seed by another version of the program holds the same words in the
    // same rows, whatever gaps the book's keys have.
    void theShuffledCopyKeepsTheOrderOfTheSeed() {
        TStoreFixture store;
        QStringList lines = TStoreFixture::NumberedLines(12);
        // One word carries a real pronunciation and punctuation, so the copy must move every field
        // unchanged.
        lines[4] = QStringLiteral("w5[ˈwɜːd]n. 单词，词；v. 措辞");
        QCOMPARE(store.ImportBook("seeded", lines), 1);
        // Keys with gaps, as a book edited by hand has them.
        QVERIFY(store.Db.ExecuteCommand("DELETE FROM lib1 WHERE id IN (3, 8)"));
        QVERIFY(store.Db.ExecuteCommand("UPDATE lib1 SET id = 40 WHERE id = 2"));
        // The catalogue count is brought down to the 10 words left.
        QVERIFY(store.Db.ExecuteCommand("UPDATE bookinfo SET wordnumber = 10 WHERE id = 1"));

        // RandSeed is shared by the whole run, so it is saved before the fixed seed is set and
        // restored right after the copy is made.
        const std::uint32_t seed = RandSeed;
        RandSeed = 20261213;
        const std::int32_t copy = CreateShuffledCopy(store.Db, 1, "seeded");
        RandSeed = seed;
        QCOMPARE(copy, 2);
        QStringList rows;
        QSqlQuery query = store.Db.OpenQuery("SELECT id || '|' || spelling || '|' || pronunciation || '|' || "
                                             "meaning FROM randomlib1 ORDER BY id");
        while (query.next())
            rows << query.value(0).toString();
        // The copy numbers its rows 1 to 10 whatever the book's keys; w2, now under key 40, lands
        // in row 4.
        QCOMPARE(rows, (QStringList{"1|w10|p|m10", "2|w4|p|m4", "3|w12|p|m12", "4|w2|p|m2", "5|w7|p|m7",
                                    "6|w5|ˈwɜːd|n. 单词，词；v. 措辞", "7|w6|p|m6", "8|w11|p|m11",
                                    "9|w9|p|m9", "10|w1|p|m1"}));
    }

    // A missing table makes each of these calls throw TAppError instead of returning an empty
    // result.
    void aMissingTableIsAClearError() {
        TStoreFixture store;
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE gamerecord"));
        QVERIFY_THROWS_EXCEPTION(TAppError, AddGameRecord(store.Db, Entry("x", 1)));
        QVERIFY_THROWS_EXCEPTION(TAppError, LoadGameRecords(store.Db, 20));
        QVERIFY_THROWS_EXCEPTION(TAppError, LoadRecordBooks(store.Db));
        // Dropping bookinfo as well makes the catalogue lookups throw in the same way.
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE bookinfo"));
        QVERIFY_THROWS_EXCEPTION(TAppError, GetBookName(store.Db, 1));
        QVERIFY_THROWS_EXCEPTION(TAppError, ReadListedBooks(store.Db, 1));
    }
};

QTEST_MAIN(TestBookCatalogue)
#include "tst_BookCatalogue.moc"
