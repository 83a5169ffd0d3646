// A sound asked for before the game's sound has started (the libraries are opened only then): it starts the
// sound there and then, and is heard from its first sample. SDL's disk driver stands in for the sound card
// and writes what the card would have played to a file.
#include "AudioCapture.h"
#include "learning/GameSounds.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Tone = TestRecording(QStringLiteral("tone441-mono-22050.mp3"));

bool SdlMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libSDL2-2.0.so");
}

TSamples ReadPlayed(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    TSamples samples(size_t(bytes.size()) / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace

class TestSoundBeforeStart : public QObject {
    Q_OBJECT

private slots:
    void theFirstSoundOpensTheLibrariesAndIsHeardWhole() {
        QTemporaryDir dir;
        const QString played = dir.filePath(QStringLiteral("played.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", played.toLocal8Bit());
        QVERIFY(!SdlMapped());

        bool startedOnce = false;
        TGameSounds sounds([] { return false; },
                           [&startedOnce](bool, const QStringList& missing) {
                               QVERIFY(!startedOnce);
                               QCOMPARE(missing, QStringList());
                               startedOnce = true;
                           });
        QVERIFY(!sounds.Started());
        int buffer = 0;
        {
            TSoundPlayer& player = sounds.Sound(); // the first use starts the sound
            QVERIFY(startedOnce);
            QVERIFY(SdlMapped());
            QVERIFY2(player.Output()->HasDevice(), qPrintable(player.Output()->Description()));
            buffer = player.Output()->BufferFrames();
            // The voice's start says "." to try it; the tone is compared sample by sample, alone.
            QTRY_VERIFY_WITH_TIMEOUT(!sounds.Speaker().IsSpeaking(), 10000);
            QTRY_VERIFY(player.Output()->Resting());
            player.PlayFile(Tone);
            QVERIFY(player.EffectPlaying());
            QTRY_VERIFY_WITH_TIMEOUT(!player.EffectPlaying(), 10000);
            QTRY_VERIFY(player.Output()->Resting());
        }
        sounds.Stop(); // the device closes: the file is complete
        const TSamples alone = RenderAlone(Tone, 4096);
        QVERIFY(Peak(alone) > 0.1f);
        const TSamples heard = ReadPlayed(played);
        QVERIFY(FrameCount(heard) >= FrameCount(alone));
        // The tone starts at a buffer of its own with its first sample (after the voice's quiet trial), and
        // goes on as it does alone.
        int first = -1;
        for (int f = 0; first < 0 && f + FrameCount(alone) <= FrameCount(heard); f += buffer)
            if (FirstDifference(heard, alone, 0, f) == -1) first = f;
        QVERIFY2(first >= 0, "the tone does not start at a buffer of its own with its first sample");
    }
};

QTEST_GUILESS_MAIN(TestSoundBeforeStart)
#include "tst_SoundBeforeStart.moc"
