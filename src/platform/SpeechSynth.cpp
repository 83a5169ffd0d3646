/*
 * Speaks text through two synthesisers, flite and eSpeak NG, behind one sample-sink interface, and
 * lengthens speech without changing its pitch. Synthesise takes one process-wide mutex and sends
 * the request to FliteSpeak or ESpeakSpeak by the voice's kind. Each of those points a
 * TStreamTarget on its own stack at the caller's sink, so the library's chunk callback can forward
 * samples and record a stop request. Flite voices are registered on first use and cached for the
 * program's life, and eSpeak is initialised once. Whether a voice is usable is cached in a second
 * map under its own lock, so CanUse need not wait on a running synthesis once a voice has been
 * checked.
 */
#include "platform/SpeechSynth.h"

#include "platform/MediaFunctions.h"
#include "platform/MediaLibraries.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// A function-local static, so the mutex exists before any caller uses it, whatever order static
// objects are initialised in. It guards both libraries, the flite voice cache and
// ESpeakSampleRate.
std::mutex& SynthLock() {
    static std::mutex lock;
    return lock;
}

// ---- flite -------------------------------------------------------------------------------------------

constexpr const char* FliteVoiceNames[] = {"cmu_us_slt", "cmu_us_rms", "cmu_us_awb", "cmu_us_kal16"};

// Each voice is a library of its own (libflite_cmu_us_slt.so.1 …), several megabytes of data that the
// program would otherwise load and relocate at every start; it is opened the first time the voice is
// asked for, and kept. A voice whose library is missing is simply not there.
cst_voice* RegisterFliteVoice(const char* name) {
    using TRegister = cst_voice* (*)(const char*);
    // QLibrary adds the platform's prefix and suffix around the base name and version 1, so
    // "cmu_us_slt" becomes libflite_cmu_us_slt.so.1 on Linux. Destroying the QLibrary object does
    // not unload the library, and the returned voice relies on that.
    QLibrary library(QStringLiteral("flite_") + QLatin1String(name), 1);
    // A missing library or a missing register_<voice> symbol gives null here, and the voice is
    // then treated as absent.
    const auto registerVoice =
        reinterpret_cast<TRegister>(library.resolve((QByteArrayLiteral("register_") + name).constData()));
    return registerVoice ? registerVoice(nullptr) : nullptr;
}

// Per-call state that a chunk callback reaches through the library's user-data pointer: the sink
// to forward to, whether any chunk arrived and whether the sink asked to stop.
struct TStreamTarget {
    const SpeechSynth::TSampleSink* Sink = nullptr;
    bool Streamed = false;
    bool Stopped = false;
};

// Flite's streaming callback forwards samples [start, start+size) of the growing wave at the
// wave's own rate. Null user data (no FliteSpeak call in progress) or an empty chunk just lets
// flite continue. A sink that returns false becomes CST_AUDIO_STREAM_STOP.
int FliteChunk(const cst_wave* w, int start, int size, int /*last*/, cst_audio_streaming_info* asi) {
    auto* target = static_cast<TStreamTarget*>(asi->userdata);
    if (!target || size <= 0) return CST_AUDIO_STREAM_CONT;
    // Set before the sink is called, so FliteSpeak does not hand over the whole wave a second time
    // afterwards.
    target->Streamed = true;
    if (!(*target->Sink)(w->samples + start, size, w->sample_rate)) {
        target->Stopped = true;
        return CST_AUDIO_STREAM_STOP;
    }
    return CST_AUDIO_STREAM_CONT;
}

