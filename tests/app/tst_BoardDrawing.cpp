// Drawing the board on an offscreen image: pictures by state, text colour and position, the margin of
// the text and the face of a meaning's Latin letters; the listening and phonetic modes, the pause veil,
// the focus ring, and the board scaled or on a high-density screen.
#include "app/BoardView.h"
#include "common/TextUtils.h"
#include "platform/AAFont.h"
#include "platform/Fonts.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <QPainter>
#include <QtTest>

namespace {

const QRgb Backdrop = qRgb(255, 0, 255); // magenta: shows where the board paints nothing

TWordInfos Words() {
    TWordInfos words;
    const char* pairs[][2] = {{"cat", "n. 猫"},
                              {"internationalization", "n. 国际化；使国际化的过程；国际化的行为与结果"},
                              {"book", "n. 书，书籍；v. 预订"},
                              {"go", "v. 去"}};
    for (auto& p : pairs) {
        TWordInfo w;
        w.Spelling = QString::fromUtf8(p[0]);
        w.Meaning = QString::fromUtf8(p[1]);
        words.push_back(w);
    }
    return words;
}

TWordInfos Word(const QString& spelling, const QString& meaning) {
    TWordInfo w;
    w.Spelling = spelling;
    w.Meaning = meaning;
    return {w};
}

// A game of the words (the four above unless told), started unless told, and its view.
struct TBoard {
    TGameSession Session;
    TBoardView View{Session};
    TGameSetup Setup;
    explicit TBoard(const TWordInfos& given = Words(), bool start = true) {
        Session.SetWordSource([given](const QString&, std::int32_t, TWordInfos& words, QString*) {
            words = given;
            return true;
        });
        Setup.WordCount = int(given.size());
        Session.Load(Setup);
        if (start) Session.Start();
    }
    const std::vector<TCard>& Cards() const { return Session.Board().Cards(); }
};

QImage Render(TBoard& board, qreal ratio = 1) {
    QImage image(board.View.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Backdrop);
    QPainter canvas(&image);
    board.View.Paint(canvas);
    return image;
}

QImage CardPicture(const char* name) {
    return QImage(QStringLiteral(":/cards/%1.png").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int IndexOf(const TBoard& board, const QString& text) {
    for (int i = 0; i < int(board.Cards().size()); ++i)
        if (board.Cards()[i].Text == text) return i;
    return -1;
}

void HoverOver(TBoard& board, int i) {
    const QPoint centre = board.View.CellRect(i).center();
    board.View.HoverAt(centre.x(), centre.y());
}

void ClickOn(TBoard& board, int i) {
    const QPoint centre = board.View.CellRect(i).center();
    HoverOver(board, i);
    board.View.ClickAt(centre.x(), centre.y());
}

// The bounding box of the pixels in a card's cell that the predicate calls ink.
template <typename Pred> QRect InkBox(const QImage& image, const QRect& cell, Pred isInk) {
    QRect box;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (isInk(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

bool IsBlackInk(QRgb p) {
    return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 110;
}
bool IsRedInk(QRgb p) {
    return qRed(p) > 100 && qGreen(p) < 70 && qBlue(p) < 70;
}

bool IsRingOrange(QRgb p) {
    return qRed(p) > 200 && qGreen(p) > 90 && qGreen(p) < 170 && qBlue(p) < 60;
}

// Ring-orange pixels on the line from one point to another (inclusive), a pixel at a time.
int OrangeOn(const QImage& image, QPoint from, QPoint to) {
    int n = 0;
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    for (QPoint p = from;; p += step) {
        n += IsRingOrange(image.pixel(p));
        if (p == to) break;
    }
    return n;
}

TWordInfos Phonetic(const QString& spelling, const QString& pronunciation, const QString& meaning) {
    TWordInfos words = Word(spelling, meaning);
    words[0].Pronunciation = pronunciation;
    return words;
}

// The view on screen with the keyboard, so it shows its focus ring.
void Focus(TBoardView& view) {
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    QTRY_VERIFY(view.hasFocus());
}

} // namespace

class TestBoardDrawing : public QObject {
    Q_OBJECT

private slots:
    void eachStateDrawsItsPicture() {
        TBoard board;
        const int hovered = IndexOf(board, "go");
        const int selected = IndexOf(board, "cat");
        const int idle = IndexOf(board, "book");
        ClickOn(board, selected);  // state 1 once the pointer leaves it
        HoverOver(board, hovered); // state 0
        QCOMPARE(board.Cards()[selected].State, TCardState::Selected);
        QCOMPARE(board.Cards()[hovered].State, TCardState::Hovered);
        const QImage image = Render(board);

        const struct {
            int card;
            const char* picture;
        } cases[] = {{hovered, "MoveBmp"}, {selected, "SelectedBmp"}, {idle, "NoneBmp"}};
        for (const auto& c : cases) {
            const QRect cell = board.View.CellRect(c.card);
            const QImage picture = CardPicture(c.picture);
            // A point on the card's face beside the text, and a transparent corner.
            QCOMPARE(image.pixel(cell.left() + 5, cell.top() + 48), picture.pixel(5, 48));
            QCOMPARE(image.pixel(cell.left(), cell.top()), Backdrop);
        }
        // Filler cells are the flat tile, translucent to the corner: the background shows through it,
        // tinted by the tile.
        int filler = -1;
        for (int i = 0; i < 20 && filler < 0; ++i)
            if (board.Cards()[i].IsCleared()) filler = i;
        const QRect tile = board.View.CellRect(filler);
        const QRgb tileColour = CardPicture("NoneNoneBmp").pixel(64, 48);
        for (const QPoint at : {QPoint(tile.left() + 64, tile.top() + 48), tile.topLeft()}) {
            const QRgb seen = image.pixel(at);
            QVERIFY(seen != Backdrop && seen != tileColour);
            // Between the backdrop and the tile in every channel, nearer the backdrop.
            for (const int shift : {16, 8, 0}) {
                const auto channel = [shift](QRgb colour) { return int(colour >> shift) & 0xFF; };
                const int low = std::min(channel(Backdrop), channel(tileColour));
                const int high = std::max(channel(Backdrop), channel(tileColour));
                QVERIFY2(channel(seen) >= low - 1 && channel(seen) <= high + 1,
                         qPrintable(QString::number(seen, 16)));
            }
            QVERIFY(std::abs(qRed(seen) - qRed(Backdrop)) < std::abs(qRed(seen) - qRed(tileColour)) ||
                    qRed(Backdrop) == qRed(tileColour));
        }

        // Selected and under the pointer.
        HoverOver(board, selected);
        const QImage again = Render(board);
        const QRect cell = board.View.CellRect(selected);
        QCOMPARE(again.pixel(cell.left() + 5, cell.top() + 48), CardPicture("MoveSelectedBmp").pixel(5, 48));
    }

    void selectingChangesOnlyPictureAndColour() {
        TBoard board;
        const int i = IndexOf(board, "book");
        const QImage before = Render(board);
        const QRect black = InkBox(before, board.View.CellRect(i), IsBlackInk);
        QVERIFY(!black.isEmpty());
        QVERIFY(InkBox(before, board.View.CellRect(i), IsRedInk).isEmpty());

        ClickOn(board, i);
        HoverOver(board, IndexOf(board, "go"));
        const QImage after = Render(board);
        const QRect red = InkBox(after, board.View.CellRect(i), IsRedInk);
        QVERIFY(InkBox(after, board.View.CellRect(i), IsBlackInk).isEmpty());
        QVERIFY2(qAbs(red.left() - black.left()) <= 1 && qAbs(red.top() - black.top()) <= 1 &&
                     qAbs(red.right() - black.right()) <= 1 && qAbs(red.bottom() - black.bottom()) <= 1,
                 "the text moved when the card was selected");

        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&probe);
        const TCardTextLayout idle = board.View.LayoutCardText(canvas, IndexOf(board, "go"));
        const TCardTextLayout chosen = board.View.LayoutCardText(canvas, i);
        QCOMPARE(idle.Colour, QColor(0, 0, 0));
        QCOMPARE(chosen.Colour, QColor(170, 0, 0));
    }

    void textBlockPosition() {
        TBoard board;
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&probe);

        // One line: the first line centred with halves rounded to even, plus 2.
        for (const char* word : {"cat", "go", "book"}) {
            const int card = IndexOf(board, word);
            const QRect cell = board.View.CellRect(card);
            const TCardTextLayout layout = board.View.LayoutCardText(canvas, card);
            QCOMPARE(layout.Lines, QStringList{word});
            const TAAFont renderer(canvas);
            const int w = renderer.TextWidth(word);
            const int h = renderer.TextHeight(word);
            QCOMPARE(layout.Origins[0].x(), cell.left() + RoundToEven((128 - w) / 2.0) + 2);
            QCOMPARE(layout.Origins[0].y(), cell.top() + RoundToEven((96 - (h + 2)) / 2.0));
        }

        // Several lines: every line starts at the first line's x and lines are 18 pixels apart
        // (16 for 12 points at 96 dots per inch, plus 2).
        for (const char* text : {"internationalization", "n. 国际化；使国际化的过程；国际化的行为与结果"}) {
            const TCardTextLayout layout =
                board.View.LayoutCardText(canvas, IndexOf(board, QString::fromUtf8(text)));
            QVERIFY(layout.Lines.size() >= 2);
            QCOMPARE(layout.Lines.join(QString()), QString::fromUtf8(text));
            for (int k = 1; k < layout.Lines.size(); ++k) {
                QCOMPARE(layout.Origins[k].x(), layout.Origins[0].x());
                QCOMPARE(layout.Origins[k].y() - layout.Origins[k - 1].y(), 18);
            }
        }
    }

    void textKeepsOffTheCardEdge_data() {
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("long word") << "abcdefghijklmnopqrstuvwxyzabcdefghijklmnop"
                                   << "n. 字母";
        QTest::newRow("wide letters") << "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"
                                      << "n. 试验";
        QTest::newRow("latin in a meaning") << "ohp"
                                            << "abbr. overheadprojection高架发射";
        QTest::newRow("full lines of characters") << "x"
                                                  << "一二三四五六七八九十一二三四五六七八九十一二三四五六七";
    }
    void textKeepsOffTheCardEdge() {
        QFETCH(QString, spelling);
        QFETCH(QString, meaning);
        TBoard board(Word(spelling, meaning));
        const QImage image = Render(board);
        for (const QString& text : {spelling, meaning}) {
            const QRect cell = board.View.CellRect(IndexOf(board, text));
            const QRect ink = InkBox(image, cell, IsBlackInk);
            QVERIFY(!ink.isEmpty());
            QVERIFY2(ink.left() >= cell.left() + 4 && ink.right() <= cell.right() - 4,
                     qPrintable(QString("%1: ink from %2 to %3 on a card from %4 to %5")
                                    .arg(text)
                                    .arg(ink.left())
                                    .arg(ink.right())
                                    .arg(cell.left())
                                    .arg(cell.right())));
        }
    }

    void linesFollowChineseBreakingRules() {
        const QString meaning = QStringLiteral("n. 国际化，国际化的过程；使之国际化（全球化）的行为");
        TBoard board(Word(QStringLiteral("internationalization"), meaning));
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&probe);
        const TCardTextLayout layout = board.View.LayoutCardText(canvas, IndexOf(board, meaning));
        QVERIFY(layout.Lines.size() >= 3);
        QCOMPARE(layout.Lines.join(QString()), meaning);
        for (const QString& line : layout.Lines) {
            QVERIFY2(!QStringLiteral("，；）").contains(line.front()), qPrintable(line));
            QVERIFY2(line.back() != QChar(u'（'), qPrintable(line));
        }
    }

    void capitalsInAMeaningShareItsFace() {
        const QString meaning = QStringLiteral("n. 美国（USA）");
        // Measured on its own, every glyph of the meaning comes from one face.
        QTextLayout measured(meaning, CardFont(true, 12));
        measured.beginLayout();
        measured.createLine();
        measured.endLayout();
        QSet<QString> faces;
        for (const QGlyphRun& run : measured.glyphRuns())
            faces.insert(run.rawFont().familyName());
        QCOMPARE(faces.size(), 1);

        // Drawn on the card, it looks exactly as drawn in that one face alone.
        TBoard board(Word(QStringLiteral("usa"), meaning));
        const int card = IndexOf(board, meaning);
        const QImage drawn = Render(board);
        QImage expected = drawn;
        {
            QPainter canvas(&expected);
            const TCardTextLayout layout = board.View.LayoutCardText(canvas, card);
            QFont alone;
            alone.setFamilies({*faces.begin()});
            alone.setPointSize(12);
            canvas.fillRect(board.View.CellRect(card), QColor(Backdrop));
            canvas.drawImage(board.View.CellRect(card).topLeft(), CardPicture("NoneBmp"));
            canvas.setFont(alone);
            canvas.setPen(layout.Colour);
            TAAFont renderer(canvas);
            for (qsizetype k = 0; k < layout.Lines.size(); ++k)
                renderer.TextOut(layout.Origins[k].x(), layout.Origins[k].y(), layout.Lines[k]);
        }
        const QRect cell = board.View.CellRect(card);
        QCOMPARE(drawn.copy(cell), expected.copy(cell));
    }

    void clearedCardShowsOnlyTheTile() {
        TBoard board;
        const int a = IndexOf(board, "cat");
        const int b = IndexOf(board, "n. 猫");
        ClickOn(board, a);
        ClickOn(board, b);
        QVERIFY(board.Cards()[a].IsCleared());
        const QImage image = Render(board);
        const QRect cell = board.View.CellRect(a);
        // The translucent tile over the backdrop: one colour everywhere, no text.
        const QRgb tile = image.pixel(cell.center());
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1; ++x)
                if (image.pixel(x, y) != tile) QFAIL(qPrintable(QString("ink at %1,%2").arg(x).arg(y)));
    }

    // In listening mode an English card shows a speaker, the same for every word; meanings are unchanged.
    void listeningModeHidesTheWord() {
        TBoard board;
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&probe);
        const int cat = IndexOf(board, "cat"), book = IndexOf(board, "book");
        const int meaning = IndexOf(board, QStringLiteral("n. 书，书籍；v. 预订"));
        const TCardTextLayout read = board.View.LayoutCardText(canvas, meaning);
        const QImage reading = Render(board);

        board.View.SetListeningMode(true);
        QVERIFY(board.View.ListeningMode());
        const TCardTextLayout heard = board.View.LayoutCardText(canvas, cat);
        QVERIFY(heard.Lines.isEmpty());
        QVERIFY(board.View.CellRect(cat).adjusted(4, 4, -4, -4).contains(heard.Speaker));
        QCOMPARE(board.View.LayoutCardText(canvas, meaning).Lines, read.Lines);
        QCOMPARE(board.View.LayoutCardText(canvas, meaning).Origins, read.Origins);

        const QImage listening = Render(board);
        // Inside the cells: the pictures' edges reach a little into the row below.
        const QRect catCell = board.View.CellRect(cat).adjusted(3, 3, -3, -3);
        const QRect bookCell = board.View.CellRect(book).adjusted(3, 3, -3, -3);
        QVERIFY(!InkBox(listening, catCell, IsBlackInk).isEmpty()); // the speaker
        QCOMPARE(listening.copy(catCell), listening.copy(bookCell));
        QVERIFY(listening.copy(catCell) != reading.copy(catCell));
        QCOMPARE(listening.copy(board.View.CellRect(meaning)), reading.copy(board.View.CellRect(meaning)));
    }

