/*
 * Owns the effect channel and the named looping streams played through a TAudioOutput mixer;
 * readiness needs only a ready output, not an MP3 decoder. Every created handle is held here until
 * the next PlayFile replaces it, FreeStream removes it or the destructor releases it. PlayStream,
 * StopStream and the volume pair resolve a name with FindStream, so they touch only the first
 * entry of that name.
 */
#include "media/UBassEx.h"

#include <cmath>

TBassEx::TBassEx(QWidget* windowHandle) : TBassEx(windowHandle, TAudioOutput::Shared()) {}

TBassEx::TBassEx(QWidget* windowHandle, std::shared_ptr<TAudioOutput> output)
    : FWindowHandle(windowHandle), FOutput(std::move(output)) {
    FReady = FOutput && FOutput->Ready();
}

TBassEx::~TBassEx() {
    if (!FOutput) return;
    TAudioMixer& mixer = FOutput->Mixer();
    // Runs even when not ready, since only the output's existence matters for freeing; with no
    // handles held, nothing is freed.
    if (FEffectStream != 0) mixer.Free(FEffectStream);
    for (const TPlayStream& s : FPlayStreams)
        if (s.StreamHandle != 0) mixer.Free(s.StreamHandle);
}

void TBassEx::PlayFile(const QString& FileName) {
    if (!FReady) return;
    FEffectFile = FileName;
    ++FEffectCount;
    TAudioMixer& mixer = FOutput->Mixer();
    if (FEffectStream != 0) mixer.Free(FEffectStream);
    FEffectStream = mixer.CreateFileStream(FileName, false);
    mixer.Play(FEffectStream); // nothing happens for 0
}

void TBassEx::AddStream(const QString& FileName, const QString& StreamName) {
    if (!FReady) return;
    // The entry stays even when the file cannot be opened, until its name is freed.
    FPlayStreams.push_back(TPlayStream{StreamName, FOutput->Mixer().CreateFileStream(FileName, true)});
}

int TBassEx::FindStream(const QString& StreamName) const {
    for (size_t i = 0; i < FPlayStreams.size(); ++i)
        if (FPlayStreams[i].StreamName == StreamName) return static_cast<int>(i);
    return -1;
}

void TBassEx::PlayStream(const QString& StreamName) {
    if (!FReady) return;
    const int i = FindStream(StreamName);
    if (i >= 0) FOutput->Mixer().Play(FPlayStreams[size_t(i)].StreamHandle);
}

void TBassEx::StopStream(const QString& StreamName) {
    if (!FReady) return;
    const int i = FindStream(StreamName);
    if (i >= 0) FOutput->Mixer().Stop(FPlayStreams[size_t(i)].StreamHandle);
}

void TBassEx::FreeStream(const QString& StreamName) {
    TPlayStreams kept;
    kept.reserve(FPlayStreams.size());
    for (TPlayStream& s : FPlayStreams) {
        if (s.StreamName != StreamName) {
            kept.push_back(std::move(s));
        } else if (s.StreamHandle != 0 && FOutput) {
            FOutput->Mixer().Free(s.StreamHandle);
        }
    }
    FPlayStreams = std::move(kept);
}

void TBassEx::SetStreamVolume(int Volume, const QString& StreamName) {
    if (!FReady) return;
    const int i = FindStream(StreamName);
    // Volume 35 becomes gain 0.35; the division is done in double before narrowing to float.
    if (i >= 0) FOutput->Mixer().SetVolume(FPlayStreams[size_t(i)].StreamHandle, float(Volume / 100.0));
}

int TBassEx::GetStreamVolume(const QString& StreamName) const {
    if (!FReady) return 0;
    const int i = FindStream(StreamName);
    float gain = 0.0f;
    if (i < 0 || !FOutput->Mixer().GetVolume(FPlayStreams[size_t(i)].StreamHandle, gain)) return 0;
    // The default rounding mode rounds halves to the even neighbour.
    const double volume = std::nearbyint(double(gain) * 100.0);
    // Example: a gain of 0.125 gives 12.5, which rounds to 12; a NaN gain returns 0, and a gain
    // too large for an int returns INT_MAX.
    if (!(volume > -2147483648.0 && volume < 2147483647.0)) return volume > 0 ? 2147483647 : 0;
    return static_cast<int>(volume);
}

bool TBassEx::EffectPlaying() const {
    // Short-circuit order matters: the mixer is asked only when the player is ready and an effect
    // handle was made.
    return FReady && FEffectStream != 0 && FOutput->Mixer().IsActive(FEffectStream);
}
