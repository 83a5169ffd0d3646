// One full repaint of a 4 x 5 board with 20 live cards (English words and Chinese meanings of up
// to four lines) into a 640 x 384 image.
#include "app/BoardView.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"
#include "platform/Fonts.h"

#include <QApplication>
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
    TSoundPlayer bass;
    TWordSpeaker speech;
    TBoardView board;
    board.InitBoard(4, 5, TenWords(), &bass, &speech);
    board.StopTimer();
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
