// The statistics of the learner's record on a small record played over several days: each book's words
// met and mastered and toll gates cleared, the reviews of the last 30 days with the days without any,
// the streak across a gap and before today's first toll gate, the due forecast with overdue words, and a
// damaged record reported without writing anything.
#include "StoreFixture.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"
#include "store/LearnerStatistics.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {

QDateTime At(int month, int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second));
}

// The evening the statistics are looked at.
const QDateTime Evening = At(3, 20, 18);

struct TWordPlay {
    const char* Spelling;
    int Grade;
    double Stability;
    QDateTime Due;
};

// One toll gate of `table` that ended at `at`, as the game writes it.
bool Play(TDataInterface& db, const QDateTime& at, const QString& bookName, const QString& table,
          int tollGate, bool cleared, const std::vector<TWordPlay>& words, const QString& gateTable) {
    std::vector<TGradedWord> graded;
    for (const TWordPlay& play : words) {
        TGradedWord word;
        word.Spelling = QString::fromUtf8(play.Spelling);
        word.Meaning = QStringLiteral("释义") + word.Spelling;
        word.BookName = bookName;
        word.BookTable = table;
        word.Grade = play.Grade;
        word.Seconds = 3;
        word.Cleared = play.Grade > 1;
        word.Stability = play.Stability;
        word.Difficulty = 5;
        word.Due = play.Due;
        word.Reps = 1;
        graded.push_back(word);
    }
    TPlayedGate gate;
    gate.BookName = bookName;
    gate.BookTable = gateTable;
    gate.TollGate = tollGate;
    gate.Cleared = cleared;
    gate.Seconds = 40;
    QString error;
    const bool ok = RecordTollGate(db, graded, at, &error, &gate);
    if (!ok) qWarning("%s", qPrintable(error));
    return ok;
}

bool Play(TDataInterface& db, const QDateTime& at, const QString& bookName, const QString& table,
          int tollGate, bool cleared, const std::vector<TWordPlay>& words) {
    return Play(db, at, bookName, table, tollGate, cleared, words, table);
}

// Three books: 四级 (25 words, 3 toll gates, with a shuffled copy), 六级 (12 words, 2 toll gates) and
// 旧书, removed from the list. Played from 1 February to the evening of 20 March, not on 16 March.
//
// Ends with: apple (六级, 30 days, due 3 April 00:00), pear (四级, 40 days, overdue since 28 February),
// plum (四级, 25 days, due 2 April 23:59:59), fig (四级, due 21 March), kiwi (四级, exactly 21 days, due
// 27 March), lime (the shuffled copy, due 28 March), peach (the copy, due 24 March), grape (六级, due this
// morning), melon (六级, overdue since last night) and olive (旧书, due 23 March).
struct TPlayedRecord {
    TStoreFixture Store;
    std::int32_t Cet4 = -1, Cet6 = -1, Old = -1, Copy = -1;

