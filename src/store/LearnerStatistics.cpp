/*
 * Builds the learner statistics from the word database: per-book progress from the book catalogue
 * joined with the word record and gate log, daily review counts, the review streak and the
 * forecast of due words. The anonymous helpers each fill one part and report SQL failures through
 * `error`. The public loaders clear `error`, run CheckLearnerRecord first and only then call the
 * helpers. LoadLearnerStatistics runs them all against one date. Each day is matched as a text
 * range over the record's local time strings.
 */
#include "store/LearnerStatistics.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"
#include "store/RecordQuery.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The date prefix of the record's times: ReadDueForecast takes the first ten characters of `due`
// as a day, and each day read back from SQL is parsed with this format.
const QString DayFormat = QStringLiteral("yyyy-MM-dd");

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Times in the record are local "yyyy-MM-dd HH:mm:ss" text, so a day's rows are those from the day's
// date (which sorts before every time of that day) up to the next day's date.
QString DayText(const QDate& day) {
    return day.toString(DayFormat);
}

// An invalid `now` stands for the current local time, so callers may pass a default QDateTime.
QDate Today(const QDateTime& now) {
    return (now.isValid() ? now : QDateTime::currentDateTime()).date();
}

// Fills `days` with ReviewHistoryDays entries ending with today, each with its date set before the
// query runs, so days without reviews stay at zero.
bool ReadDailyReviews(TDataInterface& db, const QDate& today, std::vector<TDayReviews>& days,
                      QString* error) {
    days.assign(std::size_t(ReviewHistoryDays), {});
    const QDate first = today.addDays(1 - ReviewHistoryDays);
    for (std::int32_t i = 0; i < ReviewHistoryDays; ++i)
        days[std::size_t(i)].Day = first.addDays(i);
    // Two ranges of the time index per day, walked day by day: no sorting of the month's reviews.
    const QString statement = QStringLiteral(
        "WITH RECURSIVE day(starts, ends) AS (SELECT ?, ? UNION ALL "
        "SELECT ends, date(ends, '+1 day') FROM day WHERE ends < ?) "
        "SELECT starts, "
        "(SELECT count(*) FROM reviewlog WHERE reviewedat >= starts AND reviewedat < ends), "
        "(SELECT count(*) FROM reviewlog WHERE reviewedat >= starts AND reviewedat < ends AND grade >= 3), "
        "(SELECT count(DISTINCT wordkey) FROM reviewlog WHERE reviewedat >= starts AND reviewedat < ends) "
        "FROM day");
    QSqlQuery query(db.Connection());
    // The CTE starts with the first day's range, then steps one day while `ends` is before
    // tomorrow. So it yields exactly ReviewHistoryDays rows, the last being today. Right counts
    // grades Good and Easy; Words counts distinct word keys.
    if (!RunRecordQuery(db, query, statement,
                        {DayText(first), DayText(first.addDays(1)), DayText(today.addDays(1))}, error))
        return false;
    while (query.next()) {
        // Rows are placed by their start date rather than by order, and a date outside the window
        // is dropped rather than written out of range.
        const qint64 index = first.daysTo(QDate::fromString(query.value(0).toString(), DayFormat));
        if (index < 0 || index >= ReviewHistoryDays) continue;
        days[std::size_t(index)].Reviewed = query.value(1).toLongLong();
        days[std::size_t(index)].Right = query.value(2).toLongLong();
        days[std::size_t(index)].Words = query.value(3).toLongLong();
    }
    return true;
}

// The streak is the number of consecutive days with at least one review. A day without reviews
// today does not break it until the day is over.
bool ReadStreak(TDataInterface& db, const QDate& today, std::int32_t& streak, QString* error) {
    streak = 0;
    // One probe of the time index per day of the streak, walking back from today (or from yesterday
    // when nothing was played today yet) until a day without reviews.
    const QString statement = QStringLiteral(
        "WITH RECURSIVE streak(day, n) AS ("
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM reviewlog WHERE reviewedat >= ? AND reviewedat < ?) "
        "THEN ? ELSE date(?, '-1 day') END, 0 "
        "UNION ALL SELECT date(day, '-1 day'), n + 1 FROM streak WHERE EXISTS "
        "(SELECT 1 FROM reviewlog WHERE reviewedat >= day AND reviewedat < date(day, '+1 day'))) "
        "SELECT max(n) FROM streak");
    const QString day = DayText(today);
    QSqlQuery query(db.Connection());
    // Trace: today and yesterday have reviews, the day before has none. The rows are (today, 0),
    // (yesterday, 1) and (two days back, 2), and the recursion stops there, so max(n) is 2. With
    // no reviews today or yesterday, only (yesterday, 0) exists and the streak is 0.
    if (!RunRecordQuery(db, query, statement, {day, DayText(today.addDays(1)), day, day}, error))
        return false;
    if (query.next()) streak = query.value(0).toInt();
    return true;
}

