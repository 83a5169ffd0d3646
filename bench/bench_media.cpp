// Sound and speech: how soon an effect is heard, how soon a spoken word starts, and what the mixer costs.
//
//   build/bench/bench_media
#include "media/SoundPlayer.h"
#include "platform/AudioOutput.h"
#include "platform/VoiceLayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

QString Shipped(const char* relative) {
    return QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/") + QString::fromUtf8(relative);
}

const char* const Effects[] = {"sound/select.mp3", "sound/unselect.mp3", "sound/errsel.mp3",
                               "sound/oksel.mp3"};

// PlayFile, then the mixer rendered in blocks of 32 frames until a sample is not silent. The frames rendered
// before it are what a player waits for beyond the device's own buffer (goal: at most 20 ms, 882 frames).
void BM_PlayFileToFirstSound(benchmark::State& state) {
    const QString file = Shipped(Effects[state.range(0)]);
    const std::shared_ptr<TAudioOutput> output = TAudioOutput::Offline();
    TSoundPlayer player(output);
    std::vector<float> block(32 * TAudioMixer::Channels);
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the previous effect has ended and faded
        while (player.EffectPlaying())
            output->Mixer().Render(block.data(), 32);
        for (int i = 0; i < TAudioMixer::DeclickFrames; i += 32)
            output->Mixer().Render(block.data(), 32);
        state.ResumeTiming();
        player.PlayFile(file);
        int waited = 0;
        for (bool heard = false; !heard && waited < TAudioMixer::SampleRate;) {
            output->Mixer().Render(block.data(), 32);
            for (int i = 0; i < 32 && !heard; ++i) {
                heard = std::abs(block[size_t(2 * i)]) > 1e-4f;
                waited += heard ? 0 : 1;
            }
        }
        frames += waited;
    }
    state.SetLabel(Effects[state.range(0)]);
    state.counters["frames_to_sound"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["ms_to_sound"] =
        benchmark::Counter(frames * 1000.0 / TAudioMixer::SampleRate, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayFileToFirstSound)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Speak of one word until its first samples reach the mixer (goal: at most 100 ms). Timed by hand: from the
// call to the first synthesised frame; waiting for the rest is not counted.
void BM_SpeakToFirstSample(benchmark::State& state) {
    const std::shared_ptr<TAudioOutput> output = TAudioOutput::Offline();
    const QString description = state.range(0) == 0 ? QStringLiteral("cmu_us_slt")
                                                    : QStringLiteral("eSpeak English (America) female");
    TVoice voice(output);
    for (const TVoiceToken& t : voice.GetVoices())
        if (t.Description == description) voice.SetVoice(t);
    std::vector<float> sink(4096 * TAudioMixer::Channels);
    for (auto _ : state) {
        const std::int64_t before = voice.FramesSynthesised();
        const auto start = std::chrono::steady_clock::now();
        voice.Speak(QStringLiteral("vocabulary"));
        while (voice.FramesSynthesised() == before)
            std::this_thread::yield();
        const auto first = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        while (voice.IsSpeaking())
            output->Mixer().Render(sink.data(), 4096); // drain, untimed
    }
    state.SetLabel(description.toStdString());
}
BENCHMARK(BM_SpeakToFirstSample)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten seconds of the background music with an effect every 100 ms, rendered in the device's 512-frame
// blocks. The share of one core is the time taken over the ten seconds played (goal: under 1%).
void BM_MixerTenSecondsOfMusicAndEffects(benchmark::State& state) {
    const std::shared_ptr<TAudioOutput> output = TAudioOutput::Offline();
    TSoundPlayer player(output);
    player.AddStream(Shipped("source/mp3/默认背景音乐.mp3"), QStringLiteral("mainplay"));
    player.SetStreamVolume(40, QStringLiteral("mainplay"));
    player.PlayStream(QStringLiteral("mainplay"));
    std::vector<float> block(512 * TAudioMixer::Channels);
    constexpr int Seconds = 10;
    double busy = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int sinceEffect = 0;
        int effect = 0;
        for (int rendered = 0; rendered < Seconds * TAudioMixer::SampleRate; rendered += 512) {
            if (sinceEffect >= TAudioMixer::SampleRate / 10) {
                player.PlayFile(Shipped(Effects[effect++ % 4]));
                sinceEffect = 0;
            }
            output->Mixer().Render(block.data(), 512);
            sinceEffect += 512;
        }
        benchmark::DoNotOptimize(block.data());
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["core_percent"] =
        benchmark::Counter(busy * 100.0 / Seconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MixerTenSecondsOfMusicAndEffects)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
