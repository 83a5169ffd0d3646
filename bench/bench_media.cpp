// Sound and speech: how soon an effect is heard, how soon a spoken word starts, and what the mixer costs.
//
//   build/bench/bench_media
#include "media/SoundPlayer.h"
#include "platform/AudioOutput.h"
#include "platform/VoiceLayer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

QString Shipped(const char* relative) {
    return QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/") + QString::fromUtf8(relative);
}

const char* const Effects[] = {"sound/select.mp3", "sound/unselect.mp3", "sound/errsel.mp3",
                               "sound/oksel.mp3"};

// Frames of silence at the start of a file as the mixer plays it.
int LeadingSilence(const QString& file);

// The first effect of the program: from the moment the sound starts (the output and its libraries are
// opened, as the game does right after its first frame) until the woken device has rendered the buffer
// with the effect's start, plus the silence the effect begins with (goal: at most 20 ms). Only the first
// run in a process opens the libraries, hence one iteration, and this benchmark runs before the others.
void BM_FirstSoundAfterStart(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const QString file = Shipped(Effects[3]);
    double opening = 0;
    double wake = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TSoundPlayer player;
        const auto opened = std::chrono::steady_clock::now();
        if (!player.Output()->HasDevice()) {
            state.SkipWithError("no sound device");
            return;
        }
        const std::uint64_t renders = player.Output()->DeviceRenders();
        player.PlayFile(file);
        while (player.Output()->DeviceRenders() == renders)
            std::this_thread::yield();
        const auto heard = std::chrono::steady_clock::now();
        opening += std::chrono::duration<double, std::milli>(opened - start).count();
        wake += std::chrono::duration<double, std::milli>(heard - start).count();
    }
    const double leading = LeadingSilence(file) * 1000.0 / TAudioMixer::SampleRate;
    state.SetLabel(Effects[3]);
    state.counters["ms_opening"] = benchmark::Counter(opening, benchmark::Counter::kAvgIterations);
    state.counters["ms_to_sound"] =
        benchmark::Counter(wake + leading * double(state.iterations()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstSoundAfterStart)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first word spoken after the start: from the moment the voices are first looked for (the synthesisers
// and their libraries are opened then) until the first samples of "vocabulary" reach the mixer (goal: at
// most 100 ms). One iteration, before BM_SpeakToFirstSample, which would have opened them already.
void BM_FirstWordAfterStart(benchmark::State& state) {
    const std::shared_ptr<TAudioOutput> output = TAudioOutput::Offline();
    double opening = 0;
    double first = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TVoice voice(output);
        for (const TVoiceToken& t : voice.GetVoices())
            if (t.Description == QLatin1String("cmu_us_slt")) voice.SetVoice(t);
        const auto opened = std::chrono::steady_clock::now();
        voice.Speak(QStringLiteral("vocabulary"));
        while (voice.FramesSynthesised() == 0)
            std::this_thread::yield();
        const auto spoken = std::chrono::steady_clock::now();
        opening += std::chrono::duration<double, std::milli>(opened - start).count();
        first += std::chrono::duration<double, std::milli>(spoken - start).count();
        std::vector<float> sink(4096 * TAudioMixer::Channels);
        while (voice.IsSpeaking())
            output->Mixer().Render(sink.data(), 4096);
    }
    state.SetLabel("cmu_us_slt");
    state.counters["ms_opening"] = benchmark::Counter(opening, benchmark::Counter::kAvgIterations);
    state.counters["ms_to_first_sample"] = benchmark::Counter(first, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstWordAfterStart)->Iterations(1)->Unit(benchmark::kMillisecond);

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

int LeadingSilence(const QString& file) {
    const std::shared_ptr<TAudioOutput> output = TAudioOutput::Offline();
    TSoundPlayer player(output);
    player.PlayFile(file);
    std::vector<float> block(32 * TAudioMixer::Channels);
    for (int waited = 0; waited < TAudioMixer::SampleRate;) {
        output->Mixer().Render(block.data(), 32);
        for (int i = 0; i < 32; ++i, ++waited)
            if (std::abs(block[size_t(2 * i)]) > 1e-4f) return waited;
    }
    return TAudioMixer::SampleRate;
}

// The same on a device that rests because nothing sounded before (SDL's dummy driver unless SDL_AUDIODRIVER
// says otherwise): the wall time from PlayFile until the device thread, woken, has rendered the buffer that
// holds the effect's start, plus the silence the effect itself begins with (goal: at most 20 ms in all,
// beyond the device's own buffer).
void BM_PlayFileOnRestingDeviceToFirstSound(benchmark::State& state) {
    const QString file = Shipped(Effects[state.range(0)]);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TSoundPlayer player;
    if (!player.Output()->HasDevice()) {
        state.SkipWithError("no sound device");
        return;
    }
    const double leading = LeadingSilence(file) * 1000.0 / TAudioMixer::SampleRate;
    double wake = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the previous effect has ended and the device rests (each one is
                             // waited for, hence the fixed count of iterations)
        while (player.EffectPlaying() || !player.Output()->Resting())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::uint64_t renders = player.Output()->DeviceRenders();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        player.PlayFile(file);
        while (player.Output()->DeviceRenders() == renders)
            std::this_thread::yield();
        wake += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetLabel(Effects[state.range(0)]);
    state.counters["ms_to_device"] = benchmark::Counter(wake, benchmark::Counter::kAvgIterations);
    state.counters["ms_to_sound"] =
        benchmark::Counter(wake + leading * double(state.iterations()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayFileOnRestingDeviceToFirstSound)
    ->DenseRange(0, 3)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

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