    bool Build() {
        Cet4 = Store.ImportBook(QStringLiteral("四级"), TStoreFixture::NumberedLines(25));
        Cet6 = Store.ImportBook(QStringLiteral("六级"), TStoreFixture::NumberedLines(12));
        Old = Store.ImportBook(QStringLiteral("旧书"), TStoreFixture::NumberedLines(10));
        if (Cet4 < 0 || Cet6 < 0 || Old < 0) return false;
        Copy = CreateShuffledCopy(Store.Db, Cet4, QStringLiteral("四级"));
        if (Copy < 0) return false;
        SetBookDefault(Store.Db, Old, 0);
        TDataInterface& db = Store.Db;
        const QString cet4 = GetBookStoreTable(db, Cet4), cet6 = GetBookStoreTable(db, Cet6),
                      old = GetBookStoreTable(db, Old), copy = GetBookStoreTable(db, Copy);
        const QString cet4Name = QStringLiteral("四级"), cet6Name = QStringLiteral("六级");
        return
            // Before the 30 days of the chart.
            Play(db, At(2, 1, 10), cet4Name, cet4, 1, true,
                 {{"apple", 3, 30, At(4, 30, 10)},
                  {"pear", 3, 22, At(3, 25, 10)},
                  {"plum", 4, 25, At(4, 2, 23, 59, 59)}}) &&
            Play(db, At(3, 15, 9), cet4Name, cet4, 2, false,
                 {{"fig", 1, 0.5, At(3, 16, 9)},
                  {"kiwi", 2, 2, At(3, 17, 9)},
                  {"lime", 3, 5, At(3, 20, 20)}}) &&
            // Nothing on 16 March.
            Play(db, At(3, 17, 9), cet4Name, cet4, 2, true,
                 {{"Fig", 3, 3, At(3, 21, 9)}, {"kiwi", 3, 21, At(3, 27, 9)}}) &&
            // apple, met in 四级, is played in 六级 and counts there from now on.
            Play(db, At(3, 18, 21), cet6Name, cet6, 1, true,
                 {{"grape", 3, 1, At(3, 20, 8)}, {"apple", 3, 30, At(4, 3, 0)}}) &&
            // The mistake list, apart from the books: pear stays with 四级.
            Play(db, At(3, 18, 22), cet4Name, cet4, 0, false, {{"pear", 3, 40, At(2, 28, 9)}}, QString()) &&
            // A toll gate number 六级 no longer has (it was imported again, shorter).
            Play(db, At(3, 19, 20), cet6Name, cet6, 5, true, {{"melon", 3, 3, At(3, 19, 21)}}) &&
            // This morning: the shuffled copy's first toll gate, and the removed book.
            Play(db, At(3, 20, 8, 30), cet4Name, copy, 1, true,
                 {{"lime", 3, 8, At(3, 28, 8)}, {"peach", 4, 4, At(3, 24, 8)}}) &&
            Play(db, At(3, 20, 9), QStringLiteral("旧书"), old, 1, false, {{"olive", 2, 2, At(3, 23, 9)}});
    }
};

QString BookLine(const TBookProgress& book) {
    return QStringLiteral("%1 %2 words, %3/%4 gates, %5 met, %6 mastered")
        .arg(book.Name)
        .arg(book.Words)
        .arg(book.GatesCleared)
        .arg(book.TollGates)
        .arg(book.WordsMet)
        .arg(book.WordsMastered);
}

QStringList BookLines(const std::vector<TBookProgress>& books) {
    QStringList lines;
    for (const TBookProgress& book : books)
        lines << BookLine(book);
    return lines;
}

// The days with reviews as "MM-dd reviewed/right".
QStringList ReviewDays(const std::vector<TDayReviews>& days) {
    QStringList lines;
    for (const TDayReviews& day : days)
        if (day.Reviewed != 0 || day.Right != 0)
            lines
                << QStringLiteral("%1 %2/%3").arg(day.Day.toString("MM-dd")).arg(day.Reviewed).arg(day.Right);
    return lines;
}

