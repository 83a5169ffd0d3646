/*
 * Applies the FSRS-6 formulas over the weight table w. Recall chance decays as a power of the
 * elapsed days over stability, and NextState picks the first-review, same-day, recall or forget
 * formula for a graded review. Difficulty is kept within FsrsMinDifficulty..FsrsMaxDifficulty, and
 * NextState never returns a stability below 0.01.
 */
#include "game/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const std::array<double, 21>& w = FsrsWeights;

double Decay() {
    return -w[20];
}
// Chosen so that R(S, S) = 0.9.
double Factor() {
    // 1+Factor = 0.9^(1/decay); raising it to decay gives back 0.9, which makes the chance of
    // recall exactly 0.9 after stability days.
    return std::pow(0.9, 1.0 / Decay()) - 1.0;
}

double G(TGrade grade) {
    return static_cast<double>(grade);
}

double ClampDifficulty(double difficulty) {
    return std::clamp(difficulty, FsrsMinDifficulty, FsrsMaxDifficulty);
}

} // namespace

double FsrsRetrievability(double days, double stability) {
    // Negative days count as 0, giving a chance of 1. Stability must be positive.
    return std::pow(1.0 + Factor() * std::max(days, 0.0) / stability, Decay());
}

double FsrsInterval(double retention, double stability) {
    // The inverse of FsrsRetrievability: at retention 0.9 the bracket equals Factor, so the
    // interval is exactly stability.
    return stability / Factor() * (std::pow(retention, 1.0 / Decay()) - 1.0);
}

int NextIntervalDays(double stability, double retention) {
    // Rounded to the nearest day, at least 1 and at most 36500: a stability of 4.6 gives 5 days,
    // and 0.3 gives 1.
    const double days = std::round(FsrsInterval(retention, stability));
    return days >= 1 ? static_cast<int>(std::min(days, 36500.0)) : 1;
}

double FsrsInitialStability(TGrade grade) {
    // Grades 1..4 pick w0..w3, with a floor of 0.1 days.
    return std::max(w[static_cast<int>(grade) - 1], 0.1);
}

double FsrsInitialDifficulty(TGrade grade) {
    return ClampDifficulty(w[4] - std::exp(w[5] * (G(grade) - 1.0)) + 1.0);
}

double FsrsNextDifficulty(double difficulty, TGrade grade) {
    // Good leaves difficulty unchanged, Again and Hard raise it, Easy lowers it; (10-d)/9 shrinks
    // every step as difficulty nears 10.
    const double delta = -w[6] * (G(grade) - 3.0);
    const double damped = difficulty + delta * (10.0 - difficulty) / 9.0;
    // Mean reversion towards the difficulty of a first Easy.
    return ClampDifficulty(w[7] * FsrsInitialDifficulty(TGrade::Easy) + (1.0 - w[7]) * damped);
}

double FsrsRecallStability(double difficulty, double stability, double recall, TGrade grade) {
    const double hardPenalty = grade == TGrade::Hard ? w[15] : 1.0;
    const double easyBonus = grade == TGrade::Easy ? w[16] : 1.0;
    return stability * (1.0 + std::exp(w[8]) * (11.0 - difficulty) * std::pow(stability, -w[9]) *
                                  (std::exp(w[10] * (1.0 - recall)) - 1.0) * hardPenalty * easyBonus);
}

double FsrsForgetStability(double difficulty, double stability, double recall) {
    const double next = w[11] * std::pow(difficulty, -w[12]) * (std::pow(stability + 1.0, w[13]) - 1.0) *
                        std::exp(w[14] * (1.0 - recall));
    // Forgetting never raises stability above stability/exp(w17*w18), nor drops it below 0.01.
    return std::clamp(next, 0.01, std::max(stability / std::exp(w[17] * w[18]), 0.01));
}

double FsrsSameDayStability(double stability, TGrade grade) {
    double factor = std::exp(w[17] * (G(grade) - 3.0 + w[18])) * std::pow(stability, -w[19]);
    // Good or Easy never lowers stability on the same day.
    if (grade >= TGrade::Good) factor = std::max(factor, 1.0);
    return stability * factor;
}

TMemoryState NextState(const TMemoryState& before, TGrade grade, double daysSinceLastReview) {
    // On the first review daysSinceLastReview is not read.
    if (!before.Reviewed) return {FsrsInitialStability(grade), FsrsInitialDifficulty(grade), true};
    // Stability grows from the difficulty the word had before this review.
    TMemoryState after = before;
    after.Difficulty = FsrsNextDifficulty(before.Difficulty, grade);
    // Reviews less than a day apart use the same-day formula.
    if (daysSinceLastReview < 1) {
        after.Stability = FsrsSameDayStability(before.Stability, grade);
    } else {
        const double recall = FsrsRetrievability(daysSinceLastReview, before.Stability);
        after.Stability = grade == TGrade::Again
                              ? FsrsForgetStability(before.Difficulty, before.Stability, recall)
                              : FsrsRecallStability(before.Difficulty, before.Stability, recall, grade);
    }
    after.Stability = std::max(after.Stability, 0.01);
    return after;
}
