// The sound player on the real mixer and decoder: rendered offline to hear what would be played, and on
// SDL's dummy device for the real output thread.
#include "AudioCapture.h"
#include "media/SoundPlayer.h"
#include "platform/Mp3Decoder.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

const QString Music = ShippedFile(QStringLiteral("source/mp3/默认背景音乐.mp3")); // 32 kHz stereo, 64 s
const QString Select = ShippedFile(QStringLiteral("sound/select.mp3"));
const QString Unselect = ShippedFile(QStringLiteral("sound/unselect.mp3"));
const QString Success = ShippedFile(QStringLiteral("sound/oksel.mp3"));
// The only test sound at 22,050 Hz mono, so the mixer has to convert its rate and channel count.
const QString Tone = TestRecording(QStringLiteral("tone441-mono-22050.mp3"));

// Frames a file decodes to.
int DecodedFrames(const QString& fileName) {
    // An unopenable file gives -1 and an empty one 0. The buffer holds 4096 frames of up to two
    // channels.
    auto decoder = TMp3Decoder::Open(fileName);
    if (!decoder) return -1;
    std::vector<float> buffer(4096 * 2);
    int frames = 0;
    for (int n; (n = decoder->Read(buffer.data(), 4096)) > 0;)
        frames += n;
    return frames;
}

// On an offline output nothing plays until Render pulls frames, so each test decides exactly how
// far the mixer has run. Output is declared before Player, so it is built first and handed to the
// player's constructor.
struct TPlayerOnMixer {
    std::shared_ptr<TAudioOutput> Output = TAudioOutput::Offline();
    TSoundPlayer Player{Output};
    TAudioMixer& Mixer() { return Output->Mixer(); }
    TSamples Render(int frames) { return RenderFrames(*Output, frames); }
    // Indexes PlayStreams in the order streams were added; at() throws if the index is past the
    // end.
    TAudioHandle Handle(int index) const { return Player.PlayStreams().at(size_t(index)).StreamHandle; }
};

} // namespace

class TestBassEx : public QObject {
    Q_OBJECT
private slots:
    void aNewEffectCutsThePreviousOne() {
        TPlayerOnMixer p;
        p.Player.PlayFile(Music);
        const TAudioHandle first = p.Player.EffectStream();
        QVERIFY(Peak(p.Render(4410)) > 0.01f);

        p.Player.PlayFile(Success);
        // The new effect gets a new handle, and the old one is gone from the mixer at once, not
        // after its fade.
        QVERIFY(p.Player.EffectStream() != first);
        QVERIFY(!p.Mixer().Exists(first));
        const TSamples heard = p.Render(20000);
        // The music fades out within a few milliseconds; from then on only the new effect is heard.
        QCOMPARE(FirstDifference(heard, RenderAlone(Success, 20000), TAudioMixer::DeclickFrames), -1);
    }

