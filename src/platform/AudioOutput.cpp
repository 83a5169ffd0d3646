#include "platform/AudioOutput.h"

#include "platform/MediaFunctions.h"
#include "platform/MediaLibraries.h"
#include "platform/Mp3Decoder.h"

#include <mutex>

namespace {

constexpr int DeviceBufferFrames = 512;

} // namespace

void TAudioOutput::RenderCallback(void* userdata, Uint8* stream, int len) {
    static_cast<TAudioOutput*>(userdata)->RenderForDevice(reinterpret_cast<float*>(stream),
                                                          len / int(TAudioMixer::Channels * sizeof(float)));
}

void TAudioOutput::RenderForDevice(float* out, int frames) {
    // The buffer before this one, with the end of the last sound, has already gone to the sound card: the
    // thread rests here until something is to be heard (or the device closes).
    {
        std::unique_lock lock(FRestLock);
        if (!FClosing && FMixer.Idle()) {
            FResting = true;
            FRestEnded.wait(lock, [this] { return FClosing || !FMixer.Idle(); });
            FResting = false;
        }
    }
    FMixer.Render(out, frames);
    ++FDeviceRenders;
}

void TAudioOutput::WakeUp() {
    // Taking the lock orders the wake-up after a resting thread's check of the mixer, so none is lost.
    { std::lock_guard lock(FRestLock); }
    FRestEnded.notify_one();
}

std::shared_ptr<TAudioOutput> TAudioOutput::Shared() {
    static std::mutex lock;
    static std::weak_ptr<TAudioOutput> shared;
    std::lock_guard guard(lock);
    std::shared_ptr<TAudioOutput> output = shared.lock();
    if (!output) {
        output.reset(new TAudioOutput());
        output->OpenDevice();
        shared = output;
    }
    return output;
}

std::shared_ptr<TAudioOutput> TAudioOutput::Offline() {
    std::shared_ptr<TAudioOutput> output(new TAudioOutput());
    // The mixer converts with SDL's audio streams even when nothing is played on a device.
    output->FReady = MediaLibraries::Sdl().Loaded;
    output->FDescription =
        output->FReady
            ? QStringLiteral("offline")
            : QStringLiteral("offline, without %1").arg(MediaLibraries::FileName(TMediaLibrary::Sound));
    return output;
}

void TAudioOutput::OpenDevice() {
    // The MP3 decoder is opened with the device, so that the first effect does not wait for it (and a
    // missing decoder is known at once, with or without a device).
    TMp3Decoder::Available();
    const TSdlFunctions& sdl = MediaLibraries::Sdl();
    if (!sdl.Loaded) {
        FDescription = QStringLiteral("no sound library: %1 could not be opened")
                           .arg(MediaLibraries::FileName(TMediaLibrary::Sound));
        return;
    }
    // Audio only: no signal handlers, and a name the sound server can show beside the volume slider.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Badger Word Link");
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Sound effects, music and speech");
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        FDescription = QStringLiteral("no audio driver: %1").arg(QString::fromUtf8(sdl.GetError()));
        return;
    }
    FSubsystem = true;

    SDL_AudioSpec want{};
    want.freq = TAudioMixer::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = TAudioMixer::Channels;
    want.samples = DeviceBufferFrames;
    want.callback = RenderCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer always runs at its rate.
    FDevice = sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
    const QString driver = QString::fromUtf8(sdl.GetCurrentAudioDriver() ? sdl.GetCurrentAudioDriver() : "?");
    if (FDevice == 0) {
        FDescription =
            QStringLiteral("%1: no output device: %2").arg(driver, QString::fromUtf8(sdl.GetError()));
        return;
    }
    FBufferFrames = have.samples;
    FDescription = QStringLiteral("%1, %2 Hz, %3 channels, %4 frames")
                       .arg(driver)
                       .arg(have.freq)
                       .arg(have.channels)
                       .arg(have.samples);
    FReady = true;
    FMixer.SetWakeUp([this] { WakeUp(); });
    sdl.PauseAudioDevice(FDevice, 0);
}

TAudioOutput::~TAudioOutput() {
    // A resting device thread is woken to end; closing waits for a render in progress, after which the
    // mixer is ours alone.
    {
        std::lock_guard lock(FRestLock);
        FClosing = true;
    }
    FRestEnded.notify_all();
    if (FDevice != 0) MediaLibraries::Sdl().CloseAudioDevice(FDevice);
    if (FSubsystem) MediaLibraries::Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}
