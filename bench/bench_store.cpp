// Word library store: toll gate loads from a small and a large book, the shuffled copy of a large
// book, the import of a large file (its side-by-side comparison with the sqlite3 tool is
// bench/bench_store_import.sh) and of a large Anki package, its collection plain and zstd-compressed.
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zip.h>
#include <zstd.h>

#include <memory>

namespace {

// A temporary application folder with a database holding a 1,000-word and a 100,000-word book.
class TBenchStore {
public:
    // Points the application path at the temporary folder before any AppFile call, so the settings
    // written next and the database file land inside it; the two imports then fill the database
    // the benchmarks read.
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

    // Writes `count` CRLF-ended UTF-8 lines, each with the index zero-padded to six digits (i = 42
    // gives word000042), so every spelling is unique and of equal length; opening with WriteOnly
    // truncates an existing file of the same name.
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
        // The book takes `name` as its name; the key the import reports is what forms its table
        // name lib<key>.
        ImportWordLib(Db, WriteFile(name + QStringLiteral(".txt"), count), name, 3, {}, &report);
        return report.Key;
    }

    // Declared before Db, so it is built first and destroyed last: the database is closed before
    // the temporary folder is removed.
    QTemporaryDir FDir;
    TDataInterface Db;
    std::int32_t SmallKey = -1;
    std::int32_t LargeKey = -1;
};

// Built once, on first use; the benchmarks call it outside their timed loops, so the two imports
// are never timed.
TBenchStore& Store() {
    static TBenchStore store;
    return store;
}

