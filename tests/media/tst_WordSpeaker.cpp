// The speech engine with real synthesis (flite, eSpeak NG), heard through an offline mixer. A machine's
// installed voices are given as descriptions; each is spoken by a real voice (the Microsoft and NeoSpeak
// names by flite's cmu_us_slt).
#include "AudioCapture.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"

#include <QtTest>

namespace {

const QString MaleESpeak = QStringLiteral("eSpeak English (America) male");
const QString FemaleESpeak = QStringLiteral("eSpeak English (America) female");

// Looks up a description among the voices this machine really has, matching Description exactly.
// When nothing matches, it returns a token with that description that flite's cmu_us_slt speaks,
// so a description such as "Microsoft Sam" still gives a voice that can speak.
TVoiceToken Token(const QString& description) {
    for (const TVoiceToken& t : SpeechSynth::InstalledVoices())
        if (t.Description == description) return t;
    return TVoiceToken{description, TSynthKind::Flite, QStringLiteral("cmu_us_slt")};
}

// Keeps the descriptions in the order given. The tests then check that VoiceList reports them back
// in that order, unchanged, even where the default voice is chosen by another order.
QList<TVoiceToken> Machine(const QStringList& descriptions) {
    QList<TVoiceToken> voices;
    for (const QString& d : descriptions)
        voices.append(Token(d));
    return voices;
}

// Installing all of these lets each engine and sex row of the speaker-list test see the table's
// full list for that engine.
const QStringList EveryKnownVoice{"Microsoft Mike", "Microsoft Sam", "Microsoft Mary", "VW Paul",
                                  "VW Kate",        "cmu_us_slt",    "cmu_us_rms",     "cmu_us_awb",
                                  "cmu_us_kal16",   MaleESpeak,      FemaleESpeak};

// Wires a speaker to an offline output, so the test renders speech into samples instead of playing
// it. Output is declared before Speech, so it is built first and is ready when Speech's
// constructor receives it. Without an argument the machine's real voices are used.
struct TEngineOnMixer {
    std::shared_ptr<TAudioOutput> Output = TAudioOutput::Offline();
    TWordSpeaker Speech;
    explicit TEngineOnMixer(const QList<TVoiceToken>& voices = SpeechSynth::InstalledVoices())
        : Speech(Output, voices) {}

