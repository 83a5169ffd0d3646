/*
 * Turns queued texts into sound. TVoice and TFallbackVoice each build an item holding the text, a
 * synthesis request and a gain, and hand it to a TSpeechQueue. The queue's worker thread starts on
 * the first Add. The worker splits each text with SplitForSpeech and lets the synthesiser pass
 * 16-bit samples to a sink. The sink scales them to floats by the gain, resamples them with an SDL
 * audio stream to the mixer's rate and queues them on one mixer stream. FLock guards the item
 * list, the working and stopping flags and the frame count, which the worker and the callers
 * share.
 */
#include "platform/VoiceLayer.h"

#include "platform/MediaFunctions.h"
#include "platform/MediaLibraries.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Synthesis runs ahead of playing by at most this much; a long text is not turned into sound all at once.
constexpr std::int64_t MaxFramesAhead = 8 * TAudioMixer::SampleRate;

// The voices speak at different loudness; this brings each to about -19 dBFS RMS at volume 100, a little
// above the sound effects.
float VoiceLevel(const TVoiceToken& voice) {
    // Only Flite voices get a level other than 1. Every other synthesiser, and any Flite voice not
    // listed here, keeps 1.
    if (voice.Synth != TSynthKind::Flite) return 1.0f;
    if (voice.Name == QLatin1String("cmu_us_rms")) return 1.4f;
    if (voice.Name == QLatin1String("cmu_us_awb")) return 1.2f;
    if (voice.Name == QLatin1String("cmu_us_kal16")) return 2.2f;
    return 1.0f;
}

// A sentence ends at ASCII or full-width punctuation, and also at a newline.
bool IsSentenceEnd(QChar c) {
    return QStringLiteral(".!?;\n。！？；").contains(c);
}
// Word breaks are whitespace plus ASCII and full-width commas and colons, and the enumeration
// comma.
bool IsWordBreak(QChar c) {
    return c.isSpace() || QStringLiteral(",:，、：").contains(c);
}

} // namespace

QStringList SplitForSpeech(const QString& text, int maxLength) {
    QStringList pieces;
    const auto add = [&pieces](const QString& piece) {
        // Pieces that are only whitespace are dropped, so a blank text gives an empty list.
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) pieces.append(trimmed);
    };
    // A floor of 2 keeps cut beyond start even after stepping back off a high surrogate, so the
    // loop always advances.
    maxLength = std::max(maxLength, 2);
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        if (n - start <= maxLength) {
            add(text.mid(start));
            break;
        }
        const qsizetype end = start + maxLength;
        qsizetype cut = -1;
        // Sentence ends are looked for only in the window's second half, so a piece is never cut
        // very short just to end at a sentence.
        for (qsizetype i = end - 1; i >= start + maxLength / 2 && cut < 0; --i)
            if (IsSentenceEnd(text[i])) cut = i + 1;
        for (qsizetype i = end - 1; i > start && cut < 0; --i)
            if (IsWordBreak(text[i])) cut = i + 1;
        if (cut < 0) {
            cut = end;
            // A hard cut that would split a surrogate pair moves back one, so the pair goes whole
            // into the next piece.
            if (text[cut - 1].isHighSurrogate()) --cut;
        }
        add(text.mid(start, cut - start));
        start = cut;
    }
    return pieces;
}

// ---- the queue ----------------------------------------------------------------------------------------

TSpeechQueue::TSpeechQueue(std::shared_ptr<TAudioOutput> output) : FOutput(std::move(output)) {
    // With no output, or one that is not ready, FStream stays 0. Add then drops every item and no
    // worker is started.
    if (FOutput && FOutput->Ready()) FStream = FOutput->Mixer().CreateQueueStream();
}