// Loads `gate` of `table` with 10 words a gate; only the last iteration's result is checked, after
// the loop.
void LoadGate(benchmark::State& state, const QString& table, int gate) {
    TDataInterface& db = Store().Db;
    TWordInfos words;
    for (auto _ : state) {
        LoadGateWords(db, table, gate, 10, words);
        // Keeps the load's result observable so the repeated call is not optimised away.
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
        // Each iteration makes a new shuffled copy of the large book; a negative answer marks a
        // failure.
        if (CreateShuffledCopy(store.Db, store.LargeKey, QStringLiteral("large")) < 0)
            state.SkipWithError("copy failed");
    }
}
// A fixed count of three keeps this slow benchmark from being repeated until the timing settles.
BENCHMARK(BM_ShuffledCopy_100000_words)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Import_100000_lines(benchmark::State& state) {
    TBenchStore& store = Store();
    // The file is written once, before the loop, so writing it is not part of the timing.
    const QString file = TBenchStore::WriteFile(QStringLiteral("import.txt"), 100000);
    for (auto _ : state) {
        // Every run imports a new book (a name in use is refused) and takes it away again untimed, so
        // repetitions neither fail nor grow the database.
        TImportReport report;
        if (!ImportWordLib(store.Db, file, QStringLiteral("import"), 3, {}, &report)) {
            state.SkipWithError(qPrintable(report.Error));
            break;
        }
        // Removal runs with the timer paused; the && means the table is dropped only after its
        // bookinfo row was deleted.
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
    // Counts lines, so the report gives lines imported per second.
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Import_100000_lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// An Anki package of `notes` notes of one note type (Front, Back) in one deck, its collection
// compressed with zstd as newer Anki writes it (collection.anki21b) or plain (collection.anki2). The
// package is made here with libzip and libzstd themselves, not with the reader under test.
QString WriteAnkiPackage(const QString& name, int notes, bool compressed) {
    // The collection is first built as a plain SQLite file beside the package, then read back
    // whole.
    const QString collection = AppFile(name + QStringLiteral(".collection"));
    {
        // A named connection, opened inside a block so every handle to it is gone before
        // removeDatabase below, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("anki"));
        db.setDatabaseName(collection);
        db.open();
        QSqlQuery q(db);
        // A minimal collection: one note type (id 1, fields Front and Back) and one deck (id 2),
        // given as the JSON the col table carries.
        q.exec(
            QStringLiteral("CREATE TABLE col (id integer primary key, models text not null, decks text not "
                           "null)"));
        q.exec(
            QStringLiteral("INSERT INTO col VALUES (1, '{\"1\": {\"id\": 1, \"name\": \"Basic\", \"flds\": "
                           "[{\"name\": \"Front\", \"ord\": 0}, {\"name\": \"Back\", \"ord\": 1}]}}', "
                           "'{\"2\": {\"name\": \"英语::四级词汇\"}}')"));
        q.exec(QStringLiteral("CREATE TABLE notes (id integer primary key, mid integer not null, flds text "
                              "not null)"));
        q.exec(QStringLiteral("CREATE TABLE cards (id integer primary key, nid integer not null, did "
                              "integer not null)"));
        // One transaction for all inserts, so the notes are committed once rather than one by one.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO notes VALUES (?, 1, ?)"));
        QSqlQuery card(db);
        card.prepare(QStringLiteral("INSERT INTO cards VALUES (?, ?, 2)"));
        // Note i has one card, id i, in deck 2; its two fields are split by 0x1f, Anki's field
        // separator, and carry HTML markup.
        for (int i = 1; i <= notes; ++i) {
            q.addBindValue(i);
            q.addBindValue(
                QStringLiteral("<b>word%1</b>\x1fn. 单词，词；<br>v. 措辞").arg(i, 6, 10, QChar('0')));
            q.exec();
            card.addBindValue(i);
            card.addBindValue(i);
            card.exec();
        }
        db.commit();
        // The queries are released before close so no statement still holds the connection.
        q = QSqlQuery();
        card = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("anki"));
    QFile file(collection);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    if (compressed) {
        // Sized to ZSTD_compressBound so any input fits, then shrunk to the size ZSTD_compress
        // returns; 3 is the compression level.
        QByteArray packed(qsizetype(ZSTD_compressBound(std::size_t(bytes.size()))), 0);
        packed.resize(qsizetype(ZSTD_compress(packed.data(), std::size_t(packed.size()), bytes.constData(),
                                              std::size_t(bytes.size()), 3)));
        bytes = packed;
    }
    const QString package = AppFile(name + QStringLiteral(".apkg"));
    int error = 0;
    // ZIP_TRUNCATE replaces a package left from an earlier run.
    zip_t* zip = zip_open(QFile::encodeName(package).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // With freep 0 libzip does not own the buffer, and it reads `bytes` only at zip_close, which
    // comes while `bytes` is still alive.
    zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    // The entry name tells the reader which form the collection is in.
    zip_file_add(zip, compressed ? "collection.anki21b" : "collection.anki2", source, ZIP_FL_OVERWRITE);
    zip_close(zip);
    return package;
}

void ImportAnki(benchmark::State& state, bool compressed) {
    constexpr int Notes = 20000;
    TBenchStore& store = Store();
    // The package is made once per benchmark, before the loop, so its making is untimed.
    const QString package =
        WriteAnkiPackage(compressed ? QStringLiteral("zstd") : QStringLiteral("plain"), Notes, compressed);
    for (auto _ : state) {
        TImportReport report;
        if (!ImportWordLib(store.Db, package, QStringLiteral("anki"), 3, {}, &report)) {
            state.SkipWithError(qPrintable(report.Error));
            break;
        }
        state.PauseTiming();
        // A book with fewer or more words than notes counts as a failure, judged while the timer
        // is paused.
        const bool whole = report.WordCount == Notes;
        const bool removed =
            store.Db.ExecuteCommand(QStringLiteral("DELETE FROM bookinfo WHERE id = ?"), {report.Key}) &&
            DropTable(store.Db, QStringLiteral("lib%1").arg(report.Key));
        state.ResumeTiming();
        if (!whole || !removed) {
            // When both checks fail, lost notes are the error reported.
            state.SkipWithError(whole ? "the imported book could not be removed" : "notes were lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * Notes);
}

void BM_ImportAnki_20000_notes_plain(benchmark::State& state) {
    ImportAnki(state, false);
}
BENCHMARK(BM_ImportAnki_20000_notes_plain)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportAnki_20000_notes_zstd(benchmark::State& state) {
    ImportAnki(state, true);
}
BENCHMARK(BM_ImportAnki_20000_notes_zstd)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Clears the application path before the static store and its temporary folder are destroyed
    // after main returns.
    SetAppPath(QString());
    return 0;
}
