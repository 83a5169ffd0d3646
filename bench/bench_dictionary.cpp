// The offline dictionary: a word, an inflected form and a prefix list, each looked up the first time
// after the file is opened (the file also dropped from the page cache, as after a cold start) and again;
// the misspelling's nearest words, whose first question reads every spelling.
#include "store/Dictionary.h"

#include <QFile>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString BuiltDictionary() {
    return QStringLiteral(BADGERLINK_APP_DIR "/dictionary.db");
}

// Asks the kernel to forget the file's pages, so the next read comes from the disk.
void DropFromPageCache(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

enum TQuestion { Word, Inflected, Prefix1, Prefix3 };

bool Ask(TDictionary& dictionary, TQuestion question) {
    switch (question) {
    case Word:
        return dictionary.LookUp(QStringLiteral("abandon")).Found();
    case Inflected:
        return dictionary.LookUp(QStringLiteral("analyses")).Found();
    case Prefix1:
        return dictionary.Suggestions(QStringLiteral("s")).size() == 10;
    case Prefix3:
        return dictionary.Suggestions(QStringLiteral("con")).size() == 10;
    }
    return false;
}

// Opening the file and the first question, with the file's pages cold (range(1) = 1) or warm.
void BM_FirstQuestion(benchmark::State& state) {
    const auto question = TQuestion(state.range(0));
    const bool cold = state.range(1) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            DropFromPageCache(BuiltDictionary());
            state.ResumeTiming();
        }
        TDictionary dictionary(BuiltDictionary());
        if (!Ask(dictionary, question)) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_FirstQuestion)
    ->ArgNames({"question", "cold"})
    ->ArgsProduct({{Word, Inflected, Prefix1, Prefix3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same questions on a dictionary already open.
void BM_Question(benchmark::State& state) {
    const auto question = TQuestion(state.range(0));
    TDictionary dictionary(BuiltDictionary());
    Ask(dictionary, question);
    for (auto _ : state)
        if (!Ask(dictionary, question)) state.SkipWithError("no answer");
}
BENCHMARK(BM_Question)->ArgName("question")->DenseRange(Word, Prefix3)->Unit(benchmark::kMillisecond);

// Every three-letter prefix of a common word: the slowest of the prefix lists ranked at each keystroke.
void BM_PrefixOfThreeLetters(benchmark::State& state) {
    TDictionary dictionary(BuiltDictionary());
    const QStringList prefixes = {"con", "pro", "com", "pre", "int", "sta", "dis", "tra", "res", "per"};
    for (auto _ : state)
        for (const QString& prefix : prefixes)
            benchmark::DoNotOptimize(dictionary.Suggestions(prefix));
    state.SetItemsProcessed(state.iterations() * prefixes.size());
}
BENCHMARK(BM_PrefixOfThreeLetters)->Unit(benchmark::kMillisecond);

// "您要找的是不是…": the first misspelling reads every spelling; later ones search them in memory.
void BM_NearestFirst(benchmark::State& state) {
    for (auto _ : state) {
        TDictionary dictionary(BuiltDictionary());
        benchmark::DoNotOptimize(dictionary.Nearest(QStringLiteral("recieve")));
    }
}
BENCHMARK(BM_NearestFirst)->Unit(benchmark::kMillisecond);

void BM_Nearest(benchmark::State& state) {
    TDictionary dictionary(BuiltDictionary());
    dictionary.Nearest(QStringLiteral("recieve"));
    for (auto _ : state)
        benchmark::DoNotOptimize(dictionary.Nearest(QStringLiteral("enviroment")));
}
BENCHMARK(BM_Nearest)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
