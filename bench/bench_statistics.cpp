// "学习统计" on a long-played record: 100,000 words met over five books of 20,000 words, two reviews per
// word spread over the last 60 days, a toll gate logged per ten reviews. Times the store's statistics
// (all of them, and each part) and opening the window (built, shown and painted once).
#include "app/Application.h"
#include "app/StatisticsWindow.h"
#include "common/Settings.h"
#include "common/TextUtils.h"
#include "store/DataInterface.h"
#include "store/LearnerStatistics.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Books = 5;
constexpr int WordsPerBook = 20000;
constexpr int RecordWords = Books * WordsPerBook;
constexpr int ReviewsPerWord = 2;
constexpr int LogDays = 60;

const QDateTime Now(QDate(2026, 6, 30), QTime(20, 0));

struct TBenchRecord {
    QTemporaryDir Dir;
    TDataInterface Db;

    TBenchRecord() {
        QDir(Dir.path()).mkpath(QStringLiteral("data"));
        SetAppPath(Dir.path());
        WriteSysString(QStringLiteral("data"), QStringLiteral("bench"));
        WriteSysInteger(QStringLiteral("encrypt"), 0);
        QString error;
        if (!TDataInterface::CreateDatabase(AppFile(QStringLiteral("data/bench.db")), &error) ||
            !Db.OpenDatabase())
            Stop("cannot create the database: " + error + Db.LastError());
        Fill();
    }

    [[noreturn]] static void Stop(const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::exit(1);
    }

    void Run(const QString& statement) {
        if (!Db.ExecuteCommand(statement)) Stop(statement.left(120) + ": " + Db.LastError());
    }

    // Every row written by SQL in one transaction; the numbers are spread by multiplying with primes, so
    // each run builds the same record.
    void Fill() {
        const QString now = Now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        Run(QStringLiteral("BEGIN"));
        Run(QStringLiteral("CREATE TEMP TABLE n (i INTEGER PRIMARY KEY)"));
        Run(QStringLiteral("INSERT INTO n WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c "
                           "WHERE i < %1) SELECT i FROM c")
                .arg(RecordWords * ReviewsPerWord - 1));
        for (int b = 1; b <= Books; ++b) {
            const QString table = QStringLiteral("lib%1").arg(100 + b);
            Run(QStringLiteral(
                    "CREATE TABLE %1 (id INTEGER PRIMARY KEY, spelling VARCHAR(255) NOT NULL DEFAULT "
                    "'', pronunciation VARCHAR(200) NOT NULL DEFAULT '', meaning VARCHAR(255) NOT "
                    "NULL DEFAULT '')")
                    .arg(table));
            Run(QStringLiteral("INSERT INTO %1 (spelling, pronunciation, meaning) SELECT 'b%2w' || i, '', "
                               "'释义' || i FROM n WHERE i < %3")
                    .arg(table)
                    .arg(b)
                    .arg(WordsPerBook));
            Run(QStringLiteral("INSERT INTO bookinfo (id, bookname, wordnumber, storetablename, booktype, "
                               "bookclass, isdefault) VALUES (%1, '词书%2', %3, '%4', 0, %5, 1)")
                    .arg(100 + b)
                    .arg(b)
                    .arg(WordsPerBook)
                    .arg(table)
                    .arg(1 + b % 3));
        }
        // Word k of the record is word k % 20,000 of book k / 20,000 + 1; stabilities 0..60 days, due
        // from ten days ago to fifty days ahead.
        Run(QStringLiteral(
                "INSERT INTO wordrecord (wordkey, spelling, meaning, bookname, booktable, seen, cleared, "
                "firstseen, lastseen, stability, difficulty, due, lastreview, reps) "
                "SELECT 'b' || (i / %1 + 1) || 'w' || (i % %1), 'b' || (i / %1 + 1) || 'w' || (i % %1), "
                "'释义', '词书' || (i / %1 + 1), 'lib' || (100 + i / %1 + 1), 2, 2, "
                "datetime('%2', '-%3 days'), datetime('%2', '-' || (i * 7 % %3) || ' days'), "
                "(i * 7919 % 6000) / 100.0, 5, "
                "datetime('%2', ((i * 104729 % (60 * 86400)) - 10 * 86400) || ' seconds'), "
                "datetime('%2', '-' || (i * 7 % %3) || ' days'), 2 FROM n WHERE i < %4")
                .arg(WordsPerBook)
                .arg(now)
                .arg(LogDays)
                .arg(RecordWords));
        // Two reviews per word over the last 60 days, written as they happened (the log's ids follow the
        // time); one in eight Again, one Hard, one Easy. Review i is of word i * 7 % 200,000 / 2.
        const int reviews = RecordWords * ReviewsPerWord;
        const qint64 span = qint64(LogDays) * 86400;
        Run(QStringLiteral(
                "INSERT INTO reviewlog (reviewedat, wordkey, bookname, booktable, grade, seconds) "
                "SELECT datetime('%1', '-' || (%2 - i * %2 / %3) || ' seconds'), "
                "'b' || ((i * 7 % %3) / 2 / %4 + 1) || 'w' || ((i * 7 % %3) / 2 % %4), "
                "'词书' || ((i * 7 % %3) / 2 / %4 + 1), 'lib' || (100 + (i * 7 % %3) / 2 / %4 + 1), "
                "CASE i * 31 % 8 WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 7 THEN 4 ELSE 3 END, 5 FROM n")
                .arg(now)
                .arg(span)
                .arg(reviews)
                .arg(WordsPerBook));
        // One toll gate per ten reviews, nine in ten cleared.
        Run(QStringLiteral(
                "INSERT INTO gatelog (playedat, bookname, booktable, tollgate, words, cleared, seconds) "
                "SELECT datetime('%1', '-' || (%2 - i * %2 / %3) || ' seconds'), "
                "'词书' || (i % %4 + 1), 'lib' || (100 + i % %4 + 1), 1 + i * 13 % %5, 10, "
                "i % 10 <> 0, 60 FROM n WHERE i < %3")
                .arg(now)
                .arg(span)
                .arg(reviews / 10)
                .arg(Books)
                .arg(CeilDiv(WordsPerBook, WordsPerTollGate)));
        Run(QStringLiteral("DROP TABLE n"));
        Run(QStringLiteral("COMMIT"));
    }
};

