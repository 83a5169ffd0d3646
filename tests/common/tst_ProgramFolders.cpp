// Where the program finds its shipped files and keeps the player's: a portable folder, or an installed
// program with the player's files in the XDG data folder, made from the shipped templates on first start.
#include "common/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below a folder with a digest of its contents, to show that nothing was written there.
QStringList Listing(const QString& folder) {
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray digest = QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha1).toHex();
        lines << QDir(folder).relativeFilePath(path) + ' ' + QString::fromLatin1(digest);
    }
    lines.sort();
    return lines;
}

QString Clean(const QString& folder) {
    return QDir::cleanPath(folder);
}

const QByteArray TemplateConfig = "[system]\r\ndata=wordlib\r\nencrypt=0\r\n";
const QByteArray TemplateDatabase = "a template word database";

// <root>/usr/bin (the executable's folder) and <root>/usr/share/badgerlink with the shipped templates;
// <root>/home/data as the XDG data folder.
struct TInstalledTree {
    QTemporaryDir Root;
    QString Bin = Root.filePath(QStringLiteral("usr/bin"));
    QString Shipped = Root.filePath(QStringLiteral("usr/share/badgerlink"));
    QString DataHome = Root.filePath(QStringLiteral("home/data"));
    QByteArray OldDataHome = qgetenv("XDG_DATA_HOME");

    TInstalledTree() {
        QDir().mkpath(Bin);
        WriteBytes(Shipped + QStringLiteral("/data/linkconfig.ini"), TemplateConfig);
        WriteBytes(Shipped + QStringLiteral("/data/wordlib.db"), TemplateDatabase);
        WriteBytes(Shipped + QStringLiteral("/sound/oksel.mp3"), "sound");
        qputenv("XDG_DATA_HOME", DataHome.toUtf8());
        SetExecutableFolder(Bin);
    }
    ~TInstalledTree() {
        SetExecutableFolder(QString());
        if (OldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", OldDataHome);
    }
    QString Player() const { return DataHome + QStringLiteral("/badgerlink"); }
};

} // namespace

class TestProgramFolders : public QObject {
    Q_OBJECT
private slots:
    // A data folder beside the executable is what makes the program portable: the player's files,
    // the shipped files and AppFile all resolve inside that same folder.
    void aDataFolderBesideTheExecutableMakesItPortable() {
        QTemporaryDir app;
        QVERIFY(QDir(app.path()).mkpath(QStringLiteral("data")));
        SetExecutableFolder(app.path());
        QCOMPARE(InstallKind(), TInstallKind::Portable);
        QCOMPARE(Clean(GetAppPath()), Clean(app.path()));
        QCOMPARE(Clean(ShippedPath()), Clean(app.path()));
        QCOMPARE(AppFile("data/linkconfig.ini"),
                 QDir::toNativeSeparators(app.filePath("data/linkconfig.ini")));
        // A portable folder has nothing to prepare and gets nothing new.
        const QStringList before = Listing(app.path());
        QString error;
        QVERIFY(PreparePlayerFolder(&error));
        QCOMPARE(Listing(app.path()), before);
        // Clears the executable folder so later tests don't keep pointing at this temporary folder
        // after it is removed.
        SetExecutableFolder(QString());
    }

    void withoutOneThePlayersFilesAreInTheXdgDataFolder() {
        TInstalledTree tree;
        QCOMPARE(InstallKind(), TInstallKind::Installed);
        QCOMPARE(Clean(GetAppPath()), Clean(tree.Player()));
        QCOMPARE(Clean(ShippedPath()), Clean(tree.Shipped));
        QCOMPARE(ShippedFile("sound/oksel.mp3"), QDir::toNativeSeparators(tree.Shipped + "/sound/oksel.mp3"));

        // Without XDG_DATA_HOME, the data folder is ~/.local/share.
        qunsetenv("XDG_DATA_HOME");
        // The executable folder is set again after the variable changes, so the player folder is
        // worked out anew; the tree's destructor later restores the variable to what it was before
        // the test.
        SetExecutableFolder(tree.Bin);
        QCOMPARE(Clean(GetAppPath()), Clean(QDir::homePath() + "/.local/share/badgerlink"));
    }