    void phoneticGoesUnderTheWord() {
        const QString ipa = QStringLiteral("/əˈbændən/");
        TBoard board(Phonetic(QStringLiteral("abandon"), ipa, QStringLiteral("v. 放弃")));
        const int english = IndexOf(board, "abandon");
        const int meaning = IndexOf(board, QStringLiteral("v. 放弃"));
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter canvas(&probe);
        const TCardTextLayout plain = board.View.LayoutCardText(canvas, english);
        QVERIFY(plain.PhoneticLines.isEmpty());
        const QImage before = Render(board);

        board.View.SetShowPhonetic(true);
        QVERIFY(board.View.ShowsPhonetic());
        const TCardTextLayout layout = board.View.LayoutCardText(canvas, english);
        QCOMPARE(layout.Lines, QStringList{QStringLiteral("abandon")});
        QCOMPARE(layout.PhoneticLines, QStringList{ipa});
        QVERIFY(layout.PhoneticOrigins[0].y() >= layout.Origins[0].y() + 16);
        // Smaller than the word, in a face that has the IPA letters.
        QVERIFY(layout.PhoneticFont.pointSizeF() < 12);
        const QFontMetrics metrics(layout.PhoneticFont);
        for (const QChar c : ipa)
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
        QVERIFY(board.View.LayoutCardText(canvas, meaning).PhoneticLines.isEmpty());

        const QImage after = Render(board);
        const QRect cell = board.View.CellRect(english);
        const QRect word = InkBox(before, cell, IsBlackInk), both = InkBox(after, cell, IsBlackInk);
        QVERIFY(both.height() > word.height() + 8);
        QVERIFY(both.top() < word.top()); // the two lines are centred together
        QVERIFY(both.left() >= cell.left() + 4 && both.right() <= cell.right() - 4);
        QCOMPARE(after.copy(board.View.CellRect(meaning)), before.copy(board.View.CellRect(meaning)));

        // Listening hides the phonetic with the word.
        board.View.SetListeningMode(true);
        QVERIFY(board.View.LayoutCardText(canvas, english).PhoneticLines.isEmpty());
    }

