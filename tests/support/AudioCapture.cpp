/*
 * Renders an audio output's mixer into interleaved sample buffers and measures them for tests.
 * RenderFrames pulls a fixed number of frames from the mixer. RenderWhile repeats that in blocks
 * while a condition holds. RenderAlone plays one file on a fresh offline output. The remaining
 * functions work on the buffers those produce: frame counts, peaks, left-channel content, the
 * first frame where two buffers differ, RMS and a loose likeness test.
 */
#include "AudioCapture.h"

#include "media/SoundPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

TSamples RenderFrames(TAudioOutput& output, int frames) {
    // The buffer holds frames × TAudioMixer::Channels floats, and Render fills it in place.
    TSamples samples(static_cast<size_t>(frames) * TAudioMixer::Channels);
    output.Mixer().Render(samples.data(), frames);
    return samples;
}

TSamples RenderWhile(TAudioOutput& output, const std::function<bool()>& busy, int maxFrames) {
    TSamples all;
    constexpr int Block = 512;
    // The frame limit is checked before busy(), so busy() is not called again once the limit is
    // reached. Because whole blocks are added, the result can run past maxFrames by up to one
    // block: with maxFrames 1000, blocks start at frames 0 and 512, giving 1024 frames.
    while (FrameCount(all) < maxFrames && busy()) {
        const TSamples block = RenderFrames(output, Block);
        all.insert(all.end(), block.begin(), block.end());
        // Silent blocks are still appended, so the result keeps its timing and gaps stay where
        // they were.
        if (Peak(block) == 0.0f)
            std::this_thread::sleep_for(std::chrono::microseconds(500)); // let a worker catch up
    }
    return all;
}

TSamples RenderAlone(const QString& fileName, int frames) {
    const std::shared_ptr<TAudioOutput> output = TAudioOutput::Offline();
    TSoundPlayer player(output);
    player.PlayFile(fileName);
    return RenderFrames(*output, frames);
}

int FrameCount(const TSamples& samples) {
    return static_cast<int>(samples.size() / TAudioMixer::Channels);
}

float Peak(const TSamples& samples, int from) {
    float peak = 0.0f;
    // `from` is a frame index, so it is scaled to a sample index. A start at or past the end
    // returns 0.
    for (size_t i = static_cast<size_t>(from) * TAudioMixer::Channels; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

std::vector<float> AudibleSamples(const TSamples& samples) {
    std::vector<float> audible;
    for (size_t i = 0; i < samples.size(); i += TAudioMixer::Channels)
        if (samples[i] != 0.0f) audible.push_back(samples[i]);
    return audible;
}

int FirstDifference(const TSamples& a, const TSamples& b, int from, int aOffset) {
    // Only the overlap is compared, after a is shifted by aOffset. For example, with a at 1000
    // frames, aOffset 200 and b at 900 frames, 800 frames are checked, and b's frame f is compared
    // with a's frame f + 200.
    const int frames = std::min(FrameCount(a) - aOffset, FrameCount(b));
    for (int f = from; f < frames; ++f)
        for (int c = 0; c < TAudioMixer::Channels; ++c)
            if (a[size_t((f + aOffset) * TAudioMixer::Channels + c)] !=
                b[size_t(f * TAudioMixer::Channels + c)])
                return f;
    return -1;
}

double Rms(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    // An empty input gives 0 instead of dividing by zero.
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

bool SoundsAlike(const std::vector<float>& a, const std::vector<float>& b) {
    // The length ratio must be within 2 % and the RMS ratio within 10 %. For example, lengths 1010
    // and 1000 give |1.01 − 1| = 0.01, which passes. The !b.empty() check keeps the length
    // division from dividing by zero.
    return !b.empty() && std::abs(double(a.size()) / double(b.size()) - 1) < 0.02 &&
           std::abs(Rms(a) / Rms(b) - 1) < 0.1;
}
