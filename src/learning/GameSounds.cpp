/*
 * Plays the game's sound effects and speaks cleared words, opening the word speaker and sound
 * player only when first needed. Sound() and Speaker() both call Start(), which does nothing once
 * the sound player exists. Stop() releases both, so the next use opens them again. Start() also
 * applies the saved voice and reports to the started callback.
 */
#include "learning/GameSounds.h"

#include "common/Settings.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"
#include "platform/MediaLibraries.h"

TGameSounds::TGameSounds(std::function<bool()> speechOn, TStarted started)
    : FSpeechOn(std::move(speechOn)), FStarted(std::move(started)) {}

TGameSounds::~TGameSounds() {
    Stop();
}

void TGameSounds::Start() {
    // Started() looks only at the sound player, which Start creates together with the speaker.
    if (Started()) return;
    FWordSpeaker = std::make_unique<TWordSpeaker>();
    FSoundPlayer = std::make_unique<TSoundPlayer>();
    // The saved voice is applied only when the engine came up. The callback below runs either way,
    // with this flag.
    const bool speechReady = FWordSpeaker->InitEngine();
    if (speechReady) {
        TSpeechSettings speechSettings;
        ReadSpeechSettings(speechSettings);
        // Both an engine name and a voice name are needed; otherwise no speech settings are
        // applied.
        if (!speechSettings.EngineName.isEmpty() && !speechSettings.SpeakName.isEmpty())
            FWordSpeaker->ApplySpeechSettings(speechSettings);
    }
    // This runs each time Start actually opens the devices, including again after a Stop.
    if (FStarted) FStarted(speechReady, MediaLibraries::Problems());
}

void TGameSounds::Stop() {
    FWordSpeaker.reset();
    FSoundPlayer.reset();
}

TSoundPlayer& TGameSounds::Sound() {
    Start();
    return *FSoundPlayer;
}

TWordSpeaker& TGameSounds::Speaker() {
    Start();
    return *FWordSpeaker;
}

void TGameSounds::PlayEffect(const char* name) {
    Sound().PlayFile(ShippedFile(QStringLiteral("sound/") + QLatin1String(name)));
}

void TGameSounds::SayWord(const QString& spelling) {
    if (!spelling.isEmpty()) Speaker().Speak(spelling);
}

void TGameSounds::AnswerPicked() {
    PlayEffect("select.mp3");
}

void TGameSounds::AnswerDropped() {
    PlayEffect("unselect.mp3");
}

void TGameSounds::WrongAnswer(const TWordInfo&) {
    PlayEffect("errsel.mp3");
}

void TGameSounds::WordCleared(const TWordInfo& word) {
    PlayEffect("oksel.mp3");
    // The effect always plays; the word is spoken only when FSpeechOn is set and returns true.
    if (FSpeechOn && FSpeechOn()) SayWord(word.Spelling);
}
