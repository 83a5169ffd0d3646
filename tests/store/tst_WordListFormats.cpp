// Word lists from other programs: CSV and tab-separated text, KVTML 2.0 with lessons, Anki packages and
// Anki's plain-text export; how the format and the columns are decided; hostile files; and books written
// out in each format reading back the same.
#include "StoreFixture.h"
#include "common/TextCodec.h"
#include "platform/ScratchFolder.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/formats/FormatTable.h"
#include "store/formats/WordListPreview.h"
#include "store/formats/WordListSource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>
#include <zstd.h>

#include <map>

// Registering the two enums as metatypes lets them serve as data columns that QFETCH reads back.
Q_DECLARE_METATYPE(TWordListFormat)
Q_DECLARE_METATYPE(TExportFormat)

namespace {

// Flattens each word to "spelling|pronunciation|meaning", the shape the expected rows use. An
// empty pronunciation leaves two bars together, as in "apple||苹果".
QStringList Rows(const TWordInfos& words) {
    QStringList rows;
    for (const TWordInfo& w : words)
        rows << w.Spelling + '|' + w.Pronunciation + '|' + w.Meaning;
    return rows;
}

// Builds import options whose SkipLine records every line number it is asked about and answers
// with skip. The lambda holds a reference to asked, so the list must outlive the import; every
// caller passes a local that does. With skip false the import stops at the first bad line, which
// quizletTsvAndStopping relies on.
TImportOptions Asking(QList<qint64>& asked, bool skip = true) {
    TImportOptions options;
    options.SkipLine = [&asked, skip](qint64 line) {
        asked << line;
        return skip;
    };
    return options;
}

// A small SQLite file made by `statements`, as bytes.
QByteArray SqliteFile(const QStringList& statements, const QVariantList& notes = {}) {
    // The folder and the database file in it are removed when dir goes out of scope, so the bytes
    // are read out before the function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath("c.db");
    {
        // The inner scope ends db and q before removeDatabase below, because removing a connection
        // that is still held makes Qt warn.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        // An empty result signals a failed open; hostileCollections checks for it.
        if (!db.open()) return {};
        QSqlQuery q(db);
        for (const QString& s : statements)
            if (!q.exec(s)) qWarning() << s << q.lastError().text();
        // notes: mid, flds pairs
        for (qsizetype i = 0; i + 1 < notes.size(); i += 2) {
            q.prepare("INSERT INTO notes (id, mid, flds) VALUES (?, ?, ?)");
            q.addBindValue(1000 + i);
            q.addBindValue(notes[i]);
            q.addBindValue(notes[i + 1]);
            if (!q.exec()) qWarning() << q.lastError().text();
        }
        // Dropping the query before close releases its statement, so nothing holds the connection
        // when it closes.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    QFile f(path);
    // Read while dir still exists, since the file goes with the folder once dir is destroyed.
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// An anki2/anki21 collection: col with the note types' JSON, and notes.
QByteArray Anki2Collection(const QString& models, const QVariantList& notes) {
    // The models JSON goes into an SQL string literal, so each single quote in it is doubled.
    return SqliteFile(
        {"CREATE TABLE col (id integer primary key, models text not null)",
         QString("INSERT INTO col VALUES (1, '%1')").arg(QString(models).replace("'", "''")),
         "CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null)"},
        notes);
}

// An anki21b collection: note types and their fields in tables of their own, col.models empty.
QByteArray Anki21bCollection(const QVariantList& notes) {
    // col.models is empty here. Note type 7's fields, in the order Chinese, Word, Phonetic, live
    // in the fields table. ankiPackages expects the note "猫, cat, [kæt]" to read as spelling cat,
    // phonetic kæt and meaning 猫, following these field names rather than their position.
    return SqliteFile(
        {"CREATE TABLE col (id integer primary key, models text not null)", "INSERT INTO col VALUES (1, '')",
         "CREATE TABLE notetypes (id integer primary key, name text not null)",
         "INSERT INTO notetypes VALUES (7, '词汇')",
         "CREATE TABLE fields (ntid integer not null, ord integer not null, name text not null, "
         "config blob not null, PRIMARY KEY (ntid, ord))",
         "INSERT INTO fields VALUES (7, 0, 'Chinese', x''), (7, 1, 'Word', x''), "
         "(7, 2, 'Phonetic', x'')",
         "CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null)"},
        notes);
}

QByteArray Zstd(const QByteArray& bytes) {
    // ZSTD_compressBound gives the largest output one call can produce, so a single ZSTD_compress
    // at level 3 fits. The buffer is then cut to the bytes actually written.
    QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(bytes.size()))), 0);
    const std::size_t n =
        ZSTD_compress(out.data(), std::size_t(out.size()), bytes.constData(), std::size_t(bytes.size()), 3);
    out.resize(qsizetype(n));
    return out;
}

