// A toll gate's grades written into the learner's record: the memory state carried from one toll gate
// to the next, the words paired wrongly in the mistake list until mastered again, a damaged record
// reported.
#include "StoreFixture.h"
#include "game/Fsrs.h"
#include "learning/GradeRecorder.h"
#include "store/BookCatalogue.h"
#include "store/LearnerRecord.h"
#include "store/LearnerStatistics.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// wrongPairs: wrong pairs the word took part in; mistakes: of them, those its card was taken up first in.
TWordGrade Grade(const QString& spelling, TGrade grade, int wrongPairs = 0, int mistakes = 0) {
    TWordGrade g;
    g.Word.Spelling = spelling;
    g.Word.Meaning = QStringLiteral("释义") + spelling;
    g.Grade = grade;
    g.Cleared = grade != TGrade::Again; // as a toll gate grades a word it was not told a mistake of
    g.Seconds = 7;
    g.WrongPairs = wrongPairs;
    g.Mistakes = mistakes;
    return g;
}

TGameSetup Book() {
    TGameSetup setup;
    setup.BookName = QStringLiteral("测试课本");
    setup.StoreTableName = QStringLiteral("lib1");
    return setup;
}

const QDateTime Monday(QDate(2026, 12, 7), QTime(9, 0));

} // namespace

class TestGradeRecorder : public QObject {
    Q_OBJECT

private slots:
    void theMemoryStateGoesOnFromTollGateToTollGate() {
        TStoreFixture store;
        QString error;
        QVERIFY2(RecordGrades(store.Db, Book(),
                              {Grade("apple", TGrade::Good), Grade("pear", TGrade::Hard, 2, 1),
                               Grade("fig", TGrade::Hard, 1, 0), Grade("plum", TGrade::Again)},
                              Monday, &error),
                 qPrintable(error));
        const auto apple = FindRecordedWord(store.Db, "APPLE");
        QVERIFY(apple);
        QCOMPARE(apple->Stability, FsrsInitialStability(TGrade::Good));
        QCOMPARE(apple->Due, Monday.addDays(NextIntervalDays(apple->Stability)));
        QCOMPARE(apple->BookName, QStringLiteral("测试课本"));

        // Three days later: a second Good review grows the stability as the model says.
        const QDateTime thursday = Monday.addDays(3);
        QVERIFY(RecordGrades(store.Db, Book(), {Grade("apple", TGrade::Good), Grade("pear", TGrade::Again)},
                             thursday, &error));
        const TMemoryState expected = NextState(
            {FsrsInitialStability(TGrade::Good), FsrsInitialDifficulty(TGrade::Good), true}, TGrade::Good, 3);
        const auto again = FindRecordedWord(store.Db, "apple");
        QCOMPARE(again->Seen, 2);
        QCOMPARE(again->Reps, 2);
        QVERIFY(qAbs(again->Stability - expected.Stability) < 1e-9);
        QVERIFY(again->Stability > apple->Stability);
        const auto pear = FindRecordedWord(store.Db, "pear");
        QCOMPARE(pear->Lapses, 1);

        // The mistake list has pear, paired wrongly once; not apple, nor fig (only chosen against pear),
        // nor plum (left on the board: unfinished, due again soon).
        const auto mistakes = LoadMistakes(store.Db);
        QCOMPARE(mistakes.size(), std::size_t(1));
        QCOMPARE(mistakes[0].Spelling, QStringLiteral("pear"));
        QCOMPARE(mistakes[0].Mistakes, 1);
        QCOMPARE(mistakes[0].Errors(), 3); // two wrong pairs and an Again
        QCOMPARE(FindRecordedWord(store.Db, "plum")->Due, Monday.addDays(1));
    }

    // A word paired wrongly stays on the mistake list through clean reviews until the memory model
    // says it is mastered again; then it leaves by itself, its schedule going on.
    void aMistakeLeavesTheListWhenTheModelSaysItIsMastered() {
        TStoreFixture store;
        QString error;
        QVERIFY2(RecordGrades(store.Db, Book(), {Grade("pear", TGrade::Hard, 1, 1)}, Monday, &error),
                 qPrintable(error));
        int reviews = 0;
        for (; reviews < 20; ++reviews) {
            const auto pear = FindRecordedWord(store.Db, "pear");
            QVERIFY(pear);
            const bool listed = !LoadMistakes(store.Db).empty();
            QCOMPARE(listed, reviews == 0 || pear->Stability < MasteredStability);
            if (!listed) {
                const auto past = LoadPastMistakes(store.Db);
                QCOMPARE(past.size(), std::size_t(1));
                QCOMPARE(past[0].MasteredAt, pear->LastReview);
                QVERIFY(pear->Due > pear->LastReview);
                break;
            }
            // Reviewed when due, cleared cleanly.
            QVERIFY(RecordGrades(store.Db, Book(), {Grade("pear", TGrade::Good)}, pear->Due, &error));
        }
        QVERIFY2(reviews > 1 && reviews < 20, qPrintable(QString::number(reviews)));
    }

    // Each toll gate that ends leaves one row in the gate log: cleared only when no word is Again. A
    // list of words played apart from a book logs no toll gate of a book, and its words stay with the
    // book they were met in.
    void theGateLogAndTheBookOfAReviewedWord() {
        TStoreFixture store;
        QString error;
        TGameSetup third = Book();
        third.TollGateIndex = 3;
        QVERIFY2(RecordGrades(store.Db, third, {Grade("apple", TGrade::Good), Grade("pear", TGrade::Easy)},
                              Monday, &error),
                 qPrintable(error));
        QVERIFY(RecordGrades(store.Db, third, {Grade("fig", TGrade::Again)}, Monday.addSecs(60), &error));
        TGameSetup review;
        review.BookName = QStringLiteral("今日复习");
        review.TollGateIndex = 1;
        QVERIFY(RecordGrades(store.Db, review, {Grade("apple", TGrade::Hard), Grade("kiwi", TGrade::Good)},
                             Monday.addDays(2), &error));
        QSqlQuery query(store.Db.Connection());
        QVERIFY(query.exec("SELECT booktable, tollgate, words, cleared, seconds FROM gatelog ORDER BY id"));
        QStringList rows;
        while (query.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(query.value(0).toString())
                        .arg(query.value(1).toInt())
                        .arg(query.value(2).toInt())
                        .arg(query.value(3).toInt())
                        .arg(query.value(4).toDouble());
        QCOMPARE(rows, (QStringList{"lib1 3 2 1 7", "lib1 3 1 0 7", " 0 2 1 7"}));
        QCOMPARE(FindRecordedWord(store.Db, "apple")->BookTable, QStringLiteral("lib1"));
        QCOMPARE(FindRecordedWord(store.Db, "apple")->BookName, QStringLiteral("测试课本"));
        // A word the record did not know yet is kept under the list's name.
        QCOMPARE(FindRecordedWord(store.Db, "kiwi")->BookName, QStringLiteral("今日复习"));
    }

    void aDamagedRecordIsReportedAndTheBooksStay() {
        TStoreFixture store;
        const std::int32_t key = store.ImportBook(QStringLiteral("书"), TStoreFixture::NumberedLines(3));
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE reviewlog"));
        QString error;
        QVERIFY(!RecordGrades(store.Db, Book(), {Grade("w1", TGrade::Good)}, Monday, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(GetBookWordCount(store.Db, key), 3);
    }
};

QTEST_MAIN(TestGradeRecorder)
#include "tst_GradeRecorder.moc"
