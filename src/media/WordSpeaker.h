#pragma once

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/AudioOutput.h"
#include "platform/VoiceLayer.h"

#include <QString>
#include <QStringList>

#include <memory>

// The speech engine: reads English words aloud with one of the known voices, grouped by engine:
//
//   engine          male voices                                    female voices
//   微软引擎        Microsoft Mike, Microsoft Sam                  Microsoft Mary
//   NeoSpeak引擎    VW Paul                                        VW Kate
//   Flite引擎       cmu_us_rms, cmu_us_awb, cmu_us_kal16           cmu_us_slt
//   eSpeak引擎      eSpeak English (America) male                  eSpeak English (America) female
//
// A voice is offered only when it is installed (its name matches an installed voice's description, letter
// case aside). When none is, a plain fallback voice speaks instead (eSpeak's default English voice, 150 words
// a minute), which drops a text arriving while it still speaks. With a chosen voice, Speak returns at once
// and texts are spoken one after another. Speech plays through the program's sound output; when there is
// none, nothing is heard. Speaking never fails visibly.
class TWordSpeaker {
public:
    TWordSpeaker();
    // Speaks through the given output, on a machine with exactly the given voices.
    TWordSpeaker(std::shared_ptr<TAudioOutput> output, QList<TVoiceToken> installedVoices);
    ~TWordSpeaker();
    TWordSpeaker(const TWordSpeaker&) = delete;
    TWordSpeaker& operator=(const TWordSpeaker&) = delete;

    // Lists the installed voices and chooses the default one, or starts the fallback. true when a voice
    // (chosen or fallback) is ready.
    bool InitEngine();
    void Speak(const QString& Text);
    // Appends the captions of the engines with an installed voice.
    void GetEngineList(QStringList& List) const;
    // Appends the installed male (IsMan) or female voices of the engine, as the table spells them.
    void GetSpeakerList(const QString& EngineName, bool IsMan, QStringList& List) const;
    // Chooses an installed voice; the engine caption is stored as given. false, and nothing changes, when the
    // voice is not installed.
    bool SetSpeaker(const QString& EngineName, int SpeakSex, const QString& SpeakName);
    // Saved settings: voice, then volume, then rate; only while a chosen voice (not the fallback) is in use.
    void ApplySpeechSettings(const TSpeechSettings& Set);
    // Rate -10..10 and volume 0..100 of the voice; the getters read the voice back.
    void SetRate(int Value);
    int GetRate();
    void SetVolume(int Value);
    int GetVolume();
    QString GetEngineName() const { return FEngineName; }
    QString GetSpeakName() const { return FSpeakName; }
    int GetSpeakSex() const { return FSpeakSex; }

    // 1 when speech goes through the chosen voice, 0 when through the fallback.
    int VoiceReady() const { return FVoiceReady; }
    // Descriptions of the installed voices, in the order they were listed.
    const QStringList& VoiceList() const { return FVoiceList; }
    bool FallbackStarted() const { return FTextVoice != nullptr; }
    // The most recent text given to Speak (diagnostics and tests).
    const QString& LastText() const { return FLastText; }
    // Something is still being spoken or waits to be.
    bool IsSpeaking() const;
    // Where the speech is heard: the program's sound output, shared with the sound player.
    const std::shared_ptr<TAudioOutput>& Output() const { return FOutput; }

private:
    int IndexOfVoice(const QString& name) const;
    void TryVoice(const QString& name);

    std::shared_ptr<TAudioOutput> FOutput;
    std::unique_ptr<TVoice> FVoice;
    int FVoiceReady = 0;
    int FSpeakSex = 0;
    QString FSpeakName;
    QStringList FVoiceList;
    QString FEngineName;
    int FRate = 0;
    int FVolume = 0;
    std::unique_ptr<TFallbackVoice> FTextVoice;
    QString FLastText;
};
