// The face phonetics are drawn in on cards holds every IPA symbol the shipped word books use, so a
// phonetic never shows a box or mixes in a second face.
#include "platform/Fonts.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {
// The characters between "[" and "]" of every line of the books assets/books/books.tsv lists.
QSet<char32_t> ShippedPhoneticCharacters() {
    QSet<char32_t> characters;
    const QString folder = QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/books/");
    QFile manifest(folder + QStringLiteral("books.tsv"));
    if (!manifest.open(QIODevice::ReadOnly)) return characters;
    const QRegularExpression phonetic(QStringLiteral("^[^\\[]*\\[([^\\]]*)\\]"),
                                      QRegularExpression::MultilineOption);
    for (const QString& line : QString::fromUtf8(manifest.readAll()).split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        QFile book(folder + line.section('\t', 0, 0));
        if (!book.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(book.readAll());
        for (auto it = phonetic.globalMatch(text); it.hasNext();)
            for (char32_t c : it.next().captured(1).toUcs4())
                characters.insert(c);
    }
    return characters;
}

QString Name(char32_t c) {
    return QStringLiteral("%1 (U+%2)").arg(QString::fromUcs4(&c, 1)).arg(quint32(c), 4, 16, QChar('0'));
}
} // namespace

class TestPhoneticFont : public QObject {
    Q_OBJECT
private slots:
    void theFaceHoldsTheSymbolsOfTextbooks() {
        const QFont font = PhoneticFont(10);
        const QRawFont face = QRawFont::fromFont(font);
        QVERIFY(face.isValid());
        // One of the faces asked for is installed and chosen, not a stand-in of the system's.
        QVERIFY2(font.families().contains(face.familyName()), qPrintable(face.familyName()));
        QVERIFY2(font.families().contains(QFontInfo(font).family()), qPrintable(QFontInfo(font).family()));

        const QFontMetrics metrics(font);
        for (char32_t c : QStringLiteral("ˈˌːɔɜʊɪæʌθðʃʒŋɑɒəɡeɪaʊ").toUcs4()) {
            QVERIFY2(face.supportsCharacter(c), qPrintable(Name(c) + " is not in " + face.familyName()));
            QVERIFY2(metrics.inFontUcs4(c), qPrintable(Name(c)));
            QVERIFY2(metrics.horizontalAdvance(QString::fromUcs4(&c, 1)) > 0, qPrintable(Name(c)));
        }
    }

    void theFaceHoldsEveryCharacterOfTheShippedPhonetics() {
        const QSet<char32_t> characters = ShippedPhoneticCharacters();
        QVERIFY(characters.size() > 30);
        const QRawFont face = QRawFont::fromFont(PhoneticFont(10));
        for (char32_t c : characters)
            QVERIFY2(face.supportsCharacter(c), qPrintable(Name(c) + " is not in " + face.familyName()));
    }
};

QTEST_MAIN(TestPhoneticFont)
#include "tst_PhoneticFont.moc"
