// The game's start does not load the sound and speech libraries: they are opened by the sound's start right
// after the first frame, and a sound asked for earlier opens them at once. What the process has mapped is
// read from /proc/self/maps, so the test also proves that it sees them once they are there.
#include "AudioCapture.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/MainWindow.h"
#include "learning/GameSounds.h"
#include "media/SoundPlayer.h"
#include "platform/MediaLibraries.h"

#include <QFile>
#include <QtTest>

namespace {

// As mapped: the files the sonames lead to (libflite.so.1 is libflite.so.2.2).
const char* const SoundLibraries[] = {"libSDL2-2.0.so", "libmpg123.so"};
const char* const SpeechLibraries[] = {"libespeak-ng.so", "libflite.so"};

// The shared libraries mapped into this process, by file name ("libSDL2-2.0.so.0.2600.5").
QStringList MappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {};
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.lastIndexOf('/');
        if (slash >= 0) names.append(QString::fromLocal8Bit(line.mid(slash + 1)));
    }
    names.removeDuplicates();
    return names;
}

bool Mapped(const char* prefix) {
    for (const QString& name : MappedLibraries())
        if (name.startsWith(QLatin1String(prefix))) return true;
    return false;
}

QStringList MappedOf(std::initializer_list<const char*> prefixes) {
    QStringList found;
    for (const char* prefix : prefixes)
        if (Mapped(prefix)) found.append(QLatin1String(prefix));
    return found;
}

} // namespace

class TestMediaStart : public QObject {
    Q_OBJECT

private slots:
    // One process, in order: nothing before the window's first frame, everything right after it.
    void theLibrariesAreOpenedRightAfterTheFirstFrame() {
        QVERIFY(MappedLibraries().size() > 5);
        QVERIFY(Mapped("libQt6Core.so.6")); // the reading sees a library the program links
        const auto all = {SoundLibraries[0], SoundLibraries[1], SpeechLibraries[0], SpeechLibraries[1]};
        QCOMPARE(MappedOf(all), QStringList());

        TScriptedMessages messages;
        TStoreFixture store;
        store.ImportBook(QStringLiteral("测试课本"), TStoreFixture::NumberedLines(20));
        TMainWindow w(store.Db);
        QCOMPARE(MappedOf(all), QStringList()); // the window is made; nothing sounded yet
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList everyOne{"libSDL2-2.0.so", "libmpg123.so", "libespeak-ng.so", "libflite.so"};
        QTRY_COMPARE(MappedOf(all), everyOne);
        QVERIFY(MediaLibraries::Problems().isEmpty());
        for (const QString& text : messages.Texts())
            QVERIFY2(!text.contains(QStringLiteral("无法打开")) && !text.contains(QStringLiteral("语音引擎")),
                     qPrintable(text));
    }
};

QTEST_MAIN(TestMediaStart)
#include "tst_MediaStart.moc"
