/*
 * Plays MP3 effects and named looping streams through a shared TAudioOutput's mixer, holding every
 * handle it creates until it is replaced, removed by FreeStream or released in the destructor.
 * Readiness is fixed in the constructor, and each playing operation returns at once when not
 * ready. Names are resolved by FindStream, which returns the first exact match. So PlayStream,
 * StopStream and the volume pair act only on that first entry, while FreeStream removes all of
 * them.
 */
#include "media/SoundPlayer.h"

#include "platform/Mp3Decoder.h"

#include <cmath>

TSoundPlayer::TSoundPlayer() : TSoundPlayer(TAudioOutput::Shared()) {}

TSoundPlayer::TSoundPlayer(std::shared_ptr<TAudioOutput> output) : FOutput(std::move(output)) {
    // Effects and music are MP3 files: without the decoder the player stays silent (speech still plays).
    FReady = FOutput && FOutput->Ready() && TMp3Decoder::Available();
}

TSoundPlayer::~TSoundPlayer() {
    if (!FOutput) return;
    TAudioMixer& mixer = FOutput->Mixer();
    if (FEffectStream != 0) mixer.Free(FEffectStream);
    // A handle of 0 marks a file that could not be opened, so it is never passed to Free.
    for (const TPlayStream& s : FPlayStreams)
        if (s.StreamHandle != 0) mixer.Free(s.StreamHandle);
}

void TSoundPlayer::PlayFile(const QString& FileName) {
    if (!FReady) return;
    FEffectFile = FileName;
    ++FEffectCount;
    TAudioMixer& mixer = FOutput->Mixer();
    // The previous effect is freed before the new one is created, so at most one effect handle is
    // held. The name and count above are recorded even when creation fails and the handle becomes
    // 0.
    if (FEffectStream != 0) mixer.Free(FEffectStream);
    FEffectStream = mixer.CreateFileStream(FileName, false);
    mixer.Play(FEffectStream); // nothing happens for 0
}

void TSoundPlayer::AddStream(const QString& FileName, const QString& StreamName) {
    if (!FReady) return;
    // The entry stays even when the file cannot be opened, until its name is freed.
    FPlayStreams.push_back(TPlayStream{StreamName, FOutput->Mixer().CreateFileStream(FileName, true)});
}

int TSoundPlayer::FindStream(const QString& StreamName) const {
    for (size_t i = 0; i < FPlayStreams.size(); ++i)
        if (FPlayStreams[i].StreamName == StreamName) return static_cast<int>(i);
    return -1;
}

void TSoundPlayer::PlayStream(const QString& StreamName) {
    if (!FReady) return;
    const int i = FindStream(StreamName);
    if (i >= 0) FOutput->Mixer().Play(FPlayStreams[size_t(i)].StreamHandle);
}

void TSoundPlayer::StopStream(const QString& StreamName) {
    if (!FReady) return;
    const int i = FindStream(StreamName);
    if (i >= 0) FOutput->Mixer().Stop(FPlayStreams[size_t(i)].StreamHandle);
}

void TSoundPlayer::FreeStream(const QString& StreamName) {
    // Rebuilding into a new vector, rather than erasing while iterating, takes one pass however
    // many entries share the name. There is no FReady check, and FOutput is tested before each
    // Free instead.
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

void TSoundPlayer::SetStreamVolume(int Volume, const QString& StreamName) {
    if (!FReady) return;
    const int i = FindStream(StreamName);
    if (i >= 0) FOutput->Mixer().SetVolume(FPlayStreams[size_t(i)].StreamHandle, float(Volume / 100.0));
}

int TSoundPlayer::GetStreamVolume(const QString& StreamName) const {
    if (!FReady) return 0;
    const int i = FindStream(StreamName);
    float gain = 0.0f;
    if (i < 0 || !FOutput->Mixer().GetVolume(FPlayStreams[size_t(i)].StreamHandle, gain)) return 0;
    // The default rounding mode rounds halves to the even neighbour.
    const double volume = std::nearbyint(double(gain) * 100.0);
    // A NaN gain fails both comparisons and gives 0, and gains beyond the int range give INT_MAX
    // or 0. Example: gain 0.125 gives 12.5, which is rounded to 12.
    if (!(volume > -2147483648.0 && volume < 2147483647.0)) return volume > 0 ? 2147483647 : 0;
    return static_cast<int>(volume);
}

bool TSoundPlayer::EffectPlaying() const {
    return FReady && FEffectStream != 0 && FOutput->Mixer().IsActive(FEffectStream);
}
