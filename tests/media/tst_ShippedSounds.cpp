// The sound effects and music shipped with the game, as the game's decoder hears them.
#include "AudioCapture.h"
#include "platform/Mp3Decoder.h"

#include <QDir>
#include <QtTest>

#include <cmath>

namespace {

// A decoded MP3 as interleaved floats: channel c of frame f is at f * Channels + c. Frames and
// Seconds give 0 instead of dividing by zero when nothing was decoded.
struct TDecoded {
    int Rate = 0;
    int Channels = 0;
    std::vector<float> Samples; // interleaved
    int Frames() const { return Channels ? int(Samples.size()) / Channels : 0; }
    double Seconds() const { return Rate ? double(Frames()) / Rate : 0; }
    float At(int frame, int channel) const { return Samples[size_t(frame * Channels + channel)]; }
};

// A file the decoder cannot open gives Rate 0, Channels 0 and no samples.
TDecoded Decode(const QString& fileName) {
    TDecoded d;
    auto decoder = TMp3Decoder::Open(fileName);
    if (!decoder) return d;
    d.Rate = decoder->SampleRate();
    d.Channels = decoder->Channels();
    std::vector<float> buffer(size_t(4096 * d.Channels));
    // Read returns the number of frames it filled, so only n * Channels floats are appended and a
    // short last read adds no stale samples.
    for (int n; (n = decoder->Read(buffer.data(), 4096)) > 0;)
        d.Samples.insert(d.Samples.end(), buffer.begin(), buffer.begin() + n * d.Channels);
    return d;
}

float PeakOf(const TDecoded& d) {
    float peak = 0;
    for (float s : d.Samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Root mean square over frames [from, to) of every channel; from must be below to, or the division
// goes wrong.
double RmsOf(const TDecoded& d, int from, int to) {
    double sum = 0;
    for (int f = from; f < to; ++f)
        for (int c = 0; c < d.Channels; ++c)
            sum += double(d.At(f, c)) * d.At(f, c);
    return std::sqrt(sum / double((to - from) * d.Channels));
}

// Swings through zero per second of sound of the first channel (quiet moments left out): a rough measure of
// pitch.
double Crossings(const TDecoded& d) {
    int n = 0, sounding = 0, side = 0;
    for (int f = 0; f < d.Frames(); ++f) {
        const float s = d.At(f, 0);
        if (std::abs(s) > 0.01f) ++sounding;
        // A sample within ±0.01 of zero keeps the previous side, so noise around zero is not
        // counted as swings. For example 0.5, 0.005, -0.5 gives sides 1, 1, -1: one crossing.
        const int now = s > 0.01f ? 1 : s < -0.01f ? -1 : side;
        n += side != 0 && now != side;
        side = now;
    }
    // Dividing by the sounding frames and not all frames keeps silence from lowering the figure. A
    // full-scale 441 Hz sine at 44,100 Hz gives about 882, two crossings per period.
    return n * double(d.Rate) / std::max(sounding, 1);
}

// effectsAreClearlyDifferent picks sounds by position in this list, so the order matters: select
// 0, unselect 1, errsel 2, oksel 3.
const QStringList Effects{"select", "unselect", "errsel", "oksel"};

} // namespace

class TestShippedSounds : public QObject {
    Q_OBJECT
private slots:
    void effectsAreShortClearAndUnclipped_data() {
        QTest::addColumn<QString>("name");
        for (const QString& e : Effects)
            QTest::newRow(qPrintable(e)) << e;
    }
    void effectsAreShortClearAndUnclipped() {
        QFETCH(QString, name);
        const TDecoded d = Decode(ShippedFile(QStringLiteral("sound/%1.mp3").arg(name)));
        QCOMPARE(d.Rate, 44100);
        // At 44,100 Hz the allowed length is 2,205 to 17,640 frames.
        QVERIFY2(d.Seconds() >= 0.05 && d.Seconds() <= 0.4, qPrintable(QString::number(d.Seconds())));
        QVERIFY(PeakOf(d) > 0.25f && PeakOf(d) < 0.95f);
        int first = 0;
        while (first < d.Frames() && std::abs(d.At(first, 0)) < 0.01f)
            ++first;
        // The limit is Rate / 100 frames, which is 441 frames at 44,100 Hz.
        QVERIFY2(first < d.Rate / 100, "an effect sounds within 10 ms");
    }

    void effectsAreClearlyDifferent() {
        std::vector<TDecoded> decoded;
        for (const QString& e : Effects)
            decoded.push_back(Decode(ShippedFile(QStringLiteral("sound/%1.mp3").arg(e))));
        for (size_t i = 0; i < decoded.size(); ++i)
            for (size_t j = i + 1; j < decoded.size(); ++j) {
                // The ratios are compared on a log scale, so the check is the same whichever sound
                // is longer or higher. A pair passes if its length or its pitch differs by more
                // than a factor of 1.2.
                const double length = decoded[i].Seconds() / decoded[j].Seconds();
                const double pitch = Crossings(decoded[i]) / Crossings(decoded[j]);
                QVERIFY2(std::abs(std::log(length)) > std::log(1.2) ||
                             std::abs(std::log(pitch)) > std::log(1.2),
                         qPrintable(Effects[int(i)] + " and " + Effects[int(j)]));
            }
        // The success chime is the brightest, the error buzz the lowest.
        QVERIFY(Crossings(decoded[3]) > Crossings(decoded[0]));
        // errsel (index 2) must swing more slowly than unselect (index 1).
        QVERIFY(Crossings(decoded[2]) < Crossings(decoded[1]));
    }

    void theMusicIsLongQuietAndLoopsWithoutAClick_data() {
        QTest::addColumn<QString>("file");
        const QDir folder(ShippedFile(QStringLiteral("source/mp3")));
        const QStringList pieces = folder.entryList({QStringLiteral("*.mp3")}, QDir::Files);
        // The data function checks the folder itself, so a missing default piece fails before any
        // row runs.
        QVERIFY(pieces.contains(QStringLiteral("默认背景音乐.mp3")));
        QVERIFY(pieces.size() >= 2); // the music chooser has a choice
        for (const QString& p : pieces)
            QTest::newRow(qPrintable(p)) << folder.filePath(p);
    }
    void theMusicIsLongQuietAndLoopsWithoutAClick() {
        QFETCH(QString, file);
        const TDecoded d = Decode(file);
        QVERIFY(d.Seconds() >= 60);
        QCOMPARE(d.Channels, 2);
        // File size in bits over seconds of sound gives the average bit rate.
        QVERIFY(QFileInfo(file).size() * 8 / d.Seconds() <= 96000); // at most 96 kbit/s
        // Quiet enough to talk over: peaks below -10 dBFS, an average level below -20 dBFS.
        QVERIFY(PeakOf(d) < 0.32f);
        QVERIFY(RmsOf(d, 0, d.Frames()) < 0.1);
        // At the join, the step from the last sample to the first is no larger than the steps around it.
        const int near = d.Rate / 100;
        for (int c = 0; c < 2; ++c) {
            float around = 0;
            // f starts at 1 so f - 1 stays in range. g runs down from the last frame, so both ends
            // of the piece are measured.
            for (int f = 1; f < near; ++f) {
                around = std::max(around, std::abs(d.At(f, c) - d.At(f - 1, c)));
                const int g = d.Frames() - f;
                around = std::max(around, std::abs(d.At(g, c) - d.At(g - 1, c)));
            }
            // This is the step a loop takes from the last frame back to the first. It may be at
            // most 1.5 times the largest step near either end.
            const float join = std::abs(d.At(0, c) - d.At(d.Frames() - 1, c));
            QVERIFY2(join <= 1.5f * around,
                     qPrintable(QStringLiteral("join %1, around %2").arg(join).arg(around)));
        }
    }
};

QTEST_GUILESS_MAIN(TestShippedSounds)
#include "tst_ShippedSounds.moc"
