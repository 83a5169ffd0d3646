#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

class TDataInterface;

// The player's progress as the statistics window and badgerlink-lib show it, read from the learner's
// record (store/LearnerRecord.h) and the catalogue. Nothing here writes.
//
// How the numbers are counted:
// - A word is met once it is in the record, and mastered when its stability has reached
//   MasteredStability days (it would then be recalled after three weeks nine times out of ten).
// - A word counts for the book it was last met in (wordrecord.booktable): each word counts in one book
//   only, so the books' numbers add up to the totals (a word met in two books counts for the later one).
//   Words played apart from a book (the day's review, the mistake list) keep the book they were met in.
//   A book's shuffled copy (乱序) counts for the book.
// - A book's toll gates cleared are its toll gate numbers with at least one cleared game in the gate log,
//   in the book's own order or its shuffled copy's, and never more than the book has.
// - Reviews are graded words: a word played in two toll gates on one day counts twice; the words
//   reviewed on a day count each word once. Days are local calendar days.
// - Words due are those whose next review time has come (due time not after now), as the day's review
//   round plays them.
//
// Each figure comes from one grouped statement over an index or a single pass over a table, so the
// statistics of a record of a hundred thousand words take a few tens of milliseconds.
//
// Every function fills `error` (when given) and answers false on a failure, never throws: a damaged
// record in the words of CheckLearnerRecord, a storage failure in those of TDataInterface. The books are
// never touched.

// The stability (days) from which a word counts as mastered.
constexpr double MasteredStability = 21;
// The days of the review history, today included.
constexpr std::int32_t ReviewHistoryDays = 30;
// The days of the due forecast, today first.
constexpr std::int32_t DueForecastDays = 14;

// One listed book (as the book tree lists them) and the player's progress in it.
struct TBookProgress {
    std::int32_t Key = 0;
    QString Name;
    QString Table;
    std::int32_t Words = 0;
    std::int32_t TollGates = 0;    // CeilDiv(Words, WordsPerTollGate)
    std::int32_t GatesCleared = 0; // 0..TollGates
    std::int64_t WordsMet = 0;
    std::int64_t WordsMastered = 0;
};

// The reviews of one day.
struct TDayReviews {
    QDate Day;
    std::int64_t Reviewed = 0; // graded words
    std::int64_t Right = 0;    // of them graded Good or Easy
    std::int64_t Words = 0;    // different words graded
};

// The words due on one day.
struct TDayDue {
    QDate Day;
    std::int64_t Words = 0;
};

struct TLearnerStatistics {
    std::vector<TBookProgress> Books; // by class as the book tree shows them, then by key
    std::vector<TDayReviews> Reviews; // ReviewHistoryDays days, the oldest first, today last
    std::vector<TDayDue> Forecast;    // DueForecastDays days from today; today's has the overdue words
    std::int32_t Streak = 0;          // days in a row with a review, up to today (or yesterday)
    std::int64_t WordsMet = 0;        // words in the record, whatever their book
    std::int64_t WordsMastered = 0;
    std::int64_t ReviewsToday = 0;       // graded words today
    std::int64_t WordsReviewedToday = 0; // different words graded today
    std::int64_t WordsDue = 0;           // words due now
    bool HasReviews = false;             // any review at all in the log

    // Nothing played yet: no word in the record and no review in the log.
    bool IsEmpty() const { return WordsMet == 0 && !HasReviews; }
};

// The listed books and the progress in each.
bool LoadBookProgress(TDataInterface& db, std::vector<TBookProgress>& books, QString* error = nullptr);

// Everything the statistics window shows, as of `now` (the current time when invalid).
bool LoadLearnerStatistics(TDataInterface& db, const QDateTime& now, TLearnerStatistics& statistics,
                           QString* error = nullptr);

// The reviews of the ReviewHistoryDays days up to the day of `now`, one entry per day (0 for a day
// without reviews).
bool LoadDailyReviews(TDataInterface& db, const QDateTime& now, std::vector<TDayReviews>& days,
                      QString* error = nullptr);

// The different words graded on the day of `now` (the current time when invalid); -1 on a failure.
std::int64_t CountWordsReviewedToday(TDataInterface& db, const QDateTime& now, QString* error = nullptr);

// The days in a row, up to the day of `now`, with at least one review; a day without reviews yet today
// does not break the streak, which then ends yesterday.
bool LoadStreak(TDataInterface& db, const QDateTime& now, std::int32_t& streak, QString* error = nullptr);

// The words due on each of the DueForecastDays days from the day of `now`; words already overdue count
// today.
bool LoadDueForecast(TDataInterface& db, const QDateTime& now, std::vector<TDayDue>& days,
                     QString* error = nullptr);
