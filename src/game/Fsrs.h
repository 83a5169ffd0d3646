#pragma once

#include <array>
#include <cstdint>

// The FSRS-6 memory model ("free spaced repetition scheduler", open-spaced-repetition) with its published
// default parameters: how well a word is remembered, and when to bring it back. Plain functions, no state.

// How a word went on a toll gate.
enum class TGrade : std::int32_t { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// What the model knows of one word.
struct TMemoryState {
    double Stability = 0;  // days until the chance of recall falls to 90 %
    double Difficulty = 0; // 1 (easy) .. 10 (hard)
    bool Reviewed = false; // graded at least once; before that the other two mean nothing

    friend bool operator==(const TMemoryState&, const TMemoryState&) = default;
};

// w0..w20 of FSRS-6.
inline constexpr std::array<double, 21> FsrsWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};
inline constexpr double FsrsDesiredRetention = 0.9;
inline constexpr double FsrsMinDifficulty = 1;
inline constexpr double FsrsMaxDifficulty = 10;

// The chance of recalling a word of the given stability `days` after its last review.
double FsrsRetrievability(double days, double stability);
// Days until the chance of recall falls to `retention`, not rounded.
double FsrsInterval(double retention, double stability);
// The same in whole days, at least 1.
int NextIntervalDays(double stability, double retention = FsrsDesiredRetention);

// The first review of a word.
double FsrsInitialStability(TGrade grade);
double FsrsInitialDifficulty(TGrade grade);
// Difficulty after a later review.
double FsrsNextDifficulty(double difficulty, TGrade grade);
// Stability after a later review on another day: recalled (Hard, Good, Easy) at chance `recall`.
double FsrsRecallStability(double difficulty, double stability, double recall, TGrade grade);
// Stability after a later review on another day that forgot the word (Again).
double FsrsForgetStability(double difficulty, double stability, double recall);
// Stability after another review on the same day (less than a day since the last).
double FsrsSameDayStability(double stability, TGrade grade);

// The state after a review `daysSinceLastReview` days after the last one (ignored on the first review).
TMemoryState NextState(const TMemoryState& before, TGrade grade, double daysSinceLastReview);