QList<qint64> DueCounts(const std::vector<TDayDue>& days) {
    QList<qint64> counts;
    for (const TDayDue& day : days)
        counts << day.Words;
    return counts;
}

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestLearnerStatistics : public QObject {
    Q_OBJECT

private slots:
    void eachBookCountsItsWordsAndTollGates() {
        TPlayedRecord record;
        QVERIFY(record.Build());
        std::vector<TBookProgress> books;
        QString error;
        QVERIFY2(LoadBookProgress(record.Store.Db, books, &error), qPrintable(error));
        // 四级: pear, plum, fig, kiwi and, through its shuffled copy, lime and peach; kiwi's 21 days are
        // mastered. Its toll gates 1 and 2 (cleared once each, the copy's 1 again). 六级: grape, apple and
        // melon; toll gate 5 is beyond its two. 旧书 is not listed; olive counts in the totals only.
        QCOMPARE(BookLines(books), QStringList({"四级 25 words, 2/3 gates, 6 met, 3 mastered",
                                                "六级 12 words, 1/2 gates, 3 met, 1 mastered"}));
        QCOMPARE(books[0].Key, record.Cet4);
        QCOMPARE(books[0].Table, GetBookStoreTable(record.Store.Db, record.Cet4));
        QCOMPARE(books[1].Key, record.Cet6);

        TLearnerStatistics statistics;
        QVERIFY2(LoadLearnerStatistics(record.Store.Db, Evening, statistics, &error), qPrintable(error));
        QCOMPARE(BookLines(statistics.Books), BookLines(books));
        QCOMPARE(statistics.WordsMet, 10);
        QCOMPARE(statistics.WordsMastered, 4);
        QCOMPARE(statistics.ReviewsToday, 3);
        QVERIFY(!statistics.IsEmpty());
    }

    void theBooksAreListedAsTheBookTreeListsThem() {
        TStoreFixture store;
        const std::int32_t later =
            store.ImportBook(QStringLiteral("初中"), TStoreFixture::NumberedLines(10), 2);
        const std::int32_t empty =
            store.ImportBook(QStringLiteral("空书"), TStoreFixture::NumberedLines(3), 1);
        const std::int32_t first =
            store.ImportBook(QStringLiteral("小学"), TStoreFixture::NumberedLines(31), 1);
        QVERIFY(later > 0 && empty > 0 && first > 0);
        QVERIFY(store.Db.ExecuteCommand("DELETE FROM " + GetBookStoreTable(store.Db, empty)));
        std::vector<TBookProgress> books;
        QString error;
        QVERIFY2(LoadBookProgress(store.Db, books, &error), qPrintable(error));
        // By class, then by key; a book without words is left out; 31 words are 4 toll gates.
        QCOMPARE(BookLines(books), QStringList({"小学 31 words, 0/4 gates, 0 met, 0 mastered",
                                                "初中 10 words, 0/1 gates, 0 met, 0 mastered"}));
    }

    void theLast30DaysIncludeDaysWithoutReviews() {
        TPlayedRecord record;
        QVERIFY(record.Build());
        std::vector<TDayReviews> days;
        QString error;
        QVERIFY2(LoadDailyReviews(record.Store.Db, Evening, days, &error), qPrintable(error));
        QCOMPARE(days.size(), std::size_t(ReviewHistoryDays));
        QCOMPARE(days.front().Day, QDate(2026, 2, 19));
        QCOMPARE(days.back().Day, QDate(2026, 3, 20));
        for (std::size_t i = 1; i < days.size(); ++i)
            QCOMPARE(days[i - 1].Day.addDays(1), days[i].Day);
        // 1 February is before the chart; 16 March and the other days had none.
        QCOMPARE(ReviewDays(days),
                 QStringList({"03-15 3/1", "03-17 2/2", "03-18 3/3", "03-19 1/1", "03-20 3/2"}));

        // Seen a week later, the same reviews have moved left and the last week is empty.
        QVERIFY(LoadDailyReviews(record.Store.Db, Evening.addDays(7), days, &error));
        QCOMPARE(days.back().Day, QDate(2026, 3, 27));
        QCOMPARE(ReviewDays(days),
                 QStringList({"03-15 3/1", "03-17 2/2", "03-18 3/3", "03-19 1/1", "03-20 3/2"}));
        QCOMPARE(days.back().Reviewed, 0);
        QCOMPARE(days[std::size_t(ReviewHistoryDays - 8)].Reviewed, 3);
    }

    void theStreakCountsDaysInARow_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("streak");
        // Reviews on 1 February and 15, 17, 18, 19, 20 March.
        QTest::newRow("played today") << Evening << 4;
        QTest::newRow("today just begun") << At(3, 21, 0, 0, 1) << 4;
        QTest::newRow("a day missed") << At(3, 22, 12) << 0;
        QTest::newRow("the day after the gap") << At(3, 17, 23, 59, 59) << 1;
        QTest::newRow("on the missed day") << At(3, 16, 12) << 1;
        QTest::newRow("long ago") << At(2, 2, 8) << 1;
        QTest::newRow("before anything") << At(1, 1, 8) << 0;
    }
    void theStreakCountsDaysInARow() {
        QFETCH(QDateTime, now);
        QFETCH(int, streak);
        TPlayedRecord record;
        QVERIFY(record.Build());
        std::int32_t days = -1;
        QString error;
        QVERIFY2(LoadStreak(record.Store.Db, now, days, &error), qPrintable(error));
        QCOMPARE(days, streak);
    }

    // Today's work counts each word once, however often it was graded, and the words due are those
    // whose time has come by now (not those due later today): the numbers the status bar shows.
    void todaysWordsAndTheWordsDueAreCountedOnce() {
        TStoreFixture store;
        const QString book = QStringLiteral("书");
        const QString table = QStringLiteral("lib9");
        QVERIFY(Play(store.Db, At(3, 19, 20), book, table, 1, true, {{"old", 3, 1, At(3, 20, 7)}}, table));
        QVERIFY(Play(
            store.Db, At(3, 20, 8), book, table, 1, false,
            {{"cat", 1, 0.2, At(3, 20, 8, 5)}, {"dog", 3, 2, At(3, 22, 8)}, {"eel", 2, 1, At(3, 20, 21)}},
            table));
        QVERIFY(Play(store.Db, At(3, 20, 9), book, table, 1, true,
                     {{"cat", 3, 1, At(3, 20, 17)}, {"dog", 4, 4, At(3, 24, 9)}}, table));
        TLearnerStatistics statistics;
        QString error;
        QVERIFY2(LoadLearnerStatistics(store.Db, Evening, statistics, &error), qPrintable(error));
        QCOMPARE(statistics.ReviewsToday, 5);
        QCOMPARE(statistics.WordsReviewedToday, 3);
        QCOMPARE(statistics.Reviews.back().Words, 3);
        QCOMPARE(statistics.Reviews[std::size_t(ReviewHistoryDays - 2)].Words, 1);
        QCOMPARE(statistics.WordsDue, 2); // old and cat; eel only at nine tonight
        QCOMPARE(statistics.Forecast.front().Words, 3);
        QCOMPARE(CountWordsReviewedToday(store.Db, Evening, &error), 3);
        QCOMPARE(CountWordsReviewedToday(store.Db, At(3, 21, 7), &error), 0);
        QCOMPARE(CountDueWords(store.Db, Evening, &error), statistics.WordsDue);
    }

    void aStreakLongerThanTheChartIsCountedWhole() {
        TStoreFixture store;
        // One word a day for 45 days, up to yesterday.
        const QDateTime first = Evening.addDays(-45);
        for (int i = 0; i < 45; ++i)
            QVERIFY(Play(store.Db, first.addDays(i).addSecs(i * 60), QStringLiteral("书"),
                         QStringLiteral("lib9"), 1, true, {{"word", 3, 1, first.addDays(i + 1)}}));
        TLearnerStatistics statistics;
        QString error;
        QVERIFY2(LoadLearnerStatistics(store.Db, Evening, statistics, &error), qPrintable(error));
        QCOMPARE(statistics.Streak, 45);
        QCOMPARE(statistics.ReviewsToday, 0);
        QCOMPARE(statistics.WordsMet, 1);
    }

    void theForecastCountsOverdueWordsToday_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<qint64>>("due");
        // This evening: grape (this morning), melon (last night) and pear (February) today; 2 April
        // 23:59:59 is the last moment of the forecast, apple's 3 April 00:00 the first after it.
        QTest::newRow("this evening") << Evening << QList<qint64>{3, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1};
        QTest::newRow("five days later")
            << At(3, 25, 7) << QList<qint64>{6, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
        QTest::newRow("before it all") << At(1, 1, 7) << QList<qint64>(DueForecastDays, 0);
    }
    void theForecastCountsOverdueWordsToday() {
        QFETCH(QDateTime, now);
        QFETCH(QList<qint64>, due);
        TPlayedRecord record;
        QVERIFY(record.Build());
        std::vector<TDayDue> days;
        QString error;
        QVERIFY2(LoadDueForecast(record.Store.Db, now, days, &error), qPrintable(error));
        QCOMPARE(DueCounts(days), due);
        QCOMPARE(days.front().Day, now.date());
        QCOMPARE(days.back().Day, now.date().addDays(DueForecastDays - 1));
    }

    void anEmptyRecordHasZeroDays() {
        TStoreFixture store;
        QVERIFY(store.ImportBook(QStringLiteral("四级"), TStoreFixture::NumberedLines(20)) > 0);
        TLearnerStatistics statistics;
        QString error;
        QVERIFY2(LoadLearnerStatistics(store.Db, Evening, statistics, &error), qPrintable(error));
        QVERIFY(statistics.IsEmpty());
        QCOMPARE(BookLines(statistics.Books), QStringList({"四级 20 words, 0/2 gates, 0 met, 0 mastered"}));
        QCOMPARE(statistics.Reviews.size(), std::size_t(ReviewHistoryDays));
        QCOMPARE(ReviewDays(statistics.Reviews), QStringList());
        QCOMPARE(DueCounts(statistics.Forecast), QList<qint64>(DueForecastDays, 0));
        QCOMPARE(statistics.Streak, 0);
    }

    void aDamagedRecordIsReportedAndNothingIsWritten_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("the gate log missing") << "DROP TABLE gatelog"
                                              << "表不存在";
        QTest::newRow("a column of the words missing") << "ALTER TABLE wordrecord DROP COLUMN stability"
                                                       << "缺少列 stability";
        QTest::newRow("the review log a view")
            << "DROP TABLE reviewlog; CREATE VIEW reviewlog AS SELECT 1 AS id"
            << "view";
    }
    void aDamagedRecordIsReportedAndNothingIsWritten() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TPlayedRecord record;
        QVERIFY(record.Build());
        TDataInterface& db = record.Store.Db;
        for (const QString& statement : damage.split("; "))
            QVERIFY2(db.ExecuteCommand(statement), qPrintable(db.LastError()));
        const QString file = record.Store.App.File("data/test.db");
        const QByteArray bytes = Bytes(file);

        QString error;
        TLearnerStatistics statistics;
        statistics.WordsMet = 99;
        QVERIFY(!LoadLearnerStatistics(db, Evening, statistics, &error));
        QVERIFY2(error.contains("已损坏") && error.contains(message), qPrintable(error));
        QCOMPARE(statistics.WordsMet, 0);
        QVERIFY(statistics.Books.empty());
        std::vector<TBookProgress> books;
        error.clear();
        QVERIFY(!LoadBookProgress(db, books, &error));
        QVERIFY2(error.contains("已损坏"), qPrintable(error));
        std::vector<TDayReviews> reviews;
        error.clear();
        QVERIFY(!LoadDailyReviews(db, Evening, reviews, &error));
        QVERIFY(!error.isEmpty());
        std::int32_t streak = 7;
        QVERIFY(!LoadStreak(db, Evening, streak, &error));
        std::vector<TDayDue> forecast;
        QVERIFY(!LoadDueForecast(db, Evening, forecast, &error));
        QVERIFY(reviews.empty() && forecast.empty());
        QCOMPARE(Bytes(file), bytes);
        QCOMPARE(GetBookWordCount(db, record.Cet4), 25);
    }
};

QTEST_GUILESS_MAIN(TestLearnerStatistics)
#include "tst_LearnerStatistics.moc"
