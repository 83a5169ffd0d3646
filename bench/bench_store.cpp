// Word library store: toll gate loads from a small and a large book, the shuffled copy of a large
// book, and the import of a large file (its side-by-side comparison with the sqlite3 tool is
// bench/bench_store_import.sh).
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A temporary application folder with a database holding a 1,000-word and a 100,000-word book.
class TBenchStore {
public:
    TBenchStore() {
        QDir(FDir.path()).mkpath(QStringLiteral("data"));
        SetAppPath(FDir.path());
        WriteSysString(QStringLiteral("data"), QStringLiteral("bench"));
        WriteSysInteger(QStringLiteral("encrypt"), 0);
        TDataInterface::CreateDatabase(AppFile(QStringLiteral("data/bench.db")));
        Db.OpenDatabase();
        SmallKey = Import(QStringLiteral("small"), 1000);
        LargeKey = Import(QStringLiteral("large"), 100000);
    }

    static QString WriteFile(const QString& name, int count) {
        QByteArray bytes;
        for (int i = 1; i <= count; ++i)
            bytes +=
                QStringLiteral("word%1[ˈwɜːd]n. 单词，词；v. 措辞\r\n").arg(i, 6, 10, QChar('0')).toUtf8();
        const QString path = AppFile(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    std::int32_t Import(const QString& name, int count) {
        TImportReport report;
        ImportWordLib(Db, WriteFile(name + QStringLiteral(".txt"), count), name, 3, {}, &report);
        return report.Key;
    }

    QTemporaryDir FDir;
    TDataInterface Db;
    std::int32_t SmallKey = -1;
    std::int32_t LargeKey = -1;
};

TBenchStore& Store() {
    static TBenchStore store;
    return store;
}

void LoadGate(benchmark::State& state, const QString& table, int gate) {
    TDataInterface& db = Store().Db;
    TWordInfos words;
    for (auto _ : state) {
        LoadGateWords(db, table, gate, 10, words);
        benchmark::DoNotOptimize(words.data());
    }
    if (words.size() != 10) state.SkipWithError("wrong number of words");
}

void BM_LoadGate_1_of_1000_words(benchmark::State& state) {
    LoadGate(state, QStringLiteral("lib%1").arg(Store().SmallKey), 1);
}
BENCHMARK(BM_LoadGate_1_of_1000_words)->Unit(benchmark::kMicrosecond);

void BM_LoadGate_10000_of_100000_words(benchmark::State& state) {
    LoadGate(state, QStringLiteral("lib%1").arg(Store().LargeKey), 10000);
}
BENCHMARK(BM_LoadGate_10000_of_100000_words)->Unit(benchmark::kMicrosecond);

void BM_ShuffledCopy_100000_words(benchmark::State& state) {
    TBenchStore& store = Store();
    for (auto _ : state) {
        if (CreateShuffledCopy(store.Db, store.LargeKey, QStringLiteral("large")) < 0)
            state.SkipWithError("copy failed");
    }
}
BENCHMARK(BM_ShuffledCopy_100000_words)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Import_100000_lines(benchmark::State& state) {
    TBenchStore& store = Store();
    const QString file = TBenchStore::WriteFile(QStringLiteral("import.txt"), 100000);
    for (auto _ : state) {
        // Every run imports a new book (a name in use is refused) and takes it away again untimed, so
        // repetitions neither fail nor grow the database.
        TImportReport report;
        if (!ImportWordLib(store.Db, file, QStringLiteral("import"), 3, {}, &report)) {
            state.SkipWithError(qPrintable(report.Error));
            break;
        }
        state.PauseTiming();
        const bool removed =
            store.Db.ExecuteCommand(QStringLiteral("DELETE FROM bookinfo WHERE id = ?"), {report.Key}) &&
            DropTable(store.Db, QStringLiteral("lib%1").arg(report.Key));
        state.ResumeTiming();
        if (!removed) {
            state.SkipWithError("the imported book could not be removed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Import_100000_lines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetAppPath(QString());
    return 0;
}
