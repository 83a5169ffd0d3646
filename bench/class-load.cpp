// The class server under a class's load: STUDENTS students at once (each with a login role of their
// own and a connection of their own, over the private cluster's Unix socket), each sending SCORES
// scores and reading the class leaderboard READS times, interleaved, as fast as the server answers.
// Every fifth score is sent twice, as a sender that crashed between sending and marking would. The
// cluster is durable (fsync and synchronous commits on), as a school's server would be.
//
//   build/bench/class-load [STUDENTS [SCORES [READS]]]      (defaults 200 50 50)
//
// Prints the throughput, the latencies (p50, p99, max) of sending and of reading, and the rows lost or
// counted twice, which must be 0. Exit code 1 when any row was lost or duplicated.
#include "PostgresCluster.h"

#include "classroom/PgClassClient.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

int Fail(const QString& message) {
    std::fprintf(stderr, "class-load: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int students = args.size() > 1 ? args[1].toInt() : 200;
    const int scores = args.size() > 2 ? args[2].toInt() : 50;
    const int reads = args.size() > 3 ? args[3].toInt() : 50;
    if (students <= 0 || scores < 0 || reads < 0)
        return Fail(QStringLiteral("usage: class-load [STUDENTS [SCORES [READS]]]"));

    TPostgresCluster::TOptions options;
    options.Durable = true;
    options.MaxConnections = students + 20;
    TPostgresCluster cluster(options);
    QString error;
    if (!cluster.Start(&error)) return Fail(error);
    if (!cluster.RunAsSuperuser({QStringLiteral("CREATE ROLE teacher LOGIN CREATEROLE PASSWORD 'teacher-pw'"),
                                 QStringLiteral("CREATE DATABASE klasse OWNER teacher")},
                                QStringLiteral("postgres"), &error))
        return Fail(error);
    cluster.SetPassword(QStringLiteral("teacher"), QStringLiteral("teacher-pw"));
    const QString database = QStringLiteral("klasse");
    TPgClassClient teacher(cluster.ConnInfo(QStringLiteral("teacher"), database));
    if (!teacher.InitSchema(nullptr, &error)) return Fail(error);
    QStringList names;
    for (int i = 1; i <= students; ++i) {
        const QString name = QStringLiteral("student%1").arg(i, 3, 10, QLatin1Char('0'));
        QString password;
        if (!teacher.AddStudent(name, &password, &error)) return Fail(error);
        cluster.SetPassword(name, password);
        names << name;
    }
    std::printf("cluster ready: %d student roles, PostgreSQL 15, fsync on\n", students);
    TPgConnection check;
    if (!check.Open(cluster.ConnInfo(QStringLiteral("teacher"), database))) return Fail(check.ErrorText());

    // One run: every student's thread logs in, then all start together. Answers false when a row was
    // lost or counted twice or a call failed.
    auto run = [&](const char* title, int thinkMs) -> bool {
        if (!check.Run(QStringLiteral("DELETE FROM badgerlink.scores"))) return Fail(check.ErrorText()) == 0;
        check.Run(QStringLiteral("VACUUM ANALYZE badgerlink.scores"));
        std::vector<std::vector<double>> sendTimes(students), readTimes(students);
        std::vector<QStringList> sent(students);
        std::atomic<int> failures{0};
        std::atomic<int> connected{0};
        std::mutex mutex;
        std::condition_variable go;
        std::condition_variable logins;
        int loggingIn = 0;
        bool started = false;
        std::vector<std::thread> threads;
        for (int s = 0; s < students; ++s) {
            threads.emplace_back([&, s] {
                TPgClassClient client(cluster.ConnInfo(names[s], database));
                QString threadError;
                // The logins come a few at a time, as a class arriving in the morning would; what is
                // measured starts when all are in.
                bool in = false;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    logins.wait(lock, [&] { return loggingIn < 4; });
                    ++loggingIn;
                }
                in = client.Connect(&threadError);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    --loggingIn;
                }
                logins.notify_one();
                if (!in) {
                    std::fprintf(stderr, "%s: %s\n", qPrintable(names[s]), qPrintable(threadError));
                    ++failures;
                }
                ++connected;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    go.wait(lock, [&] { return started; });
                }
                const QString book = QStringLiteral("《班级课本》");
                std::mt19937 random(static_cast<unsigned>(s + 1));
                std::uniform_int_distribution<int> pause(0, 2 * thinkMs);
                auto think = [&] {
                    if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
                };
                const int difficulty = 1 + s % 3;
                for (int i = 0; i < std::max(scores, reads); ++i) {
                    if (i < scores) {
                        think();
                        TOutboxEntry entry;
                        entry.Uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
                        entry.Kind = ClassOutboxScore;
                        entry.Payload.insert(QStringLiteral("book"), book);
                        entry.Payload.insert(QStringLiteral("difficulty"), difficulty);
                        entry.Payload.insert(QStringLiteral("score"), 100 * ((s * 7 + i * 13) % 97));
                        entry.Payload.insert(QStringLiteral("playseconds"), 60 + i);
                        entry.Payload.insert(QStringLiteral("playedat"),
                                             QStringLiteral("2026-12-13T08:00:00Z"));
                        const int times = i % 5 == 4 ? 2 : 1; // a repeat, as after a crash
                        for (int t = 0; t < times; ++t) {
                            const auto begin = TClock::now();
                            if (!client.SendEntry(entry, &threadError)) {
                                ++failures;
                                std::fprintf(stderr, "%s: %s\n", qPrintable(names[s]),
                                             qPrintable(threadError));
                            }
                            sendTimes[s].push_back(
                                std::chrono::duration<double, std::milli>(TClock::now() - begin).count());
                        }
                        sent[s] << entry.Uuid;
                    }
                    if (i < reads) {
                        think();
                        const auto begin = TClock::now();
                        const std::vector<TClassScore> board =
                            client.Leaderboard(book, difficulty, 10, &threadError);
                        if (!threadError.isEmpty()) {
                            ++failures;
                            std::fprintf(stderr, "%s: %s\n", qPrintable(names[s]), qPrintable(threadError));
                        }
                        readTimes[s].push_back(
                            std::chrono::duration<double, std::milli>(TClock::now() - begin).count());
                    }
                }
            });
        }
        while (connected < students)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto begin = TClock::now();
        {
            std::lock_guard<std::mutex> lock(mutex);
            started = true;
        }
        go.notify_all();
        for (std::thread& t : threads)
            t.join();
        const double seconds = std::chrono::duration<double>(TClock::now() - begin).count();

        std::vector<double> sends, readings;
        for (int s = 0; s < students; ++s) {
            sends.insert(sends.end(), sendTimes[s].begin(), sendTimes[s].end());
            readings.insert(readings.end(), readTimes[s].begin(), readTimes[s].end());
        }
        std::vector<double> all = sends;
        all.insert(all.end(), readings.begin(), readings.end());
        const size_t operations = all.size();

        // Every score sent is there once, and nothing else.
        qint64 lost = 0;
        qint64 duplicated = 0;
        for (int s = 0; s < students; ++s) {
            TPgResult r = check.Exec(
                QStringLiteral("SELECT count(*) FILTER (WHERE id = ANY($2::uuid[])), count(*), "
                               "count(DISTINCT id) FROM badgerlink.scores WHERE student = $1"),
                {names[s], QStringLiteral("{") + sent[s].join(QLatin1Char(',')) + QStringLiteral("}")});
            if (!r.Ok()) return Fail(r.Error()) == 0;
            lost += sent[s].size() - r.Integer(0, 0);
            // A row the student did not send once: a repeat stored again, or anything else.
            duplicated += r.Integer(0, 1) - r.Integer(0, 0);
        }

        std::printf("\n%s: students %d, scores each %d (every fifth sent twice), leaderboard reads each %d, "
                    "pause before each %s\n",
                    title, students, scores, reads,
                    thinkMs > 0 ? qPrintable(QStringLiteral("0..%1 ms").arg(2 * thinkMs)) : "none");
        std::printf("operations %zu in %.2f s: %.0f operations/s (%.0f scores/s)\n", operations, seconds,
                    static_cast<double>(operations) / seconds,
                    static_cast<double>(students * scores) / seconds);
        const double sendMax = sends.empty() ? 0 : *std::max_element(sends.begin(), sends.end());
        const double readMax = readings.empty() ? 0 : *std::max_element(readings.begin(), readings.end());
        std::printf("send score   p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms\n", Percentile(sends, 0.50),
                    Percentile(sends, 0.99), sendMax);
        std::printf("leaderboard  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms\n", Percentile(readings, 0.50),
                    Percentile(readings, 0.99), readMax);
        std::printf("all          p50 %6.2f ms  p99 %6.2f ms\n", Percentile(all, 0.50),
                    Percentile(all, 0.99));
        std::printf("rows lost %lld, duplicated %lld, failed calls %d\n", static_cast<long long>(lost),
                    static_cast<long long>(duplicated), failures.load());
        return lost == 0 && duplicated == 0 && failures == 0;
    };
    // Flat out: every student sends and reads as fast as the server answers; the latency is then the
    // queue of 200 clients on the server's cores. Paced: each pauses 0..1 s (250 ms on average) before
    // each call, still far more often than a class plays (a score a minute).
    const bool flat = run("flat out", 0);
    const bool paced = run("paced", 250);
    return flat && paced ? 0 : 1;
}