    // Starts the engine and lets its test speech pass.
    bool Init() {
        // InitEngine's result is kept while Listen drains the start-up test speech. Otherwise
        // those samples would be heard in the next Listen and spoil every comparison.
        const bool ok = Speech.InitEngine();
        Listen();
        return ok;
    }
    TSamples Listen() {
        // Renders only while the speaker reports speaking. The cap of 60 seconds' worth of samples
        // ends a speaker that never goes quiet instead of hanging the test.
        return RenderWhile(
            *Output, [this] { return Speech.IsSpeaking(); }, 60 * TAudioMixer::SampleRate);
    }
};

// The voice's own samples for a text, spoken alone.
std::vector<float> SpokenAlone(const QString& engine, int sex, const QString& speaker, const QString& text) {
    // A fresh engine each time gives the reference no earlier queue, rate or volume. Init's result
    // is not checked here; the callers check their own engines.
    TEngineOnMixer e;
    e.Init();
    // With an empty speaker, the voice that Init chose is kept.
    if (!speaker.isEmpty()) e.Speech.SetSpeaker(engine, sex, speaker);
    e.Speech.Speak(text);
    return AudibleSamples(e.Listen());
}

// Samples from the first to the last one louder than -40 dBFS.
int SpokenLength(const std::vector<float>& samples) {
    // 0.01 is the -40 dBFS threshold, since 20·log10(0.01) = -40. For {0, 0.02, 0.005, 0.03, 0},
    // first is 1 and last is 3, giving 3; the quiet sample between them still counts. If every
    // sample is quiet, the result is 0.
    int first = -1, last = -1;
    for (int i = 0; i < int(samples.size()); ++i)
        if (std::abs(samples[size_t(i)]) > 0.01f) {
            if (first < 0) first = i;
            last = i;
        }
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

class TestSpeechEx : public QObject {
    Q_OBJECT
private slots:
    void theDefaultVoiceFollowsTheOrderOfChoice_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("engines");
        // The choice follows a fixed preference and not the installed order. A female voice is
        // taken before a male one (Mary before Paul, FemaleESpeak before awb and rms). Among men,
        // Paul beats Sam, rms beats kal16 and awb, and kal16 beats the eSpeak man. The engine list
        // also comes in a fixed order of 微软引擎, NeoSpeak引擎, Flite引擎, eSpeak引擎.
        QTest::newRow("Mary and Paul") << QStringList{"Microsoft Mary", "VW Paul"} << "Microsoft Mary"
                                       << "微软引擎" << QStringList{"微软引擎", "NeoSpeak引擎"};
        QTest::newRow("Paul and Sam") << QStringList{"VW Paul", "Microsoft Sam"} << "VW Paul"
                                      << "NeoSpeak引擎" << QStringList{"微软引擎", "NeoSpeak引擎"};
        QTest::newRow("Paul only") << QStringList{"VW Paul"} << "VW Paul"
                                   << "NeoSpeak引擎" << QStringList{"NeoSpeak引擎"};
        // Matching ignores letter case, yet the chosen name comes back in the table's spelling.
        QTest::newRow("letter case aside") << QStringList{"MICROSOFT mary"} << "Microsoft Mary"
                                           << "微软引擎" << QStringList{"微软引擎"};
        QTest::newRow("the older engines first")
            << QStringList{"cmu_us_slt", "Microsoft Sam"} << "Microsoft Sam"
            << "微软引擎" << QStringList{"微软引擎", "Flite引擎"};
        QTest::newRow("this machine")
            << QStringList{"cmu_us_slt", "cmu_us_rms", "cmu_us_awb", "cmu_us_kal16", MaleESpeak, FemaleESpeak}
            << "cmu_us_slt"
            << "Flite引擎" << QStringList{"Flite引擎", "eSpeak引擎"};
        QTest::newRow("a female voice before a male one")
            << QStringList{"cmu_us_awb", "cmu_us_rms", FemaleESpeak} << FemaleESpeak << "eSpeak引擎"
            << QStringList{"Flite引擎", "eSpeak引擎"};
        QTest::newRow("flite men") << QStringList{"cmu_us_kal16", "cmu_us_awb", "cmu_us_rms"} << "cmu_us_rms"
                                   << "Flite引擎" << QStringList{"Flite引擎"};
        QTest::newRow("eSpeak man, flite kal16") << QStringList{MaleESpeak, "cmu_us_kal16"} << "cmu_us_kal16"
                                                 << "Flite引擎" << QStringList{"Flite引擎", "eSpeak引擎"};
    }
    void theDefaultVoiceFollowsTheOrderOfChoice() {
        QFETCH(QStringList, installed);
        QFETCH(QString, voice);
        QFETCH(QString, engine);
        QFETCH(QStringList, engines);
        TEngineOnMixer e(Machine(installed));
        QVERIFY(e.Init());
        // VoiceList reports the descriptions exactly as installed, so "MICROSOFT mary" stays as
        // written here, while GetSpeakName uses the table's spelling.
        QCOMPARE(e.Speech.VoiceList(), installed);
        QCOMPARE(e.Speech.VoiceReady(), 1);
        QVERIFY(!e.Speech.FallbackStarted());
        QCOMPARE(e.Speech.GetSpeakName(), voice);
        QCOMPARE(e.Speech.GetEngineName(), engine);
        QCOMPARE(e.Speech.GetSpeakSex(), 0);
        // GetEngineList appends to the list it is given rather than replacing it; the leading
        // "kept" entry proves that.
        QStringList listed{"kept"};
        e.Speech.GetEngineList(listed);
        QCOMPARE(listed, QStringList{"kept"} + engines);
    }

    void withoutAKnownVoiceTheFallbackSpeaks_data() {
        QTest::addColumn<QStringList>("installed");
        // Voices outside the table count the same as having no voice at all.
        QTest::newRow("other voices") << QStringList{"Microsoft Anna", "cmu_us_jmk"};
        QTest::newRow("no voice at all") << QStringList{};
    }
    void withoutAKnownVoiceTheFallbackSpeaks() {
        QFETCH(QStringList, installed);
        TEngineOnMixer e(Machine(installed));
        QVERIFY(e.Init());
        QCOMPARE(e.Speech.VoiceReady(), 0);
        QVERIFY(e.Speech.FallbackStarted());
        // With the fallback speaking there is no engine name and no engine list, yet Speak still
        // gives sound with a peak above 0.1.
        QCOMPARE(e.Speech.GetEngineName(), QString());
        QStringList engines;
        e.Speech.GetEngineList(engines);
        QVERIFY(engines.isEmpty());
        e.Speech.Speak(QStringLiteral("hello"));
        QVERIFY(Peak(e.Listen()) > 0.1f);
    }

    void speakerListsFollowTheTable_data() {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("isMan");
        QTest::addColumn<QStringList>("speakers");
        // Speakers come in the table's order for the engine and sex, filtered to what is
        // installed. The engine caption must match exactly, so "Flite" without the suffix gives an
        // empty list. The rms-before-awb row shows that table order and spelling win over the
        // installed order and letter case.
        QTest::newRow("微软 men") << EveryKnownVoice << "微软引擎" << true
                                  << QStringList{"Microsoft Mike", "Microsoft Sam"};
        QTest::newRow("微软 women") << EveryKnownVoice << "微软引擎" << false
                                    << QStringList{"Microsoft Mary"};
        QTest::newRow("NeoSpeak men") << EveryKnownVoice << "NeoSpeak引擎" << true << QStringList{"VW Paul"};
        QTest::newRow("NeoSpeak women")
            << EveryKnownVoice << "NeoSpeak引擎" << false << QStringList{"VW Kate"};
        QTest::newRow("Flite men") << EveryKnownVoice << "Flite引擎" << true
                                   << QStringList{"cmu_us_rms", "cmu_us_awb", "cmu_us_kal16"};
        QTest::newRow("Flite women") << EveryKnownVoice << "Flite引擎" << false << QStringList{"cmu_us_slt"};
        QTest::newRow("eSpeak men") << EveryKnownVoice << "eSpeak引擎" << true << QStringList{MaleESpeak};
        QTest::newRow("eSpeak women")
            << EveryKnownVoice << "eSpeak引擎" << false << QStringList{FemaleESpeak};
        QTest::newRow("not an engine") << EveryKnownVoice << "Flite" << true << QStringList{};
        QTest::newRow("only installed ones")
            << QStringList{"Microsoft Mary", "VW Paul", "cmu_us_awb"} << "微软引擎" << true << QStringList{};
        QTest::newRow("the table's spelling") << QStringList{"cmu_us_AWB", "CMU_US_RMS"} << "Flite引擎"
                                              << true << QStringList{"cmu_us_rms", "cmu_us_awb"};
    }
    void speakerListsFollowTheTable() {
        QFETCH(QStringList, installed);
        QFETCH(QString, engine);
        QFETCH(bool, isMan);
        QFETCH(QStringList, speakers);
        TEngineOnMixer e(Machine(installed));
        QVERIFY(e.Init());
        // Like GetEngineList, GetSpeakerList appends to the caller's list.
        QStringList listed{"kept"};
        e.Speech.GetSpeakerList(engine, isMan, listed);
        QCOMPARE(listed, QStringList{"kept"} + speakers);
    }

    void setSpeakerChoosesAnInstalledVoice() {
        TEngineOnMixer e(Machine({"VW Kate", "cmu_us_slt", MaleESpeak}));
        QVERIFY(e.Init());
        // The engine caption is stored as given, not matched against the voice.
        QVERIFY(e.Speech.SetSpeaker(QStringLiteral("微软引擎"), 0, QStringLiteral("VW Kate")));
        QCOMPARE(e.Speech.GetEngineName(), QStringLiteral("微软引擎"));
        QCOMPARE(e.Speech.GetSpeakName(), QStringLiteral("VW Kate"));

        // Sex 1 with the male eSpeak voice. The heard audio is compared against that voice spoken
        // alone, and against VW Kate, so that just any speech cannot pass.
        QVERIFY(e.Speech.SetSpeaker(QStringLiteral("eSpeak引擎"), 1, MaleESpeak));
        QCOMPARE(e.Speech.GetSpeakSex(), 1);
        e.Speech.Speak(QStringLiteral("hello"));
        const std::vector<float> heard = AudibleSamples(e.Listen());
        QVERIFY(SoundsAlike(heard, SpokenAlone("eSpeak引擎", 1, MaleESpeak, "hello")));
        QVERIFY(!SoundsAlike(heard, SpokenAlone("微软引擎", 0, "VW Kate", "hello")));

        // cmu_us_rms is not among this machine's voices, so SetSpeaker fails and the engine, name
        // and sex all stay as they were.
        QVERIFY(!e.Speech.SetSpeaker(QStringLiteral("Flite引擎"), 0, QStringLiteral("cmu_us_rms")));
        QCOMPARE(e.Speech.GetEngineName(), QStringLiteral("eSpeak引擎"));
        QCOMPARE(e.Speech.GetSpeakName(), MaleESpeak);
        QCOMPARE(e.Speech.GetSpeakSex(), 1);
    }

    void aVoiceThatCannotSpeakLeadsToTheFallbackUntilAnotherIsChosen() {
        // "VW Kate" is listed but its synthesiser cannot use it: the test speech fails.
        QList<TVoiceToken> voices{TVoiceToken{"VW Kate", TSynthKind::Flite, "no_such_voice"},
                                  Token("cmu_us_slt")};
        TEngineOnMixer e(voices);
        QVERIFY(e.Init());
        // The failed test speech leaves VoiceReady at 0 and starts the fallback even though
        // cmu_us_slt is installed. The speak name still shows the first chosen voice.
        QCOMPARE(e.Speech.VoiceReady(), 0);
        QVERIFY(e.Speech.FallbackStarted());
        QCOMPARE(e.Speech.GetEngineName(), QString());
        QCOMPARE(e.Speech.GetSpeakName(), QStringLiteral("VW Kate"));
        // Saved settings are not applied while the fallback speaks.
        e.Speech.ApplySpeechSettings(TSpeechSettings{"Flite引擎", "cmu_us_slt", 0, 5, 40});
        QCOMPARE(e.Speech.GetEngineName(), QString());
        // The settings read as engine, speaker, sex, rate, volume (compare the later test), so the
        // rate of 5 was refused along with the voice.
        QCOMPARE(e.Speech.GetRate(), 0);

        // A successful SetSpeaker makes the voice ready again, and speech goes to that voice
        // rather than to the fallback.
        QVERIFY(e.Speech.SetSpeaker(QStringLiteral("Flite引擎"), 0, QStringLiteral("cmu_us_slt")));
        QCOMPARE(e.Speech.VoiceReady(), 1);
        QVERIFY(e.Speech.FallbackStarted()); // it stays, unused
        e.Speech.Speak(QStringLiteral("hello"));
        QVERIFY(SoundsAlike(AudibleSamples(e.Listen()), SpokenAlone("Flite引擎", 0, "cmu_us_slt", "hello")));
    }

    void applySpeechSetAppliesVoiceThenVolumeAndRate_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<QString>("speakerAfter");
        QTest::newRow("installed speaker") << "eSpeak引擎" << FemaleESpeak << FemaleESpeak;
        // Microsoft Mary is not a real voice here, so the speaker ends up as cmu_us_slt, the voice
        // this machine is expected to choose by default.
        QTest::newRow("speaker not installed") << "微软引擎"
                                               << "Microsoft Mary"
                                               << "cmu_us_slt";
    }
    void applySpeechSetAppliesVoiceThenVolumeAndRate() {
        QFETCH(QString, engine);
        QFETCH(QString, speaker);
        QFETCH(QString, speakerAfter);
        TEngineOnMixer e;
        QVERIFY(e.Init());
        // Volume and rate are applied even when the speaker is not.
        e.Speech.ApplySpeechSettings(TSpeechSettings{engine, speaker, 0, -4, 74});
        QCOMPARE(e.Speech.GetSpeakName(), speakerAfter);
        QCOMPARE(e.Speech.GetVolume(), 74);
        QCOMPARE(e.Speech.GetRate(), -4);
    }

