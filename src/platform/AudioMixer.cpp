/*
 * Implements the mixer's two stream kinds and the operations on them. Streams live in FStreams
 * until freed. A freed stream that still sounds moves to FRetired with a fade. Render keeps mixing
 * it, marks it Finished once silent, and the next Reap (run first by Insert, Start, Stop, Free and
 * SetVolume) destroys it outside the lock. Render, under the lock, zeroes the output and calls
 * MixStream for each playing stream; MixStream pulls stereo frames into the shared scratch buffer
 * and adds them scaled by the gain glide and any fade, and Render then clamps the sum. File
 * streams decode MP3 pieces into an SDL audio stream that converts them to the mixer's format;
 * queue streams hand out mono samples on both channels.
 */
#include "platform/AudioMixer.h"

#include "platform/MediaFunctions.h"
#include "platform/MediaLibraries.h"
#include "platform/Mp3Decoder.h"

#include <algorithm>
#include <deque>

namespace {
// MixStream pulls at most this many frames per step, so a render of 2500 frames takes pulls of
// 1024, 1024 and 452; FScratch holds this many stereo frames.
constexpr int ScratchFrames = 1024; // frames pulled from a stream at a time
// Decoded holds this many frames at the decoder's channel count, and Feed asks the decoder for
// that many at a time.
constexpr int DecodeFrames = 2048;  // frames decoded at a time
} // namespace

// ---- streams ----------------------------------------------------------------------------------------

struct TAudioMixer::TStream {
    virtual ~TStream() = default;
    // Writes up to `frames` stereo frames; fewer when the stream has nothing more (for now).
    virtual int Pull(float* out, int frames) = 0;
    // Nothing left to play.
    virtual bool Exhausted() const = 0;
    // Back to the start after the end was reached (file streams).
    virtual void Restart() {}

    TAudioHandle Handle = 0;
    bool Playing = false;
    float Gain = 1.0f;        // as set
    float AppliedGain = 1.0f; // reached by the end of the last render; a change glides over one render
    int FadeLeft = 0;         // > 0: fading out, then stopping (or, when freed, finished)
    bool FreeAfterFade = false;
    bool Finished = false; // freed and silent: may be destroyed
};

// Decoded PCM goes into Converter, and Pull takes converted stereo frames out of it, calling Feed
// whenever the converter runs dry.
struct TAudioMixer::TFileStream final : TStream {
    const TSdlFunctions& Sdl = MediaLibraries::Sdl();
    std::unique_ptr<TMp3Decoder> Decoder;
    SDL_AudioStream* Converter = nullptr; // the file's rate and channels to the mixer's
    bool Loop = false;
    bool SourceDone = false;
    std::int64_t PassFrames = 0; // frames decoded since the (last) start of the file
    std::vector<float> Decoded;

    ~TFileStream() override {
        if (Converter) Sdl.FreeAudioStream(Converter);
    }

