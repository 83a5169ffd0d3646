// The offline dictionary: the file the build makes, read for words, inflected forms, prefixes and
// misspellings; damaged and missing files; text that can be no word.
#include "store/Dictionary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// BADGERLINK_APP_DIR is a compile-time path to the application folder, where the build leaves
// dictionary.db.
QString BuiltDictionary() {
    return QStringLiteral(BADGERLINK_APP_DIR "/dictionary.db");
}

// Collects the head word of each entry in the order the answer lists them, so a test can compare
// or search them at once.
QStringList Words(const TDictionaryAnswer& answer) {
    QStringList words;
    for (const TDictionaryEntry& entry : answer.Entries)
        words << entry.Word;
    return words;
}

} // namespace

// Each slot opens the built dictionary anew through its own TDictionary, so no slot depends on
// another.
class TestDictionary : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs before every other slot. If the file is missing, the run stops here
    // instead of failing in each test.
    void initTestCase() { QVERIFY2(QFile::exists(BuiltDictionary()), "the build makes the dictionary"); }

    void aWordHasItsWholeEntry() {
        TDictionary dictionary(BuiltDictionary());
        // The capitalised "Abandon" finds the lower-case entry, so lookup ignores letter case.
        const TDictionaryAnswer answer = dictionary.LookUp(QStringLiteral("Abandon"));
        QCOMPARE(Words(answer), QStringList{"abandon"});
        const TDictionaryEntry& entry = answer.Entries.front();
        QCOMPARE(entry.Phonetic, QStringLiteral("əˈbændən"));
        // The first meaning begins with a part-of-speech tag followed by a space.
        QVERIFY(entry.Meanings.front().startsWith("vt. "));
        QVERIFY(entry.Meanings.join('\n').contains("放弃"));
        QVERIFY(entry.ExamTags.contains("四级") && entry.ExamTags.contains("考研"));
        QVERIFY(entry.Rank > 0);
        // CardMeaning is a single line with no line break, unlike the full Meanings list.
        QVERIFY(!entry.CardMeaning.isEmpty() && !entry.CardMeaning.contains('\n'));
        // At most three example sentences come with an entry, and each must name one of four parts
        // of speech.
        QVERIFY(!entry.Examples.empty() && entry.Examples.size() <= 3);
        for (const TDictionaryExample& example : entry.Examples) {
            QVERIFY(QStringList({"n", "v", "adj", "adv"}).contains(example.PartOfSpeech));
            QVERIFY(example.Sentence.contains("abandon", Qt::CaseInsensitive));
        }
        // A head word typed as itself links to no other form.
        QVERIFY(answer.FormOf.empty());
    }

    // Each row pairs a form with its head word and the Chinese label for the kind of form. The
    // upper-case row shows that case folding also applies to form lookup.
    void inflectedFormsFindTheirHeadWord_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("kind");
        QTest::newRow("past") << "went"
                              << "go"
                              << "过去式";
        QTest::newRow("irregular plural") << "children"
                                          << "child"
                                          << "复数";
        QTest::newRow("latin plural") << "analyses"
                                      << "analysis"
                                      << "复数";
        QTest::newRow("comparative") << "better"
                                     << "good"
                                     << "比较级";
        QTest::newRow("upper case") << "WENT"
                                    << "go"
                                    << "过去式";
    }
    void inflectedFormsFindTheirHeadWord() {
        QFETCH(QString, typed);
        QFETCH(QString, head);
        QFETCH(QString, kind);
        TDictionary dictionary(BuiltDictionary());
        const TDictionaryAnswer answer = dictionary.LookUp(typed);
        QVERIFY2(Words(answer).contains(head), qPrintable(Words(answer).join(',')));
        // FormOf may hold several links. The test needs one link that matches both the head word
        // and the kind.
        const bool said = std::any_of(answer.FormOf.begin(), answer.FormOf.end(),
                                      [&](const TFormOf& f) { return f.HeadWord == head && f.Kind == kind; });
        QVERIFY(said);
    }

    void prefixesOfferTheMostFrequentWords() {
        TDictionary dictionary(BuiltDictionary());
        // One letter (made ready in the file) and longer prefixes (ranked at once) alike.
        const QStringList a = dictionary.Suggestions("a");
        // Without a limit, Suggestions returns ten words. The one-letter and four-letter prefixes
        // both fill it.
        QCOMPARE(a.size(), 10);
        QVERIFY(a.contains("and") && a.contains("about"));
        // The upper-case prefix still matches, and "analysis" comes first as the most frequent
        // word with that prefix.
        const QStringList anal = dictionary.Suggestions("ANAL");
        QCOMPARE(anal.size(), 10);
        QCOMPARE(anal.front(), QStringLiteral("analysis"));
        for (const QString& word : anal)
            QVERIFY(word.startsWith("anal", Qt::CaseInsensitive));
        // With a limit of 3, both the count and the frequency order are exact.
        QCOMPARE(dictionary.Suggestions("an", 3), (QStringList{"and", "an", "any"}));
        QVERIFY(dictionary.Suggestions("qzxv").isEmpty());
        // A phrase of common words is there too.
        QVERIFY(dictionary.Suggestions("look u").contains("look up"));
    }

    // Nearest offers close spellings for text that LookUp cannot find. Swapped, missing and
    // transposed letters are all tried.
    void misspellingsGetTheNearestWords() {
        TDictionary dictionary(BuiltDictionary());
        QVERIFY(!dictionary.LookUp("recieve").Found());
        QVERIFY(dictionary.Nearest("recieve").contains("receive")); // two letters swapped
        QCOMPARE(dictionary.Nearest("wrod").front(), QStringLiteral("word"));
        QVERIFY(dictionary.Nearest("enviroment").contains("environment")); // a letter missing
        // Nearest returns nothing for a word the dictionary has, or when no word is close enough.
        QVERIFY(dictionary.Nearest("word").isEmpty());                     // a word it has
        QVERIFY(dictionary.Nearest("qqqqqqqqqqqq").isEmpty());
        // An explicit limit caps the number of nearest words.
        QVERIFY(dictionary.Nearest("recieve", 3).size() <= 3);
    }

    // Every row is text that DictionaryKey turns into an empty key, so each query answers with
    // nothing.
    void textThatCanBeNoWordFindsNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << " \t ";
        QTest::newRow("sql") << "x'; DROP TABLE entry;--";
        QTest::newRow("sql wildcard") << "a%";
        // The literal is split so the hex escape stops after 01. Otherwise the following "c" would
        // be read as one more hex digit.
        QTest::newRow("control character") << QString("ab\x01"
                                                      "c");
        QTest::newRow("line break") << "go\nwent";
        QTest::newRow("chinese") << "苹果";
        QTest::newRow("very long") << QString(100000, 'a');
        // One character past MaxLookupLength is enough to be refused, the same as 100000
        // characters.
        QTest::newRow("just over the limit") << QString(MaxLookupLength + 1, 'b');
    }
    void textThatCanBeNoWordFindsNothing() {
        QFETCH(QString, typed);
        QCOMPARE(DictionaryKey(typed), QString());
        TDictionary dictionary(BuiltDictionary());
        QVERIFY(!dictionary.LookUp(typed).Found());
        QVERIFY(dictionary.Suggestions(typed).isEmpty());
        QVERIFY(dictionary.Nearest(typed).isEmpty());
        // The file is still whole and answers.
        QVERIFY(dictionary.LookUp("go").Found());
    }

    void typedTextIsMadePlain_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("blanks around and inside") << "  look   up "
                                                  << "look up";
        QTest::newRow("full-width letters") << "ｗｏｒｄ"
                                            << "word";
        QTest::newRow("typographic apostrophe") << "o\u2019clock"
                                                << "o'clock";
        QTest::newRow("en dash") << "well\u2013known"
                                 << "well-known";
        QTest::newRow("ideographic space") << "look\u3000up"
                                           << "look up";
    }
    void typedTextIsMadePlain() {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QCOMPARE(DictionaryKey(typed), key);
    }

    // A path that does not exist and a file of 8192 identical bytes with no database header must
    // both leave the dictionary unavailable.
    void aMissingOrDamagedFileIsSaidAndNothingIsFound() {
        QTemporaryDir dir;
        const QString missing = dir.filePath("none.db");
        const QString damaged = dir.filePath("damaged.db");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x5a'));
        file.close();
        for (const QString& path : {missing, damaged}) {
            TDictionary dictionary(path);
            QVERIFY(!dictionary.Available());
            // The problem text says the offline dictionary cannot be opened and asks for a
            // reinstall. Meanwhile every query returns empty instead of failing.
            QVERIFY(dictionary.Problem().contains("无法打开离线词典"));
            QVERIFY(dictionary.Problem().contains("请重新安装"));
            QVERIFY(!dictionary.LookUp("go").Found());
            QVERIFY(dictionary.Suggestions("go").isEmpty());
            QVERIFY(dictionary.Nearest("og").isEmpty());
        }
        // Nothing was created where the file was missing.
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_GUILESS_MAIN(TestDictionary)
#include "tst_Dictionary.moc"