    // Rate starts at 0 and is clamped to [-10, 10]; volume starts at 100 and is clamped to [0,
    // 100]. For example, 25 becomes 10 and -3 becomes 0.
    void rateAndVolumeAreKeptInRange() {
        TEngineOnMixer e;
        QVERIFY(e.Init());
        QCOMPARE(e.Speech.GetRate(), 0);
        QCOMPARE(e.Speech.GetVolume(), 100);
        e.Speech.SetRate(-10);
        e.Speech.SetVolume(0);
        QCOMPARE(e.Speech.GetRate(), -10);
        QCOMPARE(e.Speech.GetVolume(), 0);
        e.Speech.SetRate(25);
        e.Speech.SetVolume(-3);
        QCOMPARE(e.Speech.GetRate(), 10);
        QCOMPARE(e.Speech.GetVolume(), 0);
    }

    void textsAreQueuedAndSpokenInTurn_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("speaker");
        QTest::newRow("flite") << "Flite引擎"
                               << "cmu_us_awb";
        QTest::newRow("eSpeak") << "eSpeak引擎" << FemaleESpeak;
    }
    void textsAreQueuedAndSpokenInTurn() {
        QFETCH(QString, engine);
        QFETCH(QString, speaker);
        TEngineOnMixer e;
        QVERIFY(e.Init());
        QVERIFY(e.Speech.SetSpeaker(engine, 1, speaker));
        e.Speech.Speak(QStringLiteral("apple"));
        e.Speech.Speak(QStringLiteral("banana"));
        e.Speech.Speak(QStringLiteral("cherry"));
        // Three Speak calls in a row are queued, not dropped, and speech is already under way when
        // the calls return.
        QVERIFY(e.Speech.IsSpeaking());
        std::vector<float> expected;
        for (const char* word : {"apple", "banana", "cherry"}) {
            const std::vector<float> alone = SpokenAlone(engine, 1, speaker, word);
            // Each word alone must give real sound, so an empty reference cannot make the
            // comparison pass.
            QVERIFY(alone.size() > 1000);
            expected.insert(expected.end(), alone.begin(), alone.end());
        }
        // The queued speech must match the three words spoken alone, one after another.
        QVERIFY(SoundsAlike(AudibleSamples(e.Listen()), expected));
    }

    void theFallbackDropsATextWhileItSpeaks() {
        TEngineOnMixer e(Machine({}));
        QVERIFY(e.Init());
        e.Speech.Speak(QStringLiteral("hello"));
        // "world" arrives while "hello" is still sounding, so the fallback drops it and only
        // "hello" is heard.
        e.Speech.Speak(QStringLiteral("world"));
        TEngineOnMixer reference(Machine({}));
        QVERIFY(reference.Init());
        reference.Speech.Speak(QStringLiteral("hello"));
        const std::vector<float> helloAlone = AudibleSamples(reference.Listen());
        QVERIFY(helloAlone.size() > 1000);
        // The fallback has a voice of its own, not flite's cmu_us_slt.
        QVERIFY(!SoundsAlike(helloAlone,
                             SpokenAlone("Flite引擎", 0, "cmu_us_slt", "hello"))); // a voice of its own
        QVERIFY(SoundsAlike(AudibleSamples(e.Listen()), helloAlone));
        // Once it is quiet again it takes the next text.
        e.Speech.Speak(QStringLiteral("hello"));
        QVERIFY(SoundsAlike(AudibleSamples(e.Listen()), helloAlone));
    }

    void theRateChangesTheSpeed_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("lengthRatio");
        for (const auto& [engine, speaker] : {std::pair<QString, QString>{"Flite引擎", "cmu_us_slt"},
                                              std::pair<QString, QString>{"eSpeak引擎", MaleESpeak}}) {
            // The rows fit a spoken length of 3^(-rate/10): +10 gives 1/3, +5 gives 1/√3 ≈ 0.577,
            // -5 gives √3 ≈ 1.732 and -10 gives 3.
            QTest::addRow("%s +10", qPrintable(engine)) << engine << speaker << 10 << 1 / 3.0;
            QTest::addRow("%s +5", qPrintable(engine)) << engine << speaker << 5 << 1 / std::sqrt(3.0);
            QTest::addRow("%s -5", qPrintable(engine)) << engine << speaker << -5 << std::sqrt(3.0);
            QTest::addRow("%s -10", qPrintable(engine)) << engine << speaker << -10 << 3.0;
        }
    }
    void theRateChangesTheSpeed() {
        QFETCH(QString, engine);
        QFETCH(QString, speaker);
        QFETCH(int, rate);
        QFETCH(double, lengthRatio);
        const QString text = QStringLiteral("Practice makes perfect, and every word counts.");
        TEngineOnMixer e;
        QVERIFY(e.Init());
        QVERIFY(e.Speech.SetSpeaker(engine, 0, speaker));
        e.Speech.Speak(text);
        const int normal = SpokenLength(AudibleSamples(e.Listen()));
        e.Speech.SetRate(rate);
        e.Speech.Speak(text);
        const double ratio = double(SpokenLength(AudibleSamples(e.Listen()))) / normal;
        // A ±20% band is allowed. For +5 the ratio must lie between about 0.462 and 0.693.
        QVERIFY2(ratio > lengthRatio * 0.8 && ratio < lengthRatio * 1.2, qPrintable(QString::number(ratio)));
    }

    void theVolumeScalesTheSpeech() {
        TEngineOnMixer e;
        QVERIFY(e.Init());
        e.Speech.Speak(QStringLiteral("volume"));
        const std::vector<float> full = AudibleSamples(e.Listen());
        e.Speech.SetVolume(30);
        e.Speech.Speak(QStringLiteral("volume"));
        const std::vector<float> quiet = AudibleSamples(e.Listen());
        // Volume must not change the length: the quiet take may differ from the full one by less
        // than 2%.
        QVERIFY(std::abs(double(quiet.size()) / double(full.size()) - 1) < 0.02);
        // Volume 30 must scale the amplitude linearly, giving an RMS ratio within 0.01 of 0.3.
        QVERIFY2(std::abs(Rms(quiet) / Rms(full) - 0.3) < 0.01,
                 qPrintable(QString::number(Rms(quiet) / Rms(full))));
    }

    void textsThatAreHardToSpeakDoNoHarm_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral(" \t\n ");
        QTest::newRow("Chinese") << QStringLiteral("苹果，你好！");
        QTest::newRow("mixed") << QStringLiteral("apple 苹果 🍎 [ˈæpl] <b>&amp;</b>");
        QTest::newRow("control characters") << QStringLiteral("a\x01\x02\x7f b");
        QTest::newRow("one very long word") << QString(5000, QLatin1Char('a'));
        // About 11,600 characters of text, far longer than one piece the synthesiser is given at a
        // time.
        QTest::newRow("very long text") << QStringLiteral("one two three four five six. ").repeated(400);
    }
    void textsThatAreHardToSpeakDoNoHarm() {
        QFETCH(QString, text);
        for (const QString& speaker : {QStringLiteral("cmu_us_slt"), MaleESpeak}) {
            TEngineOnMixer e;
            QVERIFY(e.Init());
            // Each text goes through both flite and eSpeak. The test passes as long as nothing
            // crashes, including the engine being destroyed after only 4096 frames.
            QVERIFY(e.Speech.SetSpeaker(speaker.startsWith("cmu") ? "Flite引擎" : "eSpeak引擎", 0, speaker));
            e.Speech.Speak(text);
            e.Speech.Speak(QStringLiteral("hello"));
            // A little is heard, then the engine goes away in the middle of speaking.
            RenderFrames(*e.Output, 4096);
        }
    }

    void speechSharesTheSoundPlayersOutput() {
        TWordSpeaker speech;
        TSoundPlayer player;
        // A speaker and a player built without arguments share one output object.
        QCOMPARE(speech.Output().get(), player.Output().get());
        QVERIFY(speech.InitEngine());
        speech.Speak(QStringLiteral("hello"));
        player.PlayFile(ShippedFile(QStringLiteral("sound/oksel.mp3")));
        QVERIFY(speech.IsSpeaking());
        // Speech still finishes while a file plays on the same output. QTRY runs the event loop
        // for up to 20 seconds while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(!speech.IsSpeaking(), 20000);
    }

    void textsAreCutForTheSynthesiser_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QStringList>("pieces");
        // SplitForSpeech prefers sentence ends, then spaces, then hard cuts, and drops the blanks
        // between pieces. "One two. Three four." is 20 characters, within 24; adding " Five six."
        // would pass the limit.
        QTest::newRow("short") << "Hello there." << 300 << QStringList{"Hello there."};
        QTest::newRow("at sentence ends")
            << "One two. Three four. Five six." << 24 << QStringList{"One two. Three four.", "Five six."};
        QTest::newRow("between words")
            << "alpha beta gamma delta" << 12 << QStringList{"alpha beta", "gamma delta"};
        QTest::newRow("Chinese sentence")
            << "我们学习。他们游泳。" << 6 << QStringList{"我们学习。", "他们游泳。"};
        QTest::newRow("no break at all") << "abcdefghij" << 4 << QStringList{"abcd", "efgh", "ij"};
        // Lengths count UTF-16 units. "a" plus half of an emoji would fit in 2, but a surrogate
        // pair is never split, so "a" stands alone.
        QTest::newRow("never half a character") << "a😀😀" << 2 << QStringList{"a", "😀", "😀"};
        // A text that is only blank gives no pieces at all.
        QTest::newRow("blank") << "   " << 300 << QStringList{};
    }
    void textsAreCutForTheSynthesiser() {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QStringList, pieces);
        QCOMPARE(SplitForSpeech(text, maxLength), pieces);
    }
};

QTEST_GUILESS_MAIN(TestSpeechEx)
#include "tst_WordSpeaker.moc"
