// Anki packages on a machine without libzip or libzstd, which the reader opens only when a package is
// first read: the import is refused with one message naming the package to install, the books are
// untouched, and once the library is there the same package imports. A package whose collection is not
// zstd-compressed needs no libzstd. BADGERLINK_ZIP_LIBRARY and BADGERLINK_ZSTD_LIBRARY name a missing
// file in place of the library; the packages are made here with libzip and libzstd themselves.
#include "StoreFixture.h"
#include "store/BookImport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>
#include <zstd.h>

#include <map>
#include <string>

namespace {

// An anki2 collection of Front/Back notes.
QByteArray Collection(const QStringList& notes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("c.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        if (!db.open()) return {};
        QSqlQuery q(db);
        q.exec("CREATE TABLE col (id integer primary key, models text not null)");
        q.exec("INSERT INTO col VALUES (1, '{\"5\": {\"id\": 5, \"name\": \"Basic\", \"flds\": [{\"name\": "
               "\"Front\", \"ord\": 0}, {\"name\": \"Back\", \"ord\": 1}]}}')");
        q.exec("CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null)");
        for (const QString& note : notes) {
            q.prepare("INSERT INTO notes (mid, flds) VALUES (5, ?)");
            q.addBindValue(note);
            q.exec();
        }
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Zstd(const QByteArray& bytes) {
    QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(bytes.size()))), 0);
    out.resize(qsizetype(
        ZSTD_compress(out.data(), std::size_t(out.size()), bytes.constData(), std::size_t(bytes.size()), 3)));
    return out;
}

bool WriteZip(const QString& path, const std::string& name, const QByteArray& bytes) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

const QString NoZip = QStringLiteral("无法读取 Anki 卡组：缺少 libzip（请安装软件包 libzip4）");
const QString NoZstd = QStringLiteral("无法读取 Anki 卡组：缺少 libzstd（请安装软件包 libzstd1）");

} // namespace

class TestAnkiWithoutLibraries : public QObject {
    Q_OBJECT

private slots:
    // In this order, before any package was read: a library once opened stays open for the rest of the run
    // (the rows without libzip come first, those without libzstd need libzip).
    void aMissingLibraryIsNamed_data() {
        QTest::addColumn<QByteArray>("missing");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no libzip, plain collection")
            << QByteArray("BADGERLINK_ZIP_LIBRARY") << false << NoZip;
        QTest::newRow("no libzip, zstd collection") << QByteArray("BADGERLINK_ZIP_LIBRARY") << true << NoZip;
        QTest::newRow("no libzstd, zstd collection")
            << QByteArray("BADGERLINK_ZSTD_LIBRARY") << true << NoZstd;
        QTest::newRow("no libzstd, plain collection") << QByteArray("BADGERLINK_ZSTD_LIBRARY") << false << "";
    }
    void aMissingLibraryIsNamed() {
        QFETCH(QByteArray, missing);
        QFETCH(bool, compressed);
        QFETCH(QString, message);
        TStoreFixture store;
        const QString package = store.App.File("deck.apkg");
        const QByteArray collection = Collection({"apple\x1f苹果", "book\x1f书"});
        QVERIFY(compressed ? WriteZip(package, "collection.anki21b", Zstd(collection))
                           : WriteZip(package, "collection.anki2", collection));
        const QString nowhere = store.App.File("no-such-library.so.1");
        qputenv(missing.constData(), QFile::encodeName(nowhere));
        TImportReport report;
        const bool imported = ImportWordLib(store.Db, package, "卡组", 1, {}, &report);
        qunsetenv(missing.constData());
        if (message.isEmpty()) {
            QVERIFY2(imported, qPrintable(report.Error));
            QCOMPARE(store.WordRows("lib1"), QStringList({"apple||苹果", "book||书"}));
            return;
        }
        QVERIFY(!imported);
        QCOMPARE(report.Error, message);
        QCOMPARE(store.Scalar("SELECT count(*) FROM bookinfo").toInt(), 0);
    }

    // Both libraries there again (installed while the program runs): the package imports.
    void theLibrariesAreFoundOnceThere() {
        TStoreFixture store;
        const QString package = store.App.File("deck.apkg");
        QVERIFY(WriteZip(package, "collection.anki21b", Zstd(Collection({"apple\x1f苹果", "book\x1f书"}))));
        TImportReport report;
        QVERIFY2(ImportWordLib(store.Db, package, "卡组", 1, {}, &report), qPrintable(report.Error));
        QCOMPARE(store.WordRows("lib1"), QStringList({"apple||苹果", "book||书"}));
    }
};

QTEST_MAIN(TestAnkiWithoutLibraries)
#include "tst_AnkiWithoutLibraries.moc"
