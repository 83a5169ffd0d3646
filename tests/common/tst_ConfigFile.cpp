// The configuration file: private-profile reading rules, GBK text with CR LF, atomic writes.
#include "TempAppFolder.h"
#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextCodec.h"
#include "common/TextUtils.h"

#include <QFile>
#include <QtTest>

#include <functional>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
// Writes the bytes exactly as given, bypassing the settings code, so each test controls encoding
// and line ends; a failed QVERIFY here returns from this helper only, not from the calling test.
void WriteRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Gives an empty array both when the file is missing and when it cannot be opened.
QByteArray ReadRaw(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One key of the configuration and its accessors, with every value shown as text.
struct TKeyAccessor {
    // Spelled as the program writes it; everyKeyHasItsAccessor stores it upper-cased to show reads
    // ignore letter case.
    const char* Key;
    std::function<QString()> Read;
    QString Missing;             // what Read gives when the key is not there
    QString Stored, ReadBack;    // a value stored by hand and what Read makes of it
    std::function<void()> Write; // writes through the accessor (empty for keys the program only reads)
    QString Written;             // what that write stores under the key
};

// The Text overloads turn every accessor's result into text so a single table can hold all keys; a
// missing seed reads as "clock".
QString Text(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}
QString Text(std::int32_t value) {
    return QString::number(value);
}
QString Text(std::optional<std::uint32_t> seed) {
    return seed ? QString::number(*seed) : QStringLiteral("clock");
}

// Built once on first call; the row generator and the test index the same vector. Some rows show
// conversions: encrypt stored as "2" reads "off" since only exactly 1 counts, Mp3Voice "0x28"
// reads 40, PlaySound "2" reads "off" while PlayMp3 "1" reads "on", and Level writes Harder as
// "2".
const std::vector<TKeyAccessor>& KeyAccessors() {
    static const std::vector<TKeyAccessor> keys = {
        {"data", ReadDatabaseName, "", "mywords", "mywords", [] { WriteDatabaseName("wordlib"); }, "wordlib"},
        {"encrypt", [] { return Text(IsEncrypt()); }, "off", "2", "off", [] { WriteEncrypt(true); }, "1"},
        {"version", ReadVersion, "", "2.5", "2.5", {}, ""},
        {"DuduLoadCiKu",
         ReadBookDownloadAddress,
         "",
         "https://example.org/books",
         "https://example.org/books",
         {},
         ""},
        {"Speek",
         ReadVoiceDownloadAddress,
         "",
         "https://example.org/voices",
         "https://example.org/voices",
         {},
         ""},
        {"DefaultUI", ReadDefaultUI, "WLM", "MacOS2", "MacOS2", [] { WriteDefaultUI("Office"); }, "Office"},
        {"Photo", ReadPhoto, "", "海边", "海边", [] { WritePhoto("默认背景"); }, "默认背景"},
        {"Mp3", ReadMusic, "", "tune", "tune", [] { WriteMusic("默认背景音乐"); }, "默认背景音乐"},
        {"Mp3Voice", [] { return Text(ReadMusicVolume()); }, "0", "0x28", "40", [] { WriteMusicVolume(66); },
         "66"},
        {"PlayMp3", [] { return Text(ReadPlayMusic()); }, "off", "1", "on", [] { WritePlayMusic(false); },
         "0"},
        {"PlaySound", [] { return Text(ReadSpeakWords()); }, "off", "2", "off", [] { WriteSpeakWords(true); },
         "1"},
        {"ListenMode", [] { return Text(ReadListenMode()); }, "off", "1", "on", [] { WriteListenMode(true); },
         "1"},
        {"ShowPhonetic", [] { return Text(ReadShowPhonetic()); }, "off", "2", "off",
         [] { WriteShowPhonetic(true); }, "1"},
        {"ShowSummary", [] { return Text(ReadShowSummary()); }, "on", "0", "off",
         [] { WriteShowSummary(false); }, "0"},
        {"PlayerName", ReadPlayerName, "", "小明", "小明", [] { WritePlayerName("O'Brien \"小红\""); },
         "O'Brien \"小红\""},
        {"LayoutSeed", [] { return Text(ReadLayoutSeed()); }, "clock", "12345", "12345", {}, ""},
        {"LevelInterval1", [] { return Text(ReadLevelInterval(TDifficulty::Easy)); }, "0", "80", "80",
         [] { WriteLevelInterval(TDifficulty::Easy, 90); }, "90"},
        {"LevelInterval2", [] { return Text(ReadLevelInterval(TDifficulty::Harder)); }, "0", "60", "60",
         [] { WriteLevelInterval(TDifficulty::Harder, 45); }, "45"},
        {"LevelInterval3", [] { return Text(ReadLevelInterval(TDifficulty::Hard)); }, "0", "30", "30",
         [] { WriteLevelInterval(TDifficulty::Hard, 2000); }, "2000"},
        {"StoreTableName", ReadStoreTableName, "lib109", "lib110", "lib110",
         [] { WriteStoreTableName("randomlib7"); }, "randomlib7"},
        {"WordCount", [] { return Text(ReadWordCount()); }, "3480", "25", "25", [] { WriteWordCount(4801); },
         "4801"},
        {"BookName", ReadBookName, "《最新TOEFL词汇》", "考研", "考研", [] { WriteBookName("GRE词汇"); },
         "GRE词汇"},
        {"TollGateIndex", [] { return Text(ReadTollGateIndex()); }, "1", "42", "42",
         [] { WriteTollGateIndex(7); }, "7"},
        {"Level", [] { return Text(DifficultyToInt(ReadDifficulty())); }, "1", "3", "3",
         [] { WriteDifficulty(TDifficulty::Harder); }, "2"},
        {"BookType", [] { return Text(ReadBookType()); }, "1", "1", "1",
         [] { WriteBookType(BookTypeShuffled); }, "2"},
    };
    return keys;
}
} // namespace

