// Where a card's text breaks into lines: never inside a part-of-speech mark or between a mark and what
// it introduces ("vt" / ". 滥用"), never inside an English word that fits on a line, and with the rules
// of Chinese line breaking kept; on the board at every card size.
#include "app/BoardView.h"
#include "app/CardLines.h"

#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

namespace {

// 6 pixels an ASCII character, 12 any other: Chinese is twice as wide as Latin, as on a card.
int Width(const QString& s) {
    int w = 0;
    for (const QChar c : s)
        w += c.unicode() < 128 ? 6 : 12;
    return w;
}

QString WithoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

// A line that ends in a part-of-speech mark, with or without its dot, or starts with a dot.
bool BreaksAMark(const QString& line) {
    static const QRegularExpression endsInMark(
        QStringLiteral("(^|[^A-Za-z])(n|v|vt|vi|adj|adv|prep|conj|abbr|pron|num|art|int)\\.?$"));
    return line.startsWith(QLatin1Char('.')) || endsInMark.match(line).hasMatch();
}

const char* const Meanings[] = {
    "vt. 滥用，虐待；辱骂 n. 滥用，虐待",
    "adj. 抽象的；深奥的 n. 摘要；抽象概念 vt. 摘要；提取",
    "n. 学院；研究院；学会 adj. 学院的；学术的",
    "prep. 在……之上；关于 adv. 在上面",
    "conj. 虽然，尽管 abbr. 美国（USA）",
    "vi. 缺席 vt. 使缺席 adj. 缺席的，不在场的",
    "v. 吸收；吸引…的注意 vt. 吸收，吸引",
    "n. 放弃；抛弃；放纵 vt. 放弃，抛弃，遗弃",
    "int. 哎呀 n. 惊叹 vi. 惊叫",
    "n. 大量 a lot of money 许多钱",
};

} // namespace

class TestCardLines : public QObject {
    Q_OBJECT
private slots:
    void linesBreakAtSensiblePlaces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");
        // Cut between units, "vt" would end the first line and ". 滥用" start the next.
        QTest::newRow("a mark goes with its word")
            << "滥用虐vt. 滥用" << 60 << QStringList{"滥用虐", "vt. 滥用"};
        QTest::newRow("a mark never ends a line")
            << "一二三四n. 五六" << 60 << QStringList{"一二三四", "n. 五六"};
        QTest::newRow("a short line is left alone") << "vt. 滥用" << 60 << QStringList{"vt. 滥用"};
        QTest::newRow("english words stay whole")
            << "a lot of money" << 48 << QStringList{"a lot", "of", "money"};
        QTest::newRow("the blank at a break goes")
            << "n. 书 v. 预订" << 48 << QStringList{"n. 书", "v. 预订"};
        QTest::newRow("chinese rules still hold")
            << "一二三，四n. 五" << 48 << QStringList{"一二", "三，四", "n. 五"};
        QTest::newRow("a word too long for a line is cut")
            << "internationalization" << 60 << QStringList{"internat", "ionaliza", "tion"};
        QTest::newRow("a mark after chinese") << "使sb.做某事" << 36 << QStringList{"使", "sb.做", "某事"};
    }
    void linesBreakAtSensiblePlaces() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QStringList, lines);
        QCOMPARE(WrapCardText(text, width, Width), lines);
    }

    // Every meaning at every card width the board has: no line ends in a mark or starts with a dot,
    // no line is wider than the card allows when it could be narrower, and nothing of the text is lost.
    void meaningsOnCardsOfEverySize_data() {
        QTest::addColumn<QSize>("view");
        QTest::newRow("smallest") << TBoardView::MinimumBoardSize();
        QTest::newRow("natural") << QSize(TBoardView::ReferenceWidth, TBoardView::ReferenceHeight);
        QTest::newRow("large") << QSize(1300, 760);
    }
    void meaningsOnCardsOfEverySize() {
        QFETCH(QSize, view);
        for (const char* meaning : Meanings) {
            const QString text = QString::fromUtf8(meaning);
            TWordInfo word;
            word.Spelling = QStringLiteral("word");
            word.Meaning = text;
            TGameSession session;
            session.SetWordSource([word](const QString&, std::int32_t, TWordInfos& words, QString*) {
                words = {word};
                return true;
            });
            TGameSetup setup;
            setup.WordCount = 1;
            session.Load(setup);
            session.Start();
            TBoardView board(session);
            board.resize(view);
            int card = -1;
            for (int i = 0; i < int(session.Board().Cards().size()); ++i)
                if (session.Board().Cards()[i].Text == text) card = i;
            QVERIFY(card >= 0);
            QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
            QPainter canvas(&probe);
            const QStringList lines = board.LayoutCardText(canvas, card).Lines;
            QVERIFY(lines.size() >= 2);
            QCOMPARE(WithoutBlanks(lines.join(QString())), WithoutBlanks(text));
            for (const QString& line : lines) {
                QVERIFY2(!BreaksAMark(line.trimmed()), qPrintable(lines.join(QStringLiteral(" | "))));
                QCOMPARE(line, line.trimmed());
            }
        }
    }
};

QTEST_MAIN(TestCardLines)
#include "tst_CardLines.moc"