// Whether a voice's library is installed, without opening it: flite's voices are installed beside flite
// itself (one package holds them all). None is there without flite.
bool FliteVoiceInstalled(const char* name) {
    // Computed once. dlinfo on flite's handle gives the path of the loaded library, and the voice
    // libraries are looked for in its folder. The result is empty when flite is not loaded or the
    // path is unknown, so every voice then counts as not installed.
    static const QString folder = [] {
        QString found;
        const TFliteFunctions& flite = MediaLibraries::Flite();
        link_map* map = nullptr;
        if (flite.Loaded && dlinfo(flite.Handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
            found = QFileInfo(QString::fromLocal8Bit(map->l_name)).absolutePath();
        return found;
    }();
    if (folder.isEmpty()) return false;
    // Only checks that the file exists; whether it really registers a voice is learned later, in
    // FliteVoice.
    return QFileInfo::exists(folder + QStringLiteral("/libflite_") + QLatin1String(name) +
                             QStringLiteral(".so.1"));
}

// With the lock held. Voices are registered once and live as long as the program.
cst_voice* FliteVoice(const QString& name) {
    const TFliteFunctions& flite = MediaLibraries::Flite();
    if (!flite.Loaded) return nullptr;
    // Caches every registration result, including null ones, so a name whose library is missing is
    // tried only once.
    static std::map<QString, cst_voice*> voices;
    static bool initialised = false;
    if (!initialised) {
        // Flite's global initialisation runs once, before the first voice is registered.
        flite.Init();
        initialised = true;
    }
    auto it = voices.find(name);
    if (it != voices.end()) return it->second;
    cst_voice* voice = nullptr;
    // Only the names in FliteVoiceNames are ever loaded; any other name is cached as null.
    for (const char* known : FliteVoiceNames)
        if (name == QLatin1String(known)) voice = RegisterFliteVoice(known);
    if (voice) {
        // Samples are handed over as they are made rather than when the whole text is done.
        cst_audio_streaming_info* asi = flite.NewAudioStreamingInfo();
        // Each voice gets one streaming record when it is registered. Its user data stays null
        // between calls, and FliteSpeak points it at a TStreamTarget only while one synthesis
        // runs.
        asi->asc = FliteChunk;
        asi->userdata = nullptr;
        flite.FeatSet(voice->features, "streaming_info", flite.AudioStreamingInfoVal(asi));
    }
    voices[name] = voice;
    return voice;
}

bool FliteSpeak(const TSynthRequest& request, const QByteArray& text, const SpeechSynth::TSampleSink& sink) {
    cst_voice* voice = FliteVoice(request.Voice.Name);
    if (!voice) return false;
    const TFliteFunctions& flite = MediaLibraries::Flite();
    // Fetches the record attached in FliteVoice. Without it nothing is streamed, and the whole
    // wave is delivered after synthesis.
    const cst_val* info = flite.FeatVal(voice->features, "streaming_info");
    cst_audio_streaming_info* asi = info ? flite.ValAudioStreamingInfo(info) : nullptr;
    TStreamTarget target;
    target.Sink = &sink;
    if (asi) asi->userdata = &target;
    // duration_stretch is the inverse of speed: Speed 2 gives 0.5 and Speed 0.5 gives 2. The floor
    // of 0.05 caps the stretch at 20 for a zero or negative speed, instead of dividing by zero or
    // going negative.
    flite.FeatSetFloat(voice->features, "duration_stretch", float(1.0 / std::max(request.Speed, 0.05)));
    cst_utterance* utt = flite.SynthText(text.constData(), voice);
    // Cleared before any return, so the callback never sees this stack-held target after the call
    // ends.
    if (asi) asi->userdata = nullptr;
    if (!utt) return false;
    // Delivers the whole wave in one block when nothing was streamed, and never after chunks were
    // streamed or the sink stopped.
    if (!target.Streamed && !target.Stopped) {
        const cst_wave* w = flite.UttWave(utt);
        if (w && cst_wave_num_samples(w) > 0) sink(w->samples, cst_wave_num_samples(w), w->sample_rate);
    }
    flite.DeleteUtterance(utt);
    // True even when the sink stopped the synthesis early.
    return true;
}

// ---- eSpeak NG ---------------------------------------------------------------------------------------

constexpr int ESpeakNormalRate = espeakRATE_NORMAL; // words per minute
constexpr int ESpeakSlowestRate = espeakRATE_MINIMUM;
constexpr int ESpeakFastestRate = 3 * espeakRATE_NORMAL; // beyond 450 eSpeak speeds its output up itself

// Set from the result of eSpeak's Initialize and read by ESpeakChunk, because eSpeak's callback
// does not pass the sample rate.
int ESpeakSampleRate = 0; // with the lock held

// eSpeak's synthesis callback. The TStreamTarget is the user data that Synth passed in, read from
// the first event. Returning 1 makes eSpeak abort and returning 0 lets it continue. A null wav, a
// zero count or a missing target just continues.
int ESpeakChunk(short* wav, int count, espeak_EVENT* events) {
    auto* target = events ? static_cast<TStreamTarget*>(events->user_data) : nullptr;
    if (!target || !wav || count <= 0) return 0;
    if (!(*target->Sink)(wav, count, ESpeakSampleRate)) {
        target->Stopped = true;
        return 1;
    }
    return 0;
}

// With the lock held; eSpeak is opened and initialised once and kept.
bool ESpeakStarted() {
    // Runs once, and a failure is remembered too, so eSpeak is never retried. Synchronous output
    // makes eSpeak hand samples to the callback instead of playing them, and 100 is the buffer
    // length in milliseconds.
    static const bool started = [] {
        const TESpeakFunctions& espeak = MediaLibraries::ESpeak();
        if (!espeak.Loaded) return false;
        const int rate =
            espeak.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) return false;
        ESpeakSampleRate = rate;
        // One callback serves the whole process; each call's target is told apart by its user
        // data.
        espeak.SetSynthCallback(ESpeakChunk);
        return true;
    }();
    return started;
}

bool ESpeakSpeak(const TSynthRequest& request, const QByteArray& text, const SpeechSynth::TSampleSink& sink) {
    if (!ESpeakStarted()) return false;
    // The voice stays selected for later calls as well. A name eSpeak does not know fails the
    // whole call.
    if (MediaLibraries::ESpeak().SetVoiceByName(request.Voice.Name.toUtf8().constData()) != EE_OK)
        return false;
    // An explicit words-per-minute value is used as it is, neither clamped nor stretched.
    int wpm = request.WordsPerMinute;
    double stretch = 1.0;
    if (wpm <= 0) {
        // With eSpeak NG's normal rate of 175 and minimum of 80, Speed 0.25 wants 43.75. That is
        // clamped to 80 and stretched by 80/43.75 ≈ 1.83. Speed 4 wants 700, which is clamped to
        // 525 with no stretching.
        const double wanted = ESpeakNormalRate * request.Speed;
        wpm = int(std::lround(std::clamp(wanted, double(ESpeakSlowestRate), double(ESpeakFastestRate))));
        // Slower than eSpeak goes: speak at its slowest and lengthen the result.
        if (wanted < ESpeakSlowestRate) stretch = ESpeakSlowestRate / wanted;
    }
    // Rate and volume are eSpeak-wide settings, so they are set again on every call and earlier
    // requests do not leak into this one.
    MediaLibraries::ESpeak().SetParameter(espeakRATE, wpm, 0);
    MediaLibraries::ESpeak().SetParameter(espeakVOLUME, 100, 0);

    // When stretching, samples are gathered here instead of streamed, because TimeStretch needs
    // the whole utterance. The sink then gets a single block at the end, and this collector never
    // asks to stop.
    std::vector<short> collected;
    const SpeechSynth::TSampleSink collect = [&collected](const short* s, int n, int) {
        collected.insert(collected.end(), s, s + n);
        return true;
    };
    TStreamTarget target;
    target.Sink = stretch > 1.0 ? &collect : &sink;
    // The size includes the terminating zero of the UTF-8 text. &target comes back as user_data in
    // each callback's events. In synchronous mode Synth returns only after every callback has run,
    // so target and collected outlive all of them.
    const espeak_ERROR rc = MediaLibraries::ESpeak().Synth(
        text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &target);
    if (rc != EE_OK) return false;
    if (stretch > 1.0 && !collected.empty()) {
        const std::vector<short> slow = SpeechSynth::TimeStretch(collected, ESpeakSampleRate, stretch);
        sink(slow.data(), int(slow.size()), ESpeakSampleRate);
    }
    return true;
}

// Which voices the synthesisers can use, remembered so that choosing a voice does not wait for a synthesis
// in progress.
std::mutex UsableLock;
// Keyed by UsableKey and guarded by UsableLock. Whenever both locks are held, SynthLock was taken
// first.
std::map<QString, bool> Usable;

// The prefix keeps a flite voice and an eSpeak voice with the same name apart.
QString UsableKey(const TVoiceToken& voice) {
    return (voice.Synth == TSynthKind::Flite ? QStringLiteral("flite:") : QStringLiteral("espeak:")) +
           voice.Name;
}

void RememberUsable(const TVoiceToken& voice, bool usable) {
    std::lock_guard lock(UsableLock);
    Usable[UsableKey(voice)] = usable;
}

// Holds SynthLock for the whole search, and RememberUsable takes UsableLock inside it.
QList<TVoiceToken> FindInstalledVoices() {
    QList<TVoiceToken> voices;
    std::lock_guard lock(SynthLock());
    for (const char* name : FliteVoiceNames) {
        const TVoiceToken voice{QLatin1String(name), TSynthKind::Flite, QLatin1String(name)};
        // A flite voice counts as usable from its library file alone, without loading its several
        // megabytes.
        const bool usable = FliteVoiceInstalled(name);
        RememberUsable(voice, usable);
        if (usable) voices.append(voice);
    }
    if (ESpeakStarted()) {
        const TVoiceToken male{QStringLiteral("eSpeak English (America) male"), TSynthKind::ESpeak,
                               QStringLiteral("en-us")};
        const TVoiceToken female{QStringLiteral("eSpeak English (America) female"), TSynthKind::ESpeak,
                                 QStringLiteral("en-us+f3")};
        for (const TVoiceToken& v : {male, female}) {
            // Checking a voice also selects it, which does not matter to synthesis because
            // ESpeakSpeak selects its own voice on every call.
            const bool usable = MediaLibraries::ESpeak().SetVoiceByName(v.Name.toUtf8().constData()) == EE_OK;
            RememberUsable(v, usable);
            if (usable) voices.append(v);
        }
    }
    return voices;
}

} // namespace