TBenchRecord& Record() {
    static TBenchRecord record;
    return record;
}

void BM_AllStatistics(benchmark::State& state) {
    TBenchRecord& record = Record();
    TLearnerStatistics statistics;
    for (auto _ : state) {
        if (!LoadLearnerStatistics(record.Db, Now, statistics)) state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(statistics.WordsMet);
    }
    state.SetLabel(QStringLiteral("%1 words met, %2 mastered, streak %3, %4 due today")
                       .arg(statistics.WordsMet)
                       .arg(statistics.WordsMastered)
                       .arg(statistics.Streak)
                       .arg(statistics.Forecast.empty() ? 0 : statistics.Forecast.front().Words)
                       .toStdString());
}
BENCHMARK(BM_AllStatistics)->Unit(benchmark::kMillisecond);

void BM_BookProgress(benchmark::State& state) {
    std::vector<TBookProgress> books;
    for (auto _ : state)
        LoadBookProgress(Record().Db, books);
}
BENCHMARK(BM_BookProgress)->Unit(benchmark::kMillisecond);

void BM_DailyReviews(benchmark::State& state) {
    std::vector<TDayReviews> days;
    for (auto _ : state)
        LoadDailyReviews(Record().Db, Now, days);
}
BENCHMARK(BM_DailyReviews)->Unit(benchmark::kMillisecond);

void BM_Streak(benchmark::State& state) {
    std::int32_t streak = 0;
    for (auto _ : state)
        LoadStreak(Record().Db, Now, streak);
    state.SetLabel(QStringLiteral("%1 days").arg(streak).toStdString());
}
BENCHMARK(BM_Streak)->Unit(benchmark::kMillisecond);

void BM_DueForecast(benchmark::State& state) {
    std::vector<TDayDue> days;
    for (auto _ : state)
        LoadDueForecast(Record().Db, Now, days);
}
BENCHMARK(BM_DueForecast)->Unit(benchmark::kMillisecond);

// What the player waits for: the statistics read, the window built, shown and painted once.
void OpenWindow() {
    TStatisticsWindow window(Record().Db, nullptr, Now);
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
}

void BM_OpenStatisticsWindow(benchmark::State& state) {
    for (auto _ : state)
        OpenWindow();
}
BENCHMARK(BM_OpenStatisticsWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    // The benchmark runs from the build folder, not beside the game's charts module.
    if (!qEnvironmentVariableIsSet("BADGERLINK_CHARTS_MODULE"))
        qputenv("BADGERLINK_CHARTS_MODULE", BADGERLINK_CHARTS_FILE);
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QElapsedTimer timer;
    timer.start();
    Record();
    std::fprintf(stderr, "record of %d words built in %lld ms\n", RecordWords, timer.elapsed());
    // The first window of the program pays for opening the charts module and loading the charts' fonts
    // and styles once.
    timer.restart();
    OpenWindow();
    std::fprintf(stderr, "first window opened in %lld ms\n", timer.elapsed());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