// FStopping is set and pending items are dropped under the lock before the worker is woken. The
// worker's wait and Deliver's loop both check the flag, so an item in progress ends at its next
// delivery and the join returns. The mixer stream is freed only after the join, because the worker
// queues samples to it.
TSpeechQueue::~TSpeechQueue() {
    {
        std::lock_guard lock(FLock);
        FStopping = true;
        FItems.clear();
    }
    FWake.notify_all();
    if (FWorker.joinable()) FWorker.join();
    if (FStream != 0) FOutput->Mixer().Free(FStream);
}

void TSpeechQueue::Add(TItem item) {
    if (FStream == 0) return;
    {
        std::lock_guard lock(FLock);
        FItems.push_back(std::move(item));
        // The worker is started under the lock, so two concurrent Adds cannot both start one.
        if (!FWorker.joinable()) FWorker = std::thread(&TSpeechQueue::Run, this);
    }
    FWake.notify_one();
}

bool TSpeechQueue::Busy() const {
    {
        std::lock_guard lock(FLock);
        if (!FItems.empty() || FWorking) return true;
    }
    // Read outside the lock. The list can be empty and the worker idle while the mixer still holds
    // frames that have not been played.
    return FStream != 0 && FOutput->Mixer().QueuedFrames(FStream) > 0;
}

std::int64_t TSpeechQueue::FramesSynthesised() const {
    std::lock_guard lock(FLock);
    return FFrames;
}

void TSpeechQueue::Run() {
    for (;;) {
        TItem item;
        {
            std::unique_lock lock(FLock);
            // The predicate covers spurious wakeups. Stopping wins over any items still listed.
            FWake.wait(lock, [this] { return FStopping || !FItems.empty(); });
            if (FStopping) return;
            item = std::move(FItems.front());
            FItems.pop_front();
            // FWorking is set in the same locked step as the pop, so Busy never sees an empty list
            // with the flag clear while an item is taken.
            FWorking = true;
        }
        SpeakItem(item);
        std::lock_guard lock(FLock);
        FWorking = false;
    }
}