namespace SpeechSynth {

// The first caller runs the search under C++'s thread-safe static initialisation; later callers
// get the stored list.
QList<TVoiceToken> InstalledVoices() {
    // Looked for once; the voices do not change while the program runs.
    static const QList<TVoiceToken> installed = FindInstalledVoices();
    return installed;
}

TVoiceToken ESpeakDefaultVoice() {
    return TVoiceToken{QStringLiteral("eSpeak English"), TSynthKind::ESpeak, QStringLiteral("en")};
}

// Answers from the cache without waiting for SynthLock. Otherwise it checks under SynthLock: a
// flite voice by registering it, an eSpeak voice by selecting it. It then stores the answer.
bool CanUse(const TVoiceToken& voice) {
    {
        std::lock_guard lock(UsableLock);
        auto it = Usable.find(UsableKey(voice));
        // The cache lock is released before SynthLock is taken, so this function never holds both
        // locks at once.
        if (it != Usable.end()) return it->second;
    }
    bool usable = false;
    {
        std::lock_guard lock(SynthLock());
        if (voice.Synth == TSynthKind::Flite)
            usable = FliteVoice(voice.Name) != nullptr;
        else
            usable = ESpeakStarted() &&
                     MediaLibraries::ESpeak().SetVoiceByName(voice.Name.toUtf8().constData()) == EE_OK;
    }
    RememberUsable(voice, usable);
    return usable;
}

bool Synthesise(const TSynthRequest& request, const QString& text, const TSampleSink& sink) {
    // The UTF-8 conversion happens outside the lock.
    const QByteArray utf8 = text.toUtf8();
    // The lock is held for the whole synthesis, including every sink call. A sink must not call
    // Synthesise, or anything else here that takes this non-recursive mutex.
    std::lock_guard lock(SynthLock());
    if (request.Voice.Synth == TSynthKind::Flite) return FliteSpeak(request, utf8, sink);
    return ESpeakSpeak(request, utf8, sink);
}

// Time-scale by synchronous overlap-add. Windows of 25 ms are laid at a fixed output hop of half a
// window, while the input position advances by hop/factor, so the output is longer by factor. Each
// window's start is moved within ±tolerance to where it best continues the previous window, which
// keeps the waveform in phase.
std::vector<short> TimeStretch(const std::vector<short>& samples, int rate, double factor) {
    // At 22050 Hz this is 22050/40 = 551, masked to the even 550; low rates get the floor of 64.
    // An even window makes the hop exactly half of it.
    const int window = std::max(64, rate / 40) & ~1; // 25 ms
    const int hop = window / 2;                      // output advances half a window at a time
    // About 6 ms: 132 samples at 22050 Hz, and at least 8.
    const int tolerance = std::max(8, rate * 6 / 1000);
    const int count = static_cast<int>(samples.size());
    // Input that is too short, or a factor that does not lengthen, comes back unchanged, so speech
    // is never shortened.
    if (factor <= 1.0 || count < window + 2 * tolerance) return samples;
    // With a 22050 Hz window of 550 (hop 275) and factor 2, the input advances 137.5 samples per
    // output hop.
    const double inputHop = hop / factor;

    std::vector<float> shape(static_cast<size_t>(window));
    // A Hann window. At 50% overlap successive windows sum to one, so the overlap-added amplitude
    // stays the same.
    for (int i = 0; i < window; ++i)
        shape[size_t(i)] = 0.5f - 0.5f * std::cos(6.283185307f * float(i) / float(window));

    // Room for the input length times factor plus two windows of slack.
    std::vector<float> out(static_cast<size_t>(count * factor) + static_cast<size_t>(2 * window), 0.0f);
    int previous = 0;
    int k = 0;
    for (;; ++k) {
        const int nominal = static_cast<int>(std::lround(k * inputHop));
        // Stops when the next nominal window would run past the end of the input or of the output
        // buffer.
        if (nominal + window > count || static_cast<size_t>(k * hop + window) > out.size()) break;
        int chosen = nominal;
        if (k > 0) {
            // Pick, near the nominal place, the piece whose start best continues the previous piece.
            const int natural = previous + hop;
            // natural is where the previous window's second half continues in the input. The
            // candidate whose first hop samples have the largest dot product with those at natural
            // is chosen. If that comparison would run past the end, the nominal start is kept.
            const int from = std::max(0, nominal - tolerance);
            const int to = std::min(count - window, nominal + tolerance);
            double best = -1e300;
            if (natural + hop <= count) {
                for (int c = from; c <= to; ++c) {
                    double dot = 0.0;
                    for (int i = 0; i < hop; ++i)
                        dot += double(samples[size_t(c + i)]) * samples[size_t(natural + i)];
                    if (dot > best) {
                        best = dot;
                        chosen = c;
                    }
                }
            }
        }
        for (int i = 0; i < window; ++i)
            out[size_t(k * hop + i)] += shape[size_t(i)] * samples[size_t(chosen + i)];
        previous = chosen;
    }
    // k windows were laid; the last starts at (k-1)*hop and ends at k*hop+hop, so this length
    // covers it entirely.
    const size_t length = static_cast<size_t>(k * hop + hop);
    std::vector<short> result(std::min(length, out.size()));
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<short>(std::clamp(std::lround(out[i]), -32768L, 32767L));
    return result;
}

} // namespace SpeechSynth
