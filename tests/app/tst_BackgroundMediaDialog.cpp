// The background media dialog on real folders and the real mixer (offline): the two lists, adding files
// to the collections without losing one, what OK and Cancel give the main window and the live volume
// preview.
#include "AudioCapture.h"
#include "DialogDriver.h"
#include "ScriptedMessages.h"
#include "TempAppFolder.h"
#include "app/BackgroundMediaDialog.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "media/MediaFolders.h"
#include "media/SoundPlayer.h"
#include "platform/FileNameEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

namespace {

// A real MP3 from the test recordings, copied wherever a playable music file is needed. Its path
// is resolved once, at static initialisation.
const QString Tone = TestRecording(QStringLiteral("tone441-mono-22050.mp3"));

// A small JPEG picture of one colour.
QString WritePicture(const QString& path, Qt::GlobalColor colour = Qt::blue) {
    // Parent folders are made first, so pictures can be written into a fresh app folder. An empty
    // return means the save failed, and callers check that with isEmpty.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path, "JPG") ? path : QString();
}

// Writes arbitrary bytes, for files that only pretend by their names to be JPEG or MP3. It returns
// empty when the open fails or the write is short.
QString WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// Reads the whole file, for byte-for-byte checks of copies and of the configuration.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

QStringList FilesIn(const QString& folder) {
    // Folders are listed as well, so a directory left where a file should be, or any leftover,
    // shows up. The names are sorted.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Members are built in declaration order: the app folder first, then the offline output, then the
// player that uses it, and finally the scripted messages. The offline output plays nothing; it
// renders frames only when asked.
struct TMedia {
    TTempAppFolder App;
    std::shared_ptr<TAudioOutput> Output = TAudioOutput::Offline();
    TSoundPlayer Player{Output};
    TScriptedMessages Messages;

    void Open(TBackgroundMediaDialog& d) {
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
    }
    // Returns -1 when there is no "mainplay" stream. Otherwise it gives the gain the mixer itself
    // applies to that stream, not the value the player records.
    float MusicGain() {
        float gain = -1;
        const int i = Player.FindStream(QStringLiteral("mainplay"));
        if (i >= 0) Output->Mixer().GetVolume(Player.PlayStreams()[size_t(i)].StreamHandle, gain);
        return gain;
    }
};

// Types a file name into a file name box, as a player would.
void TypeFileName(TFileNameEdit* box, const QString& fileName) {
    // The old text is selected and deleted, then the name is typed key by key, so the box reacts
    // as it would to a player typing.
    box->Edit->selectAll();
    QTest::keyClick(box->Edit, Qt::Key_Delete);
    QTest::keyClicks(box->Edit, fileName);
}

// The entry is chosen with keys rather than setCurrentIndex, so the dialog sees a change made by
// the user. With nothing chosen, Home selects the first entry before the steps start. A name that
// is not listed fails the test.
void Choose(QComboBox* list, const QString& entry) {
    const int wanted = list->findText(entry);
    QVERIFY(wanted >= 0);
    list->setFocus();
    if (list->currentIndex() < 0) QTest::keyClick(list, Qt::Key_Home);
    while (list->currentIndex() < wanted)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > wanted)
        QTest::keyClick(list, Qt::Key_Up);
}

} // namespace