    bool Start(std::unique_ptr<TMp3Decoder> decoder, bool loop) {
        Decoder = std::move(decoder);
        Loop = loop;
        // On failure the decoder is kept and Converter stays null, so the destructor has nothing
        // to free.
        if (!Sdl.Loaded) return false;
        Converter =
            Sdl.NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(Decoder->Channels()), Decoder->SampleRate(),
                               AUDIO_F32SYS, TAudioMixer::Channels, TAudioMixer::SampleRate);
        if (!Converter) return false;
        Decoded.resize(static_cast<size_t>(DecodeFrames * Decoder->Channels()));
        Feed(); // the first piece, so that an undecodable file is known at once and playing starts at once
        // True only when the first read produced frames; an empty or undecodable file makes
        // CreateFileStream return 0.
        return PassFrames > 0;
    }

    // Decodes the next piece into the converter; at the end, starts again (looping) or drains the converter.
    void Feed() {
        const int n = Decoder->Read(Decoded.data(), DecodeFrames);
        if (n > 0) {
            // The size is in bytes, e.g. 2048 stereo frames of floats give 2048 × 2 × 4 = 16384.
            Sdl.AudioStreamPut(Converter, Decoded.data(), n * Decoder->Channels() * int(sizeof(float)));
            PassFrames += n;
            return;
        }
        // A rewind happens only when this pass decoded something; otherwise a file that yields
        // nothing would rewind again at every Feed, and Pull would never leave its loop.
        if (Loop && PassFrames > 0 && Decoder->Rewind()) {
            PassFrames = 0;
            return;
        }
        SourceDone = true;
        // Flushing makes the converter release the samples it still holds back, so Exhausted
        // becomes true only after they have been pulled.
        Sdl.AudioStreamFlush(Converter);
    }

    int Pull(float* out, int frames) override {
        constexpr int FrameBytes = TAudioMixer::Channels * int(sizeof(float));
        int got = 0;
        while (got < frames) {
            // Whole frames only, at 8 bytes each; a partial frame stays in the converter for a
            // later call.
            const int available = Sdl.AudioStreamAvailable(Converter) / FrameBytes;
            if (available > 0) {
                const int take = std::min(available, frames - got);
                const int bytes =
                    Sdl.AudioStreamGet(Converter, out + got * TAudioMixer::Channels, take * FrameBytes);
                // A failed get ends the pull instead of retrying the same empty read.
                if (bytes <= 0) break;
                got += bytes / FrameBytes;
                continue;
            }
            if (SourceDone) break;
            Feed();
        }
        return got;
    }

    bool Exhausted() const override { return SourceDone && Sdl.AudioStreamAvailable(Converter) <= 0; }

    void Restart() override {
        // When the rewind fails nothing changes; the stream stays exhausted, and the next
        // MixStream stops it again.
        if (!Decoder->Rewind()) return;
        // Leftover converted samples from the old pass are discarded, so playback starts at the
        // file's first sample.
        Sdl.AudioStreamClear(Converter);
        SourceDone = false;
        PassFrames = 0;
    }
};

struct TAudioMixer::TQueueStream final : TStream {
    std::deque<float> Samples; // mono

    // Each mono sample goes to both channels. A short queue returns fewer frames, which MixStream
    // treats as nothing more for now; the stream stays Playing, because only file streams are
    // stopped at their end.
    int Pull(float* out, int frames) override {
        const int n = static_cast<int>(std::min<size_t>(Samples.size(), static_cast<size_t>(frames)));
        for (int i = 0; i < n; ++i) {
            out[2 * i] = out[2 * i + 1] = Samples.front();
            Samples.pop_front();
        }
        return n;
    }

    bool Exhausted() const override { return Samples.empty(); }
};

// ---- the mixer --------------------------------------------------------------------------------------

TAudioMixer::TAudioMixer() : FScratch(static_cast<size_t>(ScratchFrames * Channels)) {}

TAudioMixer::~TAudioMixer() = default;

// Searches FStreams only, so a retired stream is unknown to every handle operation; handle 0
// matches nothing.
TAudioMixer::TStream* TAudioMixer::Find(TAudioHandle stream) const {
    if (stream == 0) return nullptr;
    for (const auto& s : FStreams)
        if (s->Handle == stream) return s.get();
    return nullptr;
}

TAudioHandle TAudioMixer::Insert(std::unique_ptr<TStream> stream) {
    Reap();
    std::lock_guard lock(FLock);
    // Handles count up and skip 0 when they wrap, so after 4294967295 comes 1.
    do {
        ++FLastHandle;
    } while (FLastHandle == 0);
    stream->Handle = FLastHandle;
    FStreams.push_back(std::move(stream));
    return FLastHandle;
}

TAudioHandle TAudioMixer::CreateFileStream(const QString& fileName, bool loop) {
    std::unique_ptr<TMp3Decoder> decoder = TMp3Decoder::Open(fileName);
    if (!decoder) return 0;
    auto stream = std::make_unique<TFileStream>();
    if (!stream->Start(std::move(decoder), loop)) return 0;
    return Insert(std::move(stream));
}

