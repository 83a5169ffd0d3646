// The board view: cells and the pointer, what it hands to the session, and repainting at once.
#include "app/BoardView.h"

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
        Session.SetWordSource([](const QString&, std::int32_t gate, TWordInfos& out, QString&) {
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
        QTest::mouseClick(&view, Qt::RightButton, {}, centre); // any button chooses
        QCOMPARE(game.Session.Board().SelectedIndex(), 3);
        QCOMPARE(idle.size(), 1);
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
