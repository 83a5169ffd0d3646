// What the player reads after a toll gate: each word, how it went and when the learner's record brings
// it back for review.
#include "StoreFixture.h"
#include "learning/GradeRecorder.h"
#include "learning/TollGateSummary.h"
#include "store/LearnerRecord.h"

#include <QtTest>

namespace {

// wrongPairs: wrong pairs the word took part in; mistakes: of them, those its card was taken up first in.
TWordGrade Grade(const QString& spelling, TGrade grade, int wrongPairs = 0, int mistakes = 0) {
    TWordGrade g;
    g.Word.Spelling = spelling;
    g.Word.Pronunciation = QStringLiteral("[") + spelling + QStringLiteral("]");
    g.Word.Meaning = QStringLiteral("释义") + spelling;
    g.Grade = grade;
    g.Cleared = grade != TGrade::Again; // as a toll gate grades a word it was not told a mistake of
    g.Seconds = 4;
    g.WrongPairs = wrongPairs;
    g.Mistakes = mistakes;
    return g;
}

TGameSetup Book() {
    TGameSetup setup;
    setup.BookName = QStringLiteral("测试课本");
    setup.StoreTableName = QStringLiteral("lib1");
    setup.TollGateIndex = 1;
    return setup;
}

const QDateTime Monday(QDate(2026, 12, 7), QTime(21, 30));

} // namespace

class TestTollGateSummary : public QObject {
    Q_OBJECT

private slots:
    void comesBackText_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QString>("text");
        const QDateTime march(QDate(2026, 3, 2), QTime(8, 0));
        QTest::newRow("later the same day") << Monday << Monday.addSecs(600) << "今天";
        QTest::newRow("overdue") << Monday << Monday.addDays(-2) << "今天";
        QTest::newRow("the next day, earlier in it") << Monday << Monday.addSecs(3 * 3600) << "明天";
        QTest::newRow("the day after") << Monday << Monday.addDays(2) << "后天";
        QTest::newRow("three days") << Monday << Monday.addDays(3) << "3天后";
        QTest::newRow("a month") << march << march.addDays(30) << "30天后";
        QTest::newRow("later that year") << march << march.addDays(31) << "4月2日";
        QTest::newRow("another year") << Monday << Monday.addDays(40) << "2027年1月16日";
    }
    void comesBackText() {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, due);
        QFETCH(QString, text);
        QCOMPARE(ComesBackText(due, now), text);
    }

    // After the grades are written, each word's row says how it went and when the record brings it back;
    // words of one spelling in another case are one word of the record. Only the wrong pairs a word was
    // taken up first in are its mistakes; a word still on the board at the end is unfinished, and a word
    // paired wrongly and cleared later is forgotten but finished.
    void theRowsFollowTheGradesAndTheRecord() {
        TStoreFixture store;
        TWordGrade pear = Grade("Pear", TGrade::Again, 3, 2);
        pear.Cleared = true;
        const QList<TWordGrade> grades = {
            Grade("apple", TGrade::Easy),      pear,
            Grade("fig", TGrade::Again),       Grade("kiwi", TGrade::Again, 1, 1),
            Grade("plum", TGrade::Good),       Grade("yew", TGrade::Hard, 1, 0),
            Grade("lime", TGrade::Again, 2, 0)};
        QString error;
        QVERIFY2(RecordGrades(store.Db, Book(), grades, Monday, &error), qPrintable(error));
        const std::vector<TSummaryRow> rows = SummariseGrades(store.Db, grades, Monday, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), std::size_t(7));
        QStringList got;
        for (const TSummaryRow& row : rows) {
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(row.Word.Spelling, row.Word.Meaning, row.HowItWent, row.ComesBack,
                            row.Missed ? "missed" : "known");
            const auto recorded = FindRecordedWord(store.Db, row.Word.Spelling);
            QVERIFY(recorded);
            QCOMPARE(row.ComesBack, ComesBackText(recorded->Due, Monday));
        }
        QCOMPARE(got,
                 (QStringList{"apple 释义apple 答对 8天后 known", "Pear 释义Pear 配错 2 次 明天 missed",
                              "fig 释义fig 未完成 明天 missed", "kiwi 释义kiwi 配错 1 次，未完成 明天 missed",
                              "plum 释义plum 答对 后天 known", "yew 释义yew 答对 明天 known",
                              "lime 释义lime 未完成 明天 missed"}));
        QCOMPARE(rows[1].Word.Pronunciation, QStringLiteral("[Pear]"));
        QCOMPARE(rows[1].WrongPairs, 3);
        QCOMPARE(rows[1].Mistakes, 2);
        QCOMPARE(rows[2].Grade, TGrade::Again);
        QVERIFY(rows[2].Unfinished && rows[6].Unfinished && !rows[1].Unfinished);
    }

    // At the kinds that ask one word at a time, a wrong answer is "答错", and the help a word needed is
    // said: the hint letters, the second try.
    void recallRowsSayWhatTheAnswerNeeded() {
        TStoreFixture store;
        struct TCase {
            const char* Spelling;
            bool Cleared;
            int Mistakes, Hints, SecondTries;
            const char* Said;
        };
        const TCase cases[] = {{"apple", true, 0, 0, 0, "答对"},
                               {"pear", true, 0, 2, 0, "提示 2 个字母后答对"},
                               {"fig", true, 0, 0, 1, "第二次答对"},
                               {"kiwi", true, 1, 0, 0, "答错 1 次"},
                               {"lime", false, 2, 0, 0, "答错 2 次，未完成"},
                               {"yew", false, 0, 0, 0, "未完成"}};
        QList<TWordGrade> grades;
        for (const TCase& c : cases) {
            TWordGrade grade = Grade(c.Spelling, TGrade::Hard, c.Mistakes, c.Mistakes);
            grade.Kind = TGateKind::Spelling;
            grade.Cleared = c.Cleared;
            grade.Hints = c.Hints;
            grade.SecondTries = c.SecondTries;
            grades << grade;
        }
        const std::vector<TSummaryRow> rows = SummariseGrades(store.Db, grades, Monday);
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].HowItWent, QString::fromUtf8(cases[i].Said));
    }

    // A record that cannot be read leaves the rows without their review day, and says why.
    void aDamagedRecordLeavesTheReviewDayOut() {
        TStoreFixture store;
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE wordrecord"));
        QString error;
        const std::vector<TSummaryRow> rows = SummariseGrades(
            store.Db, {Grade("apple", TGrade::Good), Grade("fig", TGrade::Again)}, Monday, &error);
        QVERIFY(!error.isEmpty());
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rows[0].HowItWent, QStringLiteral("答对"));
        QVERIFY(rows[0].ComesBack.isEmpty() && rows[1].ComesBack.isEmpty());
        QVERIFY(rows[1].Missed);
    }
};

QTEST_MAIN(TestTollGateSummary)
#include "tst_TollGateSummary.moc"
