// The configuration file: a 5 MB configuration read 1000 times (parsed once, then served from the
// parsed file while it does not change), and a write into it.
#include "common/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A temporary application folder whose configuration holds the usual keys and about 5 MB of others.
class TBenchConfig {
public:
    TBenchConfig() {
        QDir(FDir.path()).mkpath(QStringLiteral("data"));
        SetAppPath(FDir.path());
        QByteArray bytes = QByteArrayLiteral("[system]\r\ndata=wordlib\r\nLevel=2\r\n");
        bytes += QStringLiteral("BookName=《最新TOEFL词汇》\r\n").toUtf8();
        bytes += QByteArrayLiteral("[notes]\r\n");
        for (int i = 0; bytes.size() < 5 * 1024 * 1024; ++i)
            bytes += QStringLiteral("note%1=一行很长的说明文字 %1 padding padding padding padding\r\n")
                         .arg(i)
                         .toUtf8();
        QFile file(AppFile(QStringLiteral("data/linkconfig.ini")));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    ~TBenchConfig() { SetAppPath(QString()); }

private:
    QTemporaryDir FDir;
};

void BM_Read_5MB_configuration_1000_times(benchmark::State& state) {
    TBenchConfig config;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(ReadBookName());
    }
}
BENCHMARK(BM_Read_5MB_configuration_1000_times)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Write_one_key_into_5MB_configuration(benchmark::State& state) {
    TBenchConfig config;
    int gate = 1;
    for (auto _ : state)
        WriteTollGateIndex(++gate);
}
BENCHMARK(BM_Write_one_key_into_5MB_configuration)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
