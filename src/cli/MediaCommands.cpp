// The sound and speech diagnostics of badgerlink-lib, for a player whose sound or speech does not work.
#include "cli/CliCommands.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"
#include "platform/MediaLibraries.h"

#include <QFileInfo>
#include <QThread>

#include <functional>

namespace {

// Polls the predicate every 20 ms on the calling thread and returns as soon as it reports false,
// so a predicate that is false at once costs no sleep.
void WaitWhile(const std::function<bool()>& busy) {
    while (busy())
        QThread::msleep(20);
}

// The device still holds what the mixer last gave it; let that be heard before closing.
void LetTheDeviceFinish(const TAudioOutput& output) {
    // Waits for two device buffers plus 150 ms; for example, 2048 frames at 44100 Hz gives 2 *
    // 2048 * 1000 / 44100 = 92 ms by integer division, so 242 ms in all.
    QThread::msleep(
        static_cast<unsigned long>(2 * output.BufferFrames() * 1000 / TAudioMixer::SampleRate + 150));
}

QString SexName(bool isMan) {
    return isMan ? QStringLiteral("male") : QStringLiteral("female");
}

// Prints the output's description and then every problem the media libraries report; returns 1 so
// callers can pass it straight back as the exit code.
int NoSoundOutput(const TAudioOutput& output) {
    PrintError(QStringLiteral("badgerlink-lib: no sound output (%1)").arg(output.Description()));
    for (const QString& problem : MediaLibraries::Problems())
        PrintError(problem);
    return 1;
}

// voices: every engine, its male and female speakers, then the voice chosen by default.
int Voices(const QStringList& args) {
    // The command takes no arguments; any extra word is a usage error.
    if (!args.isEmpty()) {
        PrintError(QStringLiteral("usage: badgerlink-lib voices"));
        return 1;
    }
    // Listing needs no sound device.
    TWordSpeaker speech(TAudioOutput::Offline(), SpeechSynth::InstalledVoices());
    if (!speech.InitEngine()) {
        PrintError(QStringLiteral("badgerlink-lib: no speech engine could be started"));
        for (const QString& problem : MediaLibraries::Problems())
            PrintError(problem);
        return 1;
    }
    QStringList engines;
    speech.GetEngineList(engines);
    // One "engine" line per engine, each followed by its male speakers and then its female ones,
    // all tab-separated.
    for (const QString& engine : engines) {
        PrintLine(QStringLiteral("engine\t") + engine);
        for (const bool isMan : {true, false}) {
            QStringList speakers;
            speech.GetSpeakerList(engine, isMan, speakers);
            for (const QString& speaker : speakers)
                PrintLine(QStringLiteral("speaker\t%1\t%2\t%3").arg(engine, SexName(isMan), speaker));
        }
    }
    // A ready value of 1 means a configured voice is in use, and a speak sex of 1 is printed as
    // male; otherwise the line keeps empty engine, sex and name fields so it still splits into
    // four columns.
    if (speech.VoiceReady() == 1)
        PrintLine(
            QStringLiteral("chosen\t%1\t%2\t%3")
                .arg(speech.GetEngineName(), SexName(speech.GetSpeakSex() == 1), speech.GetSpeakName()));
    else
        PrintLine(QStringLiteral("chosen\t\t\tfallback: eSpeak English, %1 words a minute")
                      .arg(TFallbackVoice::WordsPerMinute));
    return 0;
}

// say [--voice NAME] TEXT...: speaks the text and returns once it has been heard.
int Say(const QStringList& arguments) {
    QStringList args = arguments;
    QString voice;
    // The option is recognised only as the first word; "--voice NAME" with no text after it leaves
    // nothing to speak and falls to the usage error below.
    if (args.size() >= 2 && args.first() == QLatin1String("--voice")) {
        args.removeFirst();
        voice = args.takeFirst();
    }
    const QString text = args.join(QLatin1Char(' '));
    // Text made only of blanks counts as missing.
    if (text.trimmed().isEmpty()) {
        PrintError(QStringLiteral("usage: badgerlink-lib say [--voice NAME] TEXT"));
        return 1;
    }
    // Held for the whole command so its readiness can be checked and its buffer size used once
    // speech has ended.
    const std::shared_ptr<TAudioOutput> output = TAudioOutput::Shared();
    TWordSpeaker speech;
    if (!speech.InitEngine()) {
        PrintError(QStringLiteral("badgerlink-lib: no speech engine could be started"));
        for (const QString& problem : MediaLibraries::Problems())
            PrintError(problem);
        return 1;
    }
    // Checked only after the engine has started, so a missing engine is reported before a missing
    // device.
    if (!output->Ready()) return NoSoundOutput(*output);
    // The name is matched without regard to case across every engine and both sexes; the first
    // match that SetSpeaker accepts is kept, and a match it refuses lets the search go on.
    if (!voice.isEmpty()) {
        bool found = false;
        QStringList engines;
        speech.GetEngineList(engines);
        for (const QString& engine : engines)
            for (const bool isMan : {true, false}) {
                QStringList speakers;
                speech.GetSpeakerList(engine, isMan, speakers);
                for (const QString& speaker : speakers)
                    if (!found && speaker.compare(voice, Qt::CaseInsensitive) == 0)
                        found = speech.SetSpeaker(engine, isMan ? 1 : 0, speaker);
            }
        if (!found) {
            PrintError(QStringLiteral("badgerlink-lib: no voice \"%1\" (badgerlink-lib voices lists them)")
                           .arg(voice));
            return 1;
        }
    }
    // Speak returns before the words are heard, hence the polling and then the wait for the
    // device's buffers.
    speech.Speak(text);
    WaitWhile([&speech] { return speech.IsSpeaking(); });
    LetTheDeviceFinish(*output);
    return 0;
}

// play FILE: plays an MP3 file as the game plays its sounds, and returns once it has ended.
int Play(const QStringList& args) {
    if (args.size() != 1) {
        PrintError(QStringLiteral("usage: badgerlink-lib play FILE"));
        return 1;
    }
    TSoundPlayer player;
    if (!player.Ready()) return NoSoundOutput(*player.Output());
    // The path is made absolute against the current folder before it reaches the player.
    player.PlayFile(QFileInfo(args.first()).absoluteFilePath());
    // A stream handle of 0 after PlayFile is the only sign that the file could not be opened as an
    // MP3.
    if (player.EffectStream() == 0) {
        PrintError(QStringLiteral("badgerlink-lib: cannot play %1: no such file, or not an MP3 file")
                       .arg(args.first()));
        return 1;
    }
    WaitWhile([&player] { return player.EffectPlaying(); });
    LetTheDeviceFinish(*player.Output());
    return 0;
}

} // namespace

// Each entry is a name, the usage printed after "badgerlink-lib", and its handler; badgerlink-lib
// forwards these same three names to this program.
std::vector<TCliCommand> MediaCommands() {
    return {
        {QStringLiteral("voices"), QStringLiteral("voices"), Voices},
        {QStringLiteral("say"), QStringLiteral("say [--voice NAME] TEXT"), Say},
        {QStringLiteral("play"), QStringLiteral("play FILE"), Play},
    };
}
