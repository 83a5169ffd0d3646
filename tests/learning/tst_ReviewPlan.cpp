// How a review round or the mistake list is played toll gate by toll gate: one kind for every toll
// gate, or 自动, which matches the words the record does not show as known and has the known ones
// spelled; and the meanings a listening toll gate draws its wrong choices from.
#include "StoreFixture.h"
#include "game/Fsrs.h"
#include "learning/GradeRecorder.h"
#include "learning/ReviewRound.h"
#include "learning/WordSources.h"

#include <QtTest>

namespace {

TRecordedWord Recorded(const QString& spelling, int seen, double stability) {
    TRecordedWord word;
    word.Spelling = spelling;
    word.Key = spelling.toLower();
    word.Seen = seen;
    word.Stability = stability;
    return word;
}

QStringList Spellings(const TWordInfos& words) {
    QStringList out;
    for (const TWordInfo& word : words)
        out << word.Spelling;
    return out;
}

} // namespace

class TestReviewPlan : public QObject {
    Q_OBJECT

private slots:
    // A word is known once met three times and remembered across days; everything else is matched.
    void knownWordsAreSpelledTheRestMatched_data() {
        QTest::addColumn<int>("seen");
        QTest::addColumn<double>("stability");
        QTest::addColumn<bool>("known");
        QTest::newRow("met once") << 1 << 30.0 << false;
        QTest::newRow("met twice") << 2 << 10.0 << false;
        QTest::newRow("met three times, remembered for days") << 3 << 3.0 << true;
        QTest::newRow("met often, forgotten again and again") << 9 << 0.5 << false;
    }
    void knownWordsAreSpelledTheRestMatched() {
        QFETCH(int, seen);
        QFETCH(double, stability);
        QFETCH(bool, known);
        QCOMPARE(KnownForRecall(Recorded("w", seen, stability)), known);
    }

    // 自动: the matched words come first, each group in its own toll gates and in the list's order; a word
    // the record does not hold is matched. A kind chosen plays every toll gate with it, in the order given.
    void autoSplitsTheListIntoMatchedAndSpelledTollGates() {
        TWordInfos words;
        std::vector<TRecordedWord> records;
        for (int i = 0; i < 25; ++i) {
            const QString spelling = QStringLiteral("w%1").arg(i);
            words.push_back(MakeWord(spelling));
            // Every other word known; w24 is missing from the record.
            if (i < 24) records.push_back(Recorded(spelling.toUpper(), i % 2 ? 5 : 1, 10.0));
        }
        const TRoundPlan plan = PlanRound(words, records, ReviewGateKindAuto);
        QCOMPARE(plan.Words.size(), words.size());
        QCOMPARE(plan.Kinds, (std::vector<TGateKind>{TGateKind::Pairing, TGateKind::Pairing,
                                                     TGateKind::Spelling, TGateKind::Spelling}));
        const QStringList order = Spellings(plan.Words);
        QCOMPARE(order.mid(0, 3), (QStringList{"w0", "w2", "w4"}));
        QCOMPARE(order.at(12), QStringLiteral("w24")); // 13 matched: w0, w2 … w22, w24
        QCOMPARE(order.mid(13, 2), (QStringList{"w1", "w3"}));

        const TRoundPlan dictation = PlanRound(words, records, GateKindToInt(TGateKind::Dictation));
        QCOMPARE(Spellings(dictation.Words), Spellings(words));
        QCOMPARE(dictation.Kinds, std::vector<TGateKind>(3, TGateKind::Dictation));
        QVERIFY(PlanRound(TWordInfos{}, records, ReviewGateKindAuto).Kinds.empty());
    }

    // The round read from a real record: words graded often and well are spelled.
    void theDaysReviewIsPlannedFromTheRecord() {
        TStoreFixture store;
        TGameSetup book;
        book.BookName = QStringLiteral("课本");
        book.StoreTableName = QStringLiteral("lib1");
        const QDateTime start(QDate(2026, 11, 1), QTime(9, 0));
        auto grade = [](const QString& spelling, TGrade g) {
            TWordGrade wordGrade;
            wordGrade.Word = MakeWord(spelling, {}, QStringLiteral("义"));
            wordGrade.Grade = g;
            wordGrade.Cleared = true;
            return wordGrade;
        };
        // "steady" reviewed well four times over weeks; "shaky" met once.
        QDateTime at = start;
        for (int i = 0; i < 4; ++i, at = at.addDays(8))
            QVERIFY(RecordGrades(store.Db, book, {grade("steady", TGrade::Good)}, at));
        QVERIFY(RecordGrades(store.Db, book, {grade("shaky", TGrade::Hard)}, at));
        const TReviewRound round = PrepareReviewRound(store.Db, at.addDays(200));
        QVERIFY2(round.Error.isEmpty(), qPrintable(round.Error));
        QCOMPARE(Spellings(round.Words), (QStringList{"shaky", "steady"}));
        QCOMPARE(round.Kinds, (std::vector<TGateKind>{TGateKind::Pairing, TGateKind::Spelling}));
        const TReviewRound listening =
            PrepareReviewRound(store.Db, at.addDays(200), GateKindToInt(TGateKind::ListenChoose));
        QCOMPARE(listening.Kinds, std::vector<TGateKind>(1, TGateKind::ListenChoose));
    }

    // The wrong choices of a listening toll gate come from the toll gates around it; a book that cannot
    // be read gives none, and the toll gate still plays with what it has.
    void meaningsAroundTheTollGate() {
        TStoreFixture store;
        QStringList lines;
        for (int i = 1; i <= 60; ++i)
            lines << QStringLiteral("w%1[]义%1").arg(i);
        const std::int32_t key = store.ImportBook(QStringLiteral("课本"), lines);
        QVERIFY(key > 0);
        const QString table =
            store.Scalar(QStringLiteral("SELECT storetablename FROM bookinfo WHERE id = %1").arg(key))
                .toString();
        const TMeaningSource source = BookMeaningSource(store.Db);
        const QStringList first = source(table, 1);
        QCOMPARE(first.size(), 30); // toll gates 1..3
        QCOMPARE(first.first(), QStringLiteral("义1"));
        const QStringList fourth = source(table, 4);
        QCOMPARE(fourth.size(), 50); // toll gates 2..6
        QCOMPARE(fourth.first(), QStringLiteral("义11"));
        QCOMPARE(source(table, 6).size(), 30); // 4..6: the book ends there
        QVERIFY(source(QStringLiteral("lib9999"), 1).isEmpty());
        QVERIFY(source(QStringLiteral("x'; DROP TABLE bookinfo; --"), 1).isEmpty());
        QVERIFY(store.Scalar(QStringLiteral("SELECT count(*) FROM bookinfo")).toInt() > 0);
    }
};

QTEST_GUILESS_MAIN(TestReviewPlan)
#include "tst_ReviewPlan.moc"