// Polls every 20 ms until the mixer holds at most MaxFramesAhead frames, checking FStopping on
// each round. This back-pressure is what keeps synthesis only a little ahead of playing. The
// samples are mono, so count is also frames. Returns false once stopping, without queuing
// anything.
bool TSpeechQueue::Deliver(const float* samples, int count) {
    TAudioMixer& mixer = FOutput->Mixer();
    for (;;) {
        {
            std::lock_guard lock(FLock);
            if (FStopping) return false;
        }
        // The check comes before queuing, so the queue can pass the limit by up to one chunk.
        if (mixer.QueuedFrames(FStream) <= MaxFramesAhead) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    mixer.QueueSamples(FStream, samples, count);
    std::lock_guard lock(FLock);
    FFrames += count;
    return true;
}

void TSpeechQueue::SpeakItem(const TItem& item) {
    const TSdlFunctions& sdl = MediaLibraries::Sdl();
    if (!sdl.Loaded) return;
    SDL_AudioStream* converter = nullptr; // the voice's rate to the mixer's
    int converterRate = 0;
    std::vector<float> in;
    std::vector<float> out;
    // Moves every converted float out of the SDL stream. The available byte count divided by
    // sizeof(float) gives the number of floats. Returns false only when Deliver refuses.
    const auto drain = [&]() -> bool {
        for (;;) {
            const int available = sdl.AudioStreamAvailable(converter) / int(sizeof(float));
            if (available <= 0) return true;
            out.resize(size_t(available));
            const int got = sdl.AudioStreamGet(converter, out.data(), available * int(sizeof(float)));
            if (got <= 0) return true;
            if (!Deliver(out.data(), got / int(sizeof(float)))) return false;
        }
    };
    // Flushes what the resampler still holds, delivers it and frees the converter. Returns whether
    // delivery was still accepted.
    const auto finish = [&]() -> bool {
        if (!converter) return true;
        sdl.AudioStreamFlush(converter);
        const bool more = drain();
        sdl.FreeAudioStream(converter);
        converter = nullptr;
        return more;
    };
    bool going = true;
    // When the rate changes between chunks, the old converter is finished and a new one made, so
    // samples never pass through a converter set for another rate. Each return value is also
    // stored in going.
    const SpeechSynth::TSampleSink sink = [&](const short* samples, int count, int rate) -> bool {
        if (!converter || rate != converterRate) {
            if (!finish()) return going = false;
            converter = sdl.NewAudioStream(AUDIO_F32SYS, 1, rate, AUDIO_F32SYS, 1, TAudioMixer::SampleRate);
            converterRate = rate;
            if (!converter) return going = false;
        }
        in.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            in[size_t(i)] = float(samples[i]) * (item.Gain / 32768.0f);
        sdl.AudioStreamPut(converter, in.data(), count * int(sizeof(float)));
        return going = drain();
    };
    for (const QString& piece : SplitForSpeech(item.Text)) {
        SpeechSynth::Synthesise(item.Request, piece, sink);
        // Once a delivery is refused or no converter can be made, the remaining pieces are
        // skipped.
        if (!going) break;
    }
    // After a normal end, the last converter is flushed and freed. When going is false it was not
    // flushed, so it is freed as it stands.
    if (going) finish();
    if (converter) sdl.FreeAudioStream(converter);
}

// ---- the voice ----------------------------------------------------------------------------------------

TVoice::TVoice(std::shared_ptr<TAudioOutput> output) : FQueue(std::move(output)) {}

TVoice::TVoice(std::shared_ptr<TAudioOutput> output, QList<TVoiceToken> voices)
    : FVoices(std::move(voices)), FQueue(std::move(output)) {}

QList<TVoiceToken> TVoice::GetVoices() {
    // The lookup runs once and is cached. The constructor that takes a list fills the cache in
    // advance.
    if (!FVoices) FVoices = SpeechSynth::InstalledVoices();
    return *FVoices;
}

bool TVoice::SetVoice(const TVoiceToken& voice) {
    if (!SpeechSynth::CanUse(voice)) return false;
    FVoice = voice;
    return true;
}

void TVoice::SetRate(int rate) {
    FRate = std::clamp(rate, -10, 10);
}

void TVoice::SetVolume(int volume) {
    FVolume = std::clamp(volume, 0, 100);
}

bool TVoice::Speak(const QString& text) {
    // Returns true even when the queue has no stream and drops the item.
    if (!FVoice) return false;
    TSpeechQueue::TItem item;
    item.Text = text;
    item.Request.Voice = *FVoice;
    // Speed is 3^(rate/10). Example: rate 5 gives about 1.73, and rate -10 gives 1/3.
    item.Request.Speed = std::pow(3.0, FRate / 10.0);
    // Example: volume 50 on cmu_us_kal16 gives gain 0.5 × 2.2 = 1.1.
    item.Gain = float(FVolume) / 100.0f * VoiceLevel(*FVoice);
    FQueue.Add(std::move(item));
    return true;
}

// ---- the fallback -------------------------------------------------------------------------------------

TFallbackVoice::TFallbackVoice(std::shared_ptr<TAudioOutput> output) : FQueue(std::move(output)) {}

bool TFallbackVoice::Start() {
    // FStarted gates every later Speak. Calling Start again checks afresh.
    FStarted = SpeechSynth::CanUse(SpeechSynth::ESpeakDefaultVoice());
    return FStarted;
}

void TFallbackVoice::Speak(const QString& text) {
    if (!FStarted) return;
    TSpeechQueue::TItem item;
    item.Text = text;
    item.Request.Voice = SpeechSynth::ESpeakDefaultVoice();
    // The fallback sets words per minute instead of a speed. Its gain is the voice level alone,
    // with no volume applied.
    item.Request.WordsPerMinute = WordsPerMinute;
    item.Gain = VoiceLevel(item.Request.Voice);
    FQueue.Add(std::move(item));
}
