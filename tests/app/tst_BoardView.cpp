// The board's rules: layout, hovering, selecting, matching, errors, score, countdown and prompts.
#include "ScriptedMessages.h"
#include "app/BoardView.h"
#include "media/SoundPlayer.h"
#include "media/WordSpeaker.h"

#include <QtTest>

namespace {

TWordInfos MakeWords(int n, const QString& prefix = QStringLiteral("w")) {
    TWordInfos words;
    for (int i = 1; i <= n; ++i) {
        TWordInfo w;
        w.Spelling = prefix + QString::number(i);
        w.Meaning = QStringLiteral("释义") + QString::number(i);
        words.push_back(w);
    }
    return words;
}

QPoint Centre(const TJoinItem& card) {
    return {card.Bounds.Left + TBoardView::CellWidth / 2, card.Bounds.Top + TBoardView::CellHeight / 2};
}

// The position of the other card of the same word as card i (first match found).
int PartnerOf(const TBoardView& board, int i) {
    const TJoinItems& cards = board.Cards();
    for (int j = 0; j < int(cards.size()); ++j)
        if (j != i && cards[j].State != 4 && cards[j].Word.Spelling == cards[i].Word.Spelling) return j;
    return -1;
}

// A live card whose word differs from card i's.
int StrangerOf(const TBoardView& board, int i) {
    const TJoinItems& cards = board.Cards();
    for (int j = 0; j < int(cards.size()); ++j)
        if (cards[j].State != 4 && cards[j].Word.Spelling != cards[i].Word.Spelling) return j;
    return -1;
}

int FirstLive(const TBoardView& board) {
    const TJoinItems& cards = board.Cards();
    for (int j = 0; j < int(cards.size()); ++j)
        if (cards[j].State != 4) return j;
    return -1;
}

// Moves the pointer onto a card and releases a button there, as a player does.
void Click(TBoardView& board, int i) {
    const QPoint p = Centre(board.Cards()[i]);
    board.HoverAt(p.x(), p.y());
    board.ClickAt(p.x(), p.y());
}

int CountState(const TBoardView& board, int state) {
    int n = 0;
    for (const TJoinItem& c : board.Cards())
        n += c.State == state;
    return n;
}

struct Events {
    QList<TJoinGateOver> TollGateChanges, GameOvers;
    int Ticks = 0, ScoreChanges = 0;
    void Attach(TBoardView& board) {
        board.OnTollGateChange = [this](QObject*, TJoinGateOver t) { TollGateChanges << t; };
        board.OnGameOver = [this](QObject*, TJoinGateOver t) { GameOvers << t; };
        board.OnLevelTimeChange = [this](QObject*) { ++Ticks; };
        board.OnScoreChang = [this](QObject*) { ++ScoreChanges; };
    }
};

} // namespace

class TestJoinType : public QObject {
    Q_OBJECT

    TSoundPlayer FBass;
    TWordSpeaker FSpeech;

    // Clears every pair of the current toll gate.
    void ClearAll(TBoardView& board) {
        for (int guard = 0; guard < 100 && FirstLive(board) >= 0; ++guard) {
            const int a = FirstLive(board);
            const int b = PartnerOf(board, a);
            QVERIFY(b >= 0);
            const int gateBefore = board.TollGateIndex();
            Click(board, a);
            Click(board, b);
            if (board.TollGateIndex() != gateBefore) return; // the next toll gate was laid out
        }
    }

private slots:
    void initTestCase() { FSpeech.InitEngine(); }

