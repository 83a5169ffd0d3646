// The board's rules: dealing a toll gate, the pointer, choosing cards, matching.
#include "common/Shuffle.h"
#include "game/WordBoard.h"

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

// The grid as text, "-" for an empty cell.
QStringList Grid(const TWordBoard& board) {
    QStringList cells;
    for (const TCard& card : board.Cards())
        cells << (card.IsCleared() ? QStringLiteral("-") : card.Text);
    return cells;
}

int IndexOfText(const TWordBoard& board, const QString& text) {
    for (int i = 0; i < int(board.Cards().size()); ++i)
        if (board.Cards()[i].Text == text) return i;
    return -1;
}

} // namespace

class TestWordBoard : public QObject {
    Q_OBJECT

private slots:
    // The program's generator starts from seed 0 at every start, so the first toll gate a player sees
    // always looks the same; these are the layouts the game has always dealt.
    void dealsTheLayoutsOfTheProgramsGenerator() {
        RandSeed = 0;
        TWordBoard board;
        board.Deal(MakeWords(10));
        QCOMPARE(Grid(board).join(' '),
                 QStringLiteral(
                     "w10 w3 释义7 w2 释义8 w5 w8 释义4 释义5 释义3 w6 释义6 w7 w4 w9 释义10 释义1 释义2 "
                     "释义9 w1"));
        board.Deal(MakeWords(3));
        QCOMPARE(Grid(board).join(' '),
                 QStringLiteral("释义3 - - - 释义2 - - - - - w3 - 释义1 - - - - - w2 w1"));
    }

    void dealPlacesEveryWordTwice_data() {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("liveCards");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("three") << 3 << 6;
        QTest::newRow("a full toll gate") << 10 << 20;
        QTest::newRow("more than fit") << 13 << 20;
    }
    void dealPlacesEveryWordTwice() {
        QFETCH(int, words);
        QFETCH(int, liveCards);
        TWordBoard board;
        QCOMPARE(board.CellCount(), 20);
        QCOMPARE(board.PairCount(), 10);
        for (int round = 0; round < 5; ++round) {
            board.Deal(MakeWords(words));
            QCOMPARE(int(board.Cards().size()), 20);
            QCOMPARE(board.LiveCardCount(), liveCards);
            for (const TCard& card : board.Cards()) {
                if (card.IsCleared()) {
                    QVERIFY(card.Text.isEmpty());
                    continue;
                }
                QCOMPARE(card.State, TCardState::Idle);
                QCOMPARE(card.Text, card.IsMeaning ? card.Word.Meaning : card.Word.Spelling);
            }
            if (words > 0) { // the first word's English card always lands in the last cell
                QCOMPARE(board.Cards().back().Text, QStringLiteral("w1"));
                QVERIFY(!board.Cards().back().IsMeaning);
            }
        }
        QCOMPARE(board.RowOf(19), 3);
        QCOMPARE(board.ColOf(19), 4);
        QCOMPARE(board.IndexAt(1, 0), 5);
    }

    void hoverMovesWithThePointerAndKeepsTheSelection() {
        TWordBoard board;
        board.Deal(MakeWords(3));
        const int a = IndexOfText(board, "w1"), b = IndexOfText(board, "w2"),
                  empty = board.Cards()[0].IsCleared() ? 0 : 1;
        QVERIFY(board.Hover(a));
        QCOMPARE(board.Cards()[a].State, TCardState::Hovered);
        QCOMPARE(board.Select(a), TSelectResult::Selected);
        QCOMPARE(board.Cards()[a].State, TCardState::Selected);
        QVERIFY(board.Hover(a));
        QCOMPARE(board.Cards()[a].State, TCardState::SelectedHovered);
        QVERIFY(board.Hover(b));
        QCOMPARE(board.Cards()[a].State, TCardState::Selected);
        QCOMPARE(board.Cards()[b].State, TCardState::Hovered);
        // No card under the pointer, or an empty cell: the looks stay as they were.
        QVERIFY(!board.Hover(-1));
        QVERIFY(board.Cards()[empty].IsCleared());
        board.Hover(empty);
        QCOMPARE(board.Cards()[empty].State, TCardState::Cleared);
        QCOMPARE(board.Cards()[a].State, TCardState::Selected);
    }