// Fills DueForecastDays entries starting with today. Words already overdue are folded into today's
// count, and anything due after the window is left out.
bool ReadDueForecast(TDataInterface& db, const QDate& today, std::vector<TDayDue>& days, QString* error) {
    days.assign(std::size_t(DueForecastDays), {});
    for (std::int32_t i = 0; i < DueForecastDays; ++i)
        days[std::size_t(i)].Day = today.addDays(i);
    const QString todayText = DayText(today);
    QSqlQuery query(db.Connection());
    // A range of the due index; everything due before tomorrow is today's.
    if (!RunRecordQuery(
            db, query,
            QStringLiteral("SELECT CASE WHEN due < ? THEN ? ELSE substr(due, 1, 10) END, count(*) "
                           "FROM wordrecord WHERE due <> '' AND due < ? GROUP BY 1"),
            {DayText(today.addDays(1)), todayText, DayText(today.addDays(DueForecastDays))}, error))
        return false;
    // GROUP BY 1 yields one row per label, so each entry is written once. A due time that does not
    // parse as a date gives an invalid index and is skipped.
    while (query.next()) {
        const qint64 index = today.daysTo(QDate::fromString(query.value(0).toString(), DayFormat));
        if (index < 0 || index >= DueForecastDays) continue;
        days[std::size_t(index)].Words += query.value(1).toLongLong();
    }
    return true;
}

// Totals over every row of the word record, including words whose book is no longer listed.
struct TRecordTotals {
    std::int64_t WordsMet = 0;
    std::int64_t WordsMastered = 0;
};

// Lists every non-empty book of the catalogue with its met, mastered and cleared-gate counts. It
// also sums totals over the whole record. A failure to read the catalogue leaves `books` empty.
bool ReadBookProgress(TDataInterface& db, std::vector<TBookProgress>& books, TRecordTotals& totals,
                      QString* error) {
    books.clear();
    totals = {};
    // Word tables are named in any case (SQLite's names are), so they are compared in lower case.
    QHash<QString, std::size_t> bookOfTable;
    try {
        for (std::int32_t bookClass = 1; bookClass <= NewWordsClass; ++bookClass) {
            for (const TBookInfo& info : ReadListedBooks(db, bookClass)) {
                if (info.WordNumber <= 0) continue; // the book tree leaves it out too
                TBookProgress book;
                book.Key = info.Id;
                book.Name = info.BookName;
                book.Table = info.StoreTableName;
                book.Words = info.WordNumber;
                // If WordsPerTollGate were 20, a book of 45 words would have CeilDiv(45, 20) = 3
                // toll gates.
                book.TollGates = CeilDiv(info.WordNumber, WordsPerTollGate);
                // When two listed books share a table, the first one listed gets that table's
                // words and gates.
                if (!bookOfTable.contains(book.Table.toLower()))
                    bookOfTable.insert(book.Table.toLower(), books.size());
                books.push_back(book);
            }
        }
        // The shuffled copy of a book has the book's name.
        QSqlQuery copies = db.OpenQuery(QStringLiteral("SELECT bookname, storetablename FROM bookinfo "
                                                       "WHERE booktype = ? ORDER BY id"),
                                        {BookTypeShuffled});
        // A shuffled copy's table is mapped to the first listed book of the same name, so words
        // and gates played from the copy count for that book. A copy whose name matches no listed
        // book is ignored.
        while (copies.next()) {
            const QString name = copies.value(0).toString();
            const QString table = copies.value(1).toString().toLower();
            if (table.isEmpty() || bookOfTable.contains(table)) continue;
            const auto book = std::find_if(books.begin(), books.end(),
                                           [&](const TBookProgress& b) { return b.Name == name; });
            if (book != books.end()) bookOfTable.insert(table, std::size_t(book - books.begin()));
        }
    } catch (const TAppError& e) {
        books.clear();
        SetError(error, e.Message());
        return false;
    }

    // Mastered is stability of at least MasteredStability days; the SQL comparison sums to 0 or 1
    // per row. Table names differing only in case arrive as separate groups and are added
    // together.
    QSqlQuery words(db.Connection());
    if (!RunRecordQuery(
            db, words,
            QStringLiteral("SELECT booktable, count(*), sum(stability >= ?) FROM wordrecord GROUP BY 1"),
            {MasteredStability}, error))
        return false;
    while (words.next()) {
        const std::int64_t met = words.value(1).toLongLong();
        const std::int64_t mastered = words.value(2).toLongLong();
        totals.WordsMet += met;
        totals.WordsMastered += mastered;
        const auto book = bookOfTable.constFind(words.value(0).toString().toLower());
        if (book == bookOfTable.constEnd()) continue;
        books[*book].WordsMet += met;
        books[*book].WordsMastered += mastered;
    }

    // The query lists each cleared gate of a table once. Gate 0, which stands for a word list
    // played apart from a book, is left out.
    QSqlQuery gates(db.Connection());
    if (!RunRecordQuery(
            db, gates,
            QStringLiteral("SELECT booktable, tollgate FROM gatelog WHERE cleared = 1 AND tollgate > 0 "
                           "GROUP BY booktable, tollgate"),
            {}, error))
        return false;
    // One flag per toll gate. A gate cleared several times, or cleared in both a book and its
    // shuffled copy, counts once.
    std::vector<std::vector<bool>> cleared(books.size());
    for (std::size_t i = 0; i < books.size(); ++i)
        cleared[i].assign(std::size_t(books[i].TollGates), false);
    while (gates.next()) {
        const auto book = bookOfTable.constFind(gates.value(0).toString().toLower());
        if (book == bookOfTable.constEnd()) continue;
        const qint64 gate = gates.value(1).toLongLong();
        if (gate < 1 || gate > books[*book].TollGates) continue; // a book imported again, shorter
        cleared[*book][std::size_t(gate - 1)] = true;
    }
    for (std::size_t i = 0; i < books.size(); ++i)
        books[i].GatesCleared = std::int32_t(std::count(cleared[i].begin(), cleared[i].end(), true));
    return true;
}

} // namespace