    // Paused, the board shows nothing of its cards: boards of other words look the same.
    void thePauseVeilHidesTheCards() {
        TBoard one;
        TBoard other(Word(QStringLiteral("elephant"), QStringLiteral("n. 大象")));
        const QImage running = Render(one);
        one.Session.Pause();
        other.Session.Pause();
        const QImage paused = Render(one);
        QCOMPARE(paused, Render(other));
        QVERIFY(paused != running);
        for (int i = 0; i < 20; ++i) {
            const QRect cell = one.View.CellRect(i);
            QVERIFY(InkBox(paused, cell, IsBlackInk).isEmpty());
            QVERIFY(InkBox(paused, cell, IsRedInk).isEmpty());
        }
        one.Session.Resume();
        QCOMPARE(Render(one), running);
    }

    // Before its start a toll gate shows no card, so no layout can be studied before the countdown
    // runs: the veil says how to start and boards of other words look the same. Every way back to the
    // ready state veils the new layout; the start shows the cards.
    void aBoardWaitingForItsStartShowsNoCard_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("opened") << 0;
        QTest::newRow("another toll gate") << 1;
        QTest::newRow("new countdowns") << 2;
        QTest::newRow("no replay after the ninth wrong pair") << 3;
    }
    void aBoardWaitingForItsStartShowsNoCard() {
        QFETCH(int, way);
        TBoard board;
        const QImage playing = Render(board);
        switch (way) {
        case 0:
            board.Session.Load(board.Setup);
            break;
        case 1:
            board.Session.GoToTollGate(1);
            break;
        case 2:
            board.Session.ChangeCountdowns({70, 50, 20});
            break;
        case 3: {
            const int a = IndexOf(board, "cat"), b = IndexOf(board, "go");
            ClickOn(board, a);
            for (int k = 0; k <= TGameSession::MistakesAllowed; ++k)
                ClickOn(board, b);
            QCOMPARE(board.Session.Prompt(), TGamePrompt::ShowAnswers); // read, then the question
            board.Session.AnswerPrompt(true);
            QCOMPARE(board.Session.Prompt(), TGamePrompt::ReplayAfterMistakes);
            board.Session.AnswerPrompt(false);
            board.Session.AnswerPrompt(true); // the game is over; no score to keep
            break;
        }
        }
        QCOMPARE(board.Session.State(), TGameState::Ready);
        QCOMPARE(board.View.VeilText(), QStringLiteral("按 开始游戏 (F2) 开始"));
        TBoard other(Word(QStringLiteral("elephant"), QStringLiteral("n. 大象")), false);
        const QImage ready = Render(board);
        QCOMPARE(ready, Render(other));
        QVERIFY(ready != playing);
        for (int i = 0; i < 20; ++i) {
            const QRect cell = board.View.CellRect(i);
            QVERIFY(InkBox(ready, cell, IsBlackInk).isEmpty());
            QVERIFY(InkBox(ready, cell, IsRedInk).isEmpty());
        }
        // The hint is written on the veil, in white.
        const QRect hint =
            InkBox(ready, board.View.BoardRect(), [](QRgb p) { return p == qRgb(255, 255, 255); });
        QVERIFY(!hint.isEmpty());
        QVERIFY(board.View.BoardRect().contains(hint));

        board.Session.Start();
        QVERIFY(!board.View.Veiled());
        const QImage started = Render(board);
        for (const char* word : {"cat", "book", "go"})
            QVERIFY(!InkBox(started, board.View.CellRect(IndexOf(board, word)), IsBlackInk).isEmpty());
    }

    // A board whose words could not be read has nothing to hide and cannot start: no veil says to start.
    void anUnreadableBoardIsNotVeiled() {
        TGameSession session;
        session.SetWordSource([](const QString&, std::int32_t, TWordInfos&, QString* error) {
            if (error) *error = QStringLiteral("读不出");
            return false;
        });
        session.Load(TGameSetup{});
        TBoardView view(session);
        QCOMPARE(session.State(), TGameState::Ready);
        QVERIFY(!view.Veiled());
    }

    void theFocusRingShowsOnEveryCard_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("idle") << int(TCardState::Idle);
        QTest::newRow("hovered") << int(TCardState::Hovered);
        QTest::newRow("selected") << int(TCardState::Selected);
        QTest::newRow("selected, hovered") << int(TCardState::SelectedHovered);
        QTest::newRow("cleared") << int(TCardState::Cleared);
    }
    void theFocusRingShowsOnEveryCard() {
        QFETCH(int, state);
        TBoard board;
        const int card = IndexOf(board, "book");
        const int partner = IndexOf(board, QStringLiteral("n. 书，书籍；v. 预订"));
        switch (TCardState(state)) {
        case TCardState::Idle:
            break;
        case TCardState::Hovered:
            HoverOver(board, card);
            break;
        case TCardState::Selected:
            ClickOn(board, card);
            HoverOver(board, IndexOf(board, "go"));
            break;
        case TCardState::SelectedHovered:
            ClickOn(board, card);
            HoverOver(board, IndexOf(board, "go"));
            HoverOver(board, card);
            break;
        case TCardState::Cleared:
            ClickOn(board, card);
            ClickOn(board, partner);
            break;
        }
        QCOMPARE(int(board.Cards()[card].State), state);
        const QImage unfocused = Render(board);
        const QRect cell = board.View.CellRect(card);
        QVERIFY(!IsRingOrange(unfocused.pixel(cell.left() + 3, cell.center().y())));

        Focus(board.View);
        board.View.MoveFocus(card % 5 - board.View.FocusIndex() % 5, card / 5 - board.View.FocusIndex() / 5);
        QCOMPARE(board.View.FocusIndex(), card);
        QTRY_VERIFY(!board.View.FeedbackRunning());
        QVERIFY(board.View.FocusRingShown());
        const QImage focused = Render(board);
        // A dashed ring along every side of the cell, just inside the card's border: a good part of
        // each side is orange.
        const QRect ring = cell.adjusted(6, 6, -6, -6);
        for (const auto& [from, to] :
             {std::pair{ring.topLeft() + QPoint(12, 0), ring.topRight() - QPoint(12, 0)},
              std::pair{ring.bottomLeft() + QPoint(12, 0), ring.bottomRight() - QPoint(12, 0)},
              std::pair{ring.topLeft() + QPoint(0, 12), ring.bottomLeft() - QPoint(0, 12)},
              std::pair{ring.topRight() + QPoint(0, 12), ring.bottomRight() - QPoint(0, 12)}}) {
            const int length = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) + 1;
            const int orange = OrangeOn(focused, from, to);
            QVERIFY2(orange > length / 3 && orange < length,
                     qPrintable(QString("%1 of %2 orange").arg(orange).arg(length)));
        }
        // It never covers the card's text.
        const QRect ink = InkBox(unfocused, cell.adjusted(6, 6, -6, -6),
                                 [](QRgb p) { return IsBlackInk(p) || IsRedInk(p); });
        if (!ink.isEmpty()) QCOMPARE(focused.copy(ink), unfocused.copy(ink));
    }

    // The keyboard's ring never outshines the selected card: on the selected card it leaves the card's
    // border as the picture draws it, and its line is thinner than that border.
    void theFocusRingNeverOutshinesTheSelectedCard() {
        TBoard board;
        const int card = IndexOf(board, "book");
        ClickOn(board, card);
        HoverOver(board, IndexOf(board, "go"));
        QCOMPARE(board.Cards()[card].State, TCardState::Selected);
        const QImage plain = Render(board);
        Focus(board.View);
        board.View.MoveFocus(card % 5 - board.View.FocusIndex() % 5, card / 5 - board.View.FocusIndex() / 5);
        QCOMPARE(board.View.FocusIndex(), card);
        const QImage ringed = Render(board);
        const QRect cell = board.View.CellRect(card);
        const QImage picture = CardPicture("SelectedBmp");
        // Across the left side about mid height: the border's run of blue, then the ring's run of orange
        // (the ring is dashed: the widest run of the rows counts).
        int border = 0, ring = 0;
        for (int dy = -10; dy <= 10; ++dy) {
            int blue = 0, orange = 0;
            for (int x = 0; x < 20; ++x) {
                const QRgb p = picture.pixel(x, 48 + dy);
                const bool edge = qBlue(p) > qRed(p) + 60;
                blue += edge;
                orange += IsRingOrange(ringed.pixel(cell.left() + x, cell.top() + 48 + dy));
                if (edge)
                    QCOMPARE(ringed.pixel(cell.left() + x, cell.top() + 48 + dy),
                             plain.pixel(cell.left() + x, cell.top() + 48 + dy));
            }
            border = std::max(border, blue);
            ring = std::max(ring, orange);
        }
        QVERIFY2(ring > 0 && ring < border, qPrintable(QString("ring %1, border %2").arg(ring).arg(border)));
    }

    // Cards twice as large, or a screen of twice the density, get text laid out and pictures scaled for
    // their size: text twice as large, pictures smooth rather than in blocks of two pixels.
    void largerCardsAreDrawnForTheirSize_data() {
        QTest::addColumn<QSize>("viewSize");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("twice the reference") << QSize(1646, 956) << qreal(1);
        QTest::newRow("high density") << QSize(640, 384) << qreal(2);
    }
    void largerCardsAreDrawnForTheirSize() {
        QFETCH(QSize, viewSize);
        QFETCH(qreal, ratio);
        TBoard board;
        const int card = IndexOf(board, "book");
        const QRect naturalCell = board.View.CellRect(card);
        const QRect natural = InkBox(Render(board), naturalCell, IsBlackInk);
        board.View.resize(viewSize);
        const QImage large = Render(board, ratio);
        const double scale = board.View.Scale() * ratio;
        QCOMPARE(scale, 2.0);
        const QRect cell(board.View.CellRect(card).topLeft() * ratio,
                         board.View.CellRect(card).size() * ratio);
        const QRect ink = InkBox(large, cell, IsBlackInk);
        QVERIFY2(qAbs(ink.width() - 2 * natural.width()) <= 4 &&
                     qAbs(ink.height() - 2 * natural.height()) <= 4,
                 qPrintable(QString("%1x%2 against %3x%4")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(natural.width())
                                .arg(natural.height())));
        QVERIFY(qAbs((ink.center().x() - cell.left()) - 2 * (natural.center().x() - naturalCell.left())) <=
                4);
        // The face's gradient: rows 2k and 2k + 1 differ somewhere, so no picture row was just doubled.
        int doubledRows = 0, rows = 0;
        for (int y = cell.top() + 20; y < cell.bottom() - 20; y += 2, ++rows)
            doubledRows += large.pixel(cell.left() + 30, y) == large.pixel(cell.left() + 30, y + 1);
        QVERIFY2(doubledRows < rows, "the picture was scaled in blocks");
        // Its transparent corner stays transparent.
        QCOMPARE(large.pixel(cell.topLeft()), Backdrop);
    }

    void roundToEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("W=35") << (128 - 35) / 2.0 << 46;
        QTest::newRow("W=33") << (128 - 33) / 2.0 << 48;
        QTest::newRow("-1.5") << -1.5 << -2;
        QTest::newRow("2.4") << 2.4 << 2;
    }
    void roundToEven() {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QCOMPARE(RoundToEven(value), rounded);
    }
};

QTEST_MAIN(TestBoardDrawing)
#include "tst_BoardDrawing.moc"
