#pragma once

#include "platform/AudioOutput.h"
#include "platform/SpeechSynth.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Speaks texts one after another: each text waits for the ones before it (nothing is dropped), is
// synthesised on the queue's own worker thread and played through the output's mixer as it is made. Adding
// returns at once. When the output is not ready nothing is synthesised and nothing is heard.
class TSpeechQueue {
public:
    struct TItem {
        QString Text;
        TSynthRequest Request;
        float Gain = 1.0f;
    };

    explicit TSpeechQueue(std::shared_ptr<TAudioOutput> output);
    // Stops speaking at once (the sound fades out) and waits for the worker.
    ~TSpeechQueue();
    TSpeechQueue(const TSpeechQueue&) = delete;
    TSpeechQueue& operator=(const TSpeechQueue&) = delete;

    void Add(TItem item);
    // Something is queued, being synthesised, or synthesised and not yet played.
    bool Busy() const;
    // Frames (at the mixer's rate) handed to the mixer so far.
    std::int64_t FramesSynthesised() const;

private:
    void Run();
    void SpeakItem(const TItem& item);
    bool Deliver(const float* samples, int count); // on the worker; false once stopping

    std::shared_ptr<TAudioOutput> FOutput;
    TAudioHandle FStream = 0;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TItem> FItems;
    bool FWorking = false; // the worker is synthesising an item
    bool FStopping = false;
    std::int64_t FFrames = 0;
    std::thread FWorker;
};

// The voice the speech engine speaks with: the installed voices, the one chosen, the speaking rate
// -10..10 (0 the voice's normal speed, each step ×3^(1/10): 10 is three times as fast, -10 a third) and the
// volume 0..100. Speak queues the text with the voice, rate and volume set at that moment.
class TVoice {
public:
    // The voices this machine has are looked up when first asked for.
    explicit TVoice(std::shared_ptr<TAudioOutput> output);
    // A machine with exactly these voices.
    TVoice(std::shared_ptr<TAudioOutput> output, QList<TVoiceToken> voices);

    // The installed voices, in a fixed order.
    QList<TVoiceToken> GetVoices();
    // Chooses a voice; false (and no change) when its synthesiser cannot use it.
    bool SetVoice(const TVoiceToken& voice);
    std::optional<TVoiceToken> Voice() const { return FVoice; }

    // Out-of-range values are brought into range.
    void SetRate(int rate);
    int Rate() const { return FRate; }
    void SetVolume(int volume);
    int Volume() const { return FVolume; }

    // Queues the text; false when no voice has been chosen.
    bool Speak(const QString& text);
    bool IsSpeaking() const { return FQueue.Busy(); }
    std::int64_t FramesSynthesised() const { return FQueue.FramesSynthesised(); }

private:
    std::optional<QList<TVoiceToken>> FVoices;
    std::optional<TVoiceToken> FVoice;
    int FRate = 0;
    int FVolume = 100;
    TSpeechQueue FQueue;
};

// The plain voice used when none of the known voices can be: eSpeak's default English voice at 150 words a
// minute. Its user asks IsSpeaking before Speak, and drops a text while it is still speaking.
class TFallbackVoice {
public:
    static constexpr int WordsPerMinute = 150;

    explicit TFallbackVoice(std::shared_ptr<TAudioOutput> output);
    // false when eSpeak cannot start.
    bool Start();
    bool IsSpeaking() const { return FQueue.Busy(); }
    void Speak(const QString& text);
    std::int64_t FramesSynthesised() const { return FQueue.FramesSynthesised(); }

private:
    bool FStarted = false;
    TSpeechQueue FQueue;
};

// Cuts a text into pieces of at most maxLength characters, at the end of a sentence where possible, else
// between words, never inside a character; pieces are synthesised one by one.
QStringList SplitForSpeech(const QString& text, int maxLength = 300);