    void filesThatCannotBePlayedAreSilentAndTheNextOnePlays_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("plays");
        // Only the rows whose file holds the real success sound at its start are expected to play.
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("random bytes named .mp3") << "random" << false;
        QTest::newRow("WAV renamed .mp3") << "wav" << false;
        QTest::newRow("text named .mp3") << "text" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("huge file of zeros") << "huge" << false;
        QTest::newRow("huge file, MP3 at its start") << "huge mp3" << true;
        QTest::newRow("Chinese path") << "chinese" << true;
    }
    void filesThatCannotBePlayedAreSilentAndTheNextOnePlays() {
        QFETCH(QString, kind);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("sound.mp3"));
        QFile out(file);
        if (kind == "empty") {
            QVERIFY(out.open(QIODevice::WriteOnly));
        } else if (kind == "random") {
            QVERIFY(out.open(QIODevice::WriteOnly));
            // A fixed seed gives the same bytes on every run.
            QRandomGenerator random(20240611);
            QByteArray bytes(256 * 1024, Qt::Uninitialized);
            for (char& c : bytes)
                c = char(random.bounded(256));
            out.write(bytes);
        } else if (kind == "wav") {
            // A second of a 440 Hz tone as 16-bit PCM in a RIFF WAVE file.
            QByteArray pcm;
            for (int i = 0; i < 44100; ++i) {
                const qint16 s = qint16(12000 * std::sin(2 * M_PI * 440 * i / 44100.0));
                // Low byte first, as RIFF files are little-endian.
                pcm.append(char(s & 0xFF)).append(char((s >> 8) & 0xFF));
            }
            QDataStream w(&out);
            w.setByteOrder(QDataStream::LittleEndian);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("RIFF");
            w << quint32(36 + pcm.size());
            out.write("WAVEfmt ");
            w << quint32(16) << quint16(1) << quint16(1) << quint32(44100) << quint32(88200) << quint16(2)
              << quint16(16);
            out.write("data");
            w << quint32(pcm.size());
            out.write(pcm);
        } else if (kind == "text") {
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("This is not a sound.\n");
        } else if (kind == "folder") {
            file = dir.filePath(QStringLiteral("folder.mp3"));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
        } else if (kind == "huge" || kind == "huge mp3") {
            QVERIFY(out.open(QIODevice::WriteOnly));
            if (kind == "huge mp3") {
                QFile sound(Success);
                QVERIFY(sound.open(QIODevice::ReadOnly));
                out.write(sound.readAll());
            }
            // Growing the file fills it with zeros after any MP3 data. 3 GiB is 3,221,225,472
            // bytes, beyond a signed 32-bit size.
            QVERIFY(out.resize(qint64(3) << 30)); // 3 GiB, sparse
        } else if (kind == "chinese") {
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("音效 文件夹")));
            file = dir.filePath(QStringLiteral("音效 文件夹/成功的声音.mp3"));
            QVERIFY(QFile::copy(Success, file));
        } else {
            // The "missing" row names a path that is never created.
            file = dir.filePath(QStringLiteral("no such file.mp3"));
        }
        out.close();

        TPlayerOnMixer p;
        // An effect is already sounding, so each row also checks that a file that fails still cuts
        // it: after the fade nothing is heard.
        p.Player.PlayFile(Music);
        p.Render(2000);
        p.Player.PlayFile(file);
        const TSamples heard = p.Render(20000);
        if (plays) {
            QVERIFY(p.Player.EffectStream() != 0);
            QCOMPARE(FirstDifference(heard, RenderAlone(Success, 20000), TAudioMixer::DeclickFrames), -1);
        } else {
            QCOMPARE(p.Player.EffectStream(), TAudioHandle(0));
            QCOMPARE(Peak(heard, TAudioMixer::DeclickFrames), 0.0f);
        }
        // After any row, the next effect plays from its first sample exactly as it sounds alone.
        p.Player.PlayFile(Select);
        QCOMPARE(FirstDifference(p.Render(8000), RenderAlone(Select, 8000)), -1);
    }

    void streamsOfTheSameNameAreKeptAndTheFirstIsUsed() {
        TPlayerOnMixer p;
        p.Player.AddStream(Select, QStringLiteral("x"));
        // Both entries named "x" are kept in the order added. FindStream returns the first one and
        // matches case exactly, so "X" is not found.
        p.Player.AddStream(Unselect, QStringLiteral("x"));
        p.Player.AddStream(Success, QStringLiteral("y"));
        QCOMPARE(p.Player.PlayStreams().size(), size_t(3));
        QCOMPARE(p.Player.FindStream(QStringLiteral("x")), 0);
        QCOMPARE(p.Player.FindStream(QStringLiteral("y")), 2);
        QCOMPARE(p.Player.FindStream(QStringLiteral("X")), -1);
        const TAudioHandle first = p.Handle(0), second = p.Handle(1), other = p.Handle(2);
        QVERIFY(first && second && other);
        QVERIFY(!p.Mixer().IsActive(first)); // added streams wait to be played

        p.Player.PlayStream(QStringLiteral("x"));
        // Play and volume by name reach only the first "x"; the second stays inactive at gain 1.
        p.Player.SetStreamVolume(30, QStringLiteral("x"));
        QVERIFY(p.Mixer().IsActive(first));
        QVERIFY(!p.Mixer().IsActive(second));
        float gain = 0;
        QVERIFY(p.Mixer().GetVolume(second, gain));
        QCOMPARE(gain, 1.0f);
        QCOMPARE(p.Player.GetStreamVolume(QStringLiteral("x")), 30);

        p.Player.StopStream(QStringLiteral("x"));
        // The check comes after 1000 rendered frames, so the stop has had rendering time to take
        // effect.
        p.Render(1000);
        QVERIFY(!p.Mixer().IsActive(first));

        // Freeing "x" removes both of its entries and their mixer streams; "y" is untouched.
        p.Player.FreeStream(QStringLiteral("x"));
        QCOMPARE(p.Player.PlayStreams().size(), size_t(1));
        QCOMPARE(p.Player.PlayStreams()[0].StreamName, QStringLiteral("y"));
        QVERIFY(!p.Mixer().Exists(first));
        QVERIFY(!p.Mixer().Exists(second));
        QVERIFY(p.Mixer().Exists(other));
    }

    void freeStreamRemovesEveryEntryOfTheNameAndKeepsTheOthersInOrder() {
        TPlayerOnMixer p;
        const QStringList names{"m", "x", "m", "z", "mainplay"};
        for (const QString& n : names)
            p.Player.AddStream(Select, n);
        // Handles are taken before the free, to prove the survivors keep their relative order.
        const TAudioHandle x = p.Handle(1), z = p.Handle(3);
        p.Player.PlayStream(QStringLiteral("m"));

        p.Player.FreeStream(QStringLiteral("m"));
        QCOMPARE(p.Player.PlayStreams().size(), size_t(3));
        QCOMPARE(p.Player.PlayStreams()[0].StreamHandle, x);
        QCOMPARE(p.Player.PlayStreams()[1].StreamHandle, z);
        QCOMPARE(p.Player.PlayStreams()[2].StreamName, QStringLiteral("mainplay"));
        // The mixer drops exactly the two "m" streams, including the one that was playing.
        QCOMPARE(p.Mixer().StreamCount(), 3);

        // The board's "joinback" was never created: stopping and freeing it change nothing.
        p.Player.StopStream(QStringLiteral("joinback"));
        p.Player.FreeStream(QStringLiteral("joinback"));
        // "Mainplay" differs from "mainplay" in case, so nothing is freed.
        p.Player.FreeStream(QStringLiteral("Mainplay"));
        QCOMPARE(p.Player.PlayStreams().size(), size_t(3));
        QCOMPARE(p.Mixer().StreamCount(), 3);
    }

    void volumeRoundTrip_data() {
        QTest::addColumn<int>("volume");
        // 150 shows that values above 100 also round-trip, as gain 1.5.
        for (int v : {0, 1, 2, 29, 33, 50, 57, 74, 99, 100, 150})
            QTest::addRow("%d", v) << v;
    }
    void volumeRoundTrip() {
        QFETCH(int, volume);
        TPlayerOnMixer p;
        p.Player.AddStream(Music, QStringLiteral("mainplay"));
        p.Player.SetStreamVolume(volume, QStringLiteral("mainplay"));
        QCOMPARE(p.Player.GetStreamVolume(QStringLiteral("mainplay")), volume);
        float gain = -1;
        QVERIFY(p.Mixer().GetVolume(p.Handle(0), gain));
        // The gain is volume / 100 as a float, for example 57 gives 0.57f.
        QCOMPARE(gain, float(volume / 100.0));
    }

    void volumeReadBackRoundsHalvesToEven_data() {
        QTest::addColumn<float>("gain");
        QTest::addColumn<int>("volume");
        // These gains are exact binary fractions, so gain × 100 lands exactly on .5. The read-back
        // rounds such halves to the even neighbour: 12.5 to 12, 37.5 to 38.
        QTest::newRow("12.5") << 0.125f << 12;
        QTest::newRow("37.5") << 0.375f << 38;
        QTest::newRow("62.5") << 0.625f << 62;
        QTest::newRow("87.5") << 0.875f << 88;
        QTest::newRow("0.4") << 0.004f << 0;
        QTest::newRow("99.6") << 0.996f << 100;
    }
    void volumeReadBackRoundsHalvesToEven() {
        QFETCH(float, gain);
        QFETCH(int, volume);
        TPlayerOnMixer p;
        p.Player.AddStream(Music, QStringLiteral("mainplay"));
        QVERIFY(p.Mixer().SetVolume(p.Handle(0), gain));
        QCOMPARE(p.Player.GetStreamVolume(QStringLiteral("mainplay")), volume);
    }

    void volumeIsZeroWhenThereIsNoStreamToAsk() {
        TPlayerOnMixer p;
        QCOMPARE(p.Player.GetStreamVolume(QStringLiteral("mainplay")), 0);
        // An unopenable file still leaves a named entry, with handle 0. Volume and play on it do
        // nothing, reading back gives 0 and rendering is silent.
        p.Player.AddStream(QStringLiteral("/no/such/music.mp3"), QStringLiteral("mainplay"));
        QCOMPARE(p.Player.PlayStreams().size(), size_t(1)); // the entry stays, without a stream
        QCOMPARE(p.Handle(0), TAudioHandle(0));
        p.Player.SetStreamVolume(60, QStringLiteral("mainplay"));
        p.Player.PlayStream(QStringLiteral("mainplay"));
        QCOMPARE(p.Player.GetStreamVolume(QStringLiteral("mainplay")), 0);
        QCOMPARE(Peak(p.Render(4000)), 0.0f);
        p.Player.FreeStream(QStringLiteral("mainplay"));
        QVERIFY(p.Player.PlayStreams().empty());
    }

    void halfTheVolumeHalvesTheSamples() {
        TPlayerOnMixer p;
        p.Player.AddStream(Success, QStringLiteral("a"));
        p.Player.SetStreamVolume(50, QStringLiteral("a"));
        p.Player.PlayStream(QStringLiteral("a"));
        const TSamples half = p.Render(10000);
        // Halving a float is exact, so the scaled render can be compared sample for sample.
        TSamples full = RenderAlone(Success, 10000);
        QVERIFY(Peak(full) > 0.3f);
        for (float& s : full)
            s *= 0.5f;
        QCOMPARE(FirstDifference(half, full), -1);
    }

    void aLoopingStreamStartsAgainWithoutAGap() {
        const int length = DecodedFrames(Select); // 44.1 kHz: no conversion, so the copies are exact
        QVERIFY(length > 1000);
        TPlayerOnMixer p;
        p.Player.AddStream(Select, QStringLiteral("loop"));
        p.Player.PlayStream(QStringLiteral("loop"));
        const TSamples heard = p.Render(3 * length + 100);
        QVERIFY(Peak(heard) > 0.3f);
        // Comparing the render with itself shifted by one file length shows each repeat is
        // identical to the first pass, with no gap.
        QCOMPARE(FirstDifference(heard, heard, 0, length), -1);
        QCOMPARE(FirstDifference(heard, RenderAlone(Select, length)), -1);
    }

    void aConvertedLoopingStreamRunsOnSmoothly() {
        // A steady tone at 22,050 Hz, mono, a whole number of periods long: converted and looped, it must
        // sound like one endless tone, with no gap and no jump at the joins.
        TPlayerOnMixer p;
        p.Player.AddStream(Tone, QStringLiteral("tone"));
        p.Player.PlayStream(QStringLiteral("tone"));
        // Two and a half seconds of mixer frames.
        const TSamples heard = p.Render(TAudioMixer::SampleRate * 5 / 2);
        // For a sine of amplitude 0.5 the largest change between neighbouring frames is about 0.5
        // × 2π × 441 / rate. A jump at a join would exceed it.
        const float expectedStep = float(0.5 * 2 * M_PI * 441 / TAudioMixer::SampleRate);
        constexpr int Window = 441;
        // Starting at the second window keeps 2 * f - 2 in range and skips the very first frames.
        for (int start = Window; start + Window <= FrameCount(heard); start += Window) {
            double sum = 0;
            float step = 0;
            for (int f = start; f < start + Window; ++f) {
                const float s = heard[size_t(2 * f)];
                sum += double(s) * s;
                step = std::max(step, std::abs(s - heard[size_t(2 * f - 2)]));
                // Mono is spread to stereo, so the right sample must equal the left.
                QCOMPARE(heard[size_t(2 * f + 1)], s);
            }
            const double rms = std::sqrt(sum / Window);
            // A 0.5-amplitude sine has an RMS of about 0.354. A gap inside a window would pull the
            // level below 0.33.
            QVERIFY2(rms > 0.33 && rms < 0.38,
                     qPrintable(QStringLiteral("level %1 at frame %2").arg(rms).arg(start)));
            QVERIFY2(step < expectedStep * 1.3f,
                     qPrintable(QStringLiteral("jump %1 at frame %2").arg(step).arg(start)));
        }
    }

    void stopThenPlayResumesWhereItStopped() {
        TPlayerOnMixer p;
        p.Player.AddStream(Music, QStringLiteral("mainplay"));
        p.Player.PlayStream(QStringLiteral("mainplay"));
        p.Render(10000);
        p.Player.StopStream(QStringLiteral("mainplay"));
        QCOMPARE(Peak(p.Render(3000), TAudioMixer::DeclickFrames), 0.0f);
        p.Player.PlayStream(QStringLiteral("mainplay"));
        const TSamples resumed = p.Render(5000);

        TPlayerOnMixer reference;
        reference.Player.AddStream(Music, QStringLiteral("mainplay"));
        reference.Player.PlayStream(QStringLiteral("mainplay"));
        // resumed must equal the reference from frame 10000 + DeclickFrames on. The frames the
        // fade-out used are not heard again after play resumes.
        const TSamples whole = reference.Render(10000 + TAudioMixer::DeclickFrames + 5000);
        QCOMPARE(FirstDifference(whole, resumed, 0, 10000 + TAudioMixer::DeclickFrames), -1);
    }

    void destructionFreesEveryStream() {
        // The output outlives the player, so the mixer can be inspected after the player is
        // destroyed.
        const std::shared_ptr<TAudioOutput> output = TAudioOutput::Offline();
        {
            TSoundPlayer player(output);
            player.PlayFile(Music);
            player.AddStream(Music, QStringLiteral("mainplay"));
            player.AddStream(Select, QStringLiteral("mainplay"));
            player.PlayStream(QStringLiteral("mainplay"));
            RenderFrames(*output, 2000);
            // One effect and two "mainplay" entries make three streams.
            QCOMPARE(output->Mixer().StreamCount(), 3);
        }
        QCOMPARE(output->Mixer().StreamCount(), 0);
        // Once its fade is over, the output is silent with no player.
        QCOMPARE(Peak(RenderFrames(*output, 2000), TAudioMixer::DeclickFrames), 0.0f);
    }

    void playsOnTheDefaultDevice() {
        // SDL's dummy driver stands in for a sound card: the output thread really pulls from the mixer.
        TSoundPlayer player;
        QVERIFY2(player.Ready(), qPrintable(player.Output()->Description()));
        QVERIFY(player.Output()->HasDevice());
        // The device buffer is at most 512 frames.
        QVERIFY(player.Output()->BufferFrames() <= 512);
        player.AddStream(Music, QStringLiteral("mainplay"));
        player.SetStreamVolume(40, QStringLiteral("mainplay"));
        player.PlayStream(QStringLiteral("mainplay"));
        // Forty effects 2 ms apart, each cutting the one before while the output thread keeps
        // pulling from the mixer.
        for (int i = 0; i < 40; ++i) { // effects in quick succession while the device plays
            player.PlayFile(i % 2 ? Select : Unselect);
            QTest::qWait(2);
        }
        player.PlayFile(Success);
        QVERIFY(player.EffectPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!player.EffectPlaying(), 10000);
        // The effects do not stop the music stream.
        QVERIFY(player.Output()->Mixer().IsActive(player.PlayStreams()[0].StreamHandle));
    }
};

QTEST_GUILESS_MAIN(TestBassEx)
#include "tst_SoundPlayer.moc"
