// A toll gate change in the main window (LoadTollGate and an immediate repaint of the board) for toll
// gates spread over the largest shipped book, on a copy of the shipped database.
#include "app/Application.h"
#include "app/MainWindow.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Fixture holding a temporary application folder, a copy of the shipped word database opened
// through Db, and the shown main window. It is configured with the book that has the most words.
struct TBenchGame {
    QTemporaryDir Dir;
    TDataInterface Db;
    std::unique_ptr<TMainWindow> Window;
    int Gates = 0;

    TBenchGame() {
        // The data folder must exist before the copy, and SetAppPath must come first so that
        // AppFile points into the temporary folder.
        QDir(Dir.path()).mkpath(QStringLiteral("data"));
        SetAppPath(Dir.path());
        QFile::copy(QStringLiteral(BADGERLINK_APP_DIR "/data/wordlib.db"),
                    AppFile(QStringLiteral("data/wordlib.db")));
        WriteSysString(QStringLiteral("data"), QStringLiteral("wordlib"));
        if (!Db.OpenDatabase()) {
            std::fprintf(stderr,
                         "no shipped database in " BADGERLINK_APP_DIR "/data: build the project first\n");
            std::exit(1);
        }
        // The largest shipped book.
        std::int32_t largest = -1, words = 0;
        // Picks the book with the highest WordNumber, and on a tie the first one met. If no book
        // has words, largest stays -1.
        for (const TBookInfo& book : ReadBookInfos(Db))
            if (book.WordNumber > words) largest = book.Id, words = book.WordNumber;
        WriteSysString(QStringLiteral("StoreTableName"), GetBookStoreTable(Db, largest));
        WriteSysInteger(QStringLiteral("WordCount"), words);
        WriteSysString(QStringLiteral("BookName"), GetBookName(Db, largest));
        WriteSysInteger(QStringLiteral("LevelInterval1"), 80);
        Gates = CeilDiv(words, 10);
        Window = std::make_unique<TMainWindow>(Db);
        Window->show();
        // Lets the window finish showing before any timing starts.
        QCoreApplication::processEvents();
    }
};

TBenchGame& Game() {
    // Built on first use, after main has created the application, then shared by every run.
    static TBenchGame game;
    return game;
}

void BM_TollGateChange(benchmark::State& state) {
    TBenchGame& game = Game();
    // The argument is a percentage of Gates. For example, with 124 gates, 50 gives gate 62, and 0
    // is raised to gate 1.
    const int gate = std::max(1, int(game.Gates * state.range(0) / 100));
    for (auto _ : state) {
        game.Window->Session().GoToTollGate(gate);
        // repaint paints at once, so the drawing counts in the timed loop.
        game.Window->BoardView()->repaint();
    }
    state.SetLabel(QStringLiteral("toll gate %1 of %2").arg(gate).arg(game.Gates).toStdString());
}
BENCHMARK(BM_TollGateChange)
    ->Arg(0)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Both variables are set before the application object is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the window while the application still exists. The static fixture otherwise
    // outlives main.
    Game().Window.reset();
    return 0;
}
