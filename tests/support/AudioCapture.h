#pragma once

#include "platform/AudioOutput.h"

#include <QString>

#include <functional>
#include <vector>

// Listening to the mixer in tests: files of the source tree, and what an offline output renders.

#ifdef BADGERLINK_SOURCE_DIR // known to the tests themselves
// A shipped file below assets/, e.g. "sound/oksel.mp3".
inline QString ShippedFile(const QString& relative) {
    return QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/") + relative;
}
// A recording made for the tests, below tests/media/data/.
inline QString TestRecording(const QString& name) {
    return QStringLiteral(BADGERLINK_SOURCE_DIR "/tests/media/data/") + name;
}
#endif

// Interleaved stereo samples as the mixer renders them.
using TSamples = std::vector<float>;

TSamples RenderFrames(TAudioOutput& output, int frames);
// Renders in blocks of 512 frames while busy() holds (at most maxFrames frames) and returns all of it.
TSamples RenderWhile(TAudioOutput& output, const std::function<bool()>& busy, int maxFrames);
// What a file played once sounds like on its own (a fresh offline output).
TSamples RenderAlone(const QString& fileName, int frames);

int FrameCount(const TSamples& samples);
// Largest absolute sample from frame `from` on.
float Peak(const TSamples& samples, int from = 0);
// The samples of the left channel that are not exactly zero, in order: the content of a signal regardless
// of silences around or inside it.
std::vector<float> AudibleSamples(const TSamples& samples);
// The first frame from `from` on where a and b differ, or -1 when they agree up to the shorter one's end.
int FirstDifference(const TSamples& a, const TSamples& b, int from = 0, int aOffset = 0);
// Root mean square of the samples.
double Rms(const std::vector<float>& samples);
// The synthesisers add a little randomness (breath, noise in the voicing): the same text never gives quite
// the same samples twice, but it gives the same length (within 2 %) and loudness (within 10 %).
bool SoundsAlike(const std::vector<float>& a, const std::vector<float>& b);
