// The collections of background pictures and music: their folders, the entries a folder lists and how an
// entry finds its file.
#include "TempAppFolder.h"
#include "media/MediaFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the parent folders, then writes bytes; returns path only when the file opened and every
// byte was written, otherwise an empty string, which the tests check with isEmpty.
QString WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

} // namespace

class TestMediaFolders : public QObject {
    Q_OBJECT
private slots:
    // The folders are taken relative to the application folder the fixture sets up, and each keeps
    // its trailing slash.
    void foldersLieInTheApplicationFolder() {
        TTempAppFolder app;
        QCOMPARE(PhotoFolder(), app.File("source/photo/"));
        QCOMPARE(Mp3Folder(), app.File("source/mp3/"));
    }

    void entriesOfAFolder_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("entries");
        // The default entry comes first; the rest are ordered by name regardless of case, so "A"
        // sorts before "b".
        QTest::newRow("default first, the others by name")
            << QStringList{"b.jpg", "默认背景.jpg", "A.jpg", "c.jpg"}
            << QStringList{"默认背景", "A", "b", "c"};
        // Listing matches the extension in its exact case, so sea.JPG is left out.
        QTest::newRow("the extension's letter case counts")
            << QStringList{"sea.JPG", "sky.jpg"} << QStringList{"sky"};
        // ".jpg" has no name before the extension, "sub.jpg" is a folder and "sea.jpg.old" ends in
        // another extension, so none of them is an entry.
        QTest::newRow("other files and folders left out")
            << QStringList{"notes.txt", ".jpg", "sub.jpg/", "sea.jpg.old"} << QStringList{};
        QTest::newRow("no default") << QStringList{"sea.jpg"} << QStringList{"sea"};
    }
    void entriesOfAFolder() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, entries);
        TTempAppFolder app;
        const QString folder = PhotoFolder();
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : files) {
            if (name.endsWith('/'))
                QVERIFY(QDir().mkpath(folder + name));
            else
                QVERIFY(!WriteBytes(folder + name, "x").isEmpty());
        }
        // An entry is the file name without the extension; the default photo entry is decoded as
        // UTF-8 because its name is Chinese.
        QCOMPARE(ListMediaEntries(folder, QString::fromLatin1(PhotoExtension),
                                  QString::fromUtf8(DefaultPhotoEntry)),
                 entries);
    }

    // The listing of both folders has one "Sea": names that differ only in case count once, and
    // the player's spelling, from the first folder, is kept.
    void thePlayersEntriesAndTheShippedOnesFormOneCollection() {
        // An installed program: the player's own folder first, the shipped one after it.
        QTemporaryDir own, shipped;
        for (const char* name : {"b.jpg", "Sea.jpg"})
            QVERIFY(!WriteBytes(own.filePath(name), "own").isEmpty());
        for (const char* name : {"默认背景.jpg", "a.jpg", "sea.jpg", "c.jpg"})
            QVERIFY(!WriteBytes(shipped.filePath(name), "shipped").isEmpty());
        const QStringList folders{own.path() + '/', shipped.path() + '/'};
        QCOMPARE(ListMediaEntries(folders, QString::fromLatin1(PhotoExtension),
                                  QString::fromUtf8(DefaultPhotoEntry)),
                 (QStringList{"默认背景", "a", "b", "c", "Sea"}));
        // The player's entry hides the shipped one of the same name; the others are found where they are.
        QCOMPARE(FindMediaFile(folders, "sea", ".jpg"),
                 QFileInfo(own.filePath("Sea.jpg")).absoluteFilePath());
        QCOMPARE(FindMediaFile(folders, "c", ".jpg"),
                 QFileInfo(shipped.filePath("c.jpg")).absoluteFilePath());
        // An entry found in neither folder gives a null QString.
        QCOMPARE(FindMediaFile(folders, "d", ".jpg"), QString());
        // A portable folder reads its one folder once.
        TTempAppFolder app;
        // With the portable application folder, the folder list holds its one photo folder once.
        QCOMPARE(PhotoFolders(), QStringList{PhotoFolder()});
    }

    // A folder that does not exist yields an empty list and a null path.
    void aMissingFolderListsNothing() {
        TTempAppFolder app;
        QVERIFY(ListMediaEntries(Mp3Folder(), QString::fromLatin1(Mp3Extension),
                                 QString::fromUtf8(DefaultMp3Entry))
                    .isEmpty());
        QCOMPARE(FindMediaFile(Mp3Folder(), QStringLiteral("tune"), QString::fromLatin1(Mp3Extension)),
                 QString());
    }

    void anEntryFindsItsFileWhateverTheCase_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("found");
        QTest::newRow("lower-case copy") << QStringList{"sea.jpg"} << "Sea"
                                         << "sea.jpg";
        QTest::newRow("upper-case file") << QStringList{"Sea.JPG"} << "sea"
                                         << "Sea.JPG";
        // Among names that match regardless of case, the one spelled exactly like the entry is
        // chosen.
        QTest::newRow("the exact name first") << QStringList{"SEA.jpg", "Sea.jpg", "sea.jpg"} << "Sea"
                                              << "Sea.jpg";
        QTest::newRow("Chinese") << QStringList{"默认背景.jpg"} << "默认背景"
                                 << "默认背景.jpg";
        // Only the given extension is matched: ".jpeg" and a trailing ".old" are not.
        QTest::newRow("another extension") << QStringList{"sea.jpeg", "sea.jpg.old"} << "sea"
                                           << "";
        QTest::newRow("a part of a name") << QStringList{"seaside.jpg"} << "sea"
                                          << "";
        // An empty entry finds nothing, even beside a file named only ".jpg".
        QTest::newRow("no entry") << QStringList{".jpg"} << ""
                                  << "";
        // A folder with a matching name is not taken as the file.
        QTest::newRow("a folder") << QStringList{"sea.jpg/"} << "sea"
                                  << "";
        // Entries containing path parts find nothing, whether they lead up out of the folder or
        // down into a subfolder.
        QTest::newRow("outside the folder") << QStringList{"../up.jpg", "sub/in.jpg"} << "../up"
                                            << "";
        QTest::newRow("below the folder") << QStringList{"sub/in.jpg"} << "sub/in"
                                          << "";
    }
    void anEntryFindsItsFileWhateverTheCase() {
        QFETCH(QStringList, files);
        QFETCH(QString, entry);
        QFETCH(QString, found);
        TTempAppFolder app;
        const QString folder = app.File(QStringLiteral("collection/photo/"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& name : files) {
            if (name.endsWith('/'))
                QVERIFY(QDir().mkpath(folder + name));
            else
                QVERIFY(!WriteBytes(folder + name, "x").isEmpty());
        }
        const QString result = FindMediaFile(folder, entry, QStringLiteral(".jpg"));
        // An expected name is compared as an absolute path inside the folder; an empty one means a
        // null QString.
        QCOMPARE(result, found.isEmpty() ? QString() : QDir(folder).absoluteFilePath(found));
    }
};

QTEST_MAIN(TestMediaFolders)
#include "tst_MediaFolders.moc"
