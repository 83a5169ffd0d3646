// The learner's record at the size of a keen learner's years: 100,000 words met, half of them due.
// Grading and writing one toll gate (the memory model, the lookups, one transaction), and the day's
// review: the due query and dealing the first review toll gate.
#include "common/Settings.h"
#include "game/GameSession.h"
#include "learning/GradeRecorder.h"
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int RecordWords = 100000;
const QDateTime Now(QDate(2026, 12, 13), QTime(20, 0));

// A temporary application folder whose database holds a record of RecordWords words: word000001 ...,
// met over the last 200 days, every second one due (the most overdue 100 days ago), with a review log
// of two rows per word.
class TBenchRecord {
public:
    TBenchRecord() {
        QDir(FDir.path()).mkpath(QStringLiteral("data"));
        SetAppPath(FDir.path());
        WriteSysString(QStringLiteral("data"), QStringLiteral("bench"));
        WriteSysInteger(QStringLiteral("encrypt"), 0);
        TDataInterface::CreateDatabase(AppFile(QStringLiteral("data/bench.db")));
        Db.OpenDatabase();
        QSqlQuery query(Db.Connection());
        query.exec(QStringLiteral("BEGIN"));
        query.exec(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO wordrecord (wordkey, spelling, meaning, phonetic, bookname, booktable, "
                       "seen, cleared, wrongpairs, agains, firstseen, lastseen, stability, difficulty, due, "
                       "lastreview, reps, lapses) "
                       "SELECT printf('word%06d', i), printf('word%06d', i), 'n. 单词，词；v. 措辞', 'wɜːd', "
                       "'大学英语四级', 'lib' || (i % 5 + 1), 2, 2, i % 3, i % 4 = 0, "
                       "datetime('2026-06-01', '+' || (i % 190) || ' days'), "
                       "datetime('2026-06-01', '+' || (i % 190) || ' days'), 1 + i % 60, 5.5, "
                       "datetime('2026-12-13 20:00:00', (CASE i % 2 WHEN 0 THEN '-' ELSE '+' END) || "
                       "(i % 100 + 1) || ' days'), "
                       "datetime('2026-06-01', '+' || (i % 190) || ' days'), 2, 0 FROM n")
                       .arg(RecordWords));
        query.exec(
            QStringLiteral("INSERT INTO reviewlog (reviewedat, wordkey, bookname, booktable, grade, "
                           "seconds) SELECT lastseen, wordkey, bookname, booktable, 3, 4 FROM wordrecord "
                           "UNION ALL SELECT firstseen, wordkey, bookname, booktable, 1, 30 FROM "
                           "wordrecord"));
        query.exec(QStringLiteral("COMMIT"));
        query.exec(QStringLiteral("ANALYZE"));
    }

    QTemporaryDir FDir;
    TDataInterface Db;
};

TBenchRecord& Record() {
    static TBenchRecord record;
    return record;
}

// One toll gate of ten words of the record graded and written, as the window does when it ends.
void BM_GradeAndWriteTollGate(benchmark::State& state) {
    TDataInterface& db = Record().Db;
    TGameSetup setup;
    setup.BookName = QStringLiteral("大学英语四级");
    setup.StoreTableName = QStringLiteral("lib1");
    setup.TollGateIndex = 7;
    int first = 1;
    for (auto _ : state) {
        QList<TWordGrade> grades;
        for (int i = 0; i < WordsPerTollGate; ++i) {
            TWordGrade grade;
            grade.Word.Spelling = QStringLiteral("word%1").arg(first + i, 6, 10, QChar('0'));
            grade.Word.Meaning = QStringLiteral("n. 单词，词；v. 措辞");
            grade.Grade = static_cast<TGrade>(1 + i % 4);
            grade.Seconds = 3 + i;
            grades.push_back(grade);
        }
        first = first % (RecordWords - 20) + WordsPerTollGate;
        QString error;
        if (!RecordGrades(db, setup, grades, Now, &error)) state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_GradeAndWriteTollGate)->Unit(benchmark::kMillisecond);

// 今日复习: the count for the status bar, the round of the most overdue words, and the first review
// toll gate dealt.
void BM_DueQueryAndReviewTollGate(benchmark::State& state) {
    TDataInterface& db = Record().Db;
    TGameSession session;
    session.Load(TGameSetup{});
    for (auto _ : state) {
        QString error;
        const std::int64_t count = CountDueWords(db, Now, &error);
        const std::vector<TRecordedWord> due = LoadDueWords(db, Now, 100, &error);
        session.PlayWordList(QStringLiteral("今日复习"), RecordedWordInfos(due));
        if (count <= 0 || session.Board().LiveCardCount() != 2 * WordsPerTollGate)
            state.SkipWithError("no review toll gate");
    }
}
BENCHMARK(BM_DueQueryAndReviewTollGate)->Unit(benchmark::kMillisecond);

// The same without the count: the due query and the deal alone.
void BM_DueQueryAndReviewTollGateWithoutCount(benchmark::State& state) {
    TDataInterface& db = Record().Db;
    TGameSession session;
    session.Load(TGameSetup{});
    for (auto _ : state) {
        QString error;
        const std::vector<TRecordedWord> due = LoadDueWords(db, Now, 100, &error);
        session.PlayWordList(QStringLiteral("今日复习"), RecordedWordInfos(due));
        benchmark::DoNotOptimize(session.Board().LiveCardCount());
    }
}
BENCHMARK(BM_DueQueryAndReviewTollGateWithoutCount)->Unit(benchmark::kMillisecond);

// The yardstick of the write: one row in a transaction of its own. Its wall time is the disk's (the
// journal and the database synced); what grading adds is the difference.
void BM_DurableCommitOfOneRow(benchmark::State& state) {
    TDataInterface& db = Record().Db;
    QSqlQuery query(db.Connection());
    for (auto _ : state) {
        query.exec(QStringLiteral("BEGIN"));
        query.exec(QStringLiteral("INSERT INTO gatelog (words) VALUES (1)"));
        query.exec(QStringLiteral("COMMIT"));
    }
}
BENCHMARK(BM_DurableCommitOfOneRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetAppPath(QString());
    return 0;
}