    // The pointer gone, no card keeps it: the selected one stays selected, cleared cells stay cleared.
    void thePointerLeavingTheBoardLeavesNoCardLit() {
        TWordBoard board;
        board.Deal(MakeWords(3));
        const int a = IndexOfText(board, "w1"), b = IndexOfText(board, "w2");
        const int empty = board.Cards()[0].IsCleared() ? 0 : 1;
        board.Hover(b);
        QVERIFY(board.Unhover());
        QCOMPARE(board.Cards()[b].State, TCardState::Idle);
        QVERIFY(!board.Unhover()); // nothing left to change
        board.Select(a);
        board.Hover(a);
        QCOMPARE(board.Cards()[a].State, TCardState::SelectedHovered);
        QVERIFY(board.Unhover());
        QCOMPARE(board.Cards()[a].State, TCardState::Selected);
        QCOMPARE(board.Cards()[empty].State, TCardState::Cleared);
        for (const TCard& card : board.Cards())
            QVERIFY(!card.IsHovered());
    }

    void choosingCards() {
        TWordBoard board;
        board.Deal(MakeWords(3));
        const int w1 = IndexOfText(board, "w1"), m1 = IndexOfText(board, "释义1");
        const int w2 = IndexOfText(board, "w2"), m2 = IndexOfText(board, "释义2");
        QCOMPARE(board.Select(-1), TSelectResult::Ignored);
        QCOMPARE(board.Select(20), TSelectResult::Ignored);
        QCOMPARE(board.Select(w1), TSelectResult::Selected);
        QCOMPARE(board.SelectedIndex(), w1);
        QCOMPARE(board.Select(w1), TSelectResult::Deselected);
        QCOMPARE(board.SelectedIndex(), -1);
        // A wrong pair leaves the first card selected: the next card is tried against it again.
        QCOMPARE(board.Select(w1), TSelectResult::Selected);
        QCOMPARE(board.Select(m2), TSelectResult::Mismatched);
        QCOMPARE(board.SelectedIndex(), w1);
        QCOMPARE(board.Cards()[m2].State, TCardState::Idle);
        QCOMPARE(board.Select(m1), TSelectResult::Matched);
        QVERIFY(board.Cards()[w1].IsCleared() && board.Cards()[m1].IsCleared());
        QCOMPARE(board.SelectedIndex(), -1);
        QCOMPARE(board.Select(w1), TSelectResult::Ignored); // cleared
        // Two English cards of one word cannot happen, but a meaning first works as well as the word.
        QCOMPARE(board.Select(m2), TSelectResult::Selected);
        QCOMPARE(board.Select(w2), TSelectResult::Matched);
        QCOMPARE(board.LiveCardCount(), 2);
        QVERIFY(!board.AllCleared());
    }

    // The board keeps which two cards made the last wrong pair, in the order they were chosen, until it
    // is dealt again; what is chosen in between does not change it.
    void theLastWrongPairIsKept() {
        TWordBoard board;
        board.Deal(MakeWords(3));
        const int w1 = IndexOfText(board, "w1"), m1 = IndexOfText(board, "释义1");
        const int w2 = IndexOfText(board, "w2"), m2 = IndexOfText(board, "释义2");
        const int m3 = IndexOfText(board, "释义3");
        QVERIFY(board.LastWrongPair().IsEmpty());
        board.Select(w1);
        board.Select(m2);
        QCOMPARE(board.LastWrongPair(), (TCardPair{w1, m2}));
        board.Select(m3);
        QCOMPARE(board.LastWrongPair(), (TCardPair{w1, m3}));
        board.Select(m1); // matched
        board.Select(m2);
        board.Select(m2); // taken up and put down
        QCOMPARE(board.LastWrongPair(), (TCardPair{w1, m3}));
        board.Select(m3);
        board.Select(w2);
        QCOMPARE(board.LastWrongPair(), (TCardPair{m3, w2}));
        board.Deal(MakeWords(3));
        QVERIFY(board.LastWrongPair().IsEmpty());
        board.Select(IndexOfText(board, "w1"));
        board.Select(IndexOfText(board, "w2"));
        board.Clear();
        QVERIFY(board.LastWrongPair().IsEmpty());
    }

    void wordsSpeltAlikeMatchEachOther() {
        TWordInfos words = MakeWords(2);
        words[1].Spelling = words[0].Spelling; // "w1" twice, with different meanings
        words.push_back(MakeWords(3)[2]);
        words[2].Spelling = QStringLiteral("W1"); // letter case counts
        TWordBoard board;
        board.Deal(words);
        const int m1 = IndexOfText(board, "释义1"), m2 = IndexOfText(board, "释义2"),
                  m3 = IndexOfText(board, "释义3");
        QCOMPARE(board.Select(m1), TSelectResult::Selected);
        QCOMPARE(board.Select(m3), TSelectResult::Mismatched);
        QCOMPARE(board.Select(m2), TSelectResult::Matched);
    }
};

QTEST_GUILESS_MAIN(TestWordBoard)
#include "tst_WordBoard.moc"