// Each test builds its own TMedia, so folders, configuration, player and messages all start empty.
class TestSystemSetDialog : public QObject {
    Q_OBJECT
private slots:
    void listsComeFromTheFolders_data() {
        QTest::addColumn<QString>("photo"); // stored
        QTest::addColumn<QString>("mp3");
        QTest::addColumn<QString>("chosenPhoto");
        QTest::addColumn<QString>("chosenMp3");
        QTest::newRow("stored entries") << "b"
                                        << "晨光"
                                        << "b"
                                        << "晨光";
        // A stored name equal to a default entry chooses that entry.
        QTest::newRow("the default entries") << "默认背景"
                                             << "默认背景音乐"
                                             << "默认背景"
                                             << "默认背景音乐";
        // A stored "B" finds the entry "b", and the chosen entry takes the listed spelling.
        QTest::newRow("letter case aside") << "B"
                                           << "默认背景音乐"
                                           << "b"
                                           << "默认背景音乐";
        // The main window shows the built-in picture, the default entry's.
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << "默认背景"
                                        << "";
        QTest::newRow("files that are gone") << "gone"
                                             << "gone"
                                             << "默认背景"
                                             << "";
        // C.JPG and x.MP3 exist but are not listed because of their upper-case extensions, so
        // nothing is chosen, not even the default entry.
        QTest::newRow("a file that is not listed") << "C"
                                                   << "x"
                                                   << ""
                                                   << "";
    }
    void listsComeFromTheFolders() {
        QFETCH(QString, photo);
        QFETCH(QString, mp3);
        QFETCH(QString, chosenPhoto);
        QFETCH(QString, chosenMp3);
        TMedia m;
        // The names include files the list must leave out (C.JPG, d.jpg.old) and two.dots.jpg,
        // which is listed with only its last extension removed.
        for (const char* name : {"b.jpg", "默认背景.jpg", "a.jpg", "C.JPG", "d.jpg.old", "two.dots.jpg"})
            QVERIFY(!WritePicture(m.App.File(QStringLiteral("source/photo/") + QString::fromUtf8(name)))
                         .isEmpty());
        // mkpath on a name ending in ".jpg" makes a folder of that name, which must not be listed.
        QVERIFY(QDir().mkpath(m.App.File(QStringLiteral("source/photo/folder.jpg"))));
        QVERIFY(QDir().mkpath(Mp3Folder()));
        for (const char* name : {"晨光.mp3", "x.MP3", "默认背景音乐.mp3"})
            QVERIFY(QFile::copy(Tone, m.App.File(QStringLiteral("source/mp3/") + QString::fromUtf8(name))));
        WriteSysString(QStringLiteral("Photo"), photo);
        WriteSysString(QStringLiteral("Mp3"), mp3);

        TBackgroundMediaDialog d(m.Player);
        m.Open(d);
        QCOMPARE(d.windowTitle(), QString("系统设置"));
        // The default entry comes first, then the others in name order.
        QCOMPARE(Items(d.photoCombo), (QStringList{"默认背景", "a", "b", "two.dots"}));
        QCOMPARE(Items(d.musicCombo), (QStringList{"默认背景音乐", "晨光"}));
        QCOMPARE(d.ChosenPhoto(), chosenPhoto);
        QCOMPARE(d.ChosenMp3(), chosenMp3);
        QCOMPARE(d.photoCombo->currentIndex() >= 0, !chosenPhoto.isEmpty());
        // The preview shows a picture exactly when a photo is chosen.
        QCOMPARE(!d.previewImage->pixmap().isNull(), !chosenPhoto.isEmpty()); // the chosen picture is shown
        QVERIFY(m.Messages.Shown.isEmpty());
    }

    void missingFoldersGiveEmptyLists() {
        TMedia m;
        WriteSysString(QStringLiteral("Photo"), QStringLiteral("b"));
        TBackgroundMediaDialog d(m.Player);
        m.Open(d);
        // Without source/photo and source/mp3 both lists are empty, and the stored "b" chooses
        // nothing.
        QCOMPARE(d.photoCombo->count(), 0);
        QCOMPARE(d.musicCombo->count(), 0);
        // With no music stream the slider starts at 0, and moving it must not fail.
        QCOMPARE(d.volumeSlider->value(), 0); // no music loaded
        d.volumeSlider->setValue(20);         // and no harm done
        QCOMPARE(d.ChosenPhoto(), QString());
        QVERIFY(!d.addPhotoButton->isEnabled());
        QVERIFY(!d.addMusicButton->isEnabled());
    }

