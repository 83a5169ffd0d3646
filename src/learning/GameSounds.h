#pragma once

#include "game/GameSession.h"

#include <QStringList>

#include <functional>
#include <memory>

class TSoundPlayer;
class TWordSpeaker;

// The sounds and speech of a game: an effect for each answer taken up, put down, right or wrong, and
// each word cleared spoken while speech is on. The sound device and the voice open on the first use,
// or when Start() is called (the window calls it once its first frame is on screen).
class TGameSounds : public TGameFeedback {
public:
    // speechOn says whether cleared words are spoken; started is called once, right after the sound
    // device and the voice were opened (their libraries with them), with whether the speech engine could
    // be made and, for each sound or speech library that is missing, a sentence for the player naming it
    // and the package to install.
    using TStarted = std::function<void(bool speechReady, const QStringList& missingLibraries)>;
    TGameSounds(std::function<bool()> speechOn, TStarted started);
    ~TGameSounds() override;
    TGameSounds(const TGameSounds&) = delete;
    TGameSounds& operator=(const TGameSounds&) = delete;

    // Opens the sound device and the voice, once; the voice chosen in the settings is applied.
    void Start();
    bool Started() const { return FSoundPlayer != nullptr; }
    // Closes both (before the program's end); a later use opens them again.
    void Stop();

    TSoundPlayer& Sound();
    TWordSpeaker& Speaker();
    // The player of the background music when the sound device is open already, else nullptr.
    TSoundPlayer* OpenSound() { return FSoundPlayer.get(); }

    // One of the shipped effects (sound/NAME).
    void PlayEffect(const char* name);
    // Speaks the word with the chosen voice, whether or not speech is on.
    void SayWord(const QString& spelling);

    void AnswerPicked() override;
    void AnswerDropped() override;
    void WordCleared(const TWordInfo& word) override;
    void WrongAnswer(const TWordInfo& word) override;

private:
    std::function<bool()> FSpeechOn;
    TStarted FStarted;
    std::unique_ptr<TWordSpeaker> FWordSpeaker;
    std::unique_ptr<TSoundPlayer> FSoundPlayer;
};
