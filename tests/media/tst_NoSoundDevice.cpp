// A machine where no sound output can be opened: the player and the voices stay silent for the whole run,
// and nothing fails.
#include "AudioCapture.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"

#include <QtTest>

class TestNoSoundDevice : public QObject {
    Q_OBJECT
private slots:
    // Setting SDL_AUDIODRIVER to a driver name SDL cannot find, before any test builds a player,
    // makes every attempt to open a sound device in this run fail.
    void initTestCase() { qputenv("SDL_AUDIODRIVER", "no-such-driver"); }

    void thePlayerDoesNothing() {
        TSoundPlayer player;
        QVERIFY(!player.Ready());
        // Even with no device the output still gives a non-empty description, so a failed open can
        // be reported.
        QVERIFY(!player.Output()->Description().isEmpty());
        player.PlayFile(ShippedFile(QStringLiteral("sound/oksel.mp3")));
        QCOMPARE(player.EffectStream(), TAudioHandle(0));
        QVERIFY(!player.EffectPlaying());
        player.AddStream(ShippedFile(QStringLiteral("source/mp3/默认背景音乐.mp3")),
                         QStringLiteral("mainplay"));
        // Without a device AddStream keeps no entry. Every later call by the name "mainplay"
        // therefore finds nothing: volume reads back as 0, FindStream gives -1, and the mixer
        // holds no stream.
        QVERIFY(player.PlayStreams().empty());
        player.SetStreamVolume(40, QStringLiteral("mainplay"));
        player.PlayStream(QStringLiteral("mainplay"));
        player.StopStream(QStringLiteral("mainplay"));
        QCOMPARE(player.GetStreamVolume(QStringLiteral("mainplay")), 0);
        QCOMPARE(player.FindStream(QStringLiteral("mainplay")), -1);
        player.FreeStream(QStringLiteral("mainplay"));
        QCOMPARE(player.Output()->Mixer().StreamCount(), 0);
    }

    void speechIsSilentButTheEngineWorks() {
        TWordSpeaker speech;
        QVERIFY(speech.InitEngine());
        // The speech engine starts and reports its voice ready even though nothing can be heard;
        // Speak returns without leaving speech running.
        QCOMPARE(speech.VoiceReady(), 1);
        QVERIFY(!speech.GetEngineName().isEmpty());
        speech.Speak(QStringLiteral("hello"));
        QVERIFY(!speech.IsSpeaking());
        QStringList engines;
        speech.GetEngineList(engines);
        QVERIFY(!engines.isEmpty());
    }

    void theDecisionIsMadeOnceAtCreation() {
        TSoundPlayer silent;
        QVERIFY(!silent.Ready());
        // The dummy driver could open a device, but this player was built under the unusable one
        // and stays silent.
        qputenv("SDL_AUDIODRIVER", "dummy");
        silent.PlayFile(ShippedFile(QStringLiteral("sound/oksel.mp3"))); // still the same output
        QVERIFY(!silent.Ready());
        QCOMPARE(silent.EffectStream(), TAudioHandle(0));
    }
};

QTEST_GUILESS_MAIN(TestNoSoundDevice)
#include "tst_NoSoundDevice.moc"
