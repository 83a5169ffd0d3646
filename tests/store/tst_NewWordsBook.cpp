// The player's 生词本: made on the first word, found again by name and class, words kept once in the
// order they came, reordered and taken out without losing one, enciphered like the books, counted in the
// catalogue, followed by its shuffled copy, exported like any book.
#include "StoreFixture.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/BookPlaces.h"
#include "store/BookTables.h"
#include "store/NewWordsBook.h"
#include "store/WordCipher.h"
#include "store/formats/FormatTable.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Keeps the order of the list it is given, so comparing the result also checks play order and not
// just which words are present.
QStringList Spellings(const TWordInfos& words) {
    QStringList spellings;
    for (const TWordInfo& word : words)
        spellings << word.Spelling;
    return spellings;
}

// A failed read turns into a one-item list starting with "error: ". Any comparison against
// expected spellings then fails and shows the reason in the test log, instead of passing by
// accident as an empty book would.
QStringList NewWordSpellings(TDataInterface& db) {
    TWordInfos words;
    QString error;
    if (!ReadNewWords(db, words, &error)) return {QStringLiteral("error: ") + error};
    return Spellings(words);
}

// Adds the words; false when one of them was not added.
bool AddAll(TDataInterface& db, const QStringList& spellings) {
    // Each word gets the phonetic "p" and the meaning 释义 followed by its spelling, and later tests
    // rebuild rows from that pattern. It stops at the first outcome that is not Added, so an
    // AlreadyThere outcome also counts as a failure here.
    for (const QString& spelling : spellings)
        if (AddNewWord(db, MakeWord(spelling, QStringLiteral("p"), QStringLiteral("释义") + spelling))
                .Result != TNewWordResult::Added)
            return false;
    return true;
}

} // namespace