// A zip file of the entries, made with libzip.
bool WriteZip(const QString& path, const std::map<std::string, QByteArray>& entries) {
    int error = 0;
    // ZIP_TRUNCATE empties any file already at path, so each call writes a fresh archive.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    // std::map iterates in key order, so the entries are added sorted by name.
    for (const auto& [name, bytes] : entries) {
        // With freep 0, libzip does not free the buffer and reads it when the archive is closed.
        // Every entry's bytes must therefore live until zip_close, which the map passed in
        // guarantees.
        zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // When the add fails, the source still belongs to the caller and is freed here.
        // zip_discard then drops the archive without writing it.
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // The archive is written at zip_close, so its result decides whether the file was made.
    return zip_close(zip) == 0;
}

// The scratch folders of this process in the temporary folder.
QStringList ScratchFolders() {
    // The names carry this process's id. Hidden and System entries are listed too, so a leftover
    // link or special file also counts as left behind.
    return QDir(QDir::tempPath())
        .entryList({QString("badgerlink-anki-%1-*").arg(QCoreApplication::applicationPid())},
                   QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// One note type, "Basic", with Front at ord 0 and Back at ord 1. The notes in these tests use its
// id as their mid.
const char* const FrontBackModels = "{\"1342697561419\": {\"id\": 1342697561419, \"name\": \"Basic\", "
                                    "\"flds\": [{\"name\": \"Front\", \"ord\": 0}, "
                                    "{\"name\": \"Back\", \"ord\": 1}]}}";

QByteArray Utf16(const QString& text) {
    // Little-endian with a byte-order mark, the form the "utf-16" spreadsheet row feeds to the
    // import.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// A KVTML 2.0 file: Chinese as identifier 0 and English as 1 (the locale decides), a nested lesson, a
// lesson without a name and an entry in no lesson.
const char* const KvtmlWithLessons =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">\n"
    "<kvtml version=\"2.0\">\n"
    " <information><title>Fruit</title></information>\n"
    " <identifiers>\n"
    "  <identifier id=\"0\"><name>Chinese</name><locale>zh_CN</locale></identifier>\n"
    "  <identifier id=\"1\"><name>English</name><locale>en</locale></identifier>\n"
    " </identifiers>\n"
    " <entries>\n"
    "  <entry id=\"10\"><translation id=\"0\"><text>苹果</text></translation>\n"
    "   <translation id=\"1\"><text>apple</text><pronunciation>ˈæpl</pronunciation></translation></entry>\n"
    "  <entry id=\"11\"><translation id=\"0\"><text>香蕉</text></translation>\n"
    "   <translation id=\"1\"><text>banana</text></translation></entry>\n"
    "  <entry id=\"12\"><translation id=\"0\"><text>樱桃</text></translation>\n"
    "   <translation id=\"1\"><text>cherry</text></translation></entry>\n"
    "  <entry id=\"13\"><translation id=\"0\"><text>枣</text></translation>\n"
    "   <translation id=\"1\"><text>date</text></translation></entry>\n"
    " </entries>\n"
    " <wordtypes><container><name>Nouns</name><entry id=\"13\"/></container></wordtypes>\n"
    " <lessons>\n"
    "  <container><name> Unit 1 </name><entry id=\"10\"/><entry id=\"11\"/>\n"
    "   <container><name>Part A</name><entry id=\"12\"/></container>\n"
    "  </container>\n"
    "  <container><entry id=\"11\"/></container>\n"
    " </lessons>\n"
    "</kvtml>\n";

} // namespace

class TestWordListFormats : public QObject {
    Q_OBJECT

    static TWordListPreview Preview(const QString& file, const TWordListOptions& options = {}) {
        // A failed preview only logs its error and returns an empty preview, so the checks that
        // follow fail in its place.
        TWordListPreview preview;
        QString error;
        if (!PreviewWordList(file, options, preview, &error)) qWarning() << error;
        return preview;
    }

private slots:
    // How a text file is read: its format and which column became what.
    void formatAndColumnsAreDecided_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("swap");
        QTest::addColumn<TWordListFormat>("format");
        QTest::addColumn<QString>("first");
        // Short names keep the data rows below compact.
        const auto L = TWordListFormat::Lines, D = TWordListFormat::Delimited, A = TWordListFormat::Anki,
                   K = TWordListFormat::Kvtml;
        // The lines format is the spelling, the phonetic in square brackets, then the meaning.
        // Commas, Chinese or ASCII, stay inside the meaning.
        QTest::newRow("lines with Chinese commas")
            << QByteArray("apple[ˈæpl]n. 苹果，苹果树\nbook[buk]n. 书\n") << false << L
            << "apple|ˈæpl|n. 苹果，苹果树";
        QTest::newRow("lines with ASCII commas")
            << QByteArray("apple[ˈæpl]n. 苹果, 苹果树\nbook[buk]n. 书, 本子\n") << false << L
            << "apple|ˈæpl|n. 苹果, 苹果树";
        // A comma in the spelling does not split it; only the bracket marks where the spelling
        // ends.
        QTest::newRow("lines, a spelling with a comma")
            << QByteArray("a, an[ə]art. 一个\n") << false << L << "a, an|ə|art. 一个";
        // Only the first bracket pair is the phonetic, and a later pair stays in the meaning.
        QTest::newRow("lines, brackets in the meaning")
            << QByteArray("go[gəu]v. 去,走 [口语]\n") << false << L << "go|gəu|v. 去,走 [口语]";
        // Two columns with no phonetic give an empty middle field.
        QTest::newRow("csv") << QByteArray("apple,苹果\nbook,书\n") << false << D << "apple||苹果";
        // Columns are placed by their content: the Chinese column becomes the meaning on whichever
        // side it stands.
        QTest::newRow("csv, Chinese first")
            << QByteArray("苹果,apple\n书,book\n") << false << D << "apple||苹果";
        QTest::newRow("csv swapped") << QByteArray("apple,苹果\nbook,书\n") << true << D << "苹果||apple";
        QTest::newRow("csv, phonetic in brackets")
            << QByteArray("apple,[ˈæpl],苹果\nbook,[buk],书\n") << false << D << "apple|ˈæpl|苹果";
        QTest::newRow("csv, phonetic in slashes")
            << QByteArray("/ˈæpl/,苹果,apple\n/buk/,书,book\n") << false << D << "apple|ˈæpl|苹果";
        // With four columns, the numbering column comes first and becomes the spelling, the
        // Chinese one becomes the meaning, and apple appears nowhere in the row.
        QTest::newRow("csv, extra columns")
            << QByteArray("1,apple,苹果,fruit\n2,book,书,thing\n") << false << D << "1||苹果";
        // A header row names the columns in any order and is not itself taken as a word. Here the
        // phonetic is the third column.
        QTest::newRow("english header") << QByteArray("Term,Definition,Pronunciation\napple,苹果,ˈæpl\n")
                                        << false << D << "apple|ˈæpl|苹果";
        // Chinese header names work the same way: the expected row takes the second column as the
        // word, the first as the meaning and the third as the phonetic.
        QTest::newRow("chinese header")
            << QByteArray("释义,单词,音标\n苹果,apple,ˈæpl\n") << false << D << "apple|ˈæpl|苹果";
        QTest::newRow("header swapped")
            << QByteArray("word,meaning\napple,苹果\n") << true << D << "苹果||apple";
        // With no Chinese anywhere, nothing tells the sides apart, and the first column is taken
        // as the term.
        QTest::newRow("no Chinese: the first column is the term")
            << QByteArray("apple,pomme\nbook,livre\n") << false << D << "apple||pomme";
        QTest::newRow("tsv, brackets in the meaning")
            << QByteArray("apple\tn. 苹果 [水果]\nbook\t书\n") << false << D << "apple||n. 苹果 [水果]";
        QTest::newRow("tsv, commas in the meaning")
            << QByteArray("apple\t苹果, 苹果树\nbook\t书, 本\n") << false << D << "apple||苹果, 苹果树";
        // Blanks outside the quotes are dropped along with the quotes.
        QTest::newRow("blanks around quotes")
            << QByteArray("  \"apple\" ,苹果\nbook,书\n") << false << D << "apple||苹果";
        // Text after a closing quote is joined to the quoted part, which gives apple.
        QTest::newRow("text after a closing quote")
            << QByteArray("\"app\"le,苹果\nbook,书\n") << false << D << "apple||苹果";
        // A quote inside an unquoted field is kept as it stands.
        QTest::newRow("quote inside a field")
            << QByteArray("say \"hi\",打招呼\nbook,书\n") << false << D << "say \"hi\"||打招呼";
        // Inside quotes, a tab does not split the record.
        QTest::newRow("tsv, a tab inside quotes")
            << QByteArray("\"a\tb\"\t甲\nc\t乙\n") << false << D << "a\tb||甲";
        // #columns names the second column Front, and it becomes the spelling. With #html:true the
        // tags go, <br> turns into a space and &amp; into &.
        QTest::newRow("anki plain text")
            << QByteArray("#separator:tab\n#html:true\n#columns:Back\tFront\n猫<br>咪&amp;\t<b>cat</b>\n")
            << false << A << "cat||猫 咪&";
        QTest::newRow("kvtml by its content")
            << QByteArray(KvtmlWithLessons) << false << K << "apple|ˈæpl|苹果";
    }
    void formatAndColumnsAreDecided() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, swap);
        QFETCH(TWordListFormat, format);
        QFETCH(QString, first);
        // Each row gets a fresh store, so no book or file from an earlier row is seen.
        TStoreFixture store;
        TWordListOptions options;
        options.SwapColumns = swap;
        // Every row is saved as list.txt, so the format has to be told from the bytes. This is how
        // the KVTML row is found to be XML.
        const TWordListPreview preview = Preview(store.WriteFile("list.txt", bytes), options);
        QCOMPARE(preview.Format, format);
        QVERIFY(!preview.FormatName.isEmpty());
        QVERIFY(!preview.ColumnsText.isEmpty());
        QVERIFY(!preview.FirstWords.empty());
        QCOMPARE(Rows(preview.FirstWords).first(), first);
    }

    // A CSV as spreadsheet programs save it, in every encoding the import reads.
    void spreadsheetCsv_data() {
        QTest::addColumn<QByteArray>("bytes");
        // CRLF line ends, a quoted comma, doubled quotes, a line break inside quotes, a record
        // without a word and empty last fields, as spreadsheet programs write them.
        const QString text = QStringLiteral("word,meaning,phonetic\r\n"
                                            "apple,\"n. 苹果, 苹果树\",[ˈæpl]\r\n"
                                            "\"say \"\"hi\"\"\",打招呼,\r\n"
                                            "\"two\r\nlines\",两行,\r\n"
                                            ",没有单词,\r\n"
                                            "book,书,[buk]\r\n");
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("utf-8") << text.toUtf8();
        // GBK bytes with no mark, which the import must tell apart from UTF-8 by itself.
        QTest::newRow("gbk") << ToGbk(text);
        QTest::newRow("utf-16") << Utf16(text);
    }
    void spreadsheetCsv() {
        QFETCH(QByteArray, bytes);
        TStoreFixture store;
        QList<qint64> asked;
        TImportReport report;
        QVERIFY(
            ImportWordLib(store.Db, store.WriteFile("sheet.csv", bytes), "表格", 2, Asking(asked), &report));
        // The CRLF inside quotes comes back as a single line feed, and the phonetic loses its
        // brackets.
        QCOMPARE(store.WordRows("lib1"), QStringList({"apple|ˈæpl|n. 苹果, 苹果树", "say \"hi\"||打招呼",
                                                      "two\nlines||两行", "book|buk|书"}));
        // The record without a word starts on line 6 of the file.
        QCOMPARE(asked, QList<qint64>{6});
        // Four words from six records: the header and the record without a word are not counted.
        QCOMPARE(report.WordCount, 4);
    }

    void quizletTsvAndStopping() {
        TStoreFixture store;
        // The second line has an empty term.
        const QString file = store.WriteFile("quizlet.txt", "apple\tn. 苹果\n\tnothing\nbook\t书\n");
        QList<qint64> asked;
        TImportReport report;
        // With SkipLine answering false, the import stops and fails there. The error names that
        // line, and no book is left behind.
        QVERIFY(!ImportWordLib(store.Db, file, "卡片", 1, Asking(asked, false), &report));
        QCOMPARE(asked, QList<qint64>{2});
        QVERIFY(report.Error.contains("2"));
        QVERIFY(ReadBookInfos(store.Db).empty());
        asked.clear();
        // The second attempt is given lib1, so the failed one did not keep a table.
        QVERIFY(ImportWordLib(store.Db, file, "卡片", 1, Asking(asked), &report));
        QCOMPARE(store.WordRows("lib1"), QStringList({"apple||n. 苹果", "book||书"}));
    }

    // A quote left open does not swallow the rest of the file: its line is reported, the lines after it
    // are read as records of their own.
    void unclosedQuote() {
        TStoreFixture store;
        QList<qint64> asked;
        const QString file = store.WriteFile("broken.csv", "apple,苹果\n\"broken,坏\nbook,书\ncat,猫\n");
        QVERIFY(ImportWordLib(store.Db, file, "坏引号", 1, Asking(asked)));
        // Only the record that opens the quote is asked about.
        QCOMPARE(asked, QList<qint64>{2});
        QCOMPARE(store.WordRows("lib1"), QStringList({"apple||苹果", "book||书", "cat||猫"}));
    }

    void kvtmlAsOneBook() {
        TStoreFixture store;
        const QString file = store.WriteFile("fruit.kvtml", KvtmlWithLessons);
        const TWordListPreview preview = Preview(file);
        // Lesson names are trimmed, and a nested lesson follows its parent. The lesson without a
        // name is called by its place: third, counting the nested one.
        QCOMPARE(preview.Lessons, QStringList({"Unit 1", "Part A", "第3课"}));
        // Entry 11 is in two lessons and entry 13 in none, yet each of the four entries counts as
        // one word.
        QCOMPARE(preview.WordCount, 4);
        QCOMPARE(preview.SkippedCount, 0); // the word types' references are no entries
        // As one book, the entries keep their file order whatever lessons they belong to.
        QVERIFY(ImportWordLib(store.Db, file, "水果", 1));
        QCOMPARE(store.WordRows("lib1"),
                 QStringList({"apple|ˈæpl|苹果", "banana||香蕉", "cherry||樱桃", "date||枣"}));
    }

    void kvtmlLessonsAsBooks() {
        TStoreFixture store;
        const QString file = store.WriteFile("fruit.kvtml", KvtmlWithLessons);
        std::vector<TImportReport> reports;
        // The base name is trimmed, and one report comes back per book made.
        QVERIFY(ImportWordLibLessons(store.Db, file, " 水果 ", 4, {}, &reports));
        QCOMPARE(reports.size(), std::size_t(4));
        QStringList books;
        for (const TBookInfo& b : ReadBookInfos(store.Db))
            books << QString("%1:%2:%3").arg(b.BookName).arg(b.WordNumber).arg(b.StoreTableName);
        // Each lesson becomes a book named "base - lesson", and the entry in no lesson goes last
        // into a book with the bare name. Unit 1 holds 2 words because its nested Part A's cherry
        // is not counted in it, while banana, in two lessons, is in both Unit 1 and 第3课.
        QCOMPARE(books, QStringList({"水果 - Unit 1:2:lib1", "水果 - Part A:1:lib2", "水果 - 第3课:1:lib3",
                                     "水果:1:lib4"}));
        QCOMPARE(store.WordRows("lib1"), QStringList({"apple|ˈæpl|苹果", "banana||香蕉"}));
        QCOMPARE(store.WordRows("lib4"), QStringList({"date||枣"}));
    }

    // All the lessons' books or none: a name in use stops the whole import.
    void kvtmlLessonsAllOrNothing() {
        TStoreFixture store;
        // This is the name Part A's book would take; the existing book takes lib1.
        QVERIFY(store.ImportBook("水果 - Part A", {"x[]y"}) > 0);
        std::vector<TImportReport> reports;
        QVERIFY(!ImportWordLibLessons(store.Db, store.WriteFile("fruit.kvtml", KvtmlWithLessons), "水果", 4,
                                      {}, &reports));
        QVERIFY(!reports.empty() && !reports.back().Error.isEmpty());
        QCOMPARE(ReadBookInfos(store.Db).size(), std::size_t(1));
        // Unit 1's book would have been lib2, so its absence shows the books made before the clash
        // were undone.
        QVERIFY(!TableExists(store.Db, "lib2"));
    }

    void kvtmlRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // A version 1.0 file is refused outright, with its version named in the message.
        QTest::newRow("version 1.0") << QByteArray(
                                            "<?xml version=\"1.0\"?>\n<kvtml encoding=\"UTF-8\"><e><o>a</o>"
                                            "<t>甲</t></e></kvtml>")
                                     << "只支持 KVTML 2.0 文件（这个文件是 1.0 版）";
        // Entity declarations are refused, whether they point at a file or expand into other
        // entities. An undeclared reference is refused too, all with a message about entities.
        QTest::newRow("external entity")
            << QByteArray(
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
                   "<kvtml version=\"2.0\"><entries><entry id=\"0\"><translation id=\"0\"><text>&x;</text>"
                   "</translation></entry></entries></kvtml>")
            << "实体";
        QTest::newRow("entities within entities")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml [<!ENTITY a \"aaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<kvtml "
                          "version=\"2.0\"><entries><entry id=\"0\">"
                          "<translation id=\"0\"><text>&b;</text></translation></entry></entries></kvtml>")
            << "实体";
        QTest::newRow("undeclared entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\"><entries><entry id=\"0\">"
                          "<translation id=\"0\"><text>&x;</text></translation></entry></entries></kvtml>")
            << "实体";
        // A truncated file is reported as damaged.
        QTest::newRow("not well-formed")
            << QByteArray("<?xml version=\"1.0\"?>\n<kvtml version=\"2.0\"><entries>") << "已损坏";
    }
    void kvtmlRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TStoreFixture store;
        const QString file = store.WriteFile("hostile.kvtml", bytes);
        TWordListPreview preview;
        QString error;
        QVERIFY(!PreviewWordList(file, {}, preview, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        TImportReport report;
        // The import fails as the preview did, and no book is made.
        QVERIFY(!ImportWordLib(store.Db, file, "敌意", 1, {}, &report));
        QVERIFY(!report.Error.contains("root:"));
        QVERIFY(ReadBookInfos(store.Db).empty());
    }

    void ankiPackages() {
        TStoreFixture store;
        // Three notes: one with HTML and a sound tag, one with an image and entities, and a third
        // with an empty Front.
        const QVariantList notes = {
            1342697561419LL, QString("<b>apple</b>\x1f苹果&nbsp;<br>n.[sound:apple.mp3]"),
            1342697561419LL, QString("book<img src=\"b.png\">\x1f书 &lt;本&gt; &#20070;"),
            1342697561419LL, QString("\x1f没有正面")};
        const QString anki2 = store.App.File("old.apkg");
        QVERIFY(WriteZip(anki2,
                         {{"collection.anki2", Anki2Collection(FrontBackModels, notes)}, {"media", "{}"}}));
        QList<qint64> asked;
        QVERIFY(ImportWordLib(store.Db, anki2, "旧卡组", 1, Asking(asked)));
        // &nbsp; and <br> together become one space, and the sound tag and the image vanish. Named
        // and numeric references are both decoded.
        QCOMPARE(store.WordRows("lib1"), QStringList({"apple||苹果 n.", "book||书 <本> 书"}));
        // The third note, with its empty Front, is the only one asked about.
        QCOMPARE(asked, QList<qint64>{3});

        TWordListOptions swapped;
        swapped.SwapColumns = true;
        const TWordListPreview preview = Preview(anki2, swapped);
        QCOMPARE(preview.Format, TWordListFormat::Anki);
        // An Anki preview offers the swap, and the swapped first row takes Back as the word.
        QVERIFY(preview.CanSwapColumns);
        QCOMPARE(Rows(preview.FirstWords).first(), QString("苹果 n.||apple"));

        // A newer package: the zstd-compressed collection is read, not the stand-in asking to update.
        const QString anki21b = store.App.File("new.colpkg");
        // Both collections are present; the expected rows come from collection.anki21b and land in
        // lib2 because lib1 is taken. The fields come from the notetypes and fields tables, since
        // col.models is empty.
        QVERIFY(WriteZip(anki21b, {{"collection.anki2",
                                    Anki2Collection(FrontBackModels,
                                                    {1342697561419LL, QString("Please update\x1f请更新")})},
                                   {"collection.anki21b", Zstd(Anki21bCollection({7,
                                                                                  QString("猫\x1f"
                                                                                          "cat\x1f[kæt]"),
                                                                                  7,
                                                                                  QString("狗\x1f"
                                                                                          "dog\x1f")}))}}));
        TImportReport report;
        QVERIFY2(ImportWordLib(store.Db, anki21b, "新卡组", 1, {}, &report), qPrintable(report.Error));
        QCOMPARE(store.WordRows("lib2"), QStringList({"cat|kæt|猫", "dog||狗"}));
    }

    void ankiHtmlIsStripped_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // Tags and line breaks leave the texts on either side separated by one space.
        QTest::newRow("tags and breaks") << "<div>a<br/>b</div><span style=\"x\">c</span>"
                                         << "a b c";
        // Named, decimal and hex references are decoded, and &nbsp; becomes a plain space.
        QTest::newRow("entities") << "&lt;x&gt; &amp; &quot;y&quot; &#65;&#x42; &nbsp;z"
                                  << "<x> & \"y\" AB z";
        QTest::newRow("sound and pictures") << "[sound:a.mp3]word<img src=\"a.jpg\">"
                                            << "word";
        // An unknown reference stays as written, and so does a < that starts no tag.
        QTest::newRow("unknown entity stays") << "a &bogus; b"
                                              << "a &bogus; b";
        QTest::newRow("lone angle bracket") << "a < b"
                                            << "a < b";
    }
    void ankiHtmlIsStripped() {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QCOMPARE(StripAnkiHtml(html), text);
    }

    void hostilePackages_data() {
        // kind picks how the package is built in the switch below. message is a piece of the
        // expected error; an empty one accepts any error.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("entry over the limit") << 0 << "超过";
        QTest::newRow("inflates beyond its declared size") << 1 << "";
        QTest::newRow("zstd collection over the limit") << 2 << "超过";
        QTest::newRow("not a zip") << 3 << "Anki";
        QTest::newRow("no collection") << 4 << "没有 Anki";
    }
    void hostilePackages() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        TStoreFixture store;
        const QString file = store.App.File("hostile.apkg");
        // 256 KiB of zeros packs small but unpacks past the 64 KiB limit set next.
        const QByteArray zeros(256 * 1024, '\0');
        TWordListOptions options;
        options.MaxPackageEntrySize = 64 * 1024;
        switch (kind) {
        case 0:
            QVERIFY(WriteZip(file, {{"collection.anki2", zeros}}));
            break;
        case 1: {
            // The entry's sizes rewritten to claim 100 bytes where 256 KiB inflate.
            options.MaxPackageEntrySize = 1024 * 1024;
            QVERIFY(WriteZip(file, {{"collection.anki2", zeros}}));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const auto patch = [&](qsizetype at) {
                // 100 written as a four-byte little-endian count.
                const char size[4] = {100, 0, 0, 0};
                bytes.replace(at, 4, size, 4);
            };
            const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
            const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
            QVERIFY(local >= 0 && central > 0);
            // The uncompressed size lies at offset 22 of the local file header and at offset 24 of
            // the central directory entry. Both are rewritten, so the two headers agree with each
            // other but not with the data.
            patch(local + 22);
            patch(central + 24);
            f.seek(0);
            // The patched bytes keep the file's length, so writing them from the start replaces
            // the file in place.
            f.write(bytes);
            break;
        }
        case 2:
            // The zstd collection unpacks to 256 KiB against the 64 KiB limit.
            QVERIFY(WriteZip(file, {{"collection.anki21b", Zstd(zeros)}}));
            break;
        case 3:
            // A plain word file under a package name, so reading it as a zip must fail.
            QVERIFY(QFile::copy(store.WriteWordFile("w.txt", {"a[b]c"}), file));
            break;
        case 4:
            // A valid zip that holds no collection.
            QVERIFY(WriteZip(file, {{"media", "{}"}}));
            break;
        }
        // The format is forced, so each file is read as a package whatever it holds.
        options.Format = TWordListFormat::Anki;
        TWordListPreview preview;
        QString error;
        QVERIFY(!PreviewWordList(file, options, preview, &error));
        QVERIFY2(!error.isEmpty() && error.contains(message), qPrintable(error));
        TImportOptions import;
        import.List = options;
        QVERIFY(!ImportWordLib(store.Db, file, "炸弹", 1, import));
        QVERIFY(ReadBookInfos(store.Db).empty());
    }

    // Collections made to hang the import, fill the memory or run statements of their own: refused with
    // the reason before anything is read from them, and nothing left in the temporary folder. A
    // collection that is read for ever shows as the test's timeout.
    void hostileCollections_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("message");
        // The statements most rows share: a col table, its models row and a notes table.
        const QString col = "CREATE TABLE col (id integer primary key, models text not null)";
        const QString models = QString("INSERT INTO col VALUES (1, '%1')").arg(FrontBackModels);
        const QString notes =
            "CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null)";
        // A view is only evaluated when it is read, so building this file costs nothing, while
        // reading notes would never end.
        QTest::newRow("notes a view of endless rows")
            << QStringList{col, models,
                           "CREATE VIEW notes AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                           "FROM c) "
                           "SELECT x AS id, 1342697561419 AS mid, 'a' || char(31) || 'b' AS flds FROM c"}
            << "视图";
        // hex turns 400,000,000 random bytes into 800,000,000 characters in one field, if the view
        // is ever evaluated.
        QTest::newRow("notes a view of a huge value")
            << QStringList{col, models,
                           "CREATE VIEW notes AS SELECT 1 AS id, 1342697561419 AS mid, "
                           "'apple' || char(31) || hex(randomblob(400000000)) AS flds"}
            << "视图";
        // col as a view is refused just as notes is.
        QTest::newRow("col a view")
            << QStringList{"CREATE TABLE c0 (id integer primary key, models text)",
                           "CREATE VIEW col AS SELECT * FROM c0", notes,
                           "INSERT INTO notes VALUES (1, 1, 'apple' || char(31) || '苹果')"}
            << "视图";
        // zeroblob(5000000) in hex is 10,000,000 characters stored in a real table, over the 8 MB
        // named in the message.
        QTest::newRow("a stored field longer than any note")
            << QStringList{col, models, notes,
                           "INSERT INTO notes VALUES (1, 1342697561419, 'apple' || char(31) || "
                           "hex(zeroblob(5000000)))"}
            << "超过 8 MB";
        // The trigger is refused for being present; it never has to fire.
        QTest::newRow("a trigger on notes")
            << QStringList{col, models, notes, "CREATE TABLE log (x)",
                           "CREATE TRIGGER spy AFTER INSERT ON notes BEGIN INSERT INTO log VALUES (1); END"}
            << "触发器";
        // notes is made a virtual table through FTS5.
        QTest::newRow("notes a virtual table")
            << QStringList{col, models, "CREATE VIRTUAL TABLE notes USING fts5(id, mid, flds)"} << "虚拟表";
    }
    void hostileCollections() {
        QFETCH(QStringList, statements);
        QFETCH(QString, message);
        TStoreFixture store;
        const QString file = store.App.File("hostile.apkg");
        const QByteArray collection = SqliteFile(statements);
        QVERIFY(!collection.isEmpty());
        QVERIFY(WriteZip(file, {{"collection.anki2", collection}, {"media", "{}"}}));
        TWordListOptions options;
        options.Format = TWordListFormat::Anki;
        TWordListPreview preview;
        QString error;
        QVERIFY(!PreviewWordList(file, options, preview, &error));
        // Each refusal names its reason and says the file will not be imported.
        QVERIFY2(error.contains(message) && error.contains("不予导入"), qPrintable(error));
        // This check is made after the preview and again after the import: a refusal removes
        // whatever scratch folder it made.
        QCOMPARE(ScratchFolders(), QStringList());
        TImportOptions import;
        import.List = options;
        QVERIFY(!ImportWordLib(store.Db, file, "恶意", 1, import));
        QVERIFY(ReadBookInfos(store.Db).empty());
        QCOMPARE(ScratchFolders(), QStringList());
    }

    // A zstd collection is measured before anything of it is written: one that unpacks past the limit, or
    // needs more memory to unpack than any real collection, is refused without the temporary folder
    // (here a file, where nothing can be made) being used at all; a sound one needs it.
    void zstdBombsAreRefusedBeforeAnythingIsWritten_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // 64 MiB of zeros against the 4 MB limit set below.
        QTest::newRow("unpacks past the limit") << 0 << "超过 4 MB";
        QTest::newRow("needs a huge window") << 1 << "过多内存";
        QTest::newRow("a sound collection") << 2 << "临时文件夹";
    }
    void zstdBombsAreRefusedBeforeAnythingIsWritten() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        TStoreFixture store;
        const QString file = store.App.File("bomb.apkg");
        QByteArray packed;
        if (kind == 0) packed = Zstd(QByteArray(64 * 1024 * 1024, '\0'));
        if (kind == 1) {
            // A frame of unknown size whose window is 128 MB: the decoder would hold all of it.
            ZSTD_CCtx* cctx = ZSTD_createCCtx();
            // windowLog 27 means a window of 2^27 bytes, 128 MiB.
            ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, 27);
            // 1 MiB is ample for 64 KiB of zeros; the buffer is cut to what was written
            // afterwards.
            packed.resize(1024 * 1024);
            const QByteArray zeros(64 * 1024, '\0');
            ZSTD_inBuffer in{zeros.constData(), std::size_t(zeros.size()), 0};
            ZSTD_outBuffer out{packed.data(), std::size_t(packed.size()), 0};
            // Streamed with ZSTD_e_continue and no pledged size, the frame does not state its
            // content size.
            ZSTD_compressStream2(cctx, &out, &in, ZSTD_e_continue);
            ZSTD_inBuffer none{nullptr, 0, 0};
            // ZSTD_e_end returns 0 once the frame has been fully flushed into out.
            QCOMPARE(ZSTD_compressStream2(cctx, &out, &none, ZSTD_e_end), std::size_t(0));
            ZSTD_freeCCtx(cctx);
            packed.resize(qsizetype(out.pos));
        }
        if (kind == 2)
            packed = Zstd(Anki21bCollection({7, "苹果\x1f"
                                                "apple\x1f"}));
        QVERIFY(WriteZip(file, {{"collection.anki21b", packed}}));
        QTemporaryDir temp;
        QFile notAFolder(temp.filePath("file"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        const QByteArray before = qgetenv("TMPDIR");
        // TMPDIR now names a plain file, so nothing can be made under it. The sound collection
        // fails there, while the two bombs are refused before.
        qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
        // The guard puts TMPDIR back however the test ends.
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", before); });
        TWordListOptions options;
        options.Format = TWordListFormat::Anki;
        options.MaxPackageEntrySize = 4 * 1024 * 1024;
        TWordListPreview preview;
        QString error;
        QVERIFY(!PreviewWordList(file, options, preview, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        // The file is still a file, so nothing was made in its place.
        QVERIFY(QFileInfo(notAFolder.fileName()).isFile());
    }

    // A scratch folder left by a process that no longer runs (one killed in the middle of an import) is
    // removed, a symbolic link of that name without following it; those of running processes stay.
    void staleScratchFoldersAreRemoved() {
        QTemporaryDir temp, outside;
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", before); });
        // A process that has already ended gives a pid with no running process behind it.
        QProcess ended;
        ended.start("true");
        QVERIFY(ended.waitForStarted());
        const qint64 dead = ended.processId();
        QVERIFY(ended.waitForFinished());
        QProcess running;
        // sleep keeps a second pid alive for the test; the guard below kills it and waits for it.
        running.start("sleep", {"600"});
        QVERIFY(running.waitForStarted());
        const auto stop = qScopeGuard([&] {
            running.kill();
            running.waitForFinished();
        });
        const auto name = [](qint64 pid, const char* rest) {
            return QString("badgerlink-anki-%1-%2").arg(pid).arg(rest);
        };
        QDir dir(temp.path());
        // Five folders, each holding a file: the dead pid's, this process's, the running one's,
        // one whose pid is not a number, and one with another prefix.
        for (const QString& folder : {name(dead, "a1b2c3"), name(QCoreApplication::applicationPid(), "mine"),
                                      name(running.processId(), "busy"), QString("badgerlink-anki-x-1"),
                                      QString("other-%1-a").arg(dead)}) {
            QVERIFY(dir.mkdir(folder));
            QFile f(dir.filePath(folder + "/collection.db"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile kept(outside.filePath("kept"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();
        // A link named like a dead process's folder, pointing at a folder outside.
        QVERIFY(QFile::link(outside.path(), dir.filePath(name(dead, "link"))));
        // The count is 2 because only the dead pid's folder and the link go.
        QCOMPARE(RemoveStaleScratchFolders("badgerlink-anki"), 2);
        // System is listed so that a dangling link would show.
        QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        left.sort();
        QStringList expected{name(QCoreApplication::applicationPid(), "mine"),
                             name(running.processId(), "busy"), "badgerlink-anki-x-1",
                             QString("other-%1-a").arg(dead)};
        expected.sort();
        QCOMPARE(left, expected);
        // The file behind the link survives, so the link was removed without going into its
        // target.
        QVERIFY(QFileInfo::exists(outside.filePath("kept")));
    }

    // What a column holds, by most of its cells.
    void columnLanguage_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("language");
        // The enum is cast to int so it needs no metatype of its own.
        const int unknown = int(TColumnLanguage::Unknown), english = int(TColumnLanguage::English),
                  chinese = int(TColumnLanguage::Chinese);
        QTest::newRow("words") << QStringList{"apple", "ice-cream", "a, an"} << english;
        // Accented Latin letters count along with plain Latin.
        QTest::newRow("accented words count as Latin") << QStringList{"café", "naïve"} << english;
        QTest::newRow("meanings") << QStringList{"n. 苹果", "香蕉", "v. 去"} << chinese;
        // Two Chinese cells out of three make the column Chinese.
        QTest::newRow("mostly Chinese, one word") << QStringList{"苹果", "香蕉", "apple"} << chinese;
        // One cell of each decides nothing.
        QTest::newRow("half and half") << QStringList{"苹果", "apple"} << unknown;
        // Digits and another script count as neither language.
        QTest::newRow("numbers") << QStringList{"1", "2", "3"} << unknown;
        QTest::newRow("another script") << QStringList{"яблоко", "банан"} << unknown;
        // Blank cells are left out of the count, so the one word decides.
        QTest::newRow("blanks do not count") << QStringList{"", "  ", "apple"} << english;
        QTest::newRow("nothing") << QStringList{} << unknown;
    }
    void columnLanguage() {
        QFETCH(QStringList, cells);
        QFETCH(int, language);
        QCOMPARE(int(ColumnLanguage(cells)), language);
    }

    // A header that says one thing while the columns hold another is warned about in the preview; the
    // swap that mends it leaves no warning.
    void swappedColumnsAreWarnedAbout_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("swap");
        QTest::addColumn<QString>("warning"); // a piece of it; empty: none
        QTest::addColumn<QString>("first");
        // The header says word, meaning, but the word column holds Chinese. The warning names both
        // columns by number.
        QTest::newRow("english header, Chinese words")
            << QByteArray("word,meaning\n苹果,apple\n香蕉,banana\n樱桃,cherry\n") << false
            << "标题行标明作为单词的第1列大多是中文，作为释义的第2列大多是英文"
            << "苹果||apple";
        QTest::newRow("chinese header, Chinese words, tabs")
            << QByteArray("单词\t释义\n苹果\tapple\n香蕉\tbanana\n") << false << "标题行"
            << "苹果||apple";
        // The swap mends what the header got wrong, and no warning remains.
        QTest::newRow("swapped back") << QByteArray("word,meaning\n苹果,apple\n香蕉,banana\n") << true << ""
                                      << "apple||苹果";
        QTest::newRow("header and content agree")
            << QByteArray("word,meaning\napple,苹果\nbanana,香蕉\n") << false << ""
            << "apple||苹果";
        // Without a header the content decides, so a Chinese first column is already put right.
        QTest::newRow("no header: decided by the content")
            << QByteArray("苹果,apple\n香蕉,banana\n") << false << ""
            << "apple||苹果";
        // A swap that the content does not support is warned about as well.
        QTest::newRow("no header, swapped by hand")
            << QByteArray("apple,苹果\nbanana,香蕉\n") << true << "选定作为单词的第2列"
            << "苹果||apple";
        // Anki's #columns line is treated like a header: Front is named as the word yet holds
        // Chinese.
        QTest::newRow("anki columns named the wrong way")
            << QByteArray("#separator:tab\n#columns:Front\tBack\n猫\tcat\n狗\tdog\n") << false << "标题行"
            << "猫||cat";
        // Digits on both sides give nothing to compare, so there is no warning.
        QTest::newRow("not English on either side") << QByteArray("word,meaning\n1,2\n3,4\n") << false << ""
                                                    << "1||2";
    }
    void swappedColumnsAreWarnedAbout() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, swap);
        QFETCH(QString, warning);
        QFETCH(QString, first);
        TStoreFixture store;
        TWordListOptions options;
        options.SwapColumns = swap;
        const TWordListPreview preview = Preview(store.WriteFile("list.csv", bytes), options);
        QCOMPARE(Rows(preview.FirstWords).first(), first);
        if (warning.isEmpty())
            QVERIFY2(preview.ColumnsWarning.isEmpty(), qPrintable(preview.ColumnsWarning));
        else
            QVERIFY2(preview.ColumnsWarning.contains(warning), qPrintable(preview.ColumnsWarning));
        // Every file here can have its columns swapped.
        QCOMPARE(preview.CanSwapColumns, true);
    }

    // A list's own name, fit to name a book: a KVTML title, an Anki deck.
    void listsNameThemselves_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        const QByteArray kvtml = KvtmlWithLessons;
        QTest::newRow("kvtml title") << "f.kvtml" << kvtml << "Fruit";
        // Blanks, tabs and line breaks in the title fold into single spaces, and the ends are
        // trimmed.
        QTest::newRow("kvtml title with blanks and a line break")
            << "f.kvtml"
            << QByteArray(kvtml).replace("<title>Fruit</title>", "<title>\n  动物\t词汇 </title>")
            << "动物 词汇";
        QTest::newRow("kvtml without a title")
            << "f.kvtml" << QByteArray(kvtml).replace("<information><title>Fruit</title></information>", "")
            << "";
        // A title of only blanks counts as none.
        QTest::newRow("kvtml with an empty title")
            << "f.kvtml" << QByteArray(kvtml).replace("<title>Fruit</title>", "<title> </title>") << "";
        // A 300-character title is cut to 255.
        QTest::newRow("kvtml, an over-long title is cut")
            << "f.kvtml" << QByteArray(kvtml).replace("Fruit", QByteArray(300, 'x')) << QString(255, 'x');
        // Only the last part of a nested Anki deck name is kept.
        QTest::newRow("anki text, nested deck")
            << "notes.txt" << QByteArray("#separator:tab\n#deck:英语::四级::动物\ncat\t猫\n") << "动物";
        // CSV and the lines format carry no name of their own.
        QTest::newRow("csv has none") << "list.csv" << QByteArray("apple,苹果\n") << "";
        QTest::newRow("lines have none") << "list.txt" << QByteArray("apple[ˈæpl]苹果\n") << "";
    }
    void listsNameThemselves() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        TStoreFixture store;
        QCOMPARE(Preview(store.WriteFile(fileName, bytes)).Title, title);
    }

    // An Anki package is named after the deck most of its cards are in; Anki's default deck names none.
    void ankiPackagesAreNamedAfterTheirDeck_data() {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("deck");
        QTest::addColumn<QString>("title");
        // Older collections keep decks as JSON in col, with "::" between levels; newer ones use a
        // decks table, with \x1f between levels.
        QTest::newRow("older collection") << false << "英语::动物"
                                          << "动物";
        QTest::newRow("newer collection") << true << "英语\x1f动物"
                                          << "动物";
        // Anki's default deck gives no title.
        QTest::newRow("the default deck") << false << "Default"
                                          << "";
    }
    void ankiPackagesAreNamedAfterTheirDeck() {
        QFETCH(bool, newer);
        QFETCH(QString, deck);
        QFETCH(QString, title);
        TStoreFixture store;
        QStringList statements = {
            "CREATE TABLE col (id integer primary key, models text not null, decks text not null)",
            QString("INSERT INTO col VALUES (1, '%1', '%2')")
                .arg(FrontBackModels,
                     newer
                         ? QString("{}")
                         : QString("{\"1\": {\"name\": \"Default\"}, \"42\": {\"name\": \"%1\"}}").arg(deck)),
            "CREATE TABLE notes (id integer primary key, mid integer not null, flds text not null)",
            "CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null)",
            // Two cards in the deck, one in Anki's default deck.
            "INSERT INTO cards VALUES (1, 1000, 42), (2, 1002, 42), (3, 1004, 1)"};
        // The decks table exists only for the newer layout.
        if (newer)
            statements << "CREATE TABLE decks (id integer primary key, name text not null)"
                       << QString("INSERT INTO decks VALUES (1, 'Default'), (42, '%1')").arg(deck);
        const QString file = store.App.File("deck.apkg");
        QVERIFY(WriteZip(
            file, {{"collection.anki2", SqliteFile(statements, {1342697561419LL, QString("cat\x1f猫"),
                                                                1342697561419LL, QString("dog\x1f狗"),
                                                                1342697561419LL, QString("fish\x1f鱼")})}}));
        const TWordListPreview preview = Preview(file);
        // SqliteFile gives the three notes the ids 1000, 1002 and 1004, which the cards' nid
        // values match. Deck 42 holds two of them and so names the package.
        QCOMPARE(preview.WordCount, 3);
        QCOMPARE(preview.Title, title);
    }

    // An Anki package whose fields hold the meaning in Front and the word in Back is warned about, and
    // swapped it is not.
    void ankiFieldsTheWrongWayRoundAreWarnedAbout() {
        TStoreFixture store;
        const QString file = store.App.File("deck.apkg");
        QVERIFY(WriteZip(file, {{"collection.anki2", Anki2Collection(FrontBackModels, {1342697561419LL,
                                                                                       QString("<b>猫</b>\x1f"
                                                                                               "cat"),
                                                                                       1342697561419LL,
                                                                                       QString("狗\x1f"
                                                                                               "dog")})}}));
        // The warning names the fields, Front and Back. The tags around 猫 do not stop Front from
        // counting as Chinese.
        QCOMPARE(Preview(file).ColumnsWarning, QString("选定作为单词的字段“Front”大多是中文，作为释义的字段“B"
                                                       "ack”大多是英文：单词和释义可能颠倒了。"));
        TWordListOptions swapped;
        swapped.SwapColumns = true;
        const TWordListPreview preview = Preview(file, swapped);
        QVERIFY2(preview.ColumnsWarning.isEmpty(), qPrintable(preview.ColumnsWarning));
        // Swapped, Back becomes the word and the warning goes away.
        QCOMPARE(Rows(preview.FirstWords).first(), QString("cat||猫"));
    }

    // A line that cannot be taken is told with its text, as the file has it, and counted in the report;
    // KVTML entries and Anki notes are told by their texts.
    void badLinesAreToldWithTheirText_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("told"); // "number|unit|text"
        // The file's second line has no spelling and its third is blank. Both are told, the blank
        // one with empty text.
        QTest::newRow("lines") << "w.txt" << QByteArray("apple[ˈæpl]苹果\n[buk]书\n\npen[pen]笔\n")
                               << QStringList{"2|行|[buk]书", "3|行|"};
        // The header is the first line and is not told. The third line has no word, and the fourth
        // has only one field.
        QTest::newRow("csv") << "w.csv" << QByteArray("word,meaning\napple,苹果\n,没有单词\nlonely\n")
                             << QStringList{"3|行|,没有单词", "4|行|lonely"};
        // Only the line that opens the quote is told.
        QTest::newRow("csv, a quote left open")
            << "w.csv" << QByteArray("apple,苹果\n\"broken,坏\nbook,书\n") << QStringList{"2|行|\"broken,坏"};
        // A record spanning two lines is told by its first line's number and text.
        QTest::newRow("csv, a record over two lines")
            << "w.csv" << QByteArray("apple,苹果\n\"\",\"two\nlines\"\nbook,书\n")
            << QStringList{"2|行|\"\",\"two"};
        // The entry's English text is emptied. It is the second entry, told by its pronunciation
        // and its Chinese joined by " | ", under the unit 个条目.
        QTest::newRow("kvtml entry") << "w.kvtml"
                                     << QByteArray(KvtmlWithLessons)
                                            .replace("<text>banana</text>",
                                                     "<text></text><pronunciation>bəˈnɑːnə</pronunciation>")
                                     << QStringList{"2|个条目|bəˈnɑːnə | 香蕉"};
    }
    void badLinesAreToldWithTheirText() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, told);
        TStoreFixture store;
        QStringList asked;
        TImportOptions options;
        options.SkipLine = [](qint64) { return false; }; // not asked when the text is wanted
        options.SkipBadLine = [&asked](const TBadLine& line) {
            // Number, unit and text are joined into one string, in the form the data rows use.
            asked << QString("%1|%2|%3").arg(line.Number).arg(line.Unit, line.Text);
            return true;
        };
        TImportReport report;
        QVERIFY2(ImportWordLib(store.Db, store.WriteFile(fileName, bytes), "书", 1, options, &report),
                 qPrintable(report.Error));
        QCOMPARE(asked, told);
        // Every told line is counted, and SkippedFirst holds one number for each. Its first number
        // and the unit must match the first told line.
        QCOMPARE(report.SkippedCount, qint64(told.size()));
        QCOMPARE(report.SkippedFirst.size(), told.size());
        QCOMPARE(report.SkippedFirst.first(), told.first().section('|', 0, 0).toLongLong());
        QCOMPARE(report.SkippedUnit, told.first().section('|', 1, 1));
    }

    // A preview keeps ten words and counts the rest; a word too wide for the table counts as skipped.
    void previewCounts() {
        TStoreFixture store;
        QByteArray csv;
        // Fifteen good rows, followed by one with no word and one whose word is 300 characters
        // long.
        for (int i = 1; i <= 15; ++i)
            csv += QString("w%1,词%1\n").arg(i).toUtf8();
        csv += ",空\n" + QByteArray(300, 'x') + ",太长\n";
        const TWordListPreview preview = Preview(store.WriteFile("many.csv", csv));
        // Ten words are kept, all fifteen are counted and both bad rows are skipped; the last word
        // kept is the tenth.
        QCOMPARE(preview.FirstWords.size(), std::size_t(10));
        QCOMPARE(preview.WordCount, 15);
        QCOMPARE(preview.SkippedCount, 2);
        QCOMPARE(Rows(preview.FirstWords).last(), QString("w10||词10"));
    }

    void roundTrips_data() {
        QTest::addColumn<TExportFormat>("format");
        QTest::addColumn<QString>("ending");
        QTest::newRow("lines") << TExportFormat::Lines << "txt";
        QTest::newRow("csv") << TExportFormat::Csv << "csv";
        QTest::newRow("kvtml") << TExportFormat::Kvtml << "kvtml";
    }
    void roundTrips() {
        QFETCH(TExportFormat, format);
        QFETCH(QString, ending);
        // The export format follows from the file's ending.
        QCOMPARE(ExportFormatForFile("book." + ending), format);
        TStoreFixture store;
        // Quotes, commas, brackets, outer blanks, slashes, angle brackets and & test each format's
        // quoting. Every field must come back exactly, outer blanks included.
        const TWordInfos words = {
            MakeWord("apple", "ˈæpl", "n. 苹果, 苹果树"), MakeWord("say \"hi\"", "", "打招呼"),
            MakeWord("a, an", "ə", "art. 一个；[语法]不定冠词"), MakeWord(" spaced ", "", " 空格 "),
            MakeWord("ice-cream", "/aɪs/", "冰淇淋 <甜> & 冷")};
        const QString file = store.App.File("out." + ending);
        QString error;
        QVERIFY2(ExportWords(words, file, &error, format), qPrintable(error));
        QVERIFY(ImportWordLib(store.Db, file, "回来", 1));
        QCOMPARE(store.WordRows("lib1"), Rows(words));

        // The same through the book.
        const QString again = store.App.File("again." + ending);
        // Book 1, the one just imported, is written out again; its re-import lands in lib2.
        QVERIFY2(ExportWordLib(store.Db, 1, again, &error, format), qPrintable(error));
        QVERIFY(ImportWordLib(store.Db, again, "又回来", 1));
        QCOMPARE(store.WordRows("lib2"), Rows(words));
    }
};

QTEST_MAIN(TestWordListFormats)
#include "tst_WordListFormats.moc"