    void addingAPictureCopiesItInLowerCase() {
        TMedia m;
        QVERIFY(!WritePicture(m.App.File(QStringLiteral("source/photo/默认背景.jpg"))).isEmpty());
        const QString sea = WritePicture(m.App.File(QStringLiteral("pics/Sea.JPG")), Qt::cyan);
        WriteSysString(QStringLiteral("Photo"), QStringLiteral("默认背景"));
        // The configuration is snapshotted to show later that the dialog itself never writes it.
        const QByteArray configBefore = Bytes(m.App.ConfigPath());
        TBackgroundMediaDialog d(m.Player);
        m.Open(d);
        // The file boxes offer only the lower-case extensions.
        QCOMPARE(d.feLoadPhoto->Filter(), QString("*.jpg"));
        QCOMPARE(d.feLoadMp3->Filter(), QString("*.mp3"));
        QVERIFY(!d.addPhotoButton->isEnabled());
        TypeFileName(d.feLoadPhoto, sea);
        QVERIFY(d.addPhotoButton->isEnabled());
        QTest::mouseClick(d.addPhotoButton, Qt::LeftButton);

        QVERIFY(m.Messages.Shown.isEmpty());
        // The copy takes a lower-case name ("Sea.JPG" becomes "sea.jpg") and is byte-identical.
        // The list, though, shows the name as typed until the dialog is reopened.
        QCOMPARE(FilesIn(PhotoFolder()), (QStringList{"sea.jpg", "默认背景.jpg"}));
        QCOMPARE(Bytes(PhotoFolder() + "sea.jpg"), Bytes(sea));
        QCOMPARE(Items(d.photoCombo), (QStringList{"默认背景", "Sea"}));
        QCOMPARE(d.ChosenPhoto(), QString("Sea")); // what was added is chosen and shown
        QCOMPARE(
            d.previewImage->pixmap().toImage().pixelColor(d.previewImage->pixmap().rect().center()).name(),
            QColor(Qt::cyan).name());
        Choose(d.photoCombo, QStringLiteral("默认背景"));
        // FindMediaFile matches "Sea" to sea.jpg whatever the letter case, which is how the stored
        // entry later finds the copy.
        QCOMPARE(FindMediaFile(PhotoFolder(), QStringLiteral("Sea"), QStringLiteral(".jpg")),
                 QDir(PhotoFolder()).absoluteFilePath("sea.jpg"));

        // Choosing the entry again reloads the preview from the copied file.
        Choose(d.photoCombo, QStringLiteral("Sea"));
        QCOMPARE(
            d.previewImage->pixmap().toImage().pixelColor(d.previewImage->pixmap().rect().center()).name(),
            QColor(Qt::cyan).name());
        QTest::mouseClick(d.okButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.ChosenPhoto(), QString("Sea"));
        QCOMPARE(Bytes(m.App.ConfigPath()), configBefore); // the main window stores the choice

        // Next time the file's own name is listed, and the stored entry still finds it.
        WriteSysString(QStringLiteral("Photo"), QStringLiteral("Sea"));
        TBackgroundMediaDialog again(m.Player);
        m.Open(again);
        // On reopening, the listed entry is the file's own name "sea", and the stored "Sea" still
        // selects it.
        QCOMPARE(Items(again.photoCombo), (QStringList{"默认背景", "sea"}));
        QCOMPARE(again.ChosenPhoto(), QString("sea"));
    }

    void addingNeverLosesAFile_data() {
        QTest::addColumn<QString>("setup");
        // answers are the scripted replies to questions, in order; an empty list means no question
        // may be asked.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("message");   // a part of the one message shown; empty: none
        QTest::addColumn<QString>("seaColour"); // what source/photo/sea.jpg shows afterwards; empty: none
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("new file") << "new" << QList<bool>{} << ""
                                  << "red" << QStringList{"默认背景", "Sea"};
        QTest::newRow("a missing folder is made") << "no folder" << QList<bool>{} << ""
                                                  << "red" << QStringList{"Sea"};
        QTest::newRow("same name, keep the old") << "other sea" << QList<bool>{false} << "已经存在"
                                                 << "blue" << QStringList{"默认背景", "sea"};
        QTest::newRow("same name, replace it") << "other sea" << QList<bool>{true} << "已经存在"
                                               << "red" << QStringList{"默认背景", "sea"};
        // The same bytes already under that name need no question; the picture simply stays.
        QTest::newRow("the same picture again") << "same sea" << QList<bool>{} << ""
                                                << "red" << QStringList{"默认背景", "sea"};
        // When the chosen file is the collection's own sea.jpg, nothing is copied and nothing is
        // asked.
        QTest::newRow("a file of the collection") << "own file" << QList<bool>{} << ""
                                                  << "blue" << QStringList{"默认背景", "sea"};
        QTest::newRow("not a JPEG picture") << "not jpeg" << QList<bool>{} << "不是JPEG图片"
                                            << "" << QStringList{"默认背景"};
        QTest::newRow("a broken JPEG picture") << "broken jpeg" << QList<bool>{} << "已损坏"
                                               << "" << QStringList{"默认背景"};
        QTest::newRow("cannot be written") << "blocked" << QList<bool>{} << "无法把文件加入背景图列表"
                                           << "" << QStringList{"默认背景"};
    }
    void addingNeverLosesAFile() {
        QFETCH(QString, setup);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, message);
        QFETCH(QString, seaColour);
        QFETCH(QStringList, entries);
        TMedia m;
        const QString folder = m.App.File(QStringLiteral("source/photo/"));
        // The "no folder" row leaves out source/photo, so adding must create the folder, and the
        // list then holds only the new entry.
        if (setup != "no folder") QVERIFY(!WritePicture(folder + "默认背景.jpg", Qt::green).isEmpty());
        QString source = WritePicture(m.App.File(QStringLiteral("pics/Sea.JPG")), Qt::red);
        // A different picture already holds the name, so the answer decides between replacing it
        // (red) and keeping it (blue).
        if (setup == "other sea") WritePicture(folder + "sea.jpg", Qt::blue);
        if (setup == "same sea") QVERIFY(QFile::copy(source, folder + "sea.jpg"));
        if (setup == "own file") source = WritePicture(folder + "sea.jpg", Qt::blue);
        if (setup == "not jpeg")
            source = WriteBytes(m.App.File("pics/Sea.JPG"), "just some text, named .jpg");
        // Keeps the first 300 bytes of a real JPEG and loses the rest.
        if (setup == "broken jpeg") source = WriteBytes(m.App.File("pics/Sea.JPG"), Bytes(source).left(300));
        // A folder named sea.jpg stands where the copy must go, so the copy cannot be written.
        if (setup == "blocked") QVERIFY(QDir().mkpath(folder + "sea.jpg"));
        m.Messages.Answers = answers;

