#pragma once

#include <QList>
#include <QString>

#include <functional>

// The speech synthesisers on this platform: flite 2.2 with its four American English voices, and eSpeak NG
// when its data is installed. Each library is opened when the voices are first looked for (see
// MediaLibraries.h); a synthesiser whose library is missing has no voices. Neither is safe to use from two
// threads at once, so every call below takes one process-wide lock; any thread may call them.

enum class TSynthKind { Flite, ESpeak };

// A voice a synthesiser offers.
struct TVoiceToken {
    QString Description; // how the voice calls itself: "cmu_us_slt", "eSpeak English (America) female"
    TSynthKind Synth = TSynthKind::Flite;
    QString Name; // the synthesiser's own name for it: a flite voice, or an eSpeak voice ("en-us+f3")
    bool operator==(const TVoiceToken&) const = default;
};

// How one text is to be spoken.
struct TSynthRequest {
    TVoiceToken Voice;
    double Speed = 1.0;     // 1 is the voice's normal speed, 3 three times as fast
    int WordsPerMinute = 0; // eSpeak only: when > 0, this speed instead of Speed
};

namespace SpeechSynth {

// The voices installed on this machine, in a fixed order: cmu_us_slt, cmu_us_rms, cmu_us_awb, cmu_us_kal16,
// then eSpeak's American English male and female voices when eSpeak can start.
QList<TVoiceToken> InstalledVoices();
// eSpeak's default English voice, which the fallback speaks with.
TVoiceToken ESpeakDefaultVoice();
// Whether the synthesiser can speak with the voice.
bool CanUse(const TVoiceToken& voice);

// Receives synthesised samples: mono, 16-bit, at `rate` Hz. Returns false to stop the synthesis.
using TSampleSink = std::function<bool(const short* samples, int count, int rate)>;
// Synthesises text piece by piece as it goes, handing the samples to sink. false when the voice cannot be
// used or the synthesis failed; text the voice cannot pronounce is skipped.
bool Synthesise(const TSynthRequest& request, const QString& text, const TSampleSink& sink);

// Lengthens speech by `factor` (> 1) without changing its pitch (overlap-add of similar waveform pieces).
std::vector<short> TimeStretch(const std::vector<short>& samples, int rate, double factor);

} // namespace SpeechSynth
