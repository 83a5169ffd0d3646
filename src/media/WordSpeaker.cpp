/*
 * Chooses one of the known voices from a fixed engine table and falls back to TFallbackVoice when
 * no chosen voice can speak. InitEngine copies the installed voices' descriptions into FVoiceList
 * in the order GetVoices gives them, so an index found there also picks the matching token. It
 * then walks DefaultOrder for the current sex. FVoiceReady routes Speak: 1 goes to the chosen
 * voice, 0 to the fallback. Rate and volume are cached in fields and refreshed from the voice by
 * the getters.
 */
#include "media/WordSpeaker.h"

#include <array>

namespace {

struct TKnownEngine {
    const char* Caption;
    std::vector<const char*> Male;
    std::vector<const char*> Female;
};

// A function-local static, built once on first use and shared by every lookup.
const std::array<TKnownEngine, 4>& KnownEngines() {
    static const std::array<TKnownEngine, 4> engines{{
        {"微软引擎", {"Microsoft Mike", "Microsoft Sam"}, {"Microsoft Mary"}},
        {"NeoSpeak引擎", {"VW Paul"}, {"VW Kate"}},
        {"Flite引擎", {"cmu_us_rms", "cmu_us_awb", "cmu_us_kal16"}, {"cmu_us_slt"}},
        {"eSpeak引擎", {"eSpeak English (America) male"}, {"eSpeak English (America) female"}},
    }};
    return engines;
}

// The order in which InitEngine tries the known voices, for a female and for a male default.
const std::vector<const char*>& DefaultOrder(int speakSex) {
    static const std::vector<const char*> female{"VW Kate",
                                                 "Microsoft Mary",
                                                 "VW Paul",
                                                 "Microsoft Sam",
                                                 "Microsoft Mike",
                                                 "cmu_us_slt",
                                                 "eSpeak English (America) female",
                                                 "cmu_us_rms",
                                                 "cmu_us_awb",
                                                 "cmu_us_kal16",
                                                 "eSpeak English (America) male"};
    static const std::vector<const char*> male{"VW Paul",
                                               "Microsoft Sam",
                                               "Microsoft Mike",
                                               "VW Kate",
                                               "Microsoft Mary",
                                               "cmu_us_rms",
                                               "cmu_us_awb",
                                               "cmu_us_kal16",
                                               "eSpeak English (America) male",
                                               "cmu_us_slt",
                                               "eSpeak English (America) female"};
    // Only 1 selects the male order; any other sex value gets the female one. Each order lists all
    // eleven voices of the table.
    return speakSex == 1 ? male : female;
}

// Matches exactly, letter case included, against the table spellings; a name outside the table
// gives an empty caption.
QString EngineOf(const QString& voiceName) {
    for (const TKnownEngine& e : KnownEngines()) {
        for (const auto* list : {&e.Male, &e.Female})
            for (const char* name : *list)
                if (voiceName == QString::fromUtf8(name)) return QString::fromUtf8(e.Caption);
    }
    return QString();
}

} // namespace

TWordSpeaker::TWordSpeaker() : FOutput(TAudioOutput::Shared()), FVoice(std::make_unique<TVoice>(FOutput)) {}

TWordSpeaker::TWordSpeaker(std::shared_ptr<TAudioOutput> output, QList<TVoiceToken> installedVoices)
    : FOutput(std::move(output)), FVoice(std::make_unique<TVoice>(FOutput, std::move(installedVoices))) {}

TWordSpeaker::~TWordSpeaker() = default;

