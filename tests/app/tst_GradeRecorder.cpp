// A toll gate's grades written into the learner's record: the memory state carried from one toll gate
// to the next, wrong pairs and Agains in the mistake list, a damaged record reported.
#include "StoreFixture.h"
#include "app/GradeRecorder.h"
#include "game/Fsrs.h"
#include "store/BookCatalogue.h"
#include "store/LearnerRecord.h"

#include <QtTest>

namespace {

TWordGrade Grade(const QString& spelling, TGrade grade, int wrongPairs = 0) {
    TWordGrade g;
    g.Word.Spelling = spelling;
    g.Word.Meaning = QStringLiteral("释义") + spelling;
    g.Grade = grade;
    g.Seconds = 7;
    g.WrongPairs = wrongPairs;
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
                              {Grade("apple", TGrade::Good), Grade("pear", TGrade::Hard, 2)}, Monday, &error),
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

        // The mistake list has pear (two wrong pairs and an Again), not apple.
        const auto mistakes = LoadMistakes(store.Db);
        QCOMPARE(mistakes.size(), std::size_t(1));
        QCOMPARE(mistakes[0].Spelling, QStringLiteral("pear"));
        QCOMPARE(mistakes[0].Errors(), 3);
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
