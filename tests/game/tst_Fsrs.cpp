// The FSRS-6 memory model with its default parameters: the forgetting curve, intervals, the first review
// and later ones, checked against the model's own identities and values worked out by hand below.
#include "game/Fsrs.h"

#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(TGrade)

namespace {

constexpr double Tolerance = 1e-4;

bool Near(double a, double b, double tolerance = Tolerance) {
    return std::abs(a - b) <= tolerance;
}

// The first review's state.
TMemoryState First(TGrade grade) {
    return NextState(TMemoryState{}, grade, 0);
}

} // namespace

class TestFsrs : public QObject {
    Q_OBJECT

private slots:
    // R(S, S) = 0.9 whatever S: stability is the time to 90 %.
    void recallIsNinetyPercentAfterStabilityDays_data() {
        QTest::addColumn<double>("stability");
        QTest::newRow("a tenth of a day") << 0.1;
        QTest::newRow("one day") << 1.0;
        QTest::newRow("first Good") << 2.3065;
        QTest::newRow("a month") << 30.0;
        QTest::newRow("years") << 1234.5;
    }
    void recallIsNinetyPercentAfterStabilityDays() {
        QFETCH(double, stability);
        QVERIFY(Near(FsrsRetrievability(stability, stability), 0.9, 1e-9));
        QVERIFY(Near(FsrsRetrievability(0, stability), 1.0, 1e-12));
        // The curve only falls.
        QVERIFY(FsrsRetrievability(stability / 2, stability) > 0.9);
        QVERIFY(FsrsRetrievability(stability * 2, stability) < 0.9);
        // At the desired retention the interval is the stability itself.
        QVERIFY(Near(FsrsInterval(0.9, stability), stability, 1e-9));
    }

    // DECAY = -0.1542, FACTOR = 0.9^(1/-0.1542) - 1 = 0.980346.
    // R(10, 5) = (1 + 0.980346 * 2)^-0.1542 = 2.960693^-0.1542 = 0.845885.
    // I(0.8, 10) = 10 / 0.980346 * (0.8^(1/-0.1542) - 1) = 10.2005 * (4.250790 - 1) = 33.1596.
    void curveAndIntervalByHand() {
        QVERIFY(Near(FsrsRetrievability(10, 5), 0.845885));
        QVERIFY(Near(FsrsInterval(0.8, 10), 33.1596));
        QCOMPARE(NextIntervalDays(10, 0.8), 33);
    }

    void intervalsInWholeDays_data() {
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("retention");
        QTest::addColumn<int>("days");
        QTest::newRow("S at 0.9") << 13.0 << 0.9 << 13;
        QTest::newRow("rounded down") << 2.3065 << 0.9 << 2;
        QTest::newRow("rounded up") << 13.8269 << 0.9 << 14;
        QTest::newRow("at least one day") << 0.212 << 0.9 << 1;
        QTest::newRow("far below a day") << 0.01 << 0.9 << 1;
        QTest::newRow("lower retention, longer") << 10.0 << 0.8 << 33;
        // I(0.95, 10) = 10.2005 * (0.95^(1/-0.1542) - 1) = 10.2005 * 0.394647 = 4.0256
        QTest::newRow("higher retention, shorter") << 10.0 << 0.95 << 4;
    }
    void intervalsInWholeDays() {
        QFETCH(double, stability);
        QFETCH(double, retention);
        QFETCH(int, days);
        QCOMPARE(NextIntervalDays(stability, retention), days);
    }

    // S0 = w[G-1]; D0 = w4 - e^(w5 (G - 1)) + 1 clamped to [1, 10]:
    // Again 6.4133 - 1 + 1 = 6.4133; Hard 6.4133 - e^0.8334 + 1 = 5.112171;
    // Good 6.4133 - e^1.6668 + 1 = 2.118104; Easy 6.4133 - e^2.5002 + 1 = -4.77 → 1.
    void firstReview_data() {
        QTest::addColumn<TGrade>("grade");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::newRow("Again") << TGrade::Again << 0.212 << 6.4133;
        QTest::newRow("Hard") << TGrade::Hard << 1.2931 << 5.112171;
        QTest::newRow("Good") << TGrade::Good << 2.3065 << 2.118104;
        QTest::newRow("Easy") << TGrade::Easy << 8.2956 << 1.0;
    }
    void firstReview() {
        QFETCH(TGrade, grade);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        // However long since it was first met: a first review starts the curve.
        for (double days : {0.0, 3.0, 400.0}) {
            const TMemoryState state = NextState(TMemoryState{}, grade, days);
            QVERIFY(state.Reviewed);
            QVERIFY2(Near(state.Stability, stability), qPrintable(QString::number(state.Stability)));
            QVERIFY2(Near(state.Difficulty, difficulty), qPrintable(QString::number(state.Difficulty)));
        }
        const double w4 = FsrsWeights[4], w5 = FsrsWeights[5];
        if (grade == TGrade::Good) QVERIFY(Near(First(grade).Difficulty, w4 - std::exp(2 * w5) + 1, 1e-12));
    }

    // A Good, then Good again 3 days later, from S = 2.3065, D = 2.118104:
    //   R = (1 + 0.980346 * 3 / 2.3065)^-0.1542 = 2.275117^-0.1542 = 0.880948
    //   S' = S (1 + e^w8 (11 - D) S^-w9 (e^(w10 (1 - R)) - 1))
    //      = 2.3065 (1 + 6.502586 * 8.881896 * 0.870025 * (e^0.094765 - 1))
    //      = 2.3065 (1 + 6.502586 * 8.881896 * 0.870025 * 0.099401) = 2.3065 * 5.994700 = 13.8269
    //   D' = D + 0 (a Good moves nothing); mean reversion 0.001 * D0(Easy) + 0.999 * D
    //      = 0.001 * 1 + 0.999 * 2.118104 = 2.116986
    //   next interval: 14 days.
    void secondGoodAfterThreeDays() {
        const TMemoryState state = NextState(First(TGrade::Good), TGrade::Good, 3);
        QVERIFY2(Near(state.Stability, 13.8269), qPrintable(QString::number(state.Stability)));
        QVERIFY2(Near(state.Difficulty, 2.116986), qPrintable(QString::number(state.Difficulty)));
        QCOMPARE(NextIntervalDays(state.Stability), 14);
    }

