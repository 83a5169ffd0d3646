#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A stream of the mixer; 0 never names a stream.
using TAudioHandle = std::uint32_t;

// Sums the playing streams, each with its own gain, into 44,100 Hz stereo float samples. Two kinds of stream:
// MP3 files, decoded piece by piece as they play (optionally looping: a looping stream starts again at its
// end without a gap), and queues that another thread fills with samples (speech). Streams of another rate or
// channel count are converted to the mixer's.
//
// The output device calls Render on its own thread; without a device anyone may call it to obtain what would
// be heard. Every operation may be called from any thread; each holds the mixer's lock only briefly, and
// files are opened and streams destroyed outside it.
class TAudioMixer {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    // A stream stopped or freed while it sounds fades out over this many frames (2.9 ms) rather than being
    // cut in the middle of a wave, which clicks.
    static constexpr int DeclickFrames = 128;

    TAudioMixer();
    ~TAudioMixer();
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;

    // A stopped stream playing an MP3 file; 0 when the file cannot be opened or decoded.
    TAudioHandle CreateFileStream(const QString& fileName, bool loop);
    // A playing stream that sounds whatever mono samples (at the mixer's rate) are queued to it.
    TAudioHandle CreateQueueStream();
    bool QueueSamples(TAudioHandle stream, const float* mono, int frames);
    // Frames queued and not yet rendered; 0 for an unknown stream.
    std::int64_t QueuedFrames(TAudioHandle stream) const;

    // Starts or resumes a stream (a file stream that has reached its end plays again from its start).
    // false for an unknown stream.
    bool Play(TAudioHandle stream);
    // Stops a stream where it is; Play resumes it from there.
    bool Stop(TAudioHandle stream);
    // Stops and destroys a stream; its handle becomes unknown.
    bool Free(TAudioHandle stream);
    // The gain, 1.0 for full level; not limited (a negative gain sounds as silence).
    bool SetVolume(TAudioHandle stream, float gain);
    bool GetVolume(TAudioHandle stream, float& gain) const;

    // Playing and with something left to play.
    bool IsActive(TAudioHandle stream) const;
    bool Exists(TAudioHandle stream) const;
    int StreamCount() const;

    // Mixes the next `frames` frames of every playing stream into out (interleaved stereo, -1..1).
    void Render(float* out, int frames);

    // Nothing would be heard: no stream is playing with something left to play, and none is fading out.
    bool Idle() const;
    // Called, outside the mixer's lock, whenever a stream may have started to sound (Play, QueueSamples), so
    // that an output resting while the mixer is idle can start again. Set before the mixer is used.
    void SetWakeUp(std::function<void()> wakeUp) { FWakeUp = std::move(wakeUp); }

private:
    struct TStream;
    struct TFileStream;
    struct TQueueStream;
    using TStreams = std::vector<std::unique_ptr<TStream>>;

    TStream* Find(TAudioHandle stream) const; // with the lock held
    bool Start(TAudioHandle stream);          // Play without the wake-up
    TAudioHandle Insert(std::unique_ptr<TStream> stream);
    void MixStream(TStream& stream, float* out, int frames); // with the lock held
    // Destroys, outside the lock, the freed streams that have faded out.
    void Reap();

    mutable std::mutex FLock;
    TStreams FStreams; // in order of creation
    TStreams FRetired; // freed while sounding: fading out
    TAudioHandle FLastHandle = 0;
    std::vector<float> FScratch;
    std::function<void()> FWakeUp;
};
