// The cipher of word texts: lengths, digits, known values, round trips and what decoding forgives.
#include "common/TextCodec.h"
#include "store/WordCipher.h"

#include <QRegularExpression>
#include <QtTest>

class TestWordCipher : public QObject {
    Q_OBJECT
private slots:
    // Each row goes through the round trip below. The rows cover a single byte, even and odd byte
    // counts, GBK Chinese, characters GBK lacks, and blanks that must survive at both ends.
    void roundTripAndForm_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one byte") << "A";
        QTest::newRow("even bytes") << "book";
        QTest::newRow("odd bytes") << "apple";
        QTest::newRow("Chinese") << "n. 书，书籍；v. 预订";
        QTest::newRow("phonetic outside GBK") << "'hɜ:dә(r)";
        QTest::newRow("apostrophe and spaces") << " don't ";
    }
    void roundTripAndForm() {
        QFETCH(QString, text);
        const QString encoded = EncodeWordText(text);
        // The encoded text has two hex digits per byte: the text's GBK bytes plus 14 more, as many
        // as the key holds. For "A", one GBK byte gives 2 × (1 + 14) = 30 digits, the length of
        // the known value in knownValues.
        QCOMPARE(encoded.size(), 2 * (ToGbk(text).size() + 14));
        QVERIFY(QRegularExpression("^[0-9A-F]+$").match(encoded).hasMatch());
        QCOMPARE(DecodeWordText(encoded), text);
        // Lower-case digits decode to the same text, so decoding does not depend on the case of
        // the hex digits.
        QCOMPARE(DecodeWordText(encoded.toLower()), text);
    }

    void knownValues() {
        // Odd and even numbers of bytes rearrange differently.
        QCOMPARE(EncodeWordText("A"), QString("521434B594445404D5F7260614F244"));
        QCOMPARE(EncodeWordText("ab"), QString("162632B494455404D4F4250716F64452"));
        QCOMPARE(EncodeWordText("书"), QString("AC9E32B494455404D4F4250716F64452"));
        QCOMPARE(StrToHexText("A"), QString("41"));
        QCOMPARE(GetCipherKey().size(), 14);
    }

    void emptyAndBrokenTexts() {
        QCOMPARE(EncodeWordText(QString()), QString());
        QCOMPARE(DecodeWordText(QString()), QString());
        QString bad = EncodeWordText("ab");
        // Index 3 becomes a character that is not a hex digit. The whole decode then yields an
        // empty string, not a partial text.
        bad[3] = 'G';
        QCOMPARE(DecodeWordText(bad), QString());
        // The key's digits are dropped without being compared.
        QString otherKey = EncodeWordText("ab");
        // The last 25 of the 32 digits are zeroed, and "ab" still comes back.
        otherKey.replace("494455404D4F4250716F64452", "0000000000000000000000000");
        QCOMPARE(DecodeWordText(otherKey), QString("ab"));
        // Shorter than the key's digits: nothing is dropped.
        QCOMPARE(DecodeWordText("1426"), QString("Ab"));
        QByteArray bytes;
        // An odd count of digits is accepted: the lone last digit becomes a byte of its own, 0x04
        // here.
        QVERIFY(HexTextToStr("414", bytes));
        QCOMPARE(bytes, QByteArray("A\x04"));
        // A character that is not a hex digit makes the call return false.
        QVERIFY(!HexTextToStr("4x", bytes));
    }
};

QTEST_GUILESS_MAIN(TestWordCipher)
#include "tst_WordCipher.moc"