class TestNewWordsBook : public QObject {
    Q_OBJECT
private slots:
    // Before any word is added there is no book, and FindNewWordsBook gives -1. Reading the new
    // words still succeeds with an empty list, so a missing book is not treated as an error.
    void theFirstWordMakesTheBookAndLaterWordsFindIt() {
        TStoreFixture store;
        const std::int32_t other = store.ImportBook(QStringLiteral("四级"), {"apple[ˈæpl]n. 苹果"});
        QVERIFY(other > 0);
        QCOMPARE(FindNewWordsBook(store.Db), -1);
        TWordInfos words;
        QVERIFY(ReadNewWords(store.Db, words));
        QVERIFY(words.empty());

        // The spelling is passed with blanks around it. The outcome reports it trimmed, and the
        // book is made by this first call.
        const TNewWordOutcome first =
            AddNewWord(store.Db, MakeWord(QStringLiteral("  abandon "), QStringLiteral("[əˈbændən]"),
                                          QStringLiteral("vt. 放弃，抛弃")));
        QCOMPARE(first.Result, TNewWordResult::Added);
        QCOMPARE(first.Spelling, QStringLiteral("abandon"));
        QCOMPARE(NewWordOutcomeText(first), QStringLiteral("已加入生词本：abandon"));
        // The book is made after the imported one, so its key comes after that book's key.
        QVERIFY(first.Key > other);
        QCOMPARE(FindNewWordsBook(store.Db), first.Key);
        // An ordinary listed book of its own class, with its own table and the right count.
        const std::vector<TBookInfo> listed = ReadListedBooks(store.Db, NewWordsClass);
        QCOMPARE(listed.size(), std::size_t(1));
        QCOMPARE(listed[0].BookName, QStringLiteral("我的生词本"));
        QCOMPARE(listed[0].BookType, BookTypeBook);
        QCOMPARE(listed[0].IsDefault, 1);
        QCOMPARE(listed[0].StoreTableName, QStringLiteral("lib%1").arg(first.Key));
        // The word count in the bookinfo row is kept in step with each added word: 1 here and 2
        // after the second word.
        QCOMPARE(store.Scalar(QStringLiteral("SELECT wordnumber FROM bookinfo WHERE id = %1").arg(first.Key))
                     .toInt(),
                 1);

        // The second word has no phonetic at all. It must land in the same book, and the total of
        // two books is the imported one plus this one, with no second new-words book.
        const TNewWordOutcome second =
            AddNewWord(store.Db, MakeWord(QStringLiteral("ability"), {}, QStringLiteral("n. 能力")));
        QVERIFY2(second.Result == TNewWordResult::Added, qPrintable(second.Error));
        QCOMPARE(second.Key, first.Key);
        QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(2));
        // As the books keep them: the phonetic without its brackets, in play order.
        QCOMPARE(store.WordRows(listed[0].StoreTableName),
                 QStringList({"abandon|əˈbændən|vt. 放弃，抛弃", "ability||n. 能力"}));
        QCOMPARE(store.Scalar(QStringLiteral("SELECT wordnumber FROM bookinfo WHERE id = %1").arg(first.Key))
                     .toInt(),
                 2);
        QCOMPARE(GetBookWordCount(store.Db, first.Key), 2);
        // The game reads it like any book.
        TWordInfos gate;
        // Loading toll gate 1 with WordsPerTollGate words, as the game does, gives back both words
        // in the order they were added.
        QVERIFY(LoadGateWords(store.Db, listed[0].StoreTableName, 1, WordsPerTollGate, gate));
        QCOMPARE(Spellings(gate), QStringList({"abandon", "ability"}));
    }

    // Each row differs from the kept "Abandon" only in letter case or in the blanks and tab around
    // it. Every row must therefore be found as the same word.
    void aWordAlreadyKeptIsNotKeptTwice_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("same") << "Abandon";
        QTest::newRow("other case") << "ABANDON";
        QTest::newRow("lower case") << "abandon";
        QTest::newRow("blanks around") << " \tabandon  ";
    }
    void aWordAlreadyKeptIsNotKeptTwice() {
        QFETCH(QString, typed);
        TStoreFixture store;
        QCOMPARE(AddNewWord(store.Db, MakeWord(QStringLiteral("Abandon"), {}, QStringLiteral("放弃"))).Result,
                 TNewWordResult::Added);
        // The second add brings a different meaning. The outcome still names the word as the book
        // spells it, and the book keeps a single entry with a count of 1.
        const TNewWordOutcome again = AddNewWord(store.Db, MakeWord(typed, {}, QStringLiteral("另一个释义")));
        QCOMPARE(again.Result, TNewWordResult::AlreadyThere);
        QCOMPARE(again.Spelling, QStringLiteral("Abandon")); // as the book has it
        QCOMPARE(NewWordOutcomeText(again), QStringLiteral("“Abandon”已在生词本中"));
        QVERIFY(again.Error.isEmpty());
        QCOMPARE(NewWordSpellings(store.Db), QStringList({"Abandon"}));
        QCOMPARE(GetBookWordCount(store.Db, FindNewWordsBook(store.Db)), 1);
    }

    // An empty spelling, one of spaces only, and one of line breaks and tabs only are all refused
    // with a non-empty error.
    void wordsThatCannotBeKeptAreRefusedWithAReason() {
        TStoreFixture store;
        for (const QString& spelling : {QString(), QStringLiteral("   "), QStringLiteral("\n\t")}) {
            const TNewWordOutcome outcome =
                AddNewWord(store.Db, MakeWord(spelling, {}, QStringLiteral("释义")));
            QCOMPARE(outcome.Result, TNewWordResult::Failed);
            QVERIFY(!outcome.Error.isEmpty());
        }
        // 300 letters is beyond what the book accepts. The error mentions 太长, and the outcome text
        // for a failure is that same error.
        const TNewWordOutcome tooLong =
            AddNewWord(store.Db, MakeWord(QString(300, u'a'), {}, QStringLiteral("x")));
        QCOMPARE(tooLong.Result, TNewWordResult::Failed);
        QVERIFY(tooLong.Error.contains(QStringLiteral("太长")));
        QCOMPARE(NewWordOutcomeText(tooLong), tooLong.Error);
        // Nothing was made for words that were refused.
        QCOMPARE(FindNewWordsBook(store.Db), -1);
        QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(0));
    }

    // Each row gives the phonetic and meaning as typed, and then as they are expected to be kept.
    // Slashes and square brackets are stripped from the phonetic, even one inside it, and blanks
    // around it are trimmed. A tab becomes a space in the phonetic but "；" in the meaning, and
    // line breaks in the meaning become "；" with the trailing break dropped.
    void textsAreMadeFitForACardAndAnImportFile_data() {
        QTest::addColumn<QString>("phonetic");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("keptPhonetic");
        QTest::addColumn<QString>("keptMeaning");
        QTest::newRow("slashes") << "/əˈbɪləti/"
                                 << "n. 能力"
                                 << "əˈbɪləti"
                                 << "n. 能力";
        QTest::newRow("brackets") << " [ˈæpl] "
                                  << "n. 苹果"
                                  << "ˈæpl"
                                  << "n. 苹果";
        QTest::newRow("lines of senses") << ""
                                         << "n. 能力\r\nvt. 使能够\n"
                                         << ""
                                         << "n. 能力；vt. 使能够";
        QTest::newRow("a tab") << "ə\tb"
                               << "a\tb"
                               << "ə b"
                               << "a；b";
        QTest::newRow("bracket inside") << "ab]c"
                                        << "释义"
                                        << "abc"
                                        << "释义";
        // A long meaning ends at the last sense that fits on a card.
        QTest::newRow("long meaning")
            << "" << QStringLiteral("n. 一二三四五六七八九十，").repeated(8) + "最后"
            << "" << QStringLiteral("n. 一二三四五六七八九十，").repeated(5).chopped(1);
        // One sense "n. 一二三四五六七八九十，" is 14 characters. In the long meaning above, eight of them
        // plus 最后 come to 114, over the 80 limit. Six senses without the last comma would be 83,
        // while five are 69, so five are kept. Here there is no "，" to cut at, so 100000
        // characters become the first 80.
        QTest::newRow("huge meaning without senses")
            << "" << QStringLiteral("长").repeated(100000) << "" << QStringLiteral("长").repeated(80);
    }
    // The same word is added with each row's texts. The kept texts must match, and the meaning may
    // never exceed 80 characters.
    void textsAreMadeFitForACardAndAnImportFile() {
        QFETCH(QString, phonetic);
        QFETCH(QString, meaning);
        QFETCH(QString, keptPhonetic);
        QFETCH(QString, keptMeaning);
        TStoreFixture store;
        QCOMPARE(AddNewWord(store.Db, MakeWord(QStringLiteral("word"), phonetic, meaning)).Result,
                 TNewWordResult::Added);
        TWordInfos words;
        QVERIFY(ReadNewWords(store.Db, words));
        QCOMPARE(words.size(), std::size_t(1));
        QCOMPARE(words[0].Pronunciation, keptPhonetic);
        QCOMPARE(words[0].Meaning, keptMeaning);
        QVERIFY(words[0].Meaning.size() <= 80);
        // Whatever it was given, the book exports as an import file.
        QString error;
        // Exported with the default format, even the cut and joined texts must make a file that
        // ExportWordLib accepts.
        QVERIFY2(ExportWordLib(store.Db, FindNewWordsBook(store.Db), store.App.File("out.txt"), &error),
                 qPrintable(error));
    }

    // The fixture is built enciphered, which IsEncrypt confirms, so the rows hold EncodeWordText
    // output rather than plain text.
    void encipheredTextsAreKeptEnciphered() {
        TStoreFixture store(true);
        QVERIFY(IsEncrypt());
        QCOMPARE(AddNewWord(store.Db, MakeWord(QStringLiteral("apple"), QStringLiteral("ˈæpl"),
                                               QStringLiteral("n. 苹果")))
                     .Result,
                 TNewWordResult::Added);
        QCOMPARE(AddNewWord(store.Db, MakeWord(QStringLiteral("fig"), {}, QStringLiteral("无花果"))).Result,
                 TNewWordResult::Added);
        // Compared deciphered: the same word in other letters is there already.
        QCOMPARE(AddNewWord(store.Db, MakeWord(QStringLiteral("APPLE"))).Result,
                 TNewWordResult::AlreadyThere);
        // The table is found through the book's key rather than assumed, since the new-words book
        // gets whatever key the store gives it.
        const QString table = GetBookStoreTable(store.Db, FindNewWordsBook(store.Db));
        const QStringList stored = store.Column(table, QStringLiteral("spelling"));
        // The expected column is built with EncodeWordText itself. The test needs no cipher text
        // of its own, and it checks that the spellings are kept in the order they were added.
        QCOMPARE(stored, QStringList({EncodeWordText("apple"), EncodeWordText("fig")}));
        QCOMPARE(store.Column(table, QStringLiteral("meaning")).at(0),
                 EncodeWordText(QStringLiteral("n. 苹果")));
        // The game and the dialog read them plain.
        TWordInfos gate;
        // LoadGateWords deciphers. The meaning comes back plain, and fig's missing phonetic comes
        // back empty rather than as an enciphered empty string.
        QVERIFY(LoadGateWords(store.Db, table, 1, WordsPerTollGate, gate));
        QCOMPARE(gate.at(0).Meaning, QStringLiteral("n. 苹果"));
        QCOMPARE(gate.at(1).Pronunciation, QString());
        QCOMPARE(NewWordSpellings(store.Db), QStringList({"apple", "fig"}));
        // Reordered and taken out, the rows stay enciphered.
        QVERIFY(MoveNewWords(store.Db, {1}, -1));
        QVERIFY(RemoveNewWords(store.Db, {QStringLiteral("Apple")}));
        QCOMPARE(store.Column(table, QStringLiteral("spelling")), QStringList({EncodeWordText("fig")}));
        // An enciphered meaning must still fit its column: it is cut shorter than a plain one.
        QCOMPARE(
            AddNewWord(store.Db, MakeWord(QStringLiteral("long"), {}, QStringLiteral("长").repeated(200)))
                .Result,
            TNewWordResult::Added);
        // The meaning of 200 长 is cut and then enciphered. The stored value must stay within 255
        // characters.
        QVERIFY(store.Column(table, QStringLiteral("meaning")).at(1).size() <= 255);
    }

    // The columns are: the chosen row indices, the step (-1 up, +1 down), the order expected after
    // the move, and the new indices of the moved words. For example, {3, 1, 3} down drops the
    // repeat, moves b from 1 to 2 and d from 3 to 4, and gives a c b e d with {2, 4}. A word
    // already at the edge stays put while the others still move, and indices out of range are
    // ignored with success and no positions.
    void movingKeepsEveryWordOnceAndTheRowsNumberedInOrder_data() {
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("moved");
        QTest::newRow("one up") << QList<int>{2} << -1 << QStringList{"a", "c", "b", "d", "e"}
                                << QList<int>{1};
        QTest::newRow("one down") << QList<int>{2} << 1 << QStringList{"a", "b", "d", "c", "e"}
                                  << QList<int>{3};
        QTest::newRow("first up stays")
            << QList<int>{0} << -1 << QStringList{"a", "b", "c", "d", "e"} << QList<int>{0};
        QTest::newRow("last down stays")
            << QList<int>{4} << 1 << QStringList{"a", "b", "c", "d", "e"} << QList<int>{4};
        QTest::newRow("a block up") << QList<int>{2, 3} << -1 << QStringList{"a", "c", "d", "b", "e"}
                                    << QList<int>{1, 2};
        QTest::newRow("a block down")
            << QList<int>{1, 2} << 1 << QStringList{"a", "d", "b", "c", "e"} << QList<int>{2, 3};
        QTest::newRow("apart, first at the edge")
            << QList<int>{0, 3} << -1 << QStringList{"a", "b", "d", "c", "e"} << QList<int>{0, 2};
        QTest::newRow("apart, down") << QList<int>{0, 2} << 1 << QStringList{"b", "a", "d", "c", "e"}
                                     << QList<int>{1, 3};
        QTest::newRow("unordered and repeated")
            << QList<int>{3, 1, 3} << 1 << QStringList{"a", "c", "b", "e", "d"} << QList<int>{2, 4};
        QTest::newRow("out of range")
            << QList<int>{-1, 7} << -1 << QStringList{"a", "b", "c", "d", "e"} << QList<int>{};
    }
    // Five words a to e are kept, the chosen rows are moved, and then the spellings, the reported
    // positions and the rows are checked.
    void movingKeepsEveryWordOnceAndTheRowsNumberedInOrder() {
        QFETCH(QList<int>, chosen);
        QFETCH(int, step);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, moved);
        TStoreFixture store;
        QVERIFY(AddAll(store.Db, {"a", "b", "c", "d", "e"}));
        std::vector<int> newPositions;
        QString error;
        QVERIFY2(MoveNewWords(store.Db, std::vector<int>(chosen.begin(), chosen.end()), step, &newPositions,
                              &error),
                 qPrintable(error));
        QCOMPARE(NewWordSpellings(store.Db), order);
        QCOMPARE(QList<int>(newPositions.begin(), newPositions.end()), moved);
        // Each meaning went with its word; the ids are 1..5 in play order.
        const QString table = GetBookStoreTable(store.Db, FindNewWordsBook(store.Db));
        QStringList rows;
        for (const QString& spelling : order)
            rows << spelling + "|p|释义" + spelling;
        QCOMPARE(store.WordRows(table), rows);
        QCOMPARE(store.Column(table, "id"), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(GetBookWordCount(store.Db, FindNewWordsBook(store.Db)), 5);
    }

    // A failed reorder, removal or add must leave the rows, ids and count of the three-word book
    // exactly as they were.
    void aChangeThatFailsLeavesTheBookAsItWas() {
        TStoreFixture store;
        QVERIFY(AddAll(store.Db, {"a", "b", "c"}));
        const std::int32_t key = FindNewWordsBook(store.Db);
        const QString table = GetBookStoreTable(store.Db, key);
        // The table refuses its second row being written anew: the first is rewritten by then, so only
        // the transaction keeps the book whole.
        QVERIFY(store.Db.ExecuteCommand(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.id = 2 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(table)));
        const QStringList rows = store.WordRows(table);
        // The output is filled with 99 beforehand, so that a failed move is seen to clear it and
        // not just leave it untouched.
        std::vector<int> moved = {99};
        QString error;
        // Moving row 0 down rewrites the rows, and the trigger refuses id 2. The call must fail
        // with an error that mentions 顺序.
        QVERIFY(!MoveNewWords(store.Db, {0}, 1, &moved, &error));
        QVERIFY(error.contains(QStringLiteral("顺序")));
        QVERIFY(moved.empty());
        QCOMPARE(store.WordRows(table), rows);
        error.clear();
        // Removing "a" also writes the remaining rows anew, so the same trigger refuses it.
        QVERIFY(!RemoveNewWords(store.Db, {"a"}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(store.WordRows(table), rows);
        // Adding writes the rows anew too: a refusal there keeps the book and its count.
        const TNewWordOutcome added = AddNewWord(store.Db, MakeWord("d", {}, "释义d"));
        QCOMPARE(added.Result, TNewWordResult::Failed);
        QVERIFY(added.Error.startsWith(QStringLiteral("无法加入生词本")));
        QCOMPARE(store.WordRows(table), rows);
        QCOMPARE(store.Column(table, "id"), QStringList({"1", "2", "3"}));
        QCOMPARE(
            store.Scalar(QStringLiteral("SELECT wordnumber FROM bookinfo WHERE id = %1").arg(key)).toInt(),
            3);
    }

    // "B" and " d " match b and d regardless of case and surrounding blanks. "not kept" is ignored
    // without failing the call.
    void removingTakesOutOnlyTheWordsNamed() {
        TStoreFixture store;
        QVERIFY(AddAll(store.Db, {"a", "b", "c", "d", "e"}));
        QString error;
        QVERIFY2(RemoveNewWords(store.Db, {"B", " d ", "not kept"}, &error), qPrintable(error));
        QCOMPARE(NewWordSpellings(store.Db), QStringList({"a", "c", "e"}));
        const std::int32_t key = FindNewWordsBook(store.Db);
        const QString table = GetBookStoreTable(store.Db, key);
        // After the removal the ids are renumbered without gaps, and the bookinfo count drops to
        // 3.
        QCOMPARE(store.Column(table, "id"), QStringList({"1", "2", "3"}));
        QCOMPARE(
            store.Scalar(QStringLiteral("SELECT wordnumber FROM bookinfo WHERE id = %1").arg(key)).toInt(),
            3);
        // Emptied, the book stays (with no words, so the book tree leaves it out) and takes words again.
        QVERIFY(RemoveNewWords(store.Db, {"a", "c", "e"}, &error));
        // Removing every word keeps the book under the same key, with a count of 0.
        QCOMPARE(FindNewWordsBook(store.Db), key);
        QCOMPARE(GetBookWordCount(store.Db, key), 0);
        QVERIFY(AddAll(store.Db, {"f"}));
        QCOMPARE(NewWordSpellings(store.Db), QStringList({"f"}));
        // The next word starts again at id 1 in the same table.
        QCOMPARE(store.Column(table, "id"), QStringList({"1"}));
    }

    // The place is saved at toll gate 3 of 25 words, and then all but w1 to w5 are removed. Five
    // words make a single toll gate, so the standing reports one toll gate and resumes at gate 1.
    void aPlaceBeyondTheShrunkBookResumesAtItsLastTollGate() {
        TStoreFixture store;
        QStringList words;
        for (int i = 1; i <= 25; ++i)
            words << QStringLiteral("w%1").arg(i);
        QVERIFY(AddAll(store.Db, words));
        const std::int32_t key = FindNewWordsBook(store.Db);
        const QString table = GetBookStoreTable(store.Db, key);
        QVERIFY(SaveBookPlace(store.Db, table, 3));
        QVERIFY(RemoveNewWords(store.Db, words.mid(5)));
        std::vector<TBookStanding> standings;
        QVERIFY(LoadBookStandings(store.Db, standings));
        QCOMPARE(standings.size(), std::size_t(1));
        QCOMPARE(standings[0].Key, key);
        QCOMPARE(standings[0].TollGates, 1);
        QCOMPARE(standings[0].ResumeGate(BookTypeBook), 1);
        // The game reading the toll gate kept finds it empty, and no fault.
        TWordInfos gate;
        // Toll gate 3 no longer exists. The load still succeeds and simply gives no words.
        QVERIFY(LoadGateWords(store.Db, table, 3, WordsPerTollGate, gate));
        QVERIFY(gate.empty());
        // The setup of a book chosen there is brought back within the book.
        const TGameSetup setup = BookGameSetup(store.Db, key, 3, TGateKind::Spelling);
        QCOMPARE(setup.TollGateIndex, 1);
        QCOMPARE(setup.TollGateCount, 1);
        QCOMPARE(setup.WordCount, 5);
        QCOMPARE(setup.StoreTableName, table);
        QCOMPARE(setup.BookName, QStringLiteral("我的生词本"));
        QCOMPARE(setup.GateKind, TGateKind::Spelling);
        QCOMPARE(setup.BookType, BookTypeBook);
    }

    // The copy is made from four words, and its shuffled order is read once. Later changes to the
    // book are then checked against that order.
    void theShuffledCopyFollowsTheBook() {
        TStoreFixture store;
        QVERIFY(AddAll(store.Db, {"a", "b", "c", "d"}));
        const std::int32_t key = FindNewWordsBook(store.Db);
        QString error;
        const std::int32_t copy = CreateShuffledCopy(store.Db, key, NewWordsBookName(), &error);
        QVERIFY2(copy > 0, qPrintable(error));
        const QString copyTable = GetBookStoreTable(store.Db, copy);
        QStringList shuffled = store.Column(copyTable, "spelling");
        // A word added to the book is appended to the end of the copy, without reshuffling the
        // copy.
        QVERIFY(AddAll(store.Db, {"e"}));
        shuffled << "e";
        QCOMPARE(store.Column(copyTable, "spelling"), shuffled);
        QCOMPARE(GetBookWordCount(store.Db, copy), 5);
        // Words removed from the book are taken out of the copy too. The copy's ids are renumbered
        // 1 to 3, and its count follows.
        QVERIFY(RemoveNewWords(store.Db, {"b", "d"}));
        shuffled.removeAll("b");
        shuffled.removeAll("d");
        QCOMPARE(store.Column(copyTable, "spelling"), shuffled);
        QCOMPARE(store.Column(copyTable, "id"), QStringList({"1", "2", "3"}));
        QCOMPARE(GetBookWordCount(store.Db, copy), 3);
        // Reordering the book leaves the copy's order.
        QVERIFY(MoveNewWords(store.Db, {2}, -1));
        QCOMPARE(store.Column(copyTable, "spelling"), shuffled);
        // A setup of the copy plays the shuffled order.
        QCOMPARE(BookGameSetup(store.Db, copy, 1, TGateKind::Pairing).BookType, BookTypeShuffled);
        // Games of either order stay off the class's leaderboards; another book's do not.
        QVERIFY(IsNewWordsTable(store.Db, GetBookStoreTable(store.Db, key)));
        QVERIFY(IsNewWordsTable(store.Db, copyTable));
        const std::int32_t other = store.ImportBook(QStringLiteral("水果"), {"apple[ˈæpl]n. 苹果"}, 1);
        QVERIFY(!IsNewWordsTable(store.Db, GetBookStoreTable(store.Db, other)));
        QVERIFY(!IsNewWordsTable(store.Db, QString()));
        QVERIFY(!IsNewWordsTable(store.Db, QStringLiteral("lib999")));
    }

    // A book imported under the same name but in class 7 is not taken as the new-words book.
    // Adding a word fails, and the error names that book in 《》.
    void aBookOfAnotherClassWithTheNameIsLeftAlone() {
        TStoreFixture store;
        const std::int32_t own = store.ImportBook(QStringLiteral("我的生词本"), {"apple[ˈæpl]n. 苹果"}, 7);
        QVERIFY(own > 0);
        QCOMPARE(FindNewWordsBook(store.Db), -1);
        const TNewWordOutcome outcome = AddNewWord(store.Db, MakeWord("pear", {}, "梨"));
        QCOMPARE(outcome.Result, TNewWordResult::Failed);
        QVERIFY(outcome.Error.contains(QStringLiteral("《我的生词本》")));
        // The other book keeps its class, its single row and its place as the only book, and no
        // new-words book is made.
        QCOMPARE(GetBookClass(store.Db, own), 7);
        QCOMPARE(store.WordRows(GetBookStoreTable(store.Db, own)), QStringList({"apple|ˈæpl|n. 苹果"}));
        QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(1));
        TWordInfos words;
        QVERIFY(ReadNewWords(store.Db, words));
        QVERIFY(words.empty());
        // Removing a word it holds succeeds but touches nothing, since there is no new-words book.
        // Its count stays at 1.
        QVERIFY(RemoveNewWords(store.Db, {"apple"}));
        QCOMPARE(GetBookWordCount(store.Db, own), 1);
    }

    // Setting the default flag to 0 takes the book off the list, but FindNewWordsBook still finds
    // it by key.
    void aRemovedBookIsListedAgainWhenAWordIsAdded() {
        TStoreFixture store;
        QVERIFY(AddAll(store.Db, {"a"}));
        const std::int32_t key = FindNewWordsBook(store.Db);
        SetBookDefault(store.Db, key, 0);
        QCOMPARE(FindNewWordsBook(store.Db), key);
        QVERIFY(ReadListedBooks(store.Db, NewWordsClass).empty());
        // Even a word that is already kept puts the book back on the list.
        QCOMPARE(AddNewWord(store.Db, MakeWord("a")).Result, TNewWordResult::AlreadyThere);
        QCOMPARE(ReadListedBooks(store.Db, NewWordsClass).size(), std::size_t(1));
        // Unlisted again, a newly added word also lists it. The earlier word "a" is still there,
        // so the book was reused, not remade.
        SetBookDefault(store.Db, key, 0);
        QVERIFY(AddAll(store.Db, {"b"}));
        QCOMPARE(ReadListedBooks(store.Db, NewWordsClass).size(), std::size_t(1));
        QCOMPARE(NewWordSpellings(store.Db), QStringList({"a", "b"}));
        // Deleted for good, the next word makes a new one.
        SetBookDefault(store.Db, key, 0);
        // After PurgeBook the book is gone. The next word makes a new book that holds only that
        // word.
        QVERIFY(PurgeBook(store.Db, key));
        QCOMPARE(FindNewWordsBook(store.Db), -1);
        QVERIFY(AddAll(store.Db, {"c"}));
        QCOMPARE(NewWordSpellings(store.Db), QStringList({"c"}));
    }

    // Each row names a file whose extension selects the format through ExportFormatForFile.
    void theBookExportsLikeAnyBook_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("lines") << "out.txt";
        QTest::newRow("csv") << "out.csv";
        QTest::newRow("kvtml") << "out.kvtml";
    }
    void theBookExportsLikeAnyBook() {
        QFETCH(QString, file);
        // The fixture is enciphered, and ability is moved before abandon. The export must
        // therefore follow the play order and give plain texts.
        TStoreFixture store(true);
        QVERIFY(AddNewWord(store.Db, MakeWord("abandon", "[əˈbændən]", "vt. 放弃，抛弃")).Result ==
                TNewWordResult::Added);
        QVERIFY(AddNewWord(store.Db, MakeWord("ability", {}, "n. 能力")).Result == TNewWordResult::Added);
        QVERIFY(MoveNewWords(store.Db, {1}, -1));
        QString error;
        const QString path = store.App.File(file);
        QVERIFY2(ExportWordLib(store.Db, FindNewWordsBook(store.Db), path, &error, ExportFormatForFile(path)),
                 qPrintable(error));
        // It imports back to the same words in the same order.
        TImportReport report;
        // The file is imported back as a new book named 导回 in class 7, and the report gives its
        // key.
        QVERIFY2(ImportWordLib(store.Db, path, QStringLiteral("导回"), 7, {}, &report),
                 qPrintable(report.Error));
        TWordInfos back;
        // A count of -1 loads the whole imported table. The test compares every field of each word
        // with the kept words, not just the spellings.
        QVERIFY(LoadGateWords(store.Db, GetBookStoreTable(store.Db, report.Key), 1, -1, back));
        TWordInfos kept;
        QVERIFY(ReadNewWords(store.Db, kept));
        QCOMPARE(back, kept);
        QCOMPARE(Spellings(back), QStringList({"ability", "abandon"}));
    }
};

QTEST_GUILESS_MAIN(TestNewWordsBook)
#include "tst_NewWordsBook.moc"
