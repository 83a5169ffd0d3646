// badgerlink-lib's sound and speech diagnostics, run as a player would run them. SDL's disk driver writes
// what the sound card would have played to a file, which the tests read back.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The outcome of one run of the tool; ExitCode stays -1 when the tool timed out or crashed, a
// value no test expects, so such runs fail their comparisons.
struct TRun {
    int ExitCode = -1;
    QString Out;
    QString Err;
    std::vector<float> Played; // what reached the "sound card", interleaved stereo
};

// Runs badgerlink-lib in a fresh temporary folder, with SDL's audio driver set to driver and its
// disk output file inside that folder; each extra setting is "NAME=value", split at the first '=',
// so "A=b=c" sets A to "b=c". After the tool ends, the file the disk driver wrote is read back as
// 32-bit floats; if no file was written, Played stays empty.
TRun RunTool(const QStringList& args, const QByteArray& driver = "disk",
             const QStringList& environment = {}) {
    // The folder and its played.raw are removed when RunTool returns, which is after the file has
    // been read below.
    QTemporaryDir dir;
    const QString played = dir.filePath(QStringLiteral("played.raw"));
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QString::fromLatin1(driver));
    env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), played);
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    tool.setProcessEnvironment(env);
    // The tool runs with the temporary folder as its working folder, so anything it writes by a
    // relative path lands there and is removed with it.
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(BADGERLINK_APP_DIR "/badgerlink-lib"), args);
    TRun run;
    // Waits up to 60 s; on timeout the process is killed and the run returns with ExitCode -1 and
    // no output or sound read.
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        // Waiting again after kill lets the killed process finish before QProcess goes out of
        // scope.
        tool.waitForFinished();
        return run;
    }
    // A crash counts as -1 even though exitCode() may still hold a number.
    run.ExitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.Out = QString::fromUtf8(tool.readAllStandardOutput());
    run.Err = QString::fromUtf8(tool.readAllStandardError());
    QFile file(played);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Whole floats only: a 10-byte file gives 2 samples, and its last 2 bytes are dropped.
        run.Played.resize(size_t(bytes.size()) / sizeof(float));
        // An empty vector's data() may be null, which memcpy must not be given even for no bytes.
        if (!run.Played.empty())
            std::memcpy(run.Played.data(), bytes.constData(), run.Played.size() * sizeof(float));
    }
    return run;
}

// The largest absolute sample; an empty run gives 0, so a tool that played nothing compares equal
// to 0.0f.
float PeakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Seconds of sound louder than -40 dBFS.
double AudibleSeconds(const std::vector<float>& stereo) {
    // Counts frames whose left sample, at an even index, is above 0.01 (about -40 dBFS), and
    // treats each frame as 1/44100 s; 4410 such frames give 0.1 s. Loud frames are counted
    // wherever they fall, so silent gaps between them add nothing, and an odd trailing sample is
    // skipped by the i + 1 bound.
    int frames = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2)
        if (std::abs(stereo[i]) > 0.01f) ++frames;
    return frames / 44100.0;
}

} // namespace

class TestMediaCommands : public QObject {
    Q_OBJECT
private slots:
    // The shipped sound must be loud and short: a peak above 0.3 and between 0.1 s and 0.4 s above
    // the threshold.
    void playPlaysTheFileToItsEnd() {
        const TRun played =
            RunTool({QStringLiteral("play"), QStringLiteral(BADGERLINK_APP_DIR "/sound/oksel.mp3")});
        QCOMPARE(played.ExitCode, 0);
        QVERIFY2(PeakOf(played.Played) > 0.3f, qPrintable(played.Err));
        QVERIFY(AudibleSeconds(played.Played) > 0.1);
        QVERIFY(AudibleSeconds(played.Played) < 0.4);
    }

