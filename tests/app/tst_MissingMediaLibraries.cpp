// The game on a machine without some of its sound and speech libraries. The test runs once for each of
// several machines: its registrations point the loader, through BADGERLINK_TEST_SONAME_*, at files that do
// not exist. The game starts and plays; what needs a missing library stays silent, what does not still
// sounds, and the player is told once, by name, which packages bring the rest back.
#include "AudioCapture.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/MainWindow.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"
#include "platform/MediaLibraries.h"
#include "platform/SpeechSynth.h"

#include <QtTest>

namespace {

struct TLibraryCase {
    TMediaLibrary Library;
    const char* Variable;
    const char* Package;
};

const TLibraryCase Libraries[] = {
    {TMediaLibrary::Sound, "BADGERLINK_TEST_SONAME_SDL2", "libsdl2-2.0-0"},
    {TMediaLibrary::Mp3, "BADGERLINK_TEST_SONAME_MPG123", "libmpg123-0"},
    {TMediaLibrary::ESpeak, "BADGERLINK_TEST_SONAME_ESPEAK", "libespeak-ng1"},
    {TMediaLibrary::Flite, "BADGERLINK_TEST_SONAME_FLITE", "libflite1"},
};

bool Missing(TMediaLibrary library) {
    for (const TLibraryCase& c : Libraries)
        if (c.Library == library) return !qEnvironmentVariableIsEmpty(c.Variable);
    return false;
}

bool VoiceListed(const QList<TVoiceToken>& voices, const QString& description) {
    for (const TVoiceToken& v : voices)
        if (v.Description == description) return true;
    return false;
}

} // namespace

class TestMissingMediaLibraries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        int missing = 0;
        for (const TLibraryCase& c : Libraries)
            missing += Missing(c.Library) ? 1 : 0;
        QVERIFY2(missing > 0, "registered without a missing library: the test would prove nothing");
    }

    // Started before anything else: the game opens its sound after the first frame, and the one message
    // names every library that is missing, with its package, and none that is there.
    void theGameStartsAndNamesEachMissingPackageOnce() {
        TScriptedMessages messages;
        TStoreFixture store;
        store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20));
        TMainWindow w(store.Db);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Other messages (the fixture's settings name a book it does not hold) are not the sound's.
        const auto soundMessages = [&messages] {
            QList<TScriptedMessages::Entry> found;
            for (const TScriptedMessages::Entry& e : messages.Shown)
                if (e.Text.contains(QStringLiteral("无法打开")) ||
                    e.Text.contains(QStringLiteral("语音引擎")))
                    found.append(e);
            return found;
        };
        QTRY_VERIFY(!soundMessages().isEmpty());
        // The start is over once the libraries were asked for; nothing else is to be reported.
        QCoreApplication::processEvents();
        QCOMPARE(soundMessages().size(), 1);
        QCOMPARE(soundMessages().first().Kind, TMessageKind::Exclamation);
        const QString text = soundMessages().first().Text;
        for (const TLibraryCase& c : Libraries) {
            const QString file = MediaLibraries::FileName(c.Library);
            QCOMPARE(text.contains(QLatin1String(c.Package)), Missing(c.Library));
            QCOMPARE(text.contains(file), Missing(c.Library));
            QCOMPARE(MediaLibraries::Open(c.Library), !Missing(c.Library));
        }
        QCOMPARE(MediaLibraries::Problems().join(QLatin1Char('\n')), text);
        QVERIFY(text.startsWith(QStringLiteral("无法打开")));
        QVERIFY(!text.contains(QStringLiteral("语音引擎创建失败")));
    }

    // Effects and music need both SDL and the MP3 decoder; they are silent without either, and never fail.
    void effectsPlayOnlyWithBothSoundLibraries() {
        const bool playable = !Missing(TMediaLibrary::Sound) && !Missing(TMediaLibrary::Mp3);
        TSoundPlayer player(TAudioOutput::Offline());
        QCOMPARE(player.Ready(), playable);
        player.PlayFile(ShippedFile(QStringLiteral("sound/oksel.mp3")));
        QCOMPARE(player.EffectStream() != 0, playable);
        if (playable) {
            const TSamples heard = RenderWhile(
                *player.Output(), [&player] { return player.EffectPlaying(); }, TAudioMixer::SampleRate * 5);
            QVERIFY(Peak(heard) > 0.05f);
        }
        TSoundPlayer device;
        QCOMPARE(device.Ready(), playable);
        QCOMPARE(device.Output()->Ready(), !Missing(TMediaLibrary::Sound));
    }

    // Each synthesiser's voices are there exactly when its library is; speech is heard whenever SDL and one
    // synthesiser are there, the MP3 decoder or not.
    void speechUsesTheSynthesisersThatAreThere() {
        const QList<TVoiceToken> voices = SpeechSynth::InstalledVoices();
        QCOMPARE(VoiceListed(voices, QStringLiteral("cmu_us_slt")), !Missing(TMediaLibrary::Flite));
        QCOMPARE(VoiceListed(voices, QStringLiteral("eSpeak English (America) female")),
                 !Missing(TMediaLibrary::ESpeak));

        const std::shared_ptr<TAudioOutput> output = TAudioOutput::Offline();
        TWordSpeaker speech(output, voices);
        const bool canSpeak = !Missing(TMediaLibrary::Flite) || !Missing(TMediaLibrary::ESpeak);
        QCOMPARE(speech.InitEngine(), canSpeak);
        if (!canSpeak) return;
        speech.Speak(QStringLiteral("hello"));
        const TSamples heard = RenderWhile(
            *output, [&speech] { return speech.IsSpeaking(); }, TAudioMixer::SampleRate * 10);
        if (Missing(TMediaLibrary::Sound)) {
            QCOMPARE(Peak(heard), 0.0f);
        } else {
            QVERIFY(Peak(heard) > 0.05f);
        }
    }
};

QTEST_MAIN(TestMissingMediaLibraries)
#include "tst_MissingMediaLibraries.moc"