    // Forgotten 3 days after a first Good (R = 0.880948 as above):
    //   S' = w11 D^-w12 ((S + 1)^w13 - 1) e^(w14 (1 - R))
    //      = 1.4835 * 2.118104^-0.0614 * (3.3065^0.2629 - 1) * e^(1.6483 * 0.119052)
    //      = 1.4835 * 0.954964 * 0.369437 * 1.216811 = 0.636851 (below the cap S / e^(w17 w18) = 2.195161)
    //   D' = D - 3.0194 * (1 - 3) * (10 - D) / 9 = 2.118104 + 6.0388 * 7.881896 / 9 = 7.406681;
    //   mean reversion 0.001 + 0.999 * 7.406681 = 7.400274
    void againAfterThreeDays() {
        const TMemoryState state = NextState(First(TGrade::Good), TGrade::Again, 3);
        QVERIFY2(Near(state.Stability, 0.636851), qPrintable(QString::number(state.Stability)));
        QVERIFY2(Near(state.Difficulty, 7.400274), qPrintable(QString::number(state.Difficulty)));
        QCOMPARE(NextIntervalDays(state.Stability), 1);
    }

    // Same day: S' = S e^(w17 (G - 3 + w18)) S^-w19.
    //   Good from 2.3065: e^(0.5425 * 0.0912) * 2.3065^-0.0658 = 1.050720 * 0.946494 = 0.994500 < 1 → S
    //   stays. Again from 2.3065: 2.3065 * e^(0.5425 * -1.9088) * 0.946494 = 0.775084. Good from
    //   0.212: 1.050720 * 0.212^-0.0658 = 1.050720 * 1.107458 = 1.163628 → 0.246689.
    void sameDayReview_data() {
        QTest::addColumn<TGrade>("first");
        QTest::addColumn<TGrade>("grade");
        QTest::addColumn<double>("days");
        QTest::addColumn<double>("stability");
        QTest::newRow("Good never lowers") << TGrade::Good << TGrade::Good << 0.0 << 2.3065;
        QTest::newRow("Again lowers") << TGrade::Good << TGrade::Again << 0.5 << 0.775084;
        QTest::newRow("Good raises a weak word") << TGrade::Again << TGrade::Good << 0.99 << 0.246689;
    }
    void sameDayReview() {
        QFETCH(TGrade, first);
        QFETCH(TGrade, grade);
        QFETCH(double, days);
        QFETCH(double, stability);
        const TMemoryState state = NextState(First(first), grade, days);
        QVERIFY2(Near(state.Stability, stability), qPrintable(QString::number(state.Stability)));
    }

    // From many states: Again always lowers stability, Easy raises it more than Good, Good more than Hard,
    // and difficulty stays in [1, 10] whatever the grades.
    void gradesOrderStabilityAndDifficultyStaysInRange_data() {
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<double>("days");
        QTest::newRow("new-ish, same day") << 0.5 << 5.0 << 0.0;
        QTest::newRow("new-ish, next day") << 0.5 << 5.0 << 1.0;
        QTest::newRow("easy word, on time") << 8.0 << 1.0 << 8.0;
        QTest::newRow("hard word, overdue") << 3.0 << 10.0 << 30.0;
        QTest::newRow("well known, early") << 200.0 << 3.0 << 20.0;
        QTest::newRow("well known, late") << 200.0 << 7.0 << 900.0;
    }
    void gradesOrderStabilityAndDifficultyStaysInRange() {
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(double, days);
        const TMemoryState before{stability, difficulty, true};
        const TMemoryState again = NextState(before, TGrade::Again, days);
        const TMemoryState hard = NextState(before, TGrade::Hard, days);
        const TMemoryState good = NextState(before, TGrade::Good, days);
        const TMemoryState easy = NextState(before, TGrade::Easy, days);
        QVERIFY(again.Stability < stability);
        QVERIFY(again.Stability > 0);
        QVERIFY(easy.Stability > good.Stability);
        QVERIFY(good.Stability > hard.Stability);
        QVERIFY(hard.Stability > again.Stability);
        QVERIFY(good.Stability >= stability);
        // Difficulty orders the other way; at 10 the damping leaves no room to move.
        QVERIFY(again.Difficulty >= hard.Difficulty && hard.Difficulty >= good.Difficulty &&
                good.Difficulty >= easy.Difficulty);
        if (difficulty < FsrsMaxDifficulty) QVERIFY(again.Difficulty > good.Difficulty);
        if (difficulty > 2 && difficulty < FsrsMaxDifficulty) QVERIFY(good.Difficulty > easy.Difficulty);
        // Long runs of one grade push difficulty to its bounds and no further.
        for (const TGrade grade : {TGrade::Again, TGrade::Hard, TGrade::Good, TGrade::Easy}) {
            TMemoryState state = before;
            for (int i = 0; i < 50; ++i) {
                state = NextState(state, grade, days);
                QVERIFY(state.Difficulty >= FsrsMinDifficulty && state.Difficulty <= FsrsMaxDifficulty);
                QVERIFY(std::isfinite(state.Stability) && state.Stability > 0);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFsrs)
#include "tst_Fsrs.moc"
