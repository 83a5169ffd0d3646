// The sound device rests while nothing sounds, and the next sound wakes it without losing its start. SDL's
// disk driver stands in for the sound card and writes what the card would have played to a file.
#include "AudioCapture.h"
#include "media/SoundPlayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Tone = TestRecording(QStringLiteral("tone441-mono-22050.mp3"));
const QString Music = ShippedFile(QStringLiteral("source/mp3/默认背景音乐.mp3"));

TSamples ReadPlayed(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    TSamples samples(size_t(bytes.size()) / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace

class TestRestingDevice : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    QString FPlayed;

private slots:
    void init() {
        static int run = 0;
        FPlayed = FDir.filePath(QStringLiteral("played%1.raw").arg(++run));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", FPlayed.toLocal8Bit());
    }

    void restsBeforeTheFirstSoundAndAfterTheLast() {
        TSoundPlayer player;
        QVERIFY2(player.Output()->HasDevice(), qPrintable(player.Output()->Description()));
        QTRY_VERIFY(player.Output()->Resting());
        player.PlayFile(Tone);
        QVERIFY(player.EffectPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!player.EffectPlaying(), 10000);
        QTRY_VERIFY(player.Output()->Resting());
    }

    void aSoundAfterARestStartsFromItsFirstSample() {
        const TSamples alone = RenderAlone(Tone, 4096);
        QVERIFY(Peak(alone) > 0.1f);
        int buffer = 0;
        {
            TSoundPlayer player;
            QVERIFY2(player.Output()->HasDevice(), qPrintable(player.Output()->Description()));
            buffer = player.Output()->BufferFrames();
            for (int i = 0; i < 2; ++i) {
                QTRY_VERIFY(player.Output()->Resting());
                player.PlayFile(Tone);
                QTRY_VERIFY_WITH_TIMEOUT(!player.EffectPlaying(), 10000);
            }
            QTRY_VERIFY(player.Output()->Resting());
        } // the device closes: the file is complete
        const TSamples played = ReadPlayed(FPlayed);
        QVERIFY(FrameCount(played) > 2 * FrameCount(alone));
        // Each tone starts at a buffer of its own with its first sample. Before the device is started SDL
        // may hand the card a buffer or two of silence of its own; none of the tone is lost to it.
        const auto toneStartFrom = [&](int from) {
            for (int f = from; f + FrameCount(alone) <= FrameCount(played); f += buffer)
                if (FirstDifference(played, alone, 0, f) == -1) return f;
            return -1;
        };
        const int first = toneStartFrom(0);
        QVERIFY2(first >= 0, "the first tone does not start at a buffer of its own with its first sample");
        QVERIFY2(first <= 4 * buffer, qPrintable(QString::number(first)));
        QCOMPARE(Peak(TSamples(played.begin(), played.begin() + ptrdiff_t(first) * 2)), 0.0f);
        const int second = toneStartFrom(first + FrameCount(alone));
        QVERIFY2(second > 0, "the second tone does not start at a buffer of its own with its first sample");
        // While resting the card was given no silence: the first tone ended in the buffers just before.
        int lastSound = second - 1;
        while (lastSound > 0 && played[size_t(lastSound) * 2] == 0.0f &&
               played[size_t(lastSound) * 2 + 1] == 0.0f)
            --lastSound;
        QVERIFY2(second - lastSound <= 2 * buffer, qPrintable(QString::number(second - lastSound)));
    }

    void musicKeepsTheDeviceRunning() {
        TSoundPlayer player;
        QVERIFY2(player.Output()->HasDevice(), qPrintable(player.Output()->Description()));
        player.AddStream(Music, QStringLiteral("mainplay"));
        player.PlayStream(QStringLiteral("mainplay"));
        QTRY_VERIFY(!player.Output()->Resting());
        // Effects come and go over the music; the device runs on after each.
        player.PlayFile(Tone);
        QTRY_VERIFY_WITH_TIMEOUT(!player.EffectPlaying(), 10000);
        QTest::qWait(200);
        QVERIFY(!player.Output()->Resting());
        player.StopStream(QStringLiteral("mainplay"));
        QTRY_VERIFY(player.Output()->Resting());
    }
};

QTEST_GUILESS_MAIN(TestRestingDevice)
#include "tst_RestingDevice.moc"