// Runs only the book part; the record totals are computed and discarded.
bool LoadBookProgress(TDataInterface& db, std::vector<TBookProgress>& books, QString* error) {
    if (error) error->clear();
    books.clear();
    if (!CheckLearnerRecord(db, error)) return false;
    TRecordTotals totals;
    return ReadBookProgress(db, books, totals, error);
}

// Fills `statistics` only when every part succeeds; on any failure it stays default-constructed.
bool LoadLearnerStatistics(TDataInterface& db, const QDateTime& now, TLearnerStatistics& statistics,
                           QString* error) {
    if (error) error->clear();
    statistics = {};
    if (!CheckLearnerRecord(db, error)) return false;
    const QDate today = Today(now);
    TLearnerStatistics result;
    TRecordTotals totals;
    if (!ReadBookProgress(db, result.Books, totals, error) ||
        !ReadDailyReviews(db, today, result.Reviews, error) || !ReadStreak(db, today, result.Streak, error) ||
        !ReadDueForecast(db, today, result.Forecast, error))
        return false;
    result.WordsMet = totals.WordsMet;
    result.WordsMastered = totals.WordsMastered;
    // The last entry of the history is today, so today's counts come from it without another
    // query.
    result.ReviewsToday = result.Reviews.back().Reviewed;
    result.WordsReviewedToday = result.Reviews.back().Words;
    // Unlike the forecast, which counts everything due before tomorrow as today's, this counts
    // only words due by the moment `now` itself.
    result.WordsDue = CountDueWords(db, now.isValid() ? now : QDateTime::currentDateTime(), error);
    if (result.WordsDue < 0) return false;
    QSqlQuery any(db.Connection());
    // True when the log has any row at all, even one older than the history window.
    if (!RunRecordQuery(db, any, QStringLiteral("SELECT EXISTS (SELECT 1 FROM reviewlog)"), {}, error))
        return false;
    result.HasReviews = any.next() && any.value(0).toBool();
    statistics = std::move(result);
    return true;
}

bool LoadDailyReviews(TDataInterface& db, const QDateTime& now, std::vector<TDayReviews>& days,
                      QString* error) {
    if (error) error->clear();
    days.clear();
    if (!CheckLearnerRecord(db, error)) return false;
    if (ReadDailyReviews(db, Today(now), days, error)) return true;
    // ReadDailyReviews fills the placeholder days before querying, so they are removed again on a
    // failure.
    days.clear();
    return false;
}

std::int64_t CountWordsReviewedToday(TDataInterface& db, const QDateTime& now, QString* error) {
    if (error) error->clear();
    if (!CheckLearnerRecord(db, error)) return -1;
    const QDate today = Today(now);
    // Returns -1 on a failed query and also when no row comes back.
    QSqlQuery query(db.Connection());
    if (!RunRecordQuery(db, query,
                        QStringLiteral("SELECT count(DISTINCT wordkey) FROM reviewlog "
                                       "WHERE reviewedat >= ? AND reviewedat < ?"),
                        {DayText(today), DayText(today.addDays(1))}, error) ||
        !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// The streak is 0 on a failure.
bool LoadStreak(TDataInterface& db, const QDateTime& now, std::int32_t& streak, QString* error) {
    if (error) error->clear();
    streak = 0;
    if (!CheckLearnerRecord(db, error)) return false;
    return ReadStreak(db, Today(now), streak, error);
}

bool LoadDueForecast(TDataInterface& db, const QDateTime& now, std::vector<TDayDue>& days, QString* error) {
    if (error) error->clear();
    days.clear();
    if (!CheckLearnerRecord(db, error)) return false;
    // The placeholder days are dropped on a failure, as in LoadDailyReviews.
    if (ReadDueForecast(db, Today(now), days, error)) return true;
    days.clear();
    return false;
}
