// The board view: cells at every size, the pointer and the keyboard and what they hand to the session,
// hearing on request, the banner, the feedback of a pair, what assistive technology reads, and
// repainting at once.
#include "app/BoardView.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

TWordInfos MakeWords(int n) {
    TWordInfos words;
    for (int i = 1; i <= n; ++i) {
        TWordInfo w;
        w.Spelling = QStringLiteral("w%1").arg(i);
        w.Meaning = QStringLiteral("释义%1").arg(i);
        words.push_back(w);
    }
    return words;
}

struct TGame {
    TGameSession Session;
    TGame(int words = 25) {
        Session.SetWordSource([](const QString&, std::int32_t gate, TWordInfos& out, QString*) {
            out = MakeWords(10);
            for (TWordInfo& w : out)
                w.Spelling += QStringLiteral("/%1").arg(gate);
            return true;
        });
        TGameSetup setup;
        setup.WordCount = words;
        Session.Load(setup);
    }
};

const std::vector<TCard>& Cards(const TGame& game) {
    return game.Session.Board().Cards();
}

// The other live card of the word of card i.
int PartnerOf(const TGame& game, int i) {
    for (int j = 0; j < int(Cards(game).size()); ++j)
        if (j != i && !Cards(game)[j].IsCleared() &&
            Cards(game)[j].Word.Spelling == Cards(game)[i].Word.Spelling)
            return j;
    return -1;
}

int FirstLive(const TGame& game, bool meaning) {
    for (int i = 0; i < int(Cards(game).size()); ++i)
        if (!Cards(game)[i].IsCleared() && Cards(game)[i].IsMeaning == meaning) return i;
    return -1;
}

// A live card of another word than card i's.
int StrangerOf(const TGame& game, int i) {
    for (int j = 0; j < int(Cards(game).size()); ++j)
        if (!Cards(game)[j].IsCleared() && Cards(game)[j].Word.Spelling != Cards(game)[i].Word.Spelling)
            return j;
    return -1;
}

// The view on screen with the keyboard.
void Focus(TBoardView& view) {
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    QTRY_VERIFY(view.hasFocus());
}

// Walks the focus ring to a cell with the arrow keys.
void ArrowTo(TBoardView& view, int target) {
    const int cols = TWordBoard::DefaultCols;
    while (view.FocusIndex() % cols < target % cols)
        QTest::keyClick(&view, Qt::Key_Right);
    while (view.FocusIndex() % cols > target % cols)
        QTest::keyClick(&view, Qt::Key_Left);
    while (view.FocusIndex() / cols < target / cols)
        QTest::keyClick(&view, Qt::Key_Down);
    while (view.FocusIndex() / cols > target / cols)
        QTest::keyClick(&view, Qt::Key_Up);
}

// Counts the paint events a widget receives.
struct TPaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

class TestBoardView : public QObject {
    Q_OBJECT

private slots:
    void cellsOfTheFourByFiveBoard() {
        TGame game;
        TBoardView view(game.Session);
        QCOMPARE(view.size(), QSize(640, 384));
        QCOMPARE(view.CellRect(19), QRect(512, 288, 128, 96));
        QCOMPARE(view.CellRect(5), QRect(0, 96, 128, 96));
    }

