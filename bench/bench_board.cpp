// One full repaint of a 4 x 5 board with 20 live cards (English words and Chinese meanings of up
// to four lines) into a 640 x 384 image, and into a 1920 x 1080 one with the cards scaled to it; a key
// press that moves the focus ring until the view has painted it.
#include "app/BoardView.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

TWordInfos TenWords() {
    const char* pairs[][2] = {
        {"abandon", "v. 放弃，抛弃；n. 放任"},
        {"internationalization", "n. 国际化，国际化的过程"},
        {"book", "n. 书，书籍；v. 预订"},
        {"comprehensive", "adj. 综合的，全面的；广泛的"},
        {"photosynthesis", "n. 光合作用"},
        {"go", "v. 去，走；进行"},
        {"responsibility", "n. 责任，职责；义务，负担"},
        {"environment", "n. 环境，外界；周围，围绕"},
        {"extraordinary", "adj. 非凡的，特别的；离奇的"},
        {"cat", "n. 猫"},
    };
    TWordInfos words;
    for (auto& p : pairs) {
        TWordInfo w;
        w.Spelling = QString::fromUtf8(p[0]);
        w.Meaning = QString::fromUtf8(p[1]);
        words.push_back(w);
    }
    return words;
}

void BM_BoardRepaint(benchmark::State& state) {
    TGameSession session;
    session.SetWordSource([](const QString&, std::int32_t, TWordInfos& words, QString*) {
        words = TenWords();
        return true;
    });
    TGameSetup setup;
    setup.WordCount = 10;
    session.Load(setup);
    session.Start(); // a board waiting for its start is veiled: the cards are drawn once it plays
    TBoardView board(session);
    QImage image(640, 384, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::darkGreen);
        QPainter canvas(&image);
        board.Paint(canvas);
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BoardRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A session of the ten words, started (the phonetic shown under every English word when asked).
struct TBenchGame {
    TGameSession Session;
    explicit TBenchGame(bool phonetic = false) {
        Session.SetWordSource([phonetic](const QString&, std::int32_t, TWordInfos& words, QString*) {
            words = TenWords();
            if (phonetic)
                for (TWordInfo& w : words)
                    w.Pronunciation = QStringLiteral("/ˌɪntəˈnæʃənəl/");
            return true;
        });
        TGameSetup setup;
        setup.WordCount = 10;
        Session.Load(setup);
        Session.Start();
    }
};

// The board filling a full-HD game area: cards about twice their natural size. Argument: phonetics.
void BM_BoardRepaintFullHd(benchmark::State& state) {
    TBenchGame game(state.range(0) != 0);
    TBoardView board(game.Session);
    board.SetShowPhonetic(state.range(0) != 0);
    board.resize(1920, 1080);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::darkGreen);
        QPainter canvas(&image);
        board.Paint(canvas);
        canvas.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BoardRepaintFullHd)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An arrow key on the shown, focused view at 1920 x 1080 until its repaint is done (the ring goes back
// and forth along the top row).
void BM_KeyToFocusRing(benchmark::State& state) {
    TBenchGame game;
    TBoardView board(game.Session);
    board.resize(1920, 1080);
    board.show();
    board.activateWindow();
    board.setFocus();
    QCoreApplication::processEvents();
    int step = 1;
    for (auto _ : state) {
        if (board.FocusIndex() == 4) step = -1;
        if (board.FocusIndex() == 0) step = 1;
        QKeyEvent press(QEvent::KeyPress, step > 0 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::sendEvent(&board, &press);
        board.repaint(); // paints at once what the key asked for
    }
    if (!board.hasFocus()) state.SkipWithError("the view did not get the keyboard");
}
BENCHMARK(BM_KeyToFocusRing)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The model alone: dealing a toll gate, and a whole toll gate played pair by pair through the session
// (ten selections and ten matches, the next toll gate dealt at the end).
void BM_Deal(benchmark::State& state) {
    TWordBoard board;
    const TWordInfos words = TenWords();
    for (auto _ : state) {
        board.Deal(words);
        benchmark::DoNotOptimize(board.Cards().data());
    }
}
BENCHMARK(BM_Deal)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlayTollGate(benchmark::State& state) {
    TGameSession session;
    session.SetWordSource([](const QString&, std::int32_t, TWordInfos& words, QString*) {
        words = TenWords();
        return true;
    });
    TGameSetup setup;
    setup.WordCount = 1000000;
    session.Load(setup);
    session.Start();
    for (auto _ : state) {
        const std::vector<TCard>& cards = session.Board().Cards();
        for (int pair = 0; pair < 10; ++pair) {
            int first = 0;
            while (cards[first].IsCleared())
                ++first;
            int second = first + 1;
            while (cards[second].IsCleared() || cards[second].Word.Spelling != cards[first].Word.Spelling)
                ++second;
            session.Select(first);
            session.Select(second);
        }
    }
}
BENCHMARK(BM_PlayTollGate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