TAudioHandle TAudioMixer::CreateQueueStream() {
    auto stream = std::make_unique<TQueueStream>();
    // It plays from creation, so queued samples sound without a Play.
    stream->Playing = true;
    return Insert(std::move(stream));
}

bool TAudioMixer::QueueSamples(TAudioHandle stream, const float* mono, int frames) {
    {
        std::lock_guard lock(FLock);
        auto* queue = dynamic_cast<TQueueStream*>(Find(stream));
        if (!queue) return false;
        // A negative count adds nothing, and the wake-up below is then skipped.
        queue->Samples.insert(queue->Samples.end(), mono, mono + std::max(frames, 0));
    }
    if (FWakeUp && frames > 0) FWakeUp();
    return true;
}

std::int64_t TAudioMixer::QueuedFrames(TAudioHandle stream) const {
    std::lock_guard lock(FLock);
    auto* queue = dynamic_cast<TQueueStream*>(Find(stream));
    return queue ? static_cast<std::int64_t>(queue->Samples.size()) : 0;
}

bool TAudioMixer::Play(TAudioHandle stream) {
    const bool found = Start(stream);
    if (found && FWakeUp) FWakeUp();
    return found;
}

bool TAudioMixer::Start(TAudioHandle stream) {
    Reap();
    std::lock_guard lock(FLock);
    TStream* s = Find(stream);
    if (!s) return false;
    if (s->Playing && s->FadeLeft > 0) {
        // Stopping is undone: rise again from where the fade had got to.
        s->AppliedGain = std::max(s->Gain, 0.0f) * float(s->FadeLeft) / float(DeclickFrames);
        s->FadeLeft = 0;
        return true;
    }
    if (s->Playing) return true;
    // Only file streams rewind here; a queue stream's Restart does nothing.
    if (s->Exhausted()) s->Restart();
    s->Playing = true;
    // Starts at the set gain, with no glide from an older value.
    s->AppliedGain = s->Gain;
    return true;
}

bool TAudioMixer::Stop(TAudioHandle stream) {
    Reap();
    std::lock_guard lock(FLock);
    TStream* s = Find(stream);
    if (!s) return false;
    // A fade already running is not restarted. The stream actually stops in MixStream, once the
    // fade has run out.
    if (s->Playing && s->FadeLeft == 0) s->FadeLeft = DeclickFrames;
    return true;
}

bool TAudioMixer::Free(TAudioHandle stream) {
    Reap();
    std::unique_ptr<TStream> doomed;
    {
        std::lock_guard lock(FLock);
        auto it = std::find_if(FStreams.begin(), FStreams.end(),
                               [stream](const auto& s) { return stream != 0 && s->Handle == stream; });
        if (it == FStreams.end()) return false;
        std::unique_ptr<TStream> s = std::move(*it);
        FStreams.erase(it);
        // A stream that sounds goes to FRetired to fade out, and a fade already running keeps its
        // progress; any other stream is moved into doomed and destroyed when the function returns.
        if (s->Playing && !s->Exhausted()) {
            if (s->FadeLeft == 0) s->FadeLeft = DeclickFrames;
            s->FreeAfterFade = true;
            FRetired.push_back(std::move(s));
        } else {
            doomed = std::move(s);
        }
    }
    return true; // a stream not sounding is destroyed here, outside the lock
}

bool TAudioMixer::SetVolume(TAudioHandle stream, float gain) {
    Reap();
    std::lock_guard lock(FLock);
    TStream* s = Find(stream);
    if (!s) return false;
    s->Gain = gain;
    // A stopped stream takes the new gain at once, so no glide follows when it is played again.
    if (!s->Playing) s->AppliedGain = gain;
    return true;
}

bool TAudioMixer::GetVolume(TAudioHandle stream, float& gain) const {
    std::lock_guard lock(FLock);
    const TStream* s = Find(stream);
    if (!s) return false;
    gain = s->Gain;
    return true;
}

bool TAudioMixer::IsActive(TAudioHandle stream) const {
    std::lock_guard lock(FLock);
    const TStream* s = Find(stream);
    return s && s->Playing && !s->Exhausted();
}

