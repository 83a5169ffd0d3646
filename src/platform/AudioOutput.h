#pragma once

#include "platform/AudioMixer.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// The sound output: one mixer and the device it plays on. The program has one, opened on the default device
// when first asked for (44,100 Hz stereo, 512-frame buffers) and closed when its last user lets it go; the
// sound player and the voices share it, so effects, music and speech all come out of the same mixer.
//
// While nothing sounds the device rests: its thread sleeps instead of handing the sound card silence every
// 12 ms, and the next sound wakes it and is rendered at once, from its first sample. (SDL 2's own pause would
// keep the thread writing silence at the same rate.)
class TAudioOutput {
public:
    ~TAudioOutput();
    TAudioOutput(const TAudioOutput&) = delete;
    TAudioOutput& operator=(const TAudioOutput&) = delete;

    // The program's output. Whether it works is decided once, when it is opened.
    static std::shared_ptr<TAudioOutput> Shared();
    // An output without a device: it is ready, nothing is heard, and the caller renders the mix itself.
    static std::shared_ptr<TAudioOutput> Offline();

    // The device is open (or the output is offline and its sound library is there). Whether MP3 files can
    // be decoded is TMp3Decoder::Available(): speech plays without the decoder.
    bool Ready() const { return FReady; }
    bool HasDevice() const { return FDevice != 0; }
    TAudioMixer& Mixer() { return FMixer; }
    // How the device was opened, or why it could not be ("pulseaudio, 44100 Hz, 2 channels, 512 frames").
    QString Description() const { return FDescription; }
    // Frames the device holds between the mixer and the speaker.
    int BufferFrames() const { return FBufferFrames; }
    // The device rests because nothing is sounding (false without a device).
    bool Resting() const { return FResting; }
    // Buffers the device thread has rendered since the device opened (diagnostics and benchmarks).
    std::uint64_t DeviceRenders() const { return FDeviceRenders; }

private:
    TAudioOutput() = default;
    void OpenDevice();
    // The device thread's share: waits while the mixer is idle, then renders.
    void RenderForDevice(float* out, int frames);
    void WakeUp();
    static void RenderCallback(void* userdata, unsigned char* stream, int len);

    TAudioMixer FMixer;
    std::uint32_t FDevice = 0;
    bool FSubsystem = false;
    bool FReady = false;
    int FBufferFrames = 0;
    QString FDescription;
    std::mutex FRestLock;
    std::condition_variable FRestEnded;
    bool FClosing = false;
    std::atomic<bool> FResting = false;
    std::atomic<std::uint64_t> FDeviceRenders = 0;
};