    // A machine without one of the sound or speech libraries (the loader pointed at a file that is not
    // there): what needs it fails, naming the package to install; what does not, still plays.
    void aMissingLibraryIsNamedWithItsPackage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("named");
        const QStringList play{QStringLiteral("play"), QStringLiteral(BADGERLINK_APP_DIR "/sound/oksel.mp3")};
        const QStringList say{QStringLiteral("say"), QStringLiteral("hello")};
        // Each BADGERLINK_TEST_SONAME_ setting points the loader at a file name that does not
        // exist; stderr must name both that file and the package to install.
        QTest::newRow("play without SDL")
            << play << QStringList{"BADGERLINK_TEST_SONAME_SDL2=libSDL2-absent.so.0"} << 1
            << QStringList{"libSDL2-absent.so.0", "libsdl2-2.0-0"};
        QTest::newRow("play without the MP3 decoder")
            << play << QStringList{"BADGERLINK_TEST_SONAME_MPG123=libmpg123-absent.so.0"} << 1
            << QStringList{"libmpg123-absent.so.0", "libmpg123-0"};
        // With both synthesisers gone, say fails naming both packages.
        QTest::newRow("say without either synthesiser")
            << say
            << QStringList{"BADGERLINK_TEST_SONAME_ESPEAK=libespeak-ng-absent.so.1",
                           "BADGERLINK_TEST_SONAME_FLITE=libflite-absent.so.1"}
            << 1 << QStringList{"libespeak-ng1", "libflite1"};
        // eSpeak alone is enough for say, so nothing is named and sound is expected.
        QTest::newRow("say without flite, with eSpeak")
            << say << QStringList{"BADGERLINK_TEST_SONAME_FLITE=libflite-absent.so.1"} << 0 << QStringList{};
        // say does not need the MP3 decoder, so it still succeeds.
        QTest::newRow("say without the MP3 decoder")
            << say << QStringList{"BADGERLINK_TEST_SONAME_MPG123=libmpg123-absent.so.0"} << 0
            << QStringList{};
    }

    // Rows expected to fail must also report "无法打开" and write no sound; rows expected to succeed
    // must reach a peak above 0.1.
    void aMissingLibraryIsNamedWithItsPackage() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, environment);
        QFETCH(int, exitCode);
        QFETCH(QStringList, named);
        const TRun run = RunTool(args, "disk", environment);
        QCOMPARE(run.ExitCode, exitCode);
        for (const QString& name : named)
            QVERIFY2(run.Err.contains(name), qPrintable(run.Err));
        if (exitCode == 0) {
            QVERIFY2(PeakOf(run.Played) > 0.1f, qPrintable(run.Err));
        } else {
            QVERIFY(run.Err.contains(QStringLiteral("无法打开")));
            QCOMPARE(PeakOf(run.Played), 0.0f);
        }
    }

    // A path that does not exist and a file that is not sound are both reported with "cannot play"
    // and exit code 1.
    void playReportsAFileItCannotPlay_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << QStringLiteral("/no/such/sound.mp3");
        QTest::newRow("not a sound") << QStringLiteral(BADGERLINK_APP_DIR "/data/linkconfig.ini");
    }
    void playReportsAFileItCannotPlay() {
        QFETCH(QString, file);
        const TRun run = RunTool({QStringLiteral("play"), file});
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Err.contains(QStringLiteral("cannot play")), qPrintable(run.Err));
        QCOMPARE(PeakOf(run.Played), 0.0f);
    }

    void sayIsHeard() {
        const TRun run = RunTool({QStringLiteral("say"), QStringLiteral("hello")});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY2(PeakOf(run.Played) > 0.1f, qPrintable(run.Err));
        QVERIFY(AudibleSeconds(run.Played) > 0.2);
    }

    // The voice name, spaces included, is passed as one argument after --voice; the words after it
    // are the text to speak.
    void sayWithAChosenVoice() {
        const TRun run = RunTool({QStringLiteral("say"), QStringLiteral("--voice"),
                                  QStringLiteral("eSpeak English (America) male"), QStringLiteral("good"),
                                  QStringLiteral("morning")});
        QCOMPARE(run.ExitCode, 0);
        QVERIFY(PeakOf(run.Played) > 0.1f);
        const TRun unknown = RunTool({QStringLiteral("say"), QStringLiteral("--voice"),
                                      QStringLiteral("Nobody"), QStringLiteral("hello")});
        // An unknown voice fails, and its name appears in the error text.
        QCOMPARE(unknown.ExitCode, 1);
        QVERIFY(unknown.Err.contains(QStringLiteral("Nobody")));
    }

    // A driver name SDL does not know stands for a machine without a sound card; both commands
    // must fail with "no sound output".
    void withoutASoundCardPlayAndSaySaySo() {
        for (const QStringList& args :
             {QStringList{"play", BADGERLINK_APP_DIR "/sound/oksel.mp3"}, QStringList{"say", "hello"}}) {
            const TRun run = RunTool(args, "no-such-driver");
            QCOMPARE(run.ExitCode, 1);
            QVERIFY2(run.Err.contains(QStringLiteral("no sound output")), qPrintable(run.Err));
        }
    }

    // The output is tab-separated: each engine line is followed by its speaker lines, and a final
    // chosen line names the voice in use. Running with the unknown driver shows that listing opens
    // no sound output.
    void voicesListsEnginesSpeakersAndTheChoice() {
        const TRun run = RunTool({QStringLiteral("voices")}, "no-such-driver"); // listing needs no sound card
        QCOMPARE(run.ExitCode, 0);
        const QStringList expected{
            "engine\tFlite引擎",
            "speaker\tFlite引擎\tmale\tcmu_us_rms",
            "speaker\tFlite引擎\tmale\tcmu_us_awb",
            "speaker\tFlite引擎\tmale\tcmu_us_kal16",
            "speaker\tFlite引擎\tfemale\tcmu_us_slt",
            "engine\teSpeak引擎",
            "speaker\teSpeak引擎\tmale\teSpeak English (America) male",
            "speaker\teSpeak引擎\tfemale\teSpeak English (America) female",
            "chosen\tFlite引擎\tfemale\tcmu_us_slt",
        };
        // SkipEmptyParts drops the empty piece after the final newline.
        QCOMPARE(run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }
};

QTEST_GUILESS_MAIN(TestMediaCommands)
#include "tst_MediaCommands.moc"