bool TAudioMixer::Exists(TAudioHandle stream) const {
    std::lock_guard lock(FLock);
    return Find(stream) != nullptr;
}

bool TAudioMixer::Idle() const {
    std::lock_guard lock(FLock);
    // A fading stream counts as sounding even when exhausted, so the device keeps rendering until
    // the fade is done.
    const auto sounding = [](const auto& s) { return s->Playing && (s->FadeLeft > 0 || !s->Exhausted()); };
    return std::none_of(FStreams.begin(), FStreams.end(), sounding) &&
           std::none_of(FRetired.begin(), FRetired.end(), [](const auto& s) { return s->Playing; });
}

int TAudioMixer::StreamCount() const {
    std::lock_guard lock(FLock);
    return static_cast<int>(FStreams.size());
}

// The stable partition moves the Finished streams to the end. They go into finished, which is
// destroyed once the lock has been released.
void TAudioMixer::Reap() {
    TStreams finished;
    {
        std::lock_guard lock(FLock);
        auto keep = std::stable_partition(FRetired.begin(), FRetired.end(),
                                          [](const auto& s) { return !s->Finished; });
        std::move(keep, FRetired.end(), std::back_inserter(finished));
        FRetired.erase(keep, FRetired.end());
    }
    // destroyed here, outside the lock
}

void TAudioMixer::MixStream(TStream& s, float* out, int frames) {
    // Negative gains are treated as 0, which is silence.
    const float from = std::max(s.AppliedGain, 0.0f);
    const float to = std::max(s.Gain, 0.0f);
    float* scratch = FScratch.data();
    int done = 0;
    while (done < frames) {
        int want = std::min(frames - done, ScratchFrames);
        // During a fade, no more is pulled than the fade has left, so the fade ends inside this
        // step.
        if (s.FadeLeft > 0) want = std::min(want, s.FadeLeft);
        const int got = s.Pull(scratch, want);
        for (int i = 0; i < got; ++i) {
            // The glide runs over the whole render: from 0 to 1 over 4 frames gives 0.25, 0.5,
            // 0.75 and 1.0.
            float g = from == to ? to : from + (to - from) * float(done + i + 1) / float(frames);
            // With FadeLeft at 128, the first frame keeps full level and the 128th is at 1/128.
            if (s.FadeLeft > 0) g *= float(s.FadeLeft - i) / float(DeclickFrames);
            out[2 * (done + i)] += scratch[2 * i] * g;
            out[2 * (done + i) + 1] += scratch[2 * i + 1] * g;
        }
        done += got;
        if (s.FadeLeft > 0) {
            s.FadeLeft -= got;
            // The fade also ends when the stream ran dry before it was done; the stream is
            // stopped, and a freed one becomes Finished for Reap.
            if (s.FadeLeft <= 0 || got < want) {
                s.FadeLeft = 0;
                s.Playing = false;
                if (s.FreeAfterFade) s.Finished = true;
                break;
            }
        }
        if (got < want) break; // ended, or nothing more queued for now
    }
    // The glide has ended, so the next render starts at the set gain.
    s.AppliedGain = s.Gain;
    // Only file streams stop at their end; an empty queue stream stays Playing and sounds again
    // when samples arrive.
    if (s.Playing && dynamic_cast<TFileStream*>(&s) && s.Exhausted()) {
        s.Playing = false; // a file stream at its end stops, as if stopped there
        if (s.FreeAfterFade) s.Finished = true;
    }
}

void TAudioMixer::Render(float* out, int frames) {
    // With no frames, out is left untouched.
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * Channels, 0.0f);
    {
        std::lock_guard lock(FLock);
        for (const auto& s : FStreams)
            if (s->Playing) MixStream(*s, out, frames);
        for (const auto& s : FRetired)
            if (s->Playing)
                MixStream(*s, out, frames);
            else
                s->Finished = true;
    }
    // Streams add up, so the sum is clamped: two samples of 0.7 give 1.4, which becomes 1.0.
    for (size_t i = 0; i < static_cast<size_t>(frames) * Channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