class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    // With no file, each reader gives its own default, and GetDBFileName makes ".db" from the
    // empty database name.
    void missingFileGivesDefaults() {
        TTempAppFolder app;
        QCOMPARE(ReadSysString("Photo"), QString());
        QCOMPARE(ReadSysInteger("LevelInterval2"), 0);
        QCOMPARE(ReadSysInteger("WordCount", 3480), 3480);
        QCOMPARE(ReadSysString("StoreTableName", "lib109"), QString("lib109"));
        QCOMPARE(ReadDefaultUI(), QString("WLM"));
        QCOMPARE(GetDBFileName(), QString(".db"));
        QVERIFY(!IsEncrypt());
        // Starts from non-empty, non-zero values so the test shows ReadSpeechSettings overwrites
        // each field rather than leaving it as it was.
        TSpeechSettings s{"x", "y", 1, 2, 3};
        ReadSpeechSettings(s);
        QCOMPARE(s.EngineName, QString());
        QCOMPARE(s.SpeakName, QString());
        QCOMPARE(s.SpeakSex + s.Rate + s.Volume, 0);
        QVERIFY(!QFile::exists(app.ConfigPath())); // reading never creates the file
    }

    // The default 7 shows a rejected value. Hex takes 0x, 0X or $; "0xFFFFFFFF" wraps to -1 as a
    // 32-bit value, but "0x100000000" needs 33 bits and is rejected, as is "2147483648", one past
    // the largest int.
    void integers_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "80" << 80;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("0x") << "0x3C" << 60;
        QTest::newRow("0X") << "0X3c" << 60;
        QTest::newRow("dollar") << "$3C" << 60;
        QTest::newRow("full 32-bit hex wraps") << "0xFFFFFFFF" << -1;
        QTest::newRow("letters") << "abc" << 7;
        QTest::newRow("empty") << "" << 7;
        QTest::newRow("trailing junk") << "12a" << 7;
        QTest::newRow("beyond 32 bits") << "2147483648" << 7;
        // Written as a sum because the literal 2147483648 does not fit in an int.
        QTest::newRow("lowest") << "-2147483648" << -2147483647 - 1;
        QTest::newRow("hex beyond 32 bits") << "0x100000000" << 7;
        QTest::newRow("bare 0x") << "0x" << 7;
    }
    void integers() {
        QFETCH(QString, stored);
        QFETCH(int, value);
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(), ("[system]\r\nLevel=" + stored + "\r\n").toLatin1());
        QCOMPARE(ReadSysInteger("Level", 7), value);
    }

    // The value is read as an integer and compared with 1, so "0x1" counts while "2" and "yes" do
    // not.
    void encryptOnlyForExactlyOne_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0x1") << "0x1" << true;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("yes") << "yes" << false;
    }
    void encryptOnlyForExactlyOne() {
        QFETCH(QString, stored);
        QFETCH(bool, encrypted);
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(), ("[system]\r\nencrypt=" + stored + "\r\n").toLatin1());
        QCOMPARE(IsEncrypt(), encrypted);
    }

    // One file showing each rule: comment lines skipped, other sections ignored, the section name
    // matched ignoring case and the blanks inside its brackets, keys matched ignoring case and
    // surrounding blanks, the first of two equal keys winning, surrounding quotes removed, lines
    // without "=" skipped.
    void privateProfileReadingRules() {
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(), "; a comment\r\n"
                                   "[other]\r\n"
                                   "data=wrong\r\n"
                                   "[ SYSTEM ]\r\n"
                                   "  Data =  wordlib  \r\n"
                                   "data=second\r\n"
                                   "; Photo=commented\r\n"
                                   "Mp3=\"quoted name\"\r\n"
                                   "line without equals\r\n"
                                   "Empty=\n"); // a bare LF line end is read too
        // "wordlib", not "second": the first matching line wins, with the blanks around the value
        // trimmed.
        QCOMPARE(ReadSysString("DATA"), QString("wordlib"));
        QCOMPARE(GetDBFileName(), QString("wordlib.db"));
        QCOMPARE(ReadSysString("Photo", "none"), QString("none"));
        QCOMPARE(ReadSysString("mp3"), QString("quoted name"));
        QCOMPARE(ReadSysString("Empty", "def"), QString()); // present but empty is not missing
        // The default also applies when the file exists but lacks the key.
        QCOMPARE(ReadDefaultUI(), QString("WLM"));
    }

    void textValuesAreCutAt2047Characters() {
        TTempAppFolder app;
        // Stores 3000 characters; the read below gives back only the first 2047.
        WriteSysString("version", QString(3000, 'v'));
        QCOMPARE(ReadSysString("version").size(), 2047);
    }

    // Level is found in any letter case and its line rewritten with the key spelled as the write
    // gives it; Photo goes before the blank line that ends the section, and the comment and
    // [other] keep their bytes.
    void writeKeepsEverythingElseInOrder() {
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(),
                 ToGbk("; 配置\r\n[system]\r\ndata=wordlib\r\nLevel=1\r\n\r\n[other]\r\nkey=v\r\n"));
        WriteSysInteger("level", 3);     // replaces in place, whatever the case
        WriteSysString("Photo", "海边"); // appended after the section's last key
        QCOMPARE(
            ReadRaw(app.ConfigPath()),
            ToGbk("; 配置\r\n[system]\r\ndata=wordlib\r\nlevel=3\r\nPhoto=海边\r\n\r\n[other]\r\nkey=v\r\n"));
    }

    // Each write is seen by the very next read, with no wait and no outside reload.
    void writeCreatesTheFileAndReadsBackAtOnce() {
        TTempAppFolder app;
        WriteSysString("BookName", "《最新TOEFL词汇》");
        QCOMPARE(ReadSysString("BookName"), QString("《最新TOEFL词汇》"));
        WriteSysInteger("TollGateIndex", 42);
        QCOMPARE(ReadSysInteger("TollGateIndex"), 42);
        // GBK bytes, CR LF, one section: a file Windows reads as it is.
        QCOMPARE(ReadRaw(app.ConfigPath()),
                 ToGbk("[system]\r\nBookName=《最新TOEFL词汇》\r\nTollGateIndex=42\r\n"));
        QVERIFY(ReadRaw(app.ConfigPath()).contains("\xA1\xB6")); // 《 in GBK
    }

    // CR LF and LF each turn into one blank, so a value can never start a line of its own; Level,
    // written after it, still reads 2.
    void valuesWithLineBreaksStayOnOneLine() {
        TTempAppFolder app;
        WriteSysString("BookName", "a\r\nb\nc");
        WriteSysString("Level", "2");
        QCOMPARE(ReadSysString("BookName"), QString("a b c"));
        QCOMPARE(ReadSysInteger("Level"), 2);
    }

    // A file that starts with the UTF-8 mark keeps it, and the new key is written in UTF-8.
    void utf8FileWithMarkIsReadAndRewrittenWithItsMark() {
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(), "\xEF\xBB\xBF[system]\r\nBookName=" + QString("考研").toUtf8() + "\r\n");
        QCOMPARE(ReadSysString("BookName"), QString("考研"));
        WriteSysInteger("Level", 2);
        QCOMPARE(ReadRaw(app.ConfigPath()),
                 "\xEF\xBB\xBF[system]\r\nBookName=" + QString("考研").toUtf8() + "\r\nLevel=2\r\n");
    }

    // Each file is read, one key written, and the file compared byte for byte with what it must become.
    void writesKeepTheFileAsItWas_data() {
        // Rows show that a write keeps the file's encoding, line ends, quoting, blanks and
        // undecodable bytes, adds a line end after a last line without one, and treats an
        // ASCII-only file as GBK.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        const QByteArray kaoyan = QString("考研").toUtf8();
        const QByteArray gre = QString("GRE词汇").toUtf8();
        QTest::newRow("utf-8 without mark, a new key")
            << "[system]\r\nBookName=" + kaoyan + "\r\n"
            << "Level"
            << "2"
            << "[system]\r\nBookName=" + kaoyan + "\r\nLevel=2\r\n";
        QTest::newRow("utf-8 without mark, the value read written back")
            << "[system]\r\nBookName=" + kaoyan + "\r\n"
            << "BookName"
            << "考研"
            << "[system]\r\nBookName=" + kaoyan + "\r\n";
        QTest::newRow("utf-8 without mark, a changed value")
            << "[system]\r\nBookName=" + kaoyan + "\r\nLevel=1\r\n"
            << "BookName"
            << "GRE词汇"
            << "[system]\r\nBookName=" + gre + "\r\nLevel=1\r\n";
        QTest::newRow("gbk, a changed value") << ToGbk("[system]\r\nBookName=考研\r\n") << "BookName"
                                              << "GRE词汇" << ToGbk("[system]\r\nBookName=GRE词汇\r\n");
        QTest::newRow("a quoted value written back unchanged")
            << ToGbk("[system]\r\nBookName = \"考研\"  \r\n") << "BookName"
            << "考研" << ToGbk("[system]\r\nBookName = \"考研\"  \r\n");
        // No final line end: one is added before the new key, and new lines use LF like the rest;
        // the bytes 0xFF 0xFE and 0x80 are kept as they were.
        QTest::newRow("lf line ends, a line of bad bytes and no last line end")
            << QByteArray("; \xFF\xFE\n[system]\nLevel=1\nmark=\x80\x80") << "Photo"
            << "sea" << QByteArray("; \xFF\xFE\n[system]\nLevel=1\nmark=\x80\x80\nPhoto=sea\n");
        // With no [system] section, a line end is added to the last line and the section appended
        // after it, with CR LF as in the rest of the file.
        QTest::newRow("a section of its own appended after a last line without end")
            << QByteArray("[other]\r\nk=v") << "Level"
            << "3" << QByteArray("[other]\r\nk=v\r\n[system]\r\nLevel=3\r\n");
        QTest::newRow("an ascii file takes chinese as gbk")
            << QByteArray("[system]\r\nLevel=1\r\n") << "BookName"
            << "考研" << ToGbk("[system]\r\nLevel=1\r\nBookName=考研\r\n");
    }
    void writesKeepTheFileAsItWas() {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(), before);
        // The default "\x01" is never stored, so the read equals the value only in the rows that
        // write back what is already there, which are the rows where before equals after.
        QCOMPARE(ReadSysString(key, "\x01") == value, before == after);
        WriteSysString(key, value);
        QCOMPARE(ReadRaw(app.ConfigPath()), after);
        // The value reads back from the rewritten file.
        QCOMPARE(ReadSysString(key), value);
    }

    // A UTF-8 file without a mark and with LF ends reads without replacement characters, and
    // rewriting it keeps UTF-8 and LF; Hard is stored as 3.
    void aUtf8FileWithoutMarkReadsWithoutReplacementCharacters() {
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(), "[system]\nBookName=" + QString("《雅思词汇》").toUtf8() + "\nLevel=2\n");
        QCOMPARE(ReadBookName(), QString("《雅思词汇》"));
        WriteBookName(ReadBookName());
        WriteDifficulty(TDifficulty::Hard);
        QCOMPARE(ReadRaw(app.ConfigPath()),
                 "[system]\nBookName=" + QString("《雅思词汇》").toUtf8() + "\nLevel=3\n");
    }

    // The file is parsed once per change: a change made by another program is seen at the next read,
    // whether it changes the file's size or only its contents and time.
    void anOutsideChangeIsSeen_data() {
        // "same size" changes 2 to 3 only, so the file keeps its length and just its contents and
        // time differ.
        QTest::addColumn<QByteArray>("changed");
        QTest::newRow("longer") << QByteArray("[system]\r\nLevel=3\r\nPhoto=sea\r\n");
        QTest::newRow("same size") << QByteArray("[system]\r\nLevel=3\r\n");
        QTest::newRow("removed") << QByteArray();
    }
    void anOutsideChangeIsSeen() {
        QFETCH(QByteArray, changed);
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(), "[system]\r\nLevel=2\r\n");
        QCOMPARE(ReadSysInteger("Level"), 2);
        // A second read, served from the parse the first one made.
        QCOMPARE(ReadSysInteger("Level"), 2);
        // Later modification times are set relative to this, 5 and then 20 s on, so each outside
        // change has a time unlike any seen before.
        const QDateTime before = QFileInfo(app.ConfigPath()).lastModified();
        if (changed.isEmpty()) {
            QVERIFY(QFile::remove(app.ConfigPath()));
            // Once the file is gone, the default comes back, not the value parsed before.
            QCOMPARE(ReadSysInteger("Level", 7), 7);
            return;
        }
        WriteRaw(app.ConfigPath(), changed);
        {
            // The clock may not have moved since the first write: move the file's time on by hand.
            QFile f(app.ConfigPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(before.addSecs(5), QFileDevice::FileModificationTime));
        }
        QCOMPARE(ReadSysInteger("Level"), 3);
        // The program's own write is seen at once, and so is the next outside change after it.
        WriteSysInteger("Level", 1);
        QCOMPARE(ReadSysInteger("Level"), 1);
        WriteRaw(app.ConfigPath(), "[system]\r\nLevel=2\r\n");
        {
            QFile f(app.ConfigPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // 20 s past the start, so the time differs from the one set after the first outside
            // change and from the program's own write.
            QVERIFY(f.setFileTime(before.addSecs(20), QFileDevice::FileModificationTime));
        }
        QCOMPARE(ReadSysInteger("Level"), 2);
    }

    void speechSetRoundTripAndCopyGamePara() {
        TTempAppFolder app;
        // The fields are engine name, voice name, sex, rate and volume; a negative rate survives
        // the round trip.
        const TSpeechSettings written{"Flite引擎", "cmu_us_slt", 0, -4, 80};
        WriteSpeechSettings(written);
        TSpeechSettings read;
        ReadSpeechSettings(read);
        QCOMPARE(read.EngineName, written.EngineName);
        QCOMPARE(read.SpeakName, written.SpeakName);
        QCOMPARE(read.SpeakSex, 0);
        QCOMPARE(read.Rate, -4);
        QCOMPARE(read.Volume, 80);

        // Fields as checked below: toll gate index, toll gate count, table name, book name, word
        // count, difficulty, book type.
        const TGameSetup source{5, 348, "lib110", "考研英语词汇", 3480, TDifficulty::Hard, BookTypeShuffled};
        TGameSetup dest{1, 1, "lib109", "x", 1, TDifficulty::Easy, BookTypeBook};
        CopyGameSetup(source, dest);
        QCOMPARE(dest.TollGateIndex, 5);
        QCOMPARE(dest.TollGateCount, 348);
        QCOMPARE(dest.StoreTableName, QString("lib110"));
        QCOMPARE(dest.BookName, QString("考研英语词汇"));
        QCOMPARE(dest.WordCount, 3480);
        // BookTypeShuffled is stored as 2, as the BookType row of the key table shows.
        QCOMPARE(dest.BookType, 2);
        QCOMPARE(dest.Difficulty, TDifficulty::Easy); // the difficulty is never copied
    }

    void everyKeyHasItsAccessor_data() {
        QTest::addColumn<int>("index");
        // One row per table entry, named after its key.
        for (std::size_t i = 0; i < KeyAccessors().size(); ++i)
            QTest::newRow(KeyAccessors()[i].Key) << int(i);
    }
    void everyKeyHasItsAccessor() {
        QFETCH(int, index);
        const TKeyAccessor& k = KeyAccessors()[std::size_t(index)];
        const QString key = QString::fromLatin1(k.Key);
        TTempAppFolder app;
        // With no file, the read gives the key's default.
        QCOMPARE(k.Read(), k.Missing);
        // Stored under the key in another letter case, among other keys: the accessor finds it.
        WriteRaw(app.ConfigPath(),
                 ToGbk("[system]\r\nOther=x\r\n" + key.toUpper() + "=" + k.Stored + "\r\nLast=y\r\n"));
        QCOMPARE(k.Read(), k.ReadBack);
        // Keys the program only reads stop after the read checks.
        if (!k.Write) return;
        // A write spells the key exactly so, in a file of its own.
        QVERIFY(QFile::remove(app.ConfigPath()));
        k.Write();
        // The new file is GBK with CR LF and a single [system] section.
        QCOMPARE(ReadRaw(app.ConfigPath()), ToGbk("[system]\r\n" + key + "=" + k.Written + "\r\n"));
        QCOMPARE(ReadSysString(key), k.Written);
    }

    // A seed the configuration fixes for the boards; what is not a seed leaves them to the clock and says so.
    void layoutSeeds_data() {
        // Empty or blank text leaves the boards to the clock without a problem; anything else that
        // is not a whole decimal or hex number in 0..4294967295 also leaves them to the clock, but
        // with a problem message. "0" is a real seed.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read"); // "clock" for none
        QTest::addColumn<bool>("said");
        QTest::newRow("empty") << ""
                               << "clock" << false;
        QTest::newRow("blanks") << "  "
                                << "clock" << false;
        QTest::newRow("zero") << "0"
                              << "0" << false;
        QTest::newRow("a teacher's seed") << "12345"
                                          << "12345" << false;
        QTest::newRow("blanks around") << " 42 "
                                       << "42" << false;
        QTest::newRow("the largest") << "4294967295"
                                     << "4294967295" << false;
        QTest::newRow("hexadecimal $") << "$FFFFFFFF"
                                       << "4294967295" << false;
        QTest::newRow("hexadecimal 0x") << "0x10"
                                        << "16" << false;
        QTest::newRow("a word") << "abc"
                                << "clock" << true;
        QTest::newRow("one beyond 32 bits") << "4294967296"
                                            << "clock" << true;
        QTest::newRow("far beyond") << "99999999999999999999999"
                                    << "clock" << true;
        QTest::newRow("negative") << "-1"
                                  << "clock" << true;
        QTest::newRow("a plus sign") << "+5"
                                     << "clock" << true;
        QTest::newRow("two numbers") << "1 2"
                                     << "clock" << true;
        QTest::newRow("a fraction") << "1.5"
                                    << "clock" << true;
        QTest::newRow("hexadecimal without digits") << "0x"
                                                    << "clock" << true;
        QTest::newRow("full-width digits") << "１２"
                                           << "clock" << true;
    }
    // WriteSysString stores the raw text; ReadLayoutSeed fills the problem string, when given one,
    // only for text that is not a seed.
    void layoutSeeds() {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QFETCH(bool, said);
        TTempAppFolder app;
        WriteSysString("LayoutSeed", stored);
        QString problem;
        QCOMPARE(Text(ReadLayoutSeed(&problem)), read);
        QCOMPARE(!problem.isEmpty(), said);
        // The message names the key and the trimmed text: for " 42 " there is none, for "abc" it
        // contains "LayoutSeed=abc".
        if (said) QVERIFY2(problem.contains("LayoutSeed=" + stored.trimmed()), qPrintable(problem));
        QCOMPARE(Text(ReadLayoutSeed()), read); // without a place for the problem
    }

    // Anything but 1, 2 or 3 falls back to easy; "0x3" gives 3 because the value is read as an
    // integer first, hex included.
    void storedDifficulties_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("difficulty");
        QTest::newRow("1 容易") << "1" << 1;
        QTest::newRow("2 较难") << "2" << 2;
        QTest::newRow("3 困难") << "3" << 3;
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("4") << "4" << 1;
        QTest::newRow("negative") << "-2" << 1;
        QTest::newRow("not a number") << "hard" << 1;
        QTest::newRow("hexadecimal 3") << "0x3" << 3;
    }
    void storedDifficulties() {
        QFETCH(QString, stored);
        QFETCH(int, difficulty);
        TTempAppFolder app;
        WriteRaw(app.ConfigPath(), ("[system]\r\nLevel=" + stored + "\r\n").toLatin1());
        QCOMPARE(DifficultyToInt(ReadDifficulty()), difficulty);
        // Converting the raw integer gives the same difficulty: "hard" and "4" both become 1 this
        // way too.
        QCOMPARE(DifficultyToInt(DifficultyFromInt(ReadSysInteger("Level"))), difficulty);
    }

    // Only 2 means shuffled; every other stored number, even an unknown 7, is kept as it is when
    // written back.
    void bookTypesAreKeptAsStored_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("shuffled");
        QTest::newRow("0 the book's own order") << 0 << false;
        QTest::newRow("1 as older versions wrote it") << 1 << false;
        QTest::newRow("2 the shuffled copy") << 2 << true;
        QTest::newRow("anything else") << 7 << false;
    }
    void bookTypesAreKeptAsStored() {
        QFETCH(int, stored);
        QFETCH(bool, shuffled);
        TTempAppFolder app;
        WriteSysInteger("BookType", stored);
        TGameSetup setup;
        setup.BookType = ReadBookType();
        QCOMPARE(setup.IsShuffled(), shuffled);
        WriteBookType(setup.BookType);
        // 7 survives a read and a write unchanged.
        QCOMPARE(ReadSysInteger("BookType"), stored);
    }

    void aGameSetupStartsEasyOnTheBooksOwnOrder() {
        const TGameSetup setup;
        QCOMPARE(setup.Difficulty, TDifficulty::Easy);
        QCOMPARE(setup.BookType, BookTypeBook);
        QVERIFY(!setup.IsShuffled());
        // Ten words to each toll gate.
        QCOMPARE(WordsPerTollGate, 10);
    }

    void writeThatFailsHalfwayKeepsTheOldFile() {
#ifdef Q_OS_UNIX
        // The file-size limit makes the write fail after its first bytes, as a full disk would;
        // it stops root as well as anyone else.
        TTempAppFolder app;
        const QByteArray old = ToGbk("[system]\r\nLevel=1\r\nBookName=考研\r\n");
        WriteRaw(app.ConfigPath(), old);
        // The old limit is saved so it can be restored before any check runs: a failing QVERIFY
        // returns at once and would leave later tests with the small limit.
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the
        // process.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // 64 bytes holds the old file but not one with 500 extra characters, so the write fails
        // partway.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        // Set only when the error's message names the file exactly, with native separators.
        bool raised = false;
        try {
            WriteSysString("Photo", QString(500, 'p'));
        } catch (const TAppError& e) {
            raised = e.Message() == "无法写入配置文件“" + QDir::toNativeSeparators(app.ConfigPath()) + "”。";
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(raised);
        QCOMPARE(ReadRaw(app.ConfigPath()), old);
        // The data folder holds only the configuration file afterwards, so no temporary file was
        // left behind.
        QCOMPARE(QDir(app.File("data")).entryList(QDir::Files),
                 QStringList{"linkconfig.ini"}); // no leftovers
#else
        QSKIP("needs a POSIX file-size limit");
#endif
    }

    void writeIntoMissingFolderRaisesWithFullPath() {
        TTempAppFolder app;
        // Without its folder the file cannot be written, and the error names the full path with
        // native separators.
        QVERIFY(QDir(app.File("data")).removeRecursively());
        try {
            WriteSysString("Level", "1");
            // Reached only if the write raised nothing.
            QFAIL("no error raised");
        } catch (const TAppError& e) {
            QCOMPARE(e.Message(), "无法写入配置文件“" + QDir::toNativeSeparators(app.ConfigPath()) + "”。");
        }
    }

    void aFileThatCannotBeReadIsNeverReplaced() {
        TTempAppFolder app;
        const QByteArray old = ToGbk("[system]\r\nLevel=1\r\nBookName=考研\r\n");
        WriteRaw(app.ConfigPath(), old);
        // Write-only permission makes the file unreadable, so the write cannot know the rest of
        // its contents and must raise instead of replacing it.
        QFile::setPermissions(app.ConfigPath(), QFileDevice::WriteOwner);
        // If the file still opens for reading, permissions do not apply here; they are restored
        // before skipping.
        if (QFile(app.ConfigPath()).open(QIODevice::ReadOnly)) {
            QFile::setPermissions(app.ConfigPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("running as root: permissions do not stop reads");
        }
        QVERIFY_THROWS_EXCEPTION(TAppError, WriteSysInteger("Level", 3));
        // Read permission comes back before ReadRaw, which would otherwise give an empty array.
        QFile::setPermissions(app.ConfigPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(ReadRaw(app.ConfigPath()), old);
    }

    void writeIntoReadOnlyFolderRaisesAndKeepsTheOldFile() {
        TTempAppFolder app;
        const QByteArray old = ToGbk("[system]\r\nLevel=1\r\nBookName=考研\r\n");
        WriteRaw(app.ConfigPath(), old);
        // A folder that cannot take the temporary file: make "data" a read-only mount of itself is not
        // possible here, so take away its write permission (not enough for root, see below).
        QFile::setPermissions(app.File("data"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // A probe file: if it can be made, permissions do not stop writes here, and the test is
        // skipped after restoring them.
        const bool rootCanWrite = QFile(app.File("data/probe")).open(QIODevice::WriteOnly);
        QFile::remove(app.File("data/probe"));
        if (rootCanWrite) {
            QFile::setPermissions(app.File("data"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("running as root: permissions do not stop writes");
        }
        // No temporary file can be made in the folder, so the write raises and the old file stays.
        QVERIFY_THROWS_EXCEPTION(TAppError, WriteSysInteger("Level", 3));
        // Write permission is restored before the check, whatever the write did.
        QFile::setPermissions(app.File("data"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(ReadRaw(app.ConfigPath()), old);
    }
};

// Runs the tests with a full application object.
QTEST_MAIN(TestConfigFile)
#include "tst_ConfigFile.moc"