    void pointToCard_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("card");
        QTest::newRow("inside the first") << QPoint(1, 1) << 0;
        QTest::newRow("on the board's edge") << QPoint(0, 50) << -1;
        QTest::newRow("on a vertical border line") << QPoint(128, 50) << -1;
        QTest::newRow("on a horizontal border line") << QPoint(200, 96) << -1;
        QTest::newRow("just past a border") << QPoint(129, 97) << 6;
        QTest::newRow("last pixel of the last") << QPoint(639, 383) << 19;
        QTest::newRow("right of the board") << QPoint(640, 50) << -1;
        QTest::newRow("below the board") << QPoint(50, 384) << -1;
    }
    void pointToCard() {
        QFETCH(QPoint, point);
        QFETCH(int, card);
        TGame game;
        TBoardView view(game.Session);
        QCOMPARE(view.CardIndexAt(point.x(), point.y()), card);
    }

    void thePointerIsHandedToTheSession() {
        TGame game;
        TBoardView view(game.Session);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy idle(&view, &TBoardView::clickedWhileIdle);
        const QPoint centre = view.CellRect(3).center();
        // Before the start a click only tells the window, which shows how to start.
        QTest::mouseMove(&view, centre);
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
        QCOMPARE(idle.size(), 1);
        QVERIFY(game.Session.Board().SelectedIndex() < 0);

        game.Session.Start();
        QTest::mouseMove(&view, QPoint(1, 1)); // the pointer moves away and back
        QTest::mouseMove(&view, centre);
        QTRY_COMPARE(game.Session.Board().Cards()[3].State, TCardState::Hovered);
        QTest::mouseClick(&view, Qt::RightButton, {}, centre); // the right button only opens the card's menu
        QVERIFY(game.Session.Board().SelectedIndex() < 0);
        QVERIFY(view.CardMenu());
        view.CardMenu()->hide();
        QTRY_VERIFY(!view.CardMenu());
        QTest::mouseClick(&view, Qt::MiddleButton, {}, centre); // any other button chooses
        QCOMPARE(game.Session.Board().SelectedIndex(), 3);
        QCOMPARE(idle.size(), 1);
    }

    // ---- sizes ----

    void cardsScaleWithTheView_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("first");
        // The game area of the default window: the cards sit exactly where they always did.
        QTest::newRow("reference") << QSize(823, 478) << 1.0 << QRect(92, 47, 128, 96);
        QTest::newRow("bare grid") << QSize(640, 384) << 1.0 << QRect(0, 0, 128, 96);
        QTest::newRow("between the two") << QSize(700, 420) << 1.0 << QRect(30, 18, 128, 96);
        QTest::newRow("twice the reference") << QSize(1646, 956) << 2.0 << QRect(183, 94, 256, 192);
        QTest::newRow("wide and low") << QSize(1920, 717) << 1.5 << QRect(480, 70, 192, 144);
        QTest::newRow("narrow and tall") << QSize(1234, 1500) << 1234 / 823.0 << QRect(137, 462, 192, 144);
        QTest::newRow("smaller than the grid") << QSize(480, 300) << 0.75 << QRect(0, 6, 96, 72);
    }
    void cardsScaleWithTheView() {
        QFETCH(QSize, size);
        QFETCH(double, scale);
        QFETCH(QRect, first);
        TGame game;
        TBoardView view(game.Session);
        view.resize(size);
        QCOMPARE(view.Scale(), scale);
        QCOMPARE(view.CellRect(0), first);
        const QRect board = view.BoardRect();
        QVERIFY(view.rect().contains(board));
        // Centred, and the grid keeps its proportions.
        QVERIFY(qAbs(board.left() - (size.width() - board.right() - 1)) <= 1);
        QVERIFY(qAbs(board.top() - (size.height() - board.bottom() - 1)) <= 1);
        QVERIFY(qAbs(board.width() * 384 - board.height() * 640) <= 640);
        // The cells tile the grid, each one cell of the 4 x 5, and each point inside leads to its card.
        for (int i = 0; i < 20; ++i) {
            const QRect cell = view.CellRect(i);
            QVERIFY(board.contains(cell));
            QVERIFY(qAbs(cell.width() - 128 * scale) <= 1 && qAbs(cell.height() - 96 * scale) <= 1);
            if (i % 5 < 4) QCOMPARE(view.CellRect(i + 1).left(), cell.right() + 1);
            if (i < 15) QCOMPARE(view.CellRect(i + 5).top(), cell.bottom() + 1);
            QCOMPARE(view.CardIndexAt(cell.center().x(), cell.center().y()), i);
            QCOMPARE(view.CardIndexAt(cell.left() + 1, cell.top() + 1), i);
            QCOMPARE(view.CardIndexAt(cell.left(), cell.center().y()), -1); // its border line
        }
        QCOMPARE(view.CardIndexAt(board.right() + 1, board.center().y()), -1);
        QCOMPARE(view.CardIndexAt(board.center().x(), board.bottom() + 1), -1);
    }

    void theSmallestBoardHasThreeQuarterCards() {
        TGame game;
        TBoardView view(game.Session);
        view.resize(TBoardView::MinimumBoardSize());
        QCOMPARE(view.Scale(), 0.75);
        QCOMPARE(view.BoardRect(), QRect(QPoint(0, 0), TBoardView::MinimumBoardSize()));
        // A hair less, and the cards would have to shrink further.
        view.resize(TBoardView::MinimumBoardSize() - QSize(1, 0));
        QVERIFY(view.Scale() < 0.75);
    }

    // ---- the keyboard ----

    void theRingStopsAtTheEdges_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<int>("to");
        QTest::newRow("right") << 7 << QPoint(1, 0) << 8;
        QTest::newRow("down") << 7 << QPoint(0, 1) << 12;
        QTest::newRow("past the left edge") << 5 << QPoint(-1, 0) << 5;
        QTest::newRow("past the top") << 3 << QPoint(0, -1) << 3;
        QTest::newRow("past the right edge") << 9 << QPoint(1, 0) << 9;
        QTest::newRow("past the bottom") << 17 << QPoint(0, 1) << 17;
        QTest::newRow("far") << 0 << QPoint(9, 9) << 19;
    }
    void theRingStopsAtTheEdges() {
        QFETCH(int, from);
        QFETCH(QPoint, step);
        QFETCH(int, to);
        TGame game;
        TBoardView view(game.Session);
        view.MoveFocus(from % 5, from / 5);
        QCOMPARE(view.FocusIndex(), from);
        view.MoveFocus(step.x(), step.y());
        QCOMPARE(view.FocusIndex(), to);
    }

    // A whole toll gate with the arrows and Space, cleared cells crossed on the way; the next toll gate
    // starts with the ring back in the corner.
    void aTollGateIsPlayedWithTheKeyboard() {
        TGame game;
        TBoardView view(game.Session);
        QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
        Focus(view);
        QSignalSpy idle(&view, &TBoardView::clickedWhileIdle);
        QTest::keyClick(&view, Qt::Key_Space); // before the start only the window hears of it
        QCOMPARE(idle.size(), 1);
        QCOMPARE(game.Session.Board().SelectedIndex(), -1);

        game.Session.Start();
        QSignalSpy laidOut(&game.Session, &TGameSession::tollGateLaidOut);
        for (int pair = 0; pair < 10; ++pair) {
            const int a = FirstLive(game, pair % 2 == 1);
            const int b = PartnerOf(game, a);
            ArrowTo(view, a);
            QTest::keyClick(&view, Qt::Key_Space);
            QCOMPARE(game.Session.Board().SelectedIndex(), a);
            ArrowTo(view, b);
            QTest::keyClick(&view, pair % 2 ? Qt::Key_Return : Qt::Key_Enter);
            if (pair < 9) QVERIFY(Cards(game)[a].IsCleared() && Cards(game)[b].IsCleared());
        }
        QCOMPARE(laidOut.size(), 1);
        QCOMPARE(game.Session.TollGate(), 2);
        QCOMPARE(game.Session.Score(), 1000);
        QCOMPARE(game.Session.Mistakes(), 0);
        QCOMPARE(view.FocusIndex(), 0);
        QCOMPARE(idle.size(), 1);
    }

    void escapePutsTheSelectedCardDown() {
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        Focus(view);
        const int a = FirstLive(game, false);
        ArrowTo(view, a);
        QTest::keyClick(&view, Qt::Key_Space);
        QCOMPARE(game.Session.Board().SelectedIndex(), a);
        QTest::keyClick(&view, Qt::Key_Escape);
        QCOMPARE(game.Session.Board().SelectedIndex(), -1);
        // The next card starts a pair of its own: no mistake.
        ArrowTo(view, StrangerOf(game, a));
        QTest::keyClick(&view, Qt::Key_Space);
        QCOMPARE(game.Session.Mistakes(), 0);
        QCOMPARE(game.Session.Board().SelectedIndex(), view.FocusIndex());
    }

    void theRingReturnsToTheCornerOnEveryLayout() {
        TGame game;
        TBoardView view(game.Session);
        const std::vector<std::function<void()>> layouts = {
            [&] { game.Session.GoToTollGate(2); },
            [&] { game.Session.SetDifficulty(TDifficulty::Hard); },
            [&] { game.Session.Restart(); },
        };
        for (const auto& layOut : layouts) {
            view.MoveFocus(3, 2);
            QCOMPARE(view.FocusIndex(), 13);
            layOut();
            QCOMPARE(view.FocusIndex(), 0);
        }
    }

    // ---- hearing ----

    // The right button and the menu key open the card's menu: 朗读 first and the default (Enter), then
    // 加入生词本 with the whole word, also from a meaning card. The countdown stands while it is open,
    // and nothing in it chooses a card.
    void theRightButtonAndTheMenuKeyOpenTheCardsMenu() {
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        Focus(view);
        QSignalSpy heard(&view, &TBoardView::speakRequested);
        QSignalSpy kept(&view, &TBoardView::addToNewWordsRequested);
        const int english = FirstLive(game, false);
        const int meaning = PartnerOf(game, english);
        const TWordInfo word = Cards(game)[english].Word;
        for (const bool listening : {false, true}) {
            view.SetListeningMode(listening);
            for (const int card : {english, meaning}) {
                heard.clear();
                kept.clear();
                QTest::mouseClick(&view, Qt::RightButton, {}, view.CellRect(card).center());
                QMenu* menu = view.CardMenu();
                QVERIFY(menu);
                QVERIFY(menu->isVisible());
                QCOMPARE(menu->actions().size(), 2);
                QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("朗读"));
                QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("加入生词本"));
                QCOMPARE(menu->defaultAction(), menu->actions().at(0));
                // The countdown stands while the menu is open.
                const int left = game.Session.SecondsLeft();
                game.Session.Tick();
                QCOMPARE(game.Session.SecondsLeft(), left);
                QTest::keyClick(menu, Qt::Key_Return);
                QCOMPARE(heard.size(), 1);
                QCOMPARE(heard.at(0).at(0).toString(), word.Spelling);
                QCOMPARE(kept.size(), 0);
                QTRY_VERIFY(!view.CardMenu());
                game.Session.Tick();
                QCOMPARE(game.Session.SecondsLeft(), left - 1);

                QTest::mouseClick(&view, Qt::RightButton, {}, view.CellRect(card).center());
                QVERIFY(view.CardMenu());
                QTest::keyClick(view.CardMenu(), Qt::Key_Down);
                QTest::keyClick(view.CardMenu(), Qt::Key_Return);
                QCOMPARE(kept.size(), 1);
                QCOMPARE(kept.at(0).at(0).value<TWordInfo>(), word);
                QCOMPARE(heard.size(), 1);
                QTRY_VERIFY(!view.CardMenu());
                QVERIFY(game.Session.Board().SelectedIndex() < 0); // nothing chosen
                QVERIFY(!Cards(game)[card].IsCleared());
            }
        }
        // The menu key opens it on the card in the ring; Escape closes it, the countdown goes on.
        heard.clear();
        kept.clear();
        ArrowTo(view, meaning);
        QTest::keyClick(&view, Qt::Key_Menu);
        QVERIFY(view.CardMenu());
        QCOMPARE(view.CardMenu()->pos(), view.mapToGlobal(view.CellRect(meaning).center()));
        QTest::keyClick(view.CardMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!view.CardMenu());
        QCOMPARE(heard.size(), 0);
        const int left = game.Session.SecondsLeft();
        game.Session.Tick();
        QCOMPARE(game.Session.SecondsLeft(), left - 1);
        QTest::keyClick(&view, Qt::Key_Menu);
        QVERIFY(view.CardMenu());
        QTest::keyClick(view.CardMenu(), Qt::Key_Return);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.at(0).at(0).toString(), word.Spelling);
        QTRY_VERIFY(!view.CardMenu());

        // A cleared cell has no menu, nor has anything under the pause veil.
        game.Session.Select(english);
        game.Session.Select(meaning);
        QTest::mouseClick(&view, Qt::RightButton, {}, view.CellRect(english).center());
        QVERIFY(!view.CardMenu());
        QTest::keyClick(&view, Qt::Key_Menu);
        QVERIFY(!view.CardMenu());
        QCOMPARE(view.OpenCardMenu(english, QPoint()), nullptr);
        QCOMPARE(view.OpenCardMenu(-1, QPoint()), nullptr);
        QCOMPARE(view.OpenCardMenu(20, QPoint()), nullptr);
        game.Session.Pause();
        QTest::mouseClick(&view, Qt::RightButton, {}, view.CellRect(StrangerOf(game, english)).center());
        QVERIFY(!view.CardMenu());
        QCOMPARE(heard.size(), 1);
        QCOMPARE(kept.size(), 0);
    }

    // In listening mode an English card is spoken once the pointer (or the ring) rests on it, once per
    // visit; meaning cards are read, not heard.
    void restingOnAnEnglishCardSpeaksItOnce() {
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        Focus(view);
        QSignalSpy heard(&view, &TBoardView::speakRequested);
        const int first = FirstLive(game, false);
        int second = first + 1;
        while (Cards(game)[second].IsMeaning)
            ++second;
        const QPoint onFirst = view.CellRect(first).center();

        QTest::mouseMove(&view, onFirst); // not listening: nothing
        QTest::qWait(TBoardView::DwellMilliseconds + 200);
        QCOMPARE(heard.size(), 0);

        view.SetListeningMode(true);
        QTest::mouseMove(&view, view.CellRect(PartnerOf(game, first)).center());
        QTest::mouseMove(&view, onFirst);
        QTRY_COMPARE(heard.size(), 1);
        QCOMPARE(heard.at(0).at(0).toString(), Cards(game)[first].Word.Spelling);
        QTest::mouseMove(&view, onFirst + QPoint(5, 5)); // still the same card
        QTest::qWait(TBoardView::DwellMilliseconds + 200);
        QCOMPARE(heard.size(), 1);

        QTest::mouseMove(&view, view.CellRect(PartnerOf(game, first)).center());
        QTest::qWait(TBoardView::DwellMilliseconds + 200);
        QCOMPARE(heard.size(), 1);
        QTest::mouseMove(&view, view.CellRect(second).center());
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(heard.at(1).at(0).toString(), Cards(game)[second].Word.Spelling);

        // Passing over a card does not speak it.
        QTest::mouseMove(&view, onFirst);
        QTest::mouseMove(&view, view.CellRect(PartnerOf(game, first)).center());
        QTest::qWait(TBoardView::DwellMilliseconds + 200);
        QCOMPARE(heard.size(), 2);

        ArrowTo(view, PartnerOf(game, first));
        ArrowTo(view, first);
        QTRY_COMPARE(heard.size(), 3);
        QCOMPARE(heard.at(2).at(0).toString(), Cards(game)[first].Word.Spelling);
    }

    // ---- banner ----

    void theBannerEndsOnTimeOnAKeyOrOnAClick_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("time") << "time";
        QTest::newRow("key") << "key";
        QTest::newRow("click") << "click";
    }
    void theBannerEndsOnTimeOnAKeyOrOnAClick() {
        QFETCH(QString, ending);
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        Focus(view);
        QSignalSpy finished(&view, &TBoardView::bannerFinished);
        view.ShowBanner(QStringLiteral("第 3 关"), ending == "time" ? 100 : 60000);
        QVERIFY(view.BannerShown());
        QCOMPARE(view.BannerText(), QStringLiteral("第 3 关"));
        if (ending == "key") {
            QTest::keyClick(&view, Qt::Key_Space);
        } else if (ending == "click") {
            const QPoint p = view.CellRect(7).center();
            QTest::mouseMove(&view, p);
            QTest::mouseClick(&view, Qt::LeftButton, {}, p);
        }
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!view.BannerShown());
        // The key or click that ended it chose nothing.
        QCOMPARE(game.Session.Board().SelectedIndex(), -1);
        QTest::qWait(150);
        QCOMPARE(finished.size(), 1);
        // The next one plays.
        QTest::keyClick(&view, Qt::Key_Space);
        QCOMPARE(game.Session.Board().SelectedIndex(), view.FocusIndex());
    }

    void aNewBannerEndsTheOldOne() {
        TGame game;
        TBoardView view(game.Session);
        QSignalSpy finished(&view, &TBoardView::bannerFinished);
        view.ShowBanner(QStringLiteral("第 1 关"), 60000);
        view.ShowBanner(QStringLiteral("第 2 关"), 60000);
        QCOMPARE(finished.size(), 1); // everyone who held the game for the first hears it ended
        QCOMPARE(view.BannerText(), QStringLiteral("第 2 关"));
    }

    // ---- feedback ----

    // The flash of a wrong pair and the fade of a cleared one are for the eye: the session has the new
    // board at once and the next clicks play while they run.
    void feedbackDoesNotHoldTheGame() {
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        Focus(view);
        const auto click = [&](int card) {
            const QPoint p = view.CellRect(card).center();
            QTest::mouseMove(&view, p);
            QTest::mouseClick(&view, Qt::LeftButton, {}, p);
        };
        const int a = FirstLive(game, false);
        const int wrong = StrangerOf(game, a);
        click(a);
        click(wrong);
        QVERIFY(view.FeedbackRunning());
        QCOMPARE(game.Session.Mistakes(), 1);
        QCOMPARE(game.Session.Board().SelectedIndex(), a);
        // Both cards flash red.
        const QImage flashing = view.grab().toImage();
        for (const int card : {a, wrong}) {
            const QRgb p = flashing.pixel(view.CellRect(card).left() + 8, view.CellRect(card).top() + 48);
            QVERIFY2(qRed(p) > qBlue(p) + 40, qPrintable(QString::number(p, 16)));
        }

        const int b = PartnerOf(game, a);
        click(b);
        QVERIFY(Cards(game)[a].IsCleared() && Cards(game)[b].IsCleared());
        QCOMPARE(game.Session.Mistakes(), 0);
        QCOMPARE(game.Session.Score(), 100);
        // Cleared at once for the session, and the board plays on during the fade.
        const int c = FirstLive(game, false);
        click(c);
        click(PartnerOf(game, c));
        QCOMPARE(game.Session.Score(), 200);
        QTRY_VERIFY(!view.FeedbackRunning());
        // Settled, the cleared cells show the plain tile.
        const QImage settled = view.grab().toImage();
        QImage alone(view.size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        QPainter canvas(&alone);
        view.Paint(canvas);
        canvas.end();
        const QRect cell = view.CellRect(a);
        QCOMPARE(settled.pixel(cell.center()), alone.pixel(cell.center()));
    }

    // Both cards of a wrong pair are marked, however the pair was made: the session names the two, the
    // view shows what it is told. The mark ends by itself; only the last wrong pair is marked.
    void aWrongPairIsMarkedOnBothCards_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("keyboard") << QStringLiteral("keyboard");
        QTest::newRow("the session alone") << QStringLiteral("session");
    }
    void aWrongPairIsMarkedOnBothCards() {
        QFETCH(QString, how);
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        qint64 now = 0;
        view.SetFeedbackClock([&now] { return now; });
        Focus(view);
        const auto choose = [&](int card) {
            if (how == QLatin1String("mouse")) {
                QTest::mouseMove(&view, view.CellRect(card).center());
                QTest::mouseClick(&view, Qt::LeftButton, {}, view.CellRect(card).center());
            } else if (how == QLatin1String("keyboard")) {
                ArrowTo(view, card);
                QTest::keyClick(&view, Qt::Key_Space);
            } else {
                game.Session.Select(card);
            }
        };
        const auto paint = [&view] {
            QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter canvas(&image);
            view.Paint(canvas);
            return image;
        };
        const auto isRed = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; };
        const auto isTinted = [](QRgb p) { return qRed(p) > qBlue(p) + 40 && qRed(p) > qGreen(p) + 40; };

        const int a = FirstLive(game, false);
        const int wrong = StrangerOf(game, a);
        choose(a);
        QVERIFY(view.WrongPairShown().IsEmpty());
        const QImage before = paint();
        choose(wrong);
        QCOMPARE(game.Session.Mistakes(), 1);
        QCOMPARE(view.WrongPairShown(), (TCardPair{a, wrong}));
        const QImage marked = paint();
        for (const int card : {a, wrong}) {
            const QRect cell = view.CellRect(card);
            // A red outline along the card and a red tint over its face.
            const QRgb edge = marked.pixel(cell.left() + 3, cell.center().y());
            QVERIFY2(isRed(edge), qPrintable(QString::number(edge, 16)));
            const QRgb face = marked.pixel(cell.center().x(), cell.top() + 14);
            QVERIFY2(isTinted(face), qPrintable(QString::number(face, 16)));
            QVERIFY(!isTinted(before.pixel(cell.center().x(), cell.top() + 14)));
        }
        // Both cards shake: a moment later they are drawn off their cells, then back in place.
        now = 30;
        const QImage shaken = paint();
        for (const int card : {a, wrong}) {
            const QRect cell = view.CellRect(card);
            QVERIFY(shaken.copy(cell) != marked.copy(cell));
        }
        now = TBoardView::WrongPairMarkMilliseconds - 1;
        QCOMPARE(view.WrongPairShown(), (TCardPair{a, wrong}));
        now = TBoardView::WrongPairMarkMilliseconds;
        QTRY_VERIFY(view.WrongPairShown().IsEmpty());
        QVERIFY(!view.FeedbackRunning());
        const QImage after = paint();
        for (const int card : {a, wrong}) {
            const QRect cell = view.CellRect(card);
            QVERIFY(!isRed(after.pixel(cell.left() + 3, cell.center().y())));
            QVERIFY(!isTinted(after.pixel(cell.center().x(), cell.top() + 14)));
        }

        // A second wrong pair takes the mark off the first at once.
        int third = -1;
        for (int i = 0; i < 20 && third < 0; ++i)
            if (!Cards(game)[i].IsCleared() && i != a && i != wrong &&
                Cards(game)[i].Word.Spelling != Cards(game)[a].Word.Spelling)
                third = i;
        choose(wrong);
        QCOMPARE(view.WrongPairShown(), (TCardPair{a, wrong}));
        choose(third);
        QCOMPARE(view.WrongPairShown(), (TCardPair{a, third}));
        // A new layout starts with no mark.
        game.Session.GoToTollGate(2);
        QVERIFY(view.WrongPairShown().IsEmpty());
        QVERIFY(!view.FeedbackRunning());
    }

    // ---- the focus ring and the pointer ----

    // The ring shows while the keys are used and goes away with the mouse; it stays on the card last
    // clicked, so the keys go on from there.
    void theFocusRingShowsOnlyWhileTheKeyboardIsUsed() {
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        Focus(view);
        QVERIFY(!view.FocusRingShown()); // the focus came from the program, not from the keys
        QTest::keyClick(&view, Qt::Key_Right);
        QVERIFY(view.FocusRingShown());
        QCOMPARE(view.FocusIndex(), 1);
        // The pointer resting on one card, or brushed over it, leaves the ring alone.
        QTest::mouseMove(&view, view.CellRect(7).center());
        QTest::mouseMove(&view, view.CellRect(7).center() + QPoint(3, 2));
        QVERIFY(view.FocusRingShown());
        // Taking the pointer to another card is using the mouse.
        QTest::mouseMove(&view, view.CellRect(8).center());
        QVERIFY(!view.FocusRingShown());
        QCOMPARE(view.FocusIndex(), 1);
        const struct {
            const char* what;
            std::function<void()> act;
            bool shown;
            int focus;
        } steps[] = {
            {"Space", [&] { QTest::keyClick(&view, Qt::Key_Space); }, true, 1},
            {"a click", [&] { QTest::mouseClick(&view, Qt::LeftButton, {}, view.CellRect(12).center()); },
             false, 12},
            {"an arrow after the click", [&] { QTest::keyClick(&view, Qt::Key_Down); }, true, 17},
            {"the right button",
             [&] { QTest::mouseClick(&view, Qt::RightButton, {}, view.CellRect(3).center()); }, false, 17},
            {"Escape", [&] { QTest::keyClick(&view, Qt::Key_Escape); }, true, 17},
            {"a press on a border line",
             [&] { QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(TBoardView::CellWidth, 10)); }, false,
             17},
            {"the focus coming with Tab",
             [&] {
                 view.clearFocus();
                 view.setFocus(Qt::TabFocusReason);
             },
             true, 17},
        };
        for (const auto& step : steps) {
            step.act();
            QVERIFY2(view.FocusRingShown() == step.shown, step.what);
            QVERIFY2(view.FocusIndex() == step.focus, step.what);
        }
        view.clearFocus();
        QVERIFY(!view.FocusRingShown()); // no ring without the focus
    }

    // A card lit by the pointer goes back to its own look once the pointer leaves the board, whatever
    // the game is doing; the selected card stays selected.
    void theHoverEndsWhenThePointerLeaves() {
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const int a = FirstLive(game, false);
        const int b = StrangerOf(game, a);
        const auto hover = [&](int card) {
            const QPoint p = view.CellRect(card).center();
            view.HoverAt(p.x(), p.y());
        };
        const auto leave = [&] {
            QEvent left(QEvent::Leave);
            QApplication::sendEvent(&view, &left);
        };
        game.Session.Select(a);
        hover(b);
        QCOMPARE(Cards(game)[b].State, TCardState::Hovered);
        leave();
        QCOMPARE(Cards(game)[b].State, TCardState::Idle);
        QCOMPARE(Cards(game)[a].State, TCardState::Selected);
        hover(a);
        QCOMPARE(Cards(game)[a].State, TCardState::SelectedHovered);
        leave();
        QCOMPARE(Cards(game)[a].State, TCardState::Selected);
        hover(b);
        game.Session.Pause();
        leave();
        game.Session.Resume();
        for (const TCard& card : Cards(game))
            QVERIFY(!card.IsHovered());
    }

    // ---- assistive technology ----

    // Under the veil (before the start, paused) a screen reader hears no card either, and the board
    // says how to go on.
    void assistiveTechnologyHearsNoCardUnderTheVeil() {
        TGame game;
        TBoardView view(game.Session);
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&view);
        const auto names = [&] {
            QStringList all;
            for (int i = 0; i < board->childCount(); ++i)
                all << board->child(i)->text(QAccessible::Name);
            return all;
        };
        QVERIFY(view.Veiled());
        QCOMPARE(names(), QStringList(20, QStringLiteral("卡片已遮住")));
        QCOMPARE(board->text(QAccessible::Description), QStringLiteral("按 开始游戏 (F2) 开始"));
        game.Session.Start();
        QVERIFY(!view.Veiled());
        QCOMPARE(board->child(19)->text(QAccessible::Name), Cards(game)[19].Text);
        QVERIFY(!board->text(QAccessible::Description).contains(QStringLiteral("F2")));
        game.Session.Pause();
        QCOMPARE(names(), QStringList(20, QStringLiteral("卡片已遮住")));
        QCOMPARE(board->text(QAccessible::Description), QStringLiteral("暂停中"));
    }

    void assistiveTechnologyReadsTheCards() {
        TGame game;
        game.Session.Start();
        TBoardView view(game.Session);
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(board);
        QCOMPARE(board->text(QAccessible::Name), QStringLiteral("单词卡片"));
        QCOMPARE(board->childCount(), 20);
        QVERIFY(board->tableInterface());
        QCOMPARE(board->tableInterface()->rowCount(), 4);
        QCOMPARE(board->tableInterface()->columnCount(), 5);
        for (int i = 0; i < 20; ++i) {
            QAccessibleInterface* card = board->child(i);
            QVERIFY(card);
            QCOMPARE(card->text(QAccessible::Name), Cards(game)[i].Text);
            QCOMPARE(card->tableCellInterface()->rowIndex(), i / 5);
            QCOMPARE(card->tableCellInterface()->columnIndex(), i % 5);
            QCOMPARE(board->indexOfChild(card), i);
            QCOMPARE(board->tableInterface()->cellAt(i / 5, i % 5), card);
            QCOMPARE(card->parent(), board);
        }
        const int english = FirstLive(game, false);
        const int meaning = PartnerOf(game, english);
        view.SetListeningMode(true);
        QCOMPARE(board->child(english)->text(QAccessible::Name), QStringLiteral("英文卡片（听音）"));
        QCOMPARE(board->child(meaning)->text(QAccessible::Name), Cards(game)[meaning].Text);
        game.Session.Select(english);
        QVERIFY(board->child(english)->state().selected);
        game.Session.Select(meaning);
        QCOMPARE(board->child(english)->text(QAccessible::Name), QStringLiteral("已消除"));
        QCOMPARE(board->child(meaning)->text(QAccessible::Name), QStringLiteral("已消除"));
    }

    // What a screen reader asks for the focused card is the one in the ring, wherever it goes.
    void theFocusedCardFollowsTheRing() {
        TGame game;
        TBoardView view(game.Session);
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&view);
        QCOMPARE(board->focusChild(), nullptr); // the board has no keyboard yet
        Focus(view);
        const auto focused = [&] {
            QList<int> cards;
            for (int i = 0; i < board->childCount(); ++i)
                if (board->child(i)->state().focused) cards << i;
            return cards;
        };
        QCOMPARE(focused(), QList<int>{0});
        view.MoveFocus(2, 1);
        QCOMPARE(board->focusChild(), board->child(7));
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(board->focusChild(), board->child(8));
        QCOMPARE(focused(), QList<int>{8});
        game.Session.GoToTollGate(2);
        QCOMPARE(board->focusChild(), board->child(0));
    }

    // A new layout used to wait for the pointer to move before it was drawn, so a player clicked cards
    // that were no longer there.
    void everyNewLayoutIsPaintedAtOnce() {
        TGame game;
        TBoardView view(game.Session);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        TPaintCounter counter;
        view.installEventFilter(&counter);
        const std::vector<std::function<void()>> layouts = {
            [&] {
                game.Session.Start();
                game.Session.Restart();
            },
            [&] { game.Session.SetDifficulty(TDifficulty::Hard); },
            [&] {
                game.Session.Pause();
                game.Session.GoToTollGate(2);
            },
            [&] { // a replay after the time ran out
                game.Session.Start();
                game.Session.SetCountdownSeconds(TDifficulty::Hard, 1);
                game.Session.Tick();
                game.Session.Tick();
                QCOMPARE(game.Session.Prompt(), TGamePrompt::ShowAnswers); // read, then the question
                game.Session.AnswerPrompt(true);
                QCOMPARE(game.Session.Prompt(), TGamePrompt::ReplayAfterTimeUp);
                game.Session.AnswerPrompt(true);
            },
        };
        for (const auto& layOut : layouts) {
            const int before = counter.Paints;
            layOut();
            QTRY_VERIFY(counter.Paints > before);
        }
        // The picture is the session's board: the second toll gate's first word sits in the last cell.
        QCOMPARE(game.Session.Board().Cards()[19].Text, QStringLiteral("w1/2"));
    }
};

QTEST_MAIN(TestBoardView)
#include "tst_BoardView.moc"