        TBackgroundMediaDialog d(m.Player);
        m.Open(d);
        TypeFileName(d.feLoadPhoto, source);
        QTest::mouseClick(d.addPhotoButton, Qt::LeftButton);

        if (message.isEmpty()) {
            QVERIFY(m.Messages.Shown.isEmpty());
        } else {
            QCOMPARE(m.Messages.Shown.size(), 1);
            QVERIFY2(m.Messages.Shown[0].Text.contains(message), qPrintable(m.Messages.Shown[0].Text));
            // A plain message is an exclamation; the rows with scripted answers expect a question
            // instead.
            QCOMPARE(m.Messages.Shown[0].Kind,
                     answers.isEmpty() ? TMessageKind::Exclamation : TMessageKind::Question);
        }
        const QImage sea(folder + "sea.jpg");
        // A red channel above 200 at one pixel counts as red, anything else as blue; a missing or
        // unreadable file counts as none.
        QCOMPARE(sea.isNull() ? QString() : (sea.pixelColor(10, 10).red() > 200 ? "red" : "blue"), seaColour);
        QCOMPARE(Items(d.photoCombo), entries);
        // Adding only copies: the source is never moved or deleted, even when it is the
        // collection's own file.
        QVERIFY(QFileInfo::exists(source)); // the chosen file is left where it was
        // Nothing half-written is left behind.
        for (const QString& name : FilesIn(folder))
            QVERIFY2(name == "sea.jpg" || name == "默认背景.jpg", qPrintable(name));
    }

    void addingMusic_data() {
        // An empty content means the real tone is copied in.
        QTest::addColumn<QByteArray>("content"); // empty: a real MP3
        QTest::addColumn<bool>("added");
        QTest::newRow("an MP3 file") << QByteArray() << true;
        // The bytes start like an ID3 tag but are no MP3, so the file must be turned away despite
        // its name.
        QTest::newRow("text named .mp3") << QByteArray("ID3 but not really") << false;
    }
    void addingMusic() {
        QFETCH(QByteArray, content);
        QFETCH(bool, added);
        TMedia m;
        const QString source = m.App.File(QStringLiteral("music/Morning Tone.MP3"));
        QDir().mkpath(m.App.File("music"));
        if (content.isEmpty())
            QVERIFY(QFile::copy(Tone, source));
        else
            WriteBytes(source, content);
        TBackgroundMediaDialog d(m.Player);
        m.Open(d);
        TypeFileName(d.feLoadMp3, source);
        QTest::mouseClick(d.addMusicButton, Qt::LeftButton);
        QCOMPARE(Items(d.musicCombo), added ? QStringList{"Morning Tone"} : QStringList{});
        QCOMPARE(d.ChosenMp3(), added ? QString("Morning Tone") : QString());
        // The copy is named in lower case, "Morning Tone.MP3" becoming "morning tone.mp3", with
        // the space kept.
        QCOMPARE(FilesIn(Mp3Folder()), added ? QStringList{"morning tone.mp3"} : QStringList{});
        QCOMPARE(m.Messages.Shown.size(), added ? 0 : 1);
        if (!added) QVERIFY(m.Messages.Shown[0].Text.contains("不是可以播放的MP3音乐"));
        QCOMPARE(FindMediaFile(Mp3Folder(), QStringLiteral("Morning Tone"), QStringLiteral(".mp3")).isEmpty(),
                 !added);
    }

    void theResultsAreOnlyWhatIsChosen() {
        TMedia m;
        QVERIFY(!WritePicture(m.App.File(QStringLiteral("source/photo/默认背景.jpg"))).isEmpty());
        QVERIFY(QDir().mkpath(Mp3Folder()));
        QVERIFY(QFile::copy(Tone, m.App.File(QStringLiteral("source/mp3/晨光.mp3"))));
        // The stored music file is missing, so no music is chosen.
        WriteSysString(QStringLiteral("Mp3"), QStringLiteral("gone"));
        const QByteArray configBefore = Bytes(m.App.ConfigPath());
        // A pointer to member runs the same checks once through OK and once through Cancel.
        for (QPushButton* TBackgroundMediaDialog::*button :
             {&TBackgroundMediaDialog::okButton, &TBackgroundMediaDialog::cancelButton}) {
            TBackgroundMediaDialog d(m.Player);
            m.Open(d);
            d.volumeSlider->setValue(30);
            QTest::mouseClick(d.*button, Qt::LeftButton);
            QCOMPARE(d.result(), int(button == &TBackgroundMediaDialog::okButton ? QDialog::Accepted
                                                                                 : QDialog::Rejected));
            // Both buttons report the same choices, so what happens to them is left to the main
            // window.
            QCOMPARE(d.ChosenPhoto(), QString("默认背景")); // the picture shown now, none being stored
            QCOMPARE(d.ChosenMp3(), QString());
            // A slider at 30 reads as volume 60; the slider holds half the volume.
            QCOMPARE(d.MusicVolume(), 60);
        }
        QCOMPARE(Bytes(m.App.ConfigPath()), configBefore);
    }

    void theVolumeIsHeardAtOnce() {
        TMedia m;
        // The music stream is playing at 75 before the dialog opens.
        m.Player.AddStream(Tone, QStringLiteral("mainplay"));
        m.Player.SetStreamVolume(75, QStringLiteral("mainplay"));
        m.Player.PlayStream(QStringLiteral("mainplay"));
        TBackgroundMediaDialog d(m.Player);
        m.Open(d);
        // 75 halved in integers gives 37, and the label doubles it back to 74.
        QCOMPARE(d.volumeSlider->value(), 37);
        QCOMPARE(d.volumeLabel->text(), QString("74")); // the label shows the slider from the start
        QCOMPARE(m.MusicGain(), 0.75f);                 // showing it changes nothing
        // The peak over 22050 rendered frames is the reference for the change.
        const float peakBefore = Peak(RenderFrames(*m.Output, 22050));

        d.volumeSlider->setFocus();
        // Each Left press lowers the slider by 1, so seven presses take it from 37 to 30. The
        // volume becomes 60 at once, both in the mixer and in the player's record.
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(d.volumeSlider, Qt::Key_Left);
        QCOMPARE(d.volumeSlider->value(), 30);
        QCOMPARE(d.volumeLabel->text(), QString("60"));
        QCOMPARE(m.MusicGain(), 0.6f);
        QCOMPARE(m.Player.GetStreamVolume(QStringLiteral("mainplay")), 60);
        RenderFrames(*m.Output, 512); // the change glides over one render
        const float peakAfter = Peak(RenderFrames(*m.Output, 22050));
        // The peaks must keep the ratio of the gains, 0.6/0.75 = 0.8, within 0.02.
        QVERIFY2(std::abs(peakAfter / peakBefore - 0.6f / 0.75f) < 0.02f,
                 qPrintable(QString::number(peakAfter / peakBefore)));
        QCOMPARE(d.MusicVolume(), 60);

        // "取消" leaves the music as last heard until it is restarted.
        QTest::mouseClick(d.cancelButton, Qt::LeftButton);
        // Cancel does not restore 0.75; the stream keeps the gain it was last given.
        QCOMPARE(m.MusicGain(), 0.6f);
    }
};

QTEST_MAIN(TestSystemSetDialog)
#include "tst_BackgroundMediaDialog.moc"