int TWordSpeaker::IndexOfVoice(const QString& name) const {
    for (qsizetype i = 0; i < FVoiceList.size(); ++i)
        if (FVoiceList[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void TWordSpeaker::TryVoice(const QString& name) {
    const int i = IndexOfVoice(name);
    if (i < 0) {
        // An uninstalled name changes only the ready flag; the stored speaker and engine names
        // stay as they were.
        FVoiceReady = 0;
        return;
    }
    FVoiceReady = 1;
    const QList<TVoiceToken> tokens = FVoice->GetVoices();
    if (i < tokens.size()) FVoice->SetVoice(tokens[i]);
    FSpeakName = name;
    FEngineName = EngineOf(name);
}

bool TWordSpeaker::InitEngine() {
    try {
        if (FVoice) {
            FVoiceList.clear(); // asked again, the list is made anew rather than doubled
            for (const TVoiceToken& token : FVoice->GetVoices())
                FVoiceList.append(token.Description);
            // The first installed name in the order wins. Example: with sex 0 and only VW Paul and
            // cmu_us_slt installed, VW Kate and Microsoft Mary are missing, so VW Paul is chosen.
            for (const char* name : DefaultOrder(FSpeakSex)) {
                TryVoice(QString::fromUtf8(name));
                if (FVoiceReady == 1) break;
            }
        }
        // A test: a voice that cannot speak sends us to the fallback.
        if (FVoiceReady == 1 && !FVoice->Speak(QStringLiteral("."))) FVoiceReady = 0;
        if (FVoiceReady == 0) {
            // Any earlier fallback is released first, so a repeated call keeps at most one. If
            // Start fails, none remains and Speak says nothing.
            FTextVoice.reset();
            auto fallback = std::make_unique<TFallbackVoice>(FOutput);
            if (!fallback->Start()) return false;
            FTextVoice = std::move(fallback);
            // With the fallback, no engine caption is reported; the speaker name is left as it
            // was.
            FEngineName.clear();
        }
        return true;
    } catch (...) {
        return false;
    }
}

void TWordSpeaker::Speak(const QString& Text) {
    // Recorded before speaking, so it holds the text even when nothing is heard.
    FLastText = Text;
    try {
        if (FVoiceReady == 0) {
            // The fallback says one thing at a time; what comes while it speaks is dropped.
            if (FTextVoice && !FTextVoice->IsSpeaking()) FTextVoice->Speak(Text);
        } else if (FVoice) {
            FVoice->Speak(Text);
        }
    } catch (...) {
    }
}

void TWordSpeaker::GetEngineList(QStringList& List) const {
    for (const TKnownEngine& e : KnownEngines()) {
        bool installed = false;
        for (const auto* list : {&e.Male, &e.Female})
            for (const char* name : *list)
                installed = installed || IndexOfVoice(QString::fromUtf8(name)) >= 0;
        // An engine is listed once if any of its voices is installed, in table order.
        if (installed) List.append(QString::fromUtf8(e.Caption));
    }
}

void TWordSpeaker::GetSpeakerList(const QString& EngineName, bool IsMan, QStringList& List) const {
    for (const TKnownEngine& e : KnownEngines()) {
        // The caption must match exactly; an unknown caption appends nothing.
        if (EngineName != QString::fromUtf8(e.Caption)) continue;
        for (const char* name : IsMan ? e.Male : e.Female)
            if (IndexOfVoice(QString::fromUtf8(name)) >= 0) List.append(QString::fromUtf8(name));
    }
}

bool TWordSpeaker::SetSpeaker(const QString& EngineName, int SpeakSex, const QString& SpeakName) {
    const int i = IndexOfVoice(SpeakName);
    // The fields are set only after the voice switch succeeds.
    if (i < 0 || !FVoice) return false;
    const QList<TVoiceToken> tokens = FVoice->GetVoices();
    if (i >= tokens.size() || !FVoice->SetVoice(tokens[i])) return false;
    FSpeakSex = SpeakSex;
    FVoiceReady = 1; // leaves the fallback, if it was in use
    FSpeakName = SpeakName;
    FEngineName = EngineName;
    return true;
}

void TWordSpeaker::ApplySpeechSettings(const TSpeechSettings& Set) {
    if (FVoiceReady != 1) return;
    try {
        // SetSpeaker's result is not checked, so volume and rate are applied even when the saved
        // voice is missing.
        SetSpeaker(Set.EngineName, Set.SpeakSex, Set.SpeakName);
        SetVolume(Set.Volume);
        SetRate(Set.Rate);
    } catch (...) {
    }
}

void TWordSpeaker::SetRate(int Value) {
    FRate = Value;
    if (FVoice) FVoice->SetRate(Value);
}

int TWordSpeaker::GetRate() {
    // Without a voice, the last value given to SetRate is returned.
    if (FVoice) FRate = FVoice->Rate();
    return FRate;
}

void TWordSpeaker::SetVolume(int Value) {
    FVolume = Value;
    if (FVoice) FVoice->SetVolume(Value);
}

int TWordSpeaker::GetVolume() {
    if (FVoice) FVolume = FVoice->Volume();
    return FVolume;
}

bool TWordSpeaker::IsSpeaking() const {
    return (FVoice && FVoice->IsSpeaking()) || (FTextVoice && FTextVoice->IsSpeaking());
}