    void theFirstStartCopiesTheTemplatesAndLaterStartsKeepThePlayersFiles() {
        TInstalledTree tree;
        // Taken before the first start so the end of the test can show the shipped tree was only
        // read.
        const QStringList shipped = Listing(tree.Shipped);
        QString error;
        QVERIFY2(PreparePlayerFolder(&error), qPrintable(error));
        QCOMPARE(ReadBytes(tree.Player() + "/data/linkconfig.ini"), TemplateConfig);
        QCOMPARE(ReadBytes(tree.Player() + "/data/wordlib.db"), TemplateDatabase);
        // The first start also makes the source/photo and source/mp3 folders, which the shipped
        // tree doesn't have.
        for (const char* folder : {"source/photo", "source/mp3"})
            QVERIFY(QFileInfo(tree.Player() + '/' + folder).isDir());
        // After a successful start, no wordlib.db.part file may be left in the player's data
        // folder.
        QVERIFY(!QFileInfo::exists(tree.Player() + "/data/wordlib.db.part"));

        // The player plays and changes the settings; the next start replaces nothing.
        QVERIFY(WriteBytes(tree.Player() + "/data/linkconfig.ini", TemplateConfig + "DefaultUI=Blue\r\n"));
        QVERIFY(WriteBytes(tree.Player() + "/data/wordlib.db", "the player's progress"));
        QVERIFY(PreparePlayerFolder(&error));
        QCOMPARE(ReadBytes(tree.Player() + "/data/wordlib.db"), QByteArray("the player's progress"));
        QVERIFY(ReadBytes(tree.Player() + "/data/linkconfig.ini").endsWith("DefaultUI=Blue\r\n"));
        // Nothing was ever written below the prefix.
        QCOMPARE(Listing(tree.Shipped), shipped);
    }

    // Three configuration names: a different database, a relative path that climbs out of the data
    // folder, and an empty name; in none of these cases may a database be copied into the player's
    // folders.
    void aDatabaseTheConfigurationNamesElsewhereIsNotCopied_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("another database") << QByteArray("mywords");
        QTest::newRow("a path out of the folder") << QByteArray("../../escaped");
        QTest::newRow("no name") << QByteArray("");
    }
    void aDatabaseTheConfigurationNamesElsewhereIsNotCopied() {
        QFETCH(QByteArray, name);
        TInstalledTree tree;
        QVERIFY(WriteBytes(tree.Shipped + "/escaped.db", "outside"));
        // The player's configuration exists before the start, so it is kept and its data= line,
        // not the template's wordlib, decides which database would be copied.
        QVERIFY(WriteBytes(tree.Player() + "/data/linkconfig.ini", "[system]\r\ndata=" + name + "\r\n"));
        QString error;
        QVERIFY2(PreparePlayerFolder(&error), qPrintable(error));
        // Only the configuration may be in the data folder; wordlib.db is absent too, since the
        // configuration names another database.
        QCOMPARE(QDir(tree.Player() + "/data").entryList(QDir::Files), QStringList{"linkconfig.ini"});
        QVERIFY(!QFileInfo::exists(tree.Player() + "/escaped.db"));
        QVERIFY(!QFileInfo::exists(tree.DataHome + "/escaped.db"));
    }

    void whatCannotBePreparedIsSaid() {
        {
            // The data folder's place is taken by a file: the folder cannot be made.
            TInstalledTree tree;
            // A plain file where the data folder should be makes it impossible to create the
            // player folder below it; the executable folder is set again so the paths are worked
            // out after this change.
            QVERIFY(WriteBytes(tree.DataHome, "not a folder"));
            SetExecutableFolder(tree.Bin);
            QString error;
            QVERIFY(!PreparePlayerFolder(&error));
            // The message must name the player folder in native separators, so the player can see
            // which folder failed.
            QVERIFY2(error.contains(QDir::toNativeSeparators(tree.Player())), qPrintable(error));
            QVERIFY(error.contains(QStringLiteral("无法创建文件夹")));
        }
        {
            // An installation without its template configuration.
            TInstalledTree tree;
            // With the template configuration gone, the start must fail with a message about an
            // incomplete installation and leave no configuration in the player's folder.
            QVERIFY(QFile::remove(tree.Shipped + "/data/linkconfig.ini"));
            QString error;
            QVERIFY(!PreparePlayerFolder(&error));
            QVERIFY2(error.contains(QStringLiteral("程序的安装不完整")), qPrintable(error));
            QVERIFY(!QFileInfo::exists(tree.Player() + "/data/linkconfig.ini"));
        }
    }

    void aTestFolderStaysPortable() {
        // SetAppPath (tests, tools) points both folders at one folder, whatever the executable's folder
        // holds.
        TInstalledTree tree;
        QTemporaryDir app;
        // SetAppPath wins over the installed tree that the executable folder points at: both paths
        // become the given folder and the kind is Portable.
        SetAppPath(app.path());
        QCOMPARE(InstallKind(), TInstallKind::Portable);
        QCOMPARE(Clean(GetAppPath()), Clean(app.path()));
        QCOMPARE(Clean(ShippedPath()), Clean(app.path()));
        // Clearing it with an empty path falls back to the executable folder, which is still the
        // installed tree here.
        SetAppPath(QString());
        QCOMPARE(InstallKind(), TInstallKind::Installed);
    }
};

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_ProgramFolders.moc"