    void geometryOfTheFourByFiveBoard() {
        TBoardView board;
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        QCOMPARE(board.PairCount(), 10);
        QCOMPARE(board.size(), QSize(640, 384));
        QCOMPARE(int(board.Cards().size()), 20);
        const TJoinItem& last = board.Cards()[19];
        QCOMPARE(last.Row, 4);
        QCOMPARE(last.Col, 5);
        QCOMPARE(last.Bounds, (TCellBounds{512, 288, 640, 384}));
        const TJoinItem& sixth = board.Cards()[5];
        QCOMPARE(sixth.Row, 2);
        QCOMPARE(sixth.Col, 1);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(board.Cards()[i].Index, i);
            QCOMPARE(int(board.Cards()[i].State), 2);
        }
        // Every word has its English and its Chinese card.
        for (const TJoinItem& card : board.Cards())
            QCOMPARE(card.Text, card.IsMeaning ? card.Word.Meaning : card.Word.Spelling);
        QVERIFY(board.TimerRunning());
    }

    void firstWordsEnglishCardIsAlwaysBottomRight() {
        TScriptedMessages messages;
        messages.Answers = {true};
        TBoardView board;
        board.InitBoard(4, 5, MakeWords(25), &FBass, &FSpeech);
        auto check = [&board](const QString& firstWord) {
            const TJoinItem& last = board.Cards()[19];
            QCOMPARE(last.Text, firstWord);
            QVERIFY(!last.IsMeaning);
        };
        check("w1");
        board.SetLevel(2); // laid out anew
        check("w1");
        ClearAll(board);
        QCOMPARE(board.TollGateIndex(), 2);
        check("w11");
        board.SetLevelInterval2(0);
        board.DoTimer(); // time-out, replay answered Yes
        check("w11");
        board.RestartGame();
        check("w1");
    }

    void shortAndLongWordLists() {
        TBoardView board;
        Events events;
        events.Attach(board);
        board.InitBoard(4, 5, MakeWords(3), &FBass, &FSpeech);
        QCOMPARE(board.TollGateCount(), 1);
        QCOMPARE(CountState(board, 2), 6);
        QCOMPARE(CountState(board, 4), 14);
        ClearAll(board);
        QCOMPARE(events.GameOvers, QList<TJoinGateOver>{jgoSuccess});
        QVERIFY(!board.TimerRunning());

        board.InitBoard(4, 5, MakeWords(25), &FBass, &FSpeech);
        QCOMPARE(board.TollGateCount(), 3);
        ClearAll(board);
        ClearAll(board);
        QCOMPARE(board.TollGateIndex(), 3);
        QStringList english;
        for (const TJoinItem& c : board.Cards())
            if (c.State != 4 && !c.IsMeaning) english << c.Text;
        english.sort();
        QCOMPARE(english, (QStringList{"w21", "w22", "w23", "w24", "w25"}));
        QCOMPARE(CountState(board, 4), 10);

        TBoardView empty;
        empty.InitBoard(4, 5, {}, &FBass, &FSpeech);
        QCOMPARE(empty.TollGateCount(), 0);
        QCOMPARE(CountState(empty, 4), 20);
        const int sounds = FBass.EffectCount();
        Click(empty, 3); // nothing to click
        QCOMPARE(FBass.EffectCount(), sounds);
    }

    void hoverFollowsThePointer() {
        TBoardView board;
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        board.HoverAt(64, 48);
        QCOMPARE(int(board.Cards()[0].State), 0);
        board.ClickAt(64, 48);
        QCOMPARE(int(board.Cards()[0].State), 1); // no move since: not yet "under the pointer"
        board.HoverAt(64 + 128, 48);
        QCOMPARE(int(board.Cards()[0].State), 1);
        QCOMPARE(int(board.Cards()[1].State), 0);
        board.HoverAt(128, 48); // a border line belongs to no card: nothing changes
        QCOMPARE(int(board.Cards()[1].State), 0);
        QCOMPARE(board.CardIndexAt(0, 10), -1);
        QCOMPARE(board.CardIndexAt(1, 1), 0);
        board.HoverAt(64, 48);
        QCOMPARE(int(board.Cards()[0].State), 3);
        QCOMPARE(int(board.Cards()[1].State), 2);
    }

    void clicksByState() {
        TBoardView board;
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        const QPoint a = Centre(board.Cards()[0]);
        const int sounds = FBass.EffectCount();
        board.ClickAt(a.x(), a.y()); // state 2: the pointer never moved onto it
        QCOMPARE(int(board.Cards()[0].State), 2);
        QCOMPARE(FBass.EffectCount(), sounds);

        board.HoverAt(a.x(), a.y());
        board.ClickAt(a.x(), a.y());
        QCOMPARE(int(board.Cards()[0].State), 1);
        QCOMPARE(FBass.EffectCount(), sounds + 1);
        QCOMPARE(FBass.EffectFile(), AppFile("sound/select.mp3"));
        QVERIFY(FBass.EffectFile().startsWith(GetAppPath()));
        board.ClickAt(a.x(), a.y()); // state 1 (selected, not yet hovered again): nothing
        QCOMPARE(FBass.EffectCount(), sounds + 1);
        QCOMPARE(int(board.Cards()[0].State), 1);
        board.HoverAt(a.x(), a.y());
        board.ClickAt(a.x(), a.y()); // state 3: deselected
        QCOMPARE(int(board.Cards()[0].State), 0);
        QCOMPARE(FBass.EffectCount(), sounds + 2);
        QCOMPARE(FBass.EffectFile(), AppFile("sound/unselect.mp3"));
    }

    void matchScoresClearsAndSpeaks() {
        TBoardView board;
        Events events;
        events.Attach(board);
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        board.SetLevel(3);
        const int a = FirstLive(board);
        const int b = PartnerOf(board, a);
        Click(board, a);
        Click(board, b);
        QCOMPARE(board.Score(), 300);
        QCOMPARE(int(board.Cards()[a].State), 4);
        QCOMPARE(int(board.Cards()[b].State), 4);
        QCOMPARE(FBass.EffectFile(), AppFile("sound/oksel.mp3"));
        QCOMPARE(FSpeech.LastText(), board.Cards()[a].Word.Spelling);
        QCOMPARE(events.ScoreChanges, 2); // InitBoard, the match

        board.SetHasSpeech(false);
        const int c = FirstLive(board);
        Click(board, c);
        Click(board, PartnerOf(board, c));
        QCOMPARE(FSpeech.LastText(), board.Cards()[a].Word.Spelling); // only the success sound this time
        QVERIFY(board.Cards()[c].Word.Spelling != board.Cards()[a].Word.Spelling);
        QCOMPARE(FBass.EffectFile(), AppFile("sound/oksel.mp3"));
    }

    void equalSpellingsOfDifferentWordsMatch() {
        TWordInfos words = MakeWords(2);
        words[1].Spelling = words[0].Spelling; // "w1" twice, different meanings
        TBoardView board;
        board.InitBoard(4, 5, words, &FBass, &FSpeech);
        int english = -1, otherMeaning = -1;
        for (int i = 0; i < 20; ++i) {
            const TJoinItem& c = board.Cards()[i];
            if (c.State == 4) continue;
            if (!c.IsMeaning && english < 0) english = i;
        }
        for (int i = 0; i < 20; ++i) {
            const TJoinItem& c = board.Cards()[i];
            if (c.State != 4 && c.IsMeaning && c.Word.Meaning != board.Cards()[english].Word.Meaning)
                otherMeaning = i;
        }
        QVERIFY(english >= 0 && otherMeaning >= 0);
        Click(board, english);
        Click(board, otherMeaning);
        QCOMPARE(board.Score(), 100);
    }

    void eightErrorsAllowedTheNinthAsksBeforeItsSound() {
        TScriptedMessages messages;
        TBoardView board;
        Events events;
        events.Attach(board);
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        const int a = FirstLive(board);
        const int wrong = StrangerOf(board, a);
        Click(board, a);
        for (int i = 1; i <= 8; ++i) {
            Click(board, wrong);
            QCOMPARE(board.ErrorCount(), i);
            QCOMPARE(int(board.Cards()[a].State), 1); // the first card stays selected
        }
        QVERIFY(messages.Shown.isEmpty());
        const int soundsBefore = FBass.EffectCount();
        int soundsAtPrompt = -1;
        bool timerAtPrompt = true;
        messages.Answers = {false};
        board.OnGameOver = [&](QObject*, TJoinGateOver t) { events.GameOvers << t; };
        messages.OnShow = [&] {
            soundsAtPrompt = FBass.EffectCount();
            timerAtPrompt = board.TimerRunning();
        };
        Click(board, wrong);
        QCOMPARE(messages.Texts(),
                 QStringList{"很遗憾，您的连续错误次数已经超过了8次，是否重新再玩本关卡？"});
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Question);
        QCOMPARE(soundsAtPrompt, soundsBefore); // the prompt comes before the error sound
        QVERIFY(!timerAtPrompt);                // the countdown waits while the prompt is open
        QCOMPARE(FBass.EffectCount(), soundsBefore + 1);
        QCOMPARE(FBass.EffectFile(), AppFile("sound/errsel.mp3"));
        QCOMPARE(events.GameOvers, QList<TJoinGateOver>{jgoError});
        QVERIFY(!board.TimerRunning());
    }

    void errorReplayStartsTheCountdownFromZero() {
        TScriptedMessages messages;
        messages.Answers = {true};
        TBoardView board;
        Events events;
        events.Attach(board);
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        board.DoTimer();
        board.DoTimer();
        const int scoreBefore = board.Score();
        const int a = FirstLive(board);
        const int wrong = StrangerOf(board, a);
        Click(board, a);
        for (int i = 0; i < 9; ++i)
            Click(board, wrong);
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(board.RecordTime(), 0);
        QVERIFY(board.TimerRunning());
        QCOMPARE(board.ErrorCount(), 0);
        QCOMPARE(CountState(board, 2) + CountState(board, 0), 20); // laid out again
        QCOMPARE(board.Score(), scoreBefore);
        QCOMPARE(events.TollGateChanges.last(), jgoOvertime);
        QVERIFY(events.GameOvers.isEmpty());
    }

    void matchResetsTheErrorCountDeselectDoesNot() {
        TBoardView board;
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        const int a = FirstLive(board);
        const int wrong = StrangerOf(board, a);
        Click(board, a);
        Click(board, wrong);
        Click(board, wrong);
        QCOMPARE(board.ErrorCount(), 2);
        Click(board, a); // deselect (state 3 -> 0)
        QCOMPARE(GetSelected(board), -1);
        QCOMPARE(board.ErrorCount(), 2);
        Click(board, a);
        Click(board, PartnerOf(board, a));
        QCOMPARE(board.ErrorCount(), 0);
    }

    void countdownAndTimeOut() {
        TScriptedMessages messages;
        messages.Answers = {true, false};
        TBoardView board;
        Events events;
        events.Attach(board);
        board.SetLevelInterval1(5);
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        for (int tick = 1; tick <= 5; ++tick) {
            board.DoTimer();
            QCOMPARE(board.RecordTime(), tick * 1000);
            QCOMPARE(events.Ticks, tick);
        }
        QVERIFY(messages.Shown.isEmpty());
        bool timerAtPrompt = true;
        messages.OnShow = [&] { timerAtPrompt = board.TimerRunning(); };
        board.DoTimer(); // tick 6: time-out, answered Yes
        QCOMPARE(messages.Texts(), QStringList{"很遗憾，您超时了，是否重新再玩本关卡？"});
        QVERIFY(!timerAtPrompt);
        QCOMPARE(board.RecordTime(), 0);
        QCOMPARE(events.Ticks, 6);
        QVERIFY(board.TimerRunning());
        QCOMPARE(events.TollGateChanges.last(), jgoOvertime);

        board.SetLevelInterval1(0); // read anew at every tick: the next one ends the toll gate
        board.DoTimer();            // answered No
        QCOMPARE(events.GameOvers, QList<TJoinGateOver>{jgoOvertime});
        QVERIFY(!board.TimerRunning());
    }

    void levelsOutsideOneToThree_data() {
        QTest::addColumn<int>("level");
        QTest::newRow("0") << 0;
        QTest::newRow("4") << 4;
    }
    void levelsOutsideOneToThree() {
        QFETCH(int, level);
        TScriptedMessages messages;
        TBoardView board;
        Events events;
        events.Attach(board);
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        board.SetLevel(level);
        board.SetLevelInterval1(0);
        for (int i = 0; i < 3; ++i)
            board.DoTimer();
        QCOMPARE(board.RecordTime(), 0);
        QCOMPARE(events.Ticks, 3);
        QVERIFY(messages.Shown.isEmpty());
        const int a = FirstLive(board);
        Click(board, a);
        Click(board, PartnerOf(board, a));
        QCOMPARE(board.Score(), 100 * level);
    }

    void setLevel() {
        TBoardView board;
        Events events;
        events.Attach(board);
        board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        const int a = FirstLive(board);
        Click(board, a);
        Click(board, PartnerOf(board, a));
        board.DoTimer();
        events.TollGateChanges.clear();

        board.SetLevel(1); // the same level: nothing happens
        QCOMPARE(CountState(board, 4), 2);
        QVERIFY(events.TollGateChanges.isEmpty());
        QCOMPARE(board.RecordTime(), 1000);

        board.SetLevel(2);
        QCOMPARE(CountState(board, 4), 0); // the toll gate is laid out again
        QCOMPARE(board.RecordTime(), 0);
        QCOMPARE(board.Score(), 100); // the score stays
        QCOMPARE(events.TollGateChanges, QList<TJoinGateOver>{jgoOvertime});
        QVERIFY(board.TimerRunning());

        board.StopTimer();
        board.SetLevel(3);
        QVERIFY(!board.TimerRunning()); // a stopped countdown stays stopped
    }

    void restartAndNextTollGate() {
        TBoardView board;
        Events events;
        events.Attach(board);
        board.InitBoard(4, 5, MakeWords(20), &FBass, &FSpeech);
        QCOMPARE(events.TollGateChanges, QList<TJoinGateOver>{jgoSuccess});
        board.DoTimer();
        ClearAll(board);
        QCOMPARE(board.TollGateIndex(), 2);
        QCOMPARE(board.RecordTime(), 0);
        QCOMPARE(board.Score(), 1000);
        QCOMPARE(events.TollGateChanges.last(), jgoSuccess);
        board.SetWords(MakeWords(20, "v"));
        board.RestartGame();
        QCOMPARE(board.TollGateIndex(), 1);
        QCOMPARE(board.Score(), 0);
        QCOMPARE(board.Cards()[19].Text, QString("v1"));
        QVERIFY(board.TimerRunning());
    }

    void destructionLeavesOtherStreamsAlone() {
        FBass.AddStream(QStringLiteral(BADGERLINK_SOURCE_DIR "/assets/sound/oksel.mp3"), "mainplay");
        {
            TBoardView board;
            board.InitBoard(4, 5, MakeWords(10), &FBass, &FSpeech);
        } // lets go of "joinback", which nothing made
        QCOMPARE(FBass.FindStream("mainplay"), 0);
        FBass.FreeStream("mainplay");
    }

private:
    static int GetSelected(const TBoardView& board) { return board.GetSelectedIndex(); }
};

QTEST_MAIN(TestJoinType)
#include "tst_BoardView.moc"
