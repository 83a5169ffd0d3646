// A game of a word book, driven by hand: toll gates, score, countdown, mistakes, prompts and the
// changes that end a game.
#include "game/GameSession.h"

#include <QSignalSpy>
#include <QtTest>

#include <map>

namespace {

TWordInfos MakeBook(int n, const QString& prefix) {
    TWordInfos words;
    for (int i = 1; i <= n; ++i) {
        TWordInfo w;
        w.Spelling = prefix + QString::number(i);
        w.Meaning = QStringLiteral("释义") + prefix + QString::number(i);
        words.push_back(w);
    }
    return words;
}

// Books by table; the table "broken" cannot be read.
struct TBooks {
    std::map<QString, TWordInfos> Tables;
    QList<int> Reads; // toll gates read, in order
    TWordSource Source() {
        return [this](const QString& table, std::int32_t gate, TWordInfos& words, QString* error) {
            Reads << gate;
            const auto found = Tables.find(table);
            if (found == Tables.end()) {
                if (error) *error = QStringLiteral("no table ") + table;
                return false;
            }
            const TWordInfos& all = found->second;
            for (std::size_t i = std::size_t(gate - 1) * WordsPerTollGate;
                 i < all.size() && i < std::size_t(gate) * WordsPerTollGate; ++i)
                words.push_back(all[i]);
            return true;
        };
    }
};

TGameSetup Setup(const QString& table, int wordCount, int tollGate = 1) {
    TGameSetup setup;
    setup.StoreTableName = table;
    setup.BookName = table;
    setup.WordCount = wordCount;
    setup.TollGateIndex = tollGate;
    return setup;
}

struct TFeedbackLog : TGameFeedback {
    QStringList Events;
    void AnswerPicked() override { Events << QStringLiteral("select"); }
    void AnswerDropped() override { Events << QStringLiteral("deselect"); }
    void WordCleared(const TWordInfo& word) override { Events << QStringLiteral("match ") + word.Spelling; }
    void WrongAnswer(const TWordInfo&) override { Events << QStringLiteral("mismatch"); }
};

int IndexOfText(const TGameSession& session, const QString& text) {
    const auto& cards = session.Board().Cards();
    for (int i = 0; i < int(cards.size()); ++i)
        if (!cards[i].IsCleared() && cards[i].Text == text) return i;
    return -1;
}

// Pairs one word's two cards.
void MatchWord(TGameSession& session, const TWordInfo& word) {
    session.Select(IndexOfText(session, word.Spelling));
    session.Select(IndexOfText(session, word.Meaning));
}

// Clears the board word by word, in the order the cards lie.
void ClearBoard(TGameSession& session) {
    for (int guard = 0; guard < 20 && session.State() == TGameState::Playing && session.HasCards(); ++guard) {
        const int gate = session.TollGate();
        for (const TCard& card : session.Board().Cards())
            if (!card.IsCleared()) {
                MatchWord(session, card.Word);
                break;
            }
        if (session.TollGate() != gate) return;
    }
}

// Two live cards of different words.
std::pair<int, int> WrongPair(const TGameSession& session) {
    const auto& cards = session.Board().Cards();
    int a = -1;
    for (int i = 0; i < int(cards.size()); ++i) {
        if (cards[i].IsCleared()) continue;
        if (a < 0)
            a = i;
        else if (cards[i].Word.Spelling != cards[a].Word.Spelling)
            return {a, i};
    }
    return {-1, -1};
}

void Ticks(TGameSession& session, int n) {
    for (int i = 0; i < n; ++i)
        session.Tick();
}

// One letter per grade, in the order of the words: A(gain), H(ard), G(ood), E(asy).
QString Letters(const QList<TWordGrade>& grades) {
    QString letters;
    for (const TWordGrade& g : grades)
        letters += QStringLiteral("?AHGE").at(static_cast<int>(g.Grade));
    return letters;
}

QList<TWordGrade> GradesAt(const QSignalSpy& spy, int i) {
    return spy.at(i).at(0).value<QList<TWordGrade>>();
}

QString PromptName(TGamePrompt prompt) {
    switch (prompt) {
    case TGamePrompt::None:
        return QStringLiteral("None");
    case TGamePrompt::ReplayAfterTimeUp:
        return QStringLiteral("ReplayAfterTimeUp");
    case TGamePrompt::ReplayAfterMistakes:
        return QStringLiteral("ReplayAfterMistakes");
    case TGamePrompt::GameFailed:
        return QStringLiteral("GameFailed");
    case TGamePrompt::BookFinished:
        return QStringLiteral("BookFinished");
    case TGamePrompt::ConfirmAbandon:
        return QStringLiteral("ConfirmAbandon");
    case TGamePrompt::OfferScore:
        return QStringLiteral("OfferScore");
    case TGamePrompt::WordListFinished:
        return QStringLiteral("WordListFinished");
    case TGamePrompt::ShowAnswers:
        return QStringLiteral("ShowAnswers");
    case TGamePrompt::TollGateSummary:
        return QStringLiteral("TollGateSummary");
    case TGamePrompt::RoundSummary:
        return QStringLiteral("RoundSummary");
    }
    return QStringLiteral("?");
}

// A failed toll gate shows its answers first; the player has read them.
bool AnswersShown(TGameSession& session) {
    if (session.Prompt() != TGamePrompt::ShowAnswers) return false;
    session.AnswerPrompt(true);
    return true;
}

} // namespace

class TestGameSession : public QObject {
    Q_OBJECT

    TBooks FBooks;
    TFeedbackLog FFeedback;

    // A session on a book of `words` words (table "book"), ready at toll gate 1.
    std::unique_ptr<TGameSession> NewSession(int words, int tollGate = 1) {
        FBooks.Tables[QStringLiteral("book")] = MakeBook(words, QStringLiteral("w"));
        FBooks.Reads.clear();
        FFeedback.Events.clear();
        auto session = std::make_unique<TGameSession>();
        session->SetWordSource(FBooks.Source());
        session->SetFeedback(&FFeedback);
        session->Load(Setup(QStringLiteral("book"), words, tollGate));
        return session;
    }

private slots:
    void statesOfAGame() {
        auto session = NewSession(25);
        QCOMPARE(session->State(), TGameState::Ready);
        QCOMPARE(session->TollGateCount(), 3);
        QCOMPARE(session->Board().LiveCardCount(), 20);
        // Nothing is played before the start: clicks and ticks do nothing.
        QCOMPARE(session->Select(0), TSelectResult::Ignored);
        Ticks(*session, 3);
        QCOMPARE(session->SecondsLeft(), 80);
        session->Start();
        QCOMPARE(session->State(), TGameState::Playing);
        Ticks(*session, 3);
        QCOMPARE(session->SecondsLeft(), 77);
        session->Pause();
        QCOMPARE(session->State(), TGameState::Paused);
        QCOMPARE(session->Select(0), TSelectResult::Ignored);
        Ticks(*session, 3);
        QCOMPARE(session->SecondsLeft(), 77);
        session->Resume();
        session->Tick();
        QCOMPARE(session->SecondsLeft(), 76);
        // The window's own dialogs hold the countdown.
        session->HoldCountdown();
        Ticks(*session, 5);
        session->ReleaseCountdown();
        QCOMPARE(session->SecondsLeft(), 76);
    }

    // Putting the selected card down (Escape on the board): the next card starts a new pair, so it is no
    // wrong pair; nothing to put down, or a paused game, changes nothing.
    void deselectPutsTheSelectedCardDown() {
        auto session = NewSession(25);
        session->Start();
        const auto [a, b] = WrongPair(*session);
        session->Select(a);
        session->Hover(a);
        QCOMPARE(session->Board().Cards()[a].State, TCardState::SelectedHovered);
        QSignalSpy changes(session.get(), &TGameSession::boardChanged);
        FFeedback.Events.clear();

        session->Deselect();
        QCOMPARE(session->Board().SelectedIndex(), -1);
        QCOMPARE(session->Board().Cards()[a].State, TCardState::Hovered); // it keeps the pointer
        QCOMPARE(FFeedback.Events, QStringList{QStringLiteral("deselect")});
        QCOMPARE(changes.size(), 1);
        session->Deselect();
        QCOMPARE(FFeedback.Events.size(), 1);
        QCOMPARE(changes.size(), 1);

        QCOMPARE(session->Select(b), TSelectResult::Selected);
        QCOMPARE(session->Mistakes(), 0);
        session->Pause();
        session->Deselect();
        QCOMPARE(session->Board().SelectedIndex(), b);
        session->Resume();
        session->Deselect();
        QCOMPARE(session->Board().Cards()[b].State, TCardState::Idle);
    }

    // The pointer leaving the board takes the hover off its card in any state, and says so once.
    void thePointerLeavingTakesTheHoverAway() {
        auto session = NewSession(25);
        session->Start();
        const auto [a, b] = WrongPair(*session);
        session->Select(a);
        session->Hover(b);
        QSignalSpy changes(session.get(), &TGameSession::boardChanged);
        session->Pause();
        session->PointerLeft();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(session->Board().Cards()[b].State, TCardState::Idle);
        QCOMPARE(session->Board().Cards()[a].State, TCardState::Selected);
        session->PointerLeft();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(session->Mistakes(), 0);
        QVERIFY(FFeedback.Events == QStringList{QStringLiteral("select")}); // nothing heard of it
    }

    void scoreRunsAcrossTollGatesAndLabelsHearAtOnce() {
        auto session = NewSession(25);
        QSignalSpy scores(session.get(), &TGameSession::scoreChanged);
        QSignalSpy layouts(session.get(), &TGameSession::tollGateLaidOut);
        session->SetDifficulty(TDifficulty::Harder); // 200 a pair
        session->Start();
        const TWordInfo first = session->Board().Cards().back().Word;
        MatchWord(*session, first);
        QCOMPARE(session->Score(), 200);
        QCOMPARE(scores.last().at(0).toInt(), 200);
        QCOMPARE(FFeedback.Events, QStringList({"select", "match w1"}));
        ClearBoard(*session);
        QCOMPARE(session->TollGate(), 2);
        QCOMPARE(session->Score(), 2000);
        QCOMPARE(session->State(), TGameState::Playing);
        QCOMPARE(layouts.last().at(0).value<TLayoutReason>(), TLayoutReason::NewTollGate);
        ClearBoard(*session);
        QCOMPARE(session->TollGate(), 3);
        QCOMPARE(session->Board().LiveCardCount(), 10); // words 21..25
        QCOMPARE(FBooks.Reads, QList<int>({1, 2, 3}));
    }

    void countdownRunsOutAndTheTollGateIsReplayed() {
        auto session = NewSession(25);
        QSignalSpy time(session.get(), &TGameSession::timeLeftChanged);
        QSignalSpy failed(session.get(), &TGameSession::tollGateFailed);
        session->SetCountdownSeconds(TDifficulty::Easy, 5);
        session->Start();
        MatchWord(*session, session->Board().Cards().back().Word);
        Ticks(*session, 5);
        QCOMPARE(session->SecondsLeft(), 0);
        QCOMPARE(session->State(), TGameState::Playing);
        session->Tick();
        QCOMPARE(session->State(), TGameState::Prompting);
        QCOMPARE(session->Prompt(), TGamePrompt::ShowAnswers); // the pairs left are shown first
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).value<TTollGateFailure>(), TTollGateFailure::TimeUp);
        // Nothing runs while the answers or the question are open.
        Ticks(*session, 20);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(session->Select(0), TSelectResult::Ignored);
        session->AnswerPrompt(true);
        QCOMPARE(session->Prompt(), TGamePrompt::ReplayAfterTimeUp);
        Ticks(*session, 20);
        QCOMPARE(failed.size(), 1);
        session->AnswerPrompt(true);
        QCOMPARE(session->State(), TGameState::Playing);
        QCOMPARE(session->TollGate(), 1);
        QCOMPARE(session->Board().LiveCardCount(), 20);
        QCOMPARE(session->Score(), 100); // the points of the failed toll gate stay
        QCOMPARE(session->SecondsLeft(), 5);
        QCOMPARE(time.last().at(0).toInt(), 5);
        QCOMPARE(FBooks.Reads, QList<int>({1})); // the same words, dealt anew
        QCOMPARE(session->PlaySeconds(), 5);     // the game's time goes on over replays
    }

    void eightMistakesInARowAreForgivenTheNinthEndsTheTollGate() {
        auto session = NewSession(25);
        session->Start();
        const auto [a, b] = WrongPair(*session);
        session->Select(a);
        for (int i = 0; i < 8; ++i)
            session->Select(b);
        QCOMPARE(session->Mistakes(), 8);
        QCOMPARE(session->State(), TGameState::Playing);
        // A match starts the count again; deselecting does not.
        const TCard& first = session->Board().Cards()[a];
        const QString partner = first.IsMeaning ? first.Word.Spelling : first.Word.Meaning;
        QCOMPARE(session->Select(IndexOfText(*session, partner)), TSelectResult::Matched);
        QCOMPARE(session->Mistakes(), 0);
        const auto [c, d] = WrongPair(*session);
        session->Select(c);
        for (int i = 0; i < 5; ++i)
            session->Select(d);
        session->Select(c);
        session->Select(c);
        for (int i = 0; i < 4; ++i)
            session->Select(d);
        QCOMPARE(session->Mistakes(), 9);
        QVERIFY(AnswersShown(*session));
        QCOMPARE(session->Prompt(), TGamePrompt::ReplayAfterMistakes);
        QCOMPARE(FFeedback.Events.last(), QStringLiteral("mismatch")); // the sound comes before the question
        session->AnswerPrompt(true);
        QCOMPARE(session->Mistakes(), 0);
        QCOMPARE(session->State(), TGameState::Playing);
    }

    // The session names the two cards of each wrong pair, after the mistake is counted and heard and
    // before the question a ninth one raises; nothing else is a wrong pair.
    void aWrongPairNamesItsTwoCards() {
        auto session = NewSession(25);
        QList<QString> order;
        connect(session.get(), &TGameSession::mistakesChanged, this,
                [&order](std::int32_t n) { order << QStringLiteral("mistakes %1").arg(n); });
        connect(session.get(), &TGameSession::wrongPair, this, [&order, this] {
            order << QStringLiteral("pair after ") + FFeedback.Events.value(FFeedback.Events.size() - 1);
        });
        connect(session.get(), &TGameSession::promptRaised, this,
                [&order] { order << QStringLiteral("prompt"); });
        QSignalSpy pairs(session.get(), &TGameSession::wrongPair);
        const auto [a, b] = WrongPair(*session);
        session->Select(a);
        session->Select(b); // not playing yet: no pair at all
        QCOMPARE(pairs.size(), 0);
        session->Start();
        session->Select(a);
        session->Select(a); // put down
        session->Select(b);
        session->Select(a);
        QCOMPARE(pairs.size(), 1);
        QCOMPARE(pairs.at(0).at(0).toInt(), b); // the card taken up first comes first
        QCOMPARE(pairs.at(0).at(1).toInt(), a);
        QCOMPARE(session->Board().LastWrongPair(), (TCardPair{b, a}));
        QCOMPARE(order,
                 (QList<QString>{QStringLiteral("mistakes 1"), QStringLiteral("pair after mismatch")}));
        // A match makes no pair of its own.
        const TCard& first = session->Board().Cards()[b];
        session->Select(IndexOfText(*session, first.IsMeaning ? first.Word.Spelling : first.Word.Meaning));
        QCOMPARE(pairs.size(), 1);
        // The ninth wrong pair in a row is still shown before the toll gate ends.
        const auto [c, d] = WrongPair(*session);
        session->Select(c);
        for (int i = 0; i <= TGameSession::MistakesAllowed; ++i)
            session->Select(d);
        QCOMPARE(pairs.size(), 1 + TGameSession::MistakesAllowed + 1);
        QCOMPARE(pairs.last().at(0).toInt(), c);
        QCOMPARE(pairs.last().at(1).toInt(), d);
        QCOMPARE(order.mid(order.size() - 3),
                 (QList<QString>{QStringLiteral("mistakes 9"), QStringLiteral("pair after mismatch"),
                                 QStringLiteral("prompt")}));
    }

    void aFailedGameIsReportedOfferedOnceAndStartsOver() {
        auto session = NewSession(25);
        session->Start();
        ClearBoard(*session);
        MatchWord(*session, session->Board().Cards().back().Word);
        QCOMPARE(session->Score(), 1100);
        session->SetCountdownSeconds(TDifficulty::Easy, 1);
        Ticks(*session, 2);
        QVERIFY(AnswersShown(*session));
        QCOMPARE(session->Prompt(), TGamePrompt::ReplayAfterTimeUp);
        session->AnswerPrompt(false);
        QCOMPARE(session->Prompt(), TGamePrompt::GameFailed);
        QCOMPARE(session->PromptScore(), 1100);
        session->AnswerPrompt(true);
        QCOMPARE(session->Prompt(), TGamePrompt::OfferScore);
        QCOMPARE(session->PromptScore(), 1100);
        QCOMPARE(session->TollGate(), 2); // nothing moves before the score is dealt with
        session->AnswerPrompt(true);
        QCOMPARE(session->Prompt(), TGamePrompt::None);
        QCOMPARE(session->State(), TGameState::Ready);
        QCOMPARE(session->TollGate(), 1);
        QCOMPARE(session->Score(), 0);
        QVERIFY(session->ScoreRecordable()); // a new game
    }

    // Finishing the book used to start toll gate 1 while the record question was still open; a slow
    // player then met a time-out on top and the same score twice on the leaderboard.
    void finishingTheBookAsksEverythingBeforeTheNextGameRuns() {
        auto session = NewSession(12);
        QSignalSpy finished(session.get(), &TGameSession::bookFinished);
        session->Start();
        ClearBoard(*session);
        ClearBoard(*session);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 1200);
        QCOMPARE(session->Prompt(), TGamePrompt::BookFinished);
        session->AnswerPrompt(true); // play again
        QCOMPARE(session->Prompt(), TGamePrompt::OfferScore);
        QCOMPARE(session->State(), TGameState::Prompting);
        Ticks(*session, 500);
        QCOMPARE(session->Prompt(), TGamePrompt::OfferScore);
        session->AnswerPrompt(true);
        QCOMPARE(session->State(), TGameState::Playing);
        QCOMPARE(session->TollGate(), 1);
        QCOMPARE(session->Score(), 0);
        QCOMPARE(session->SecondsLeft(), 80);
    }

    // A book that grows or shrinks while it is played (the player's own 生词本) counts its toll gates
    // anew: the board stays, and the book ends where its words now end.
    void aBookThatChangesInSizeCountsItsTollGatesAnew() {
        auto session = NewSession(10);
        QSignalSpy finished(session.get(), &TGameSession::bookFinished);
        session->Start();
        const QString board = session->Board().Cards().front().Text;
        QVERIFY(!session->BookResized(QStringLiteral("other"), 30));
        QCOMPARE(session->TollGateCount(), 1);
        FBooks.Tables[QStringLiteral("book")] = MakeBook(12, QStringLiteral("w"));
        QVERIFY(session->BookResized(QStringLiteral("BOOK"), 12)); // table names in any case
        QCOMPARE(session->TollGateCount(), 2);
        QCOMPARE(session->Setup().WordCount, 12);
        QCOMPARE(session->Board().Cards().front().Text, board);
        QCOMPARE(session->State(), TGameState::Playing);
        ClearBoard(*session);
        QCOMPARE(finished.size(), 0); // the words added come in a second toll gate
        QCOMPARE(session->TollGate(), 2);
        QCOMPARE(session->Board().LiveCardCount(), 4);
        // Shrunk under the toll gate played: this one is the last.
        QVERIFY(session->BookResized(QStringLiteral("book"), 5));
        QCOMPARE(session->TollGateCount(), 1);
        ClearBoard(*session);
        QCOMPARE(finished.size(), 1);

        // While a list is played, the book set aside is the one counted anew.
        auto listed = NewSession(10);
        listed->PlayWordList(QStringLiteral("今日复习"), MakeBook(3, QStringLiteral("r")));
        QVERIFY(listed->PlaysWordList());
        QVERIFY(listed->BookResized(QStringLiteral("book"), 25));
        QCOMPARE(listed->TollGateCount(), 1); // the list's
        QCOMPARE(listed->BookSetup().TollGateCount, 3);
        QCOMPARE(listed->BookSetup().WordCount, 25);
    }

    void aScoreIsRecordedAtMostOncePerGame() {
        auto session = NewSession(10);
        session->Start();
        MatchWord(*session, session->Board().Cards().back().Word);
        session->MarkScoreRecorded(); // 记录当前成绩 during the game
        QVERIFY(!session->ScoreRecordable());
        ClearBoard(*session);
        QCOMPARE(session->Prompt(), TGamePrompt::BookFinished);
        session->AnswerPrompt(false);
        QCOMPARE(session->Prompt(), TGamePrompt::None); // not offered again
        QVERIFY(session->ScoreRecordable());
    }

    // Finishing the book and declining another round used to leave an empty board with 暂停 enabled.
    void declinedReplayOfTheBookLeavesAGameReadyToStart() {
        auto session = NewSession(10);
        session->Start();
        ClearBoard(*session);
        session->AnswerPrompt(false); // no more
        QCOMPARE(session->Prompt(), TGamePrompt::OfferScore);
        session->AnswerPrompt(false); // not recorded
        QCOMPARE(session->State(), TGameState::Ready);
        QCOMPARE(session->Board().LiveCardCount(), 20);
        session->Pause();
        QCOMPARE(session->State(), TGameState::Ready);
        session->Start();
        QCOMPARE(session->State(), TGameState::Playing);
    }

    void difficultyChangeReplaysTheTollGateInTheSameState_data() {
        QTest::addColumn<bool>("paused");
        QTest::newRow("playing") << false;
        QTest::newRow("paused") << true;
    }
    void difficultyChangeReplaysTheTollGateInTheSameState() {
        QFETCH(bool, paused);
        auto session = NewSession(25);
        session->Start();
        ClearBoard(*session); // 1000 points from toll gate 1
        MatchWord(*session, session->Board().Cards().back().Word);
        Ticks(*session, 10);
        if (paused) session->Pause();
        QSignalSpy scores(session.get(), &TGameSession::scoreChanged);
        QSignalSpy time(session.get(), &TGameSession::timeLeftChanged);
        session->SetDifficulty(TDifficulty::Hard);
        QCOMPARE(session->State(), paused ? TGameState::Paused : TGameState::Playing);
        QCOMPARE(session->TollGate(), 2);
        QCOMPARE(session->Score(), 1000); // this toll gate's points are gone, earlier ones stay
        QCOMPARE(scores.last().at(0).toInt(), 1000);
        QCOMPARE(time.last().at(0).toInt(), 30);
        QCOMPARE(time.last().at(1).toInt(), 30);
        QCOMPARE(session->Board().LiveCardCount(), 20);
        session->SetDifficulty(TDifficulty::Hard); // the same: nothing happens
        QCOMPARE(time.size(), 1);
    }

    void changesThatEndAGameAskFirstWhenPointsWouldBeLost() {
        struct TCase {
            const char* name;
            std::function<void(TGameSession&)> change;
            std::function<bool(const TGameSession&)> done;
        };
        const std::vector<TCase> cases = {
            {"restart", [](TGameSession& s) { s.Restart(); },
             [](const TGameSession& s) { return s.TollGate() == 1 && s.State() == TGameState::Playing; }},
            {"toll gate", [](TGameSession& s) { s.GoToTollGate(3); },
             [](const TGameSession& s) { return s.TollGate() == 3 && s.State() == TGameState::Ready; }},
            {"book", [](TGameSession& s) { s.ChooseBook(Setup("other", 30)); },
             [](const TGameSession& s) {
                 return s.Setup().StoreTableName == "other" && s.State() == TGameState::Ready;
             }},
        };
        FBooks.Tables["other"] = MakeBook(30, "o");
        for (const TCase& c : cases) {
            auto session = NewSession(25);
            session->SetDifficulty(TDifficulty::Harder);
            session->Start();
            ClearBoard(*session);
            QCOMPARE(session->TollGate(), 2);
            // No: the game goes on as it was.
            c.change(*session);
            QVERIFY2(session->Prompt() == TGamePrompt::ConfirmAbandon, c.name);
            Ticks(*session, 5);
            session->AnswerPrompt(false);
            QVERIFY2(session->State() == TGameState::Playing && session->TollGate() == 2 &&
                         session->Score() == 2000,
                     c.name);
            QCOMPARE(session->SecondsLeft(), 60);
            // Yes: the score is offered, then the change is made.
            c.change(*session);
            session->AnswerPrompt(true);
            QVERIFY2(session->Prompt() == TGamePrompt::OfferScore, c.name);
            QCOMPARE(session->PromptScore(), 2000);
            session->AnswerPrompt(false);
            QVERIFY2(c.done(*session), c.name);
            QCOMPARE(session->Score(), 0);
            QCOMPARE(session->Difficulty(), TDifficulty::Harder); // a book or toll gate keeps the difficulty
            // Without points there is nothing to ask.
            c.change(*session);
            QVERIFY2(session->Prompt() == TGamePrompt::None && c.done(*session), c.name);
        }
    }

    void quittingWithPointsAsksAndWithoutGoesAtOnce() {
        auto session = NewSession(25);
        QSignalSpy quit(session.get(), &TGameSession::quitApproved);
        session->RequestQuit();
        QCOMPARE(quit.size(), 1);
        session->Start();
        MatchWord(*session, session->Board().Cards().back().Word);
        session->RequestQuit();
        QCOMPARE(session->Prompt(), TGamePrompt::ConfirmAbandon);
        session->AnswerPrompt(false);
        QCOMPARE(quit.size(), 1);
        session->RequestQuit();
        session->AnswerPrompt(true);
        QCOMPARE(session->Prompt(), TGamePrompt::OfferScore);
        session->AnswerPrompt(true);
        QCOMPARE(quit.size(), 2);
    }

    void aTollGateThatCannotBeReadIsReportedAndCannotBeStarted() {
        FBooks.Tables.erase(QStringLiteral("broken"));
        TGameSession session;
        session.SetWordSource(FBooks.Source());
        QSignalSpy unreadable(&session, &TGameSession::tollGateUnreadable);
        session.Load(Setup(QStringLiteral("broken"), 30));
        QCOMPARE(unreadable.size(), 1);
        QCOMPARE(unreadable.at(0).at(0).toString(), QStringLiteral("no table broken"));
        QVERIFY(!session.HasCards());
        session.Start();
        QCOMPARE(session.State(), TGameState::Ready);
    }

    // Clears a one-toll-gate book word by word, `gaps` seconds before each pair, after one wrong pair
    // of w1's word and w2's meaning: w1 was claimed for a wrong meaning and w2's meaning offered for
    // another word (both Again), and w10, the word left over at the end, was found by elimination (Again).
    // However quick, a pair is no more than Good: matching shows a word recognised, not recalled with ease.
    void aClearedTollGateGradesEachWord_data() {
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<QString>("grades");
        QTest::newRow("all at once") << QList<int>(10, 0) << "AAGGGGGGGA";
        QTest::newRow("five seconds apart") << QList<int>(10, 5) << "AAGGGGGGGA";
        QTest::newRow("all slow") << QList<int>(10, 6) << "AAGGGGGGGA";
        QTest::newRow("quick and slow mixed") << QList<int>({6, 6, 2, 7, 1, 0, 9, 5, 6, 3}) << "AAGGGGGGGA";
    }
    void aClearedTollGateGradesEachWord() {
        QFETCH(QList<int>, gaps);
        QFETCH(QString, grades);
        auto session = NewSession(10);
        QSignalSpy graded(session.get(), &TGameSession::tollGateGraded);
        QStringList order;
        connect(session.get(), &TGameSession::tollGateGraded, this, [&] { order << "graded"; });
        connect(session.get(), &TGameSession::bookFinished, this, [&] { order << "finished"; });
        session->Start();
        const TWordInfos words = FBooks.Tables["book"];
        QCOMPARE(session->Select(IndexOfText(*session, words[0].Spelling)), TSelectResult::Selected);
        QCOMPARE(session->Select(IndexOfText(*session, words[1].Meaning)), TSelectResult::Mismatched);
        session->Select(IndexOfText(*session, words[0].Spelling)); // put down again
        QList<int> seconds;
        for (int w = 0; w < 10; ++w) {
            Ticks(*session, gaps[w]);
            QCOMPARE(graded.size(), 0);
            MatchWord(*session, words[w]);
            seconds << (seconds.isEmpty() ? 0 : seconds.last()) + gaps[w];
        }
        QCOMPARE(graded.size(), 1);
        const QList<TWordGrade> got = GradesAt(graded, 0);
        QCOMPARE(Letters(got), grades);
        for (int w = 0; w < 10; ++w) {
            QCOMPARE(got[w].Word, words[w]);
            QCOMPARE(got[w].Seconds, seconds[w]);
        }
        QCOMPARE(order, QStringList({"graded", "finished"})); // before the book's question
    }

    // At the toll gates that ask one word at a time, every word is graded by how it was answered, the
    // last one as any other (nothing is left to find by elimination): right at once → Easy, right but
    // slower than the word's quick time → Good, after a hint or at a second try → Hard, wrong → Again.
    void aRecallTollGateGradesEachAnswer_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("grade");
        const int spelling = GateKindToInt(TGateKind::Spelling);
        const int dictation = GateKindToInt(TGateKind::Dictation);
        const int listening = GateKindToInt(TGateKind::ListenChoose);
        QTest::newRow("spelling, at once") << spelling << "right" << 0 << "E";
        QTest::newRow("spelling, within the quick time") << spelling << "right" << 7 << "E";
        QTest::newRow("spelling, slowly") << spelling << "right" << 8 << "G";
        QTest::newRow("spelling, after a hint") << spelling << "hint" << 0 << "H";
        QTest::newRow("spelling, one slip") << spelling << "slip" << 0 << "H";
        QTest::newRow("spelling, wrong") << spelling << "wrong" << 0 << "A";
        QTest::newRow("dictation, at once") << dictation << "right" << 0 << "E";
        QTest::newRow("dictation, one slip") << dictation << "slip" << 0 << "H";
        QTest::newRow("dictation, wrong") << dictation << "wrong" << 0 << "A";
        QTest::newRow("listening, at once") << listening << "right" << 0 << "E";
        QTest::newRow("listening, slowly") << listening << "right" << 6 << "G";
        QTest::newRow("listening, wrong") << listening << "wrong" << 0 << "A";
    }
    void aRecallTollGateGradesEachAnswer() {
        QFETCH(int, kind);
        QFETCH(QString, answer);
        QFETCH(int, seconds);
        QFETCH(QString, grade);
        auto session = NewSession(10);
        session->SetCountdownSeconds(TDifficulty::Easy, 200);
        // Words of five signs: their quick time is 4 s and half a second a letter, 7 s.
        const TWordInfos words = MakeBook(10, QStringLiteral("word"));
        session->PlayWordList(QStringLiteral("今日复习"), words, {GateKindFromInt(kind)});
        QSignalSpy graded(session.get(), &TGameSession::tollGateGraded);
        session->Start();
        for (int guard = 0; guard < 10 && session->Recall() && session->Recall()->Asked() >= 0; ++guard) {
            const TRecallGate& gate = *session->Recall();
            const QString spelling = gate.AskedWord().Spelling;
            Ticks(*session, seconds);
            if (gate.Kind() == TGateKind::ListenChoose) {
                const std::int32_t right = gate.RightChoice();
                if (answer == "wrong")
                    QCOMPARE(
                        session->Take(TGateInput::Choose((right + 1) % std::int32_t(gate.Choices().size())))
                            .Kind,
                        TGateMove::TKind::Wrong);
                QCOMPARE(session->Take(TGateInput::Choose(gate.RightChoice())).Kind,
                         TGateMove::TKind::Cleared);
                continue;
            }
            if (answer == "hint") QCOMPARE(session->Take(TGateInput::Hint()).Kind, TGateMove::TKind::Looked);
            if (answer == "slip")
                QCOMPARE(
                    session->Take(TGateInput::Answer(spelling.mid(1, 1) + spelling.left(1) + spelling.mid(2)))
                        .Kind,
                    TGateMove::TKind::NearMiss);
            if (answer == "wrong")
                QCOMPARE(session->Take(TGateInput::Answer(QStringLiteral("zzz"))).Kind,
                         TGateMove::TKind::Wrong);
            QCOMPARE(session->Take(TGateInput::Answer(spelling)).Kind, TGateMove::TKind::Cleared);
        }
        QCOMPARE(graded.size(), 1);
        QCOMPARE(Letters(GradesAt(graded, 0)), QString(10, grade.at(0)));
    }

    // A wrong pair marks the words of both its cards, whichever kind was chosen first, and only those:
    // both are forgotten (w10, left over, is Again anyway).
    void aWrongPairMarksBothWordsOnly() {
        auto session = NewSession(10);
        QSignalSpy graded(session.get(), &TGameSession::tollGateGraded);
        session->Start();
        const TWordInfos words = FBooks.Tables["book"];
        session->Select(IndexOfText(*session, words[4].Meaning));
        session->Select(IndexOfText(*session, words[7].Meaning)); // two meanings
        session->Select(IndexOfText(*session, words[4].Meaning));
        session->Select(IndexOfText(*session, words[9].Spelling));
        session->Select(IndexOfText(*session, words[2].Spelling)); // two spellings
        session->Select(IndexOfText(*session, words[9].Spelling));
        for (const TWordInfo& word : words)
            MatchWord(*session, word);
        QCOMPARE(graded.size(), 1);
        QCOMPARE(Letters(GradesAt(graded, 0)), QStringLiteral("GGAGAGGAGA"));
    }

    // Each part of the grade rule, and only it, changes the grades when it is switched off. Words are
    // cleared in order, each at once; `wrong` lists wrong pairs as (word taken up, word whose meaning
    // was chosen against it) before the first clear. The last pair on the board was found by
    // elimination, and matching has no quick time: a quick pair is Good.
    void eachPartOfTheGradeRuleCounts_data() {
        QTest::addColumn<QList<int>>("wrong");
        QTest::addColumn<QString>("off");
        QTest::addColumn<QString>("grades");
        const QList<int> two = {0, 1, 2, 3};
        QTest::newRow("the whole rule") << two << ""
                                        << "AAAAGGGGGA";
        QTest::newRow("a mistake of its own is Again") << two << "own"
                                                       << "HAHAGGGGGA";
        QTest::newRow("chosen against is Again") << two << "against"
                                                 << "AHAHGGGGGA";
        QTest::newRow("the last pair is Again") << two << "last"
                                                << "AAAAGGGGGG";
        QTest::newRow("the last pair chosen against") << QList<int>{0, 9} << "last"
                                                      << "AGGGGGGGGA";
        QTest::newRow("no wrong pair, the last pair still") << QList<int>() << ""
                                                            << "GGGGGGGGGA";
        QTest::newRow("no wrong pair, nothing to grade down") << QList<int>() << "last"
                                                              << "GGGGGGGGGG";
        QTest::newRow("matching has no quick time") << two << "quick"
                                                    << "AAAAGGGGGA";
        QTest::newRow("every part off") << two << "all"
                                        << "HHHHGGGGGG";
    }
    void eachPartOfTheGradeRuleCounts() {
        QFETCH(QList<int>, wrong);
        QFETCH(QString, off);
        QFETCH(QString, grades);
        auto session = NewSession(10);
        TGradeRule rule;
        QCOMPARE(session->GradeRule(), rule); // all parts on unless changed
        rule.OwnMistakeIsAgain = off != "own" && off != "all";
        rule.ChosenAgainstIsAgain = off != "against" && off != "all";
        rule.LeftOverIsAgain = off != "last" && off != "all";
        rule.QuickIsEasy = off != "quick" && off != "all";
        session->SetGradeRule(rule);
        QSignalSpy graded(session.get(), &TGameSession::tollGateGraded);
        session->Start();
        const TWordInfos words = FBooks.Tables["book"];
        for (int i = 0; i + 1 < wrong.size(); i += 2) {
            const TWordInfo& taken = words[std::size_t(wrong[i])];
            QCOMPARE(session->Select(IndexOfText(*session, taken.Spelling)), TSelectResult::Selected);
            QCOMPARE(session->Select(IndexOfText(*session, words[std::size_t(wrong[i + 1])].Meaning)),
                     TSelectResult::Mismatched);
            session->Select(IndexOfText(*session, taken.Spelling)); // put down again
        }
        for (const TWordInfo& word : words)
            MatchWord(*session, word);
        QCOMPARE(graded.size(), 1);
        QCOMPARE(Letters(GradesAt(graded, 0)), grades);
    }

    // The word whose card was taken up first in a wrong pair is the one paired wrongly, whichever kind
    // of card it was; the word chosen against it only took part, though it is Again too. Words never
    // touched are no mistake, even when the toll gate runs out of time with them on the board.
    void theCardTakenUpFirstIsTheMistake_data() {
        QTest::addColumn<QStringList>("pairs");  // "4m 7m": w5's meaning first, then w8's meaning
        QTest::addColumn<bool>("timeUp");        // the toll gate runs out instead of being cleared
        QTest::addColumn<QString>("mistakes");   // per word: times it was paired wrongly
        QTest::addColumn<QString>("wrongPairs"); // per word: wrong pairs it took part in
        QTest::addColumn<QString>("grades");
        QTest::newRow("a word, then a wrong meaning") << QStringList{"1s 2m"} << false << "0100000000"
                                                      << "0110000000"
                                                      << "GAAGGGGGGA";
        QTest::newRow("a meaning, then a wrong word") << QStringList{"3m 0s"} << false << "0001000000"
                                                      << "1001000000"
                                                      << "AGGAGGGGGA";
        QTest::newRow("two meanings, two words") << QStringList{"4m 7m", "9s 2s"} << false << "0000100001"
                                                 << "0010100101"
                                                 << "GGAGAGGAGA";
        QTest::newRow("one word wrong three times, against three others")
            << QStringList{"5s 1m", "5s 2m", "5s 8s"} << false << "0000030000"
            << "0110030010"
            << "GAAGGAGGAA";
        QTest::newRow("taken up first, then chosen against")
            << QStringList{"6s 7m", "7s 6m"} << false << "0000001100"
            << "0000002200"
            << "GGGGGGAAGA";
        QTest::newRow("time-out with nothing tried") << QStringList{} << true << "0000000000"
                                                     << "0000000000"
                                                     << "AAAAAAAAAA";
        QTest::newRow("time-out after one wrong pair") << QStringList{"1s 2m"} << true << "0100000000"
                                                       << "0110000000"
                                                       << "AAAAAAAAAA";
    }
    void theCardTakenUpFirstIsTheMistake() {
        QFETCH(QStringList, pairs);
        QFETCH(bool, timeUp);
        QFETCH(QString, mistakes);
        QFETCH(QString, wrongPairs);
        QFETCH(QString, grades);
        auto session = NewSession(10);
        session->SetCountdownSeconds(TDifficulty::Easy, 20);
        QSignalSpy graded(session.get(), &TGameSession::tollGateGraded);
        session->Start();
        const TWordInfos words = FBooks.Tables["book"];
        const auto card = [&](const QString& name) {
            const TWordInfo& word = words[std::size_t(name.left(1).toInt())];
            return IndexOfText(*session, name.endsWith('m') ? word.Meaning : word.Spelling);
        };
        for (const QString& pair : pairs) {
            const QStringList two = pair.split(' ');
            session->Select(card(two[0]));
            QCOMPARE(session->Select(card(two[1])), TSelectResult::Mismatched);
            session->Deselect();
        }
        if (timeUp)
            Ticks(*session, 21);
        else
            for (const TWordInfo& word : words)
                MatchWord(*session, word);
        QCOMPARE(graded.size(), 1);
        const QList<TWordGrade> got = GradesAt(graded, 0);
        QString gotMistakes, gotWrongPairs;
        for (const TWordGrade& grade : got) {
            gotMistakes += QString::number(grade.Mistakes);
            gotWrongPairs += QString::number(grade.WrongPairs);
        }
        QCOMPARE(gotMistakes, mistakes);
        QCOMPARE(gotWrongPairs, wrongPairs);
        QCOMPARE(Letters(got), grades);
        // The toll gate's own outcomes say the same.
        for (std::size_t w = 0; w < session->Gate().Outcomes().size(); ++w)
            QCOMPARE(session->Gate().Outcomes()[w].Mistakes, got[qsizetype(w)].Mistakes);
    }

    // Two words of one spelling pair across; each is cleared once both of its own cards are.
    void wordsOfOneSpellingAreGradedWhenBothTheirCardsAreCleared() {
        TWordInfo bank;
        bank.Spelling = QStringLiteral("bank");
        bank.Meaning = QStringLiteral("银行");
        TWordInfo shore;
        shore.Spelling = QStringLiteral("bank");
        shore.Meaning = QStringLiteral("河岸");
        FBooks.Tables["bank"] = {bank, shore};
        TGameSession session;
        session.SetWordSource(FBooks.Source());
        QSignalSpy graded(&session, &TGameSession::tollGateGraded);
        session.Load(Setup(QStringLiteral("bank"), 2));
        session.Start();
        const auto cardOf = [&](const TWordInfo& word, bool meaning) {
            const auto& cards = session.Board().Cards();
            for (int i = 0; i < int(cards.size()); ++i)
                if (!cards[i].IsCleared() && cards[i].Word == word && cards[i].IsMeaning == meaning) return i;
            return -1;
        };
        session.Select(cardOf(bank, false));
        QCOMPARE(session.Select(cardOf(shore, true)), TSelectResult::Matched);
        Ticks(session, 7);
        session.Select(cardOf(shore, false));
        QCOMPARE(session.Select(cardOf(bank, true)), TSelectResult::Matched);
        QCOMPARE(graded.size(), 1);
        const QList<TWordGrade> got = GradesAt(graded, 0);
        QCOMPARE(Letters(got), QStringLiteral("GG"));
        QCOMPARE(got[0].Word, bank);
        QCOMPARE(got[1].Word, shore);
        QCOMPARE(got[0].Seconds, 7);
        QCOMPARE(got[1].Seconds, 7);
    }

    // Time-out and too many mistakes grade the words left Again, at the toll gate's seconds, before the
    // replay question; a replay is graded anew.
    void aFailedTollGateGradesTheWordsLeftAgain_data() {
        QTest::addColumn<bool>("timeUp");
        QTest::newRow("time-out") << true;
        QTest::newRow("too many mistakes") << false;
    }
    void aFailedTollGateGradesTheWordsLeftAgain() {
        QFETCH(bool, timeUp);
        auto session = NewSession(25);
        session->SetCountdownSeconds(TDifficulty::Easy, 20);
        QSignalSpy graded(session.get(), &TGameSession::tollGateGraded);
        QStringList order;
        connect(session.get(), &TGameSession::tollGateGraded, this, [&] { order << "graded"; });
        connect(session.get(), &TGameSession::tollGateFailed, this, [&] { order << "failed"; });
        connect(session.get(), &TGameSession::promptRaised, this, [&] { order << "prompt"; });
        session->Start();
        const TWordInfos words = FBooks.Tables["book"];
        Ticks(*session, 2);
        MatchWord(*session, words[0]);
        Ticks(*session, 7);
        MatchWord(*session, words[5]);
        // w2's and w3's cards in wrong pairs: still Again, as they were never cleared.
        session->Select(IndexOfText(*session, words[1].Spelling));
        session->Select(IndexOfText(*session, words[2].Meaning));
        if (timeUp) {
            Ticks(*session, 11); // to the countdown's last second
            QCOMPARE(graded.size(), 0);
            session->Tick();
        } else {
            for (int i = 0; i < TGameSession::MistakesAllowed; ++i) {
                QCOMPARE(graded.size(), 0);
                session->Select(IndexOfText(*session, words[2].Meaning));
            }
        }
        QCOMPARE(order, QStringList({"graded", "failed", "prompt"}));
        QVERIFY(AnswersShown(*session));
        QCOMPARE(session->Prompt(),
                 timeUp ? TGamePrompt::ReplayAfterTimeUp : TGamePrompt::ReplayAfterMistakes);
        QList<TWordGrade> got = GradesAt(graded, 0);
        QCOMPARE(Letters(got), QStringLiteral("GAAAAGAAAA"));
        QCOMPARE(got[0].Seconds, 2);
        QCOMPARE(got[5].Seconds, 9);
        for (int w : {1, 2, 3, 4, 6, 7, 8, 9}) {
            QCOMPARE(got[w].Seconds, timeUp ? 20 : 9); // as long as the toll gate lasted
            QCOMPARE(got[w].Word, words[w]);
        }
        // Ticks and an unanswered question grade nothing more.
        Ticks(*session, 5);
        QCOMPARE(graded.size(), 1);
        session->AnswerPrompt(true);
        QCOMPARE(graded.size(), 1);
        for (const TWordInfo& word : TWordInfos(words.begin(), words.begin() + 10)) {
            Ticks(*session, 1);
            MatchWord(*session, word);
        }
        QCOMPARE(graded.size(), 2);
        got = GradesAt(graded, 1);
        QCOMPARE(Letters(got),
                 QStringLiteral("GGGGGGGGGA")); // the replay starts clean: only the last pair is Again
        QCOMPARE(got[9].Seconds, 10);
        QCOMPARE(session->TollGate(), 2);
    }

    // A failed toll gate shows its words first, the pairs left on the board graded Again, and asks whether
    // to play it again only once they have been read; meanwhile nothing runs and nothing else is taken.
    void aFailedTollGateShowsTheMissedPairsBeforeTheReplayQuestion_data() {
        QTest::addColumn<bool>("timeUp");
        QTest::newRow("time-out") << true;
        QTest::newRow("too many mistakes") << false;
    }
    void aFailedTollGateShowsTheMissedPairsBeforeTheReplayQuestion() {
        QFETCH(bool, timeUp);
        auto session = NewSession(25);
        session->SetShowSummaries(true); // a failure is no summary: the same either way
        session->SetCountdownSeconds(TDifficulty::Easy, 20);
        QStringList prompts;
        connect(session.get(), &TGameSession::promptRaised, this,
                [&](TGamePrompt prompt) { prompts << PromptName(prompt); });
        session->Start();
        const TWordInfos words = FBooks.Tables["book"];
        MatchWord(*session, words[0]);
        MatchWord(*session, words[3]);
        if (timeUp) {
            Ticks(*session, 21);
        } else {
            session->Select(IndexOfText(*session, words[1].Spelling));
            for (int i = 0; i <= TGameSession::MistakesAllowed; ++i)
                session->Select(IndexOfText(*session, words[2].Meaning));
        }
        QCOMPARE(prompts, QStringList{"ShowAnswers"});
        QCOMPARE(session->PromptGrades().size(), 10);
        QStringList missed;
        for (const TWordGrade& grade : session->PromptGrades())
            if (grade.Grade == TGrade::Again) missed << grade.Word.Spelling + "=" + grade.Word.Meaning;
        QCOMPARE(missed, (QStringList{"w2=释义w2", "w3=释义w3", "w5=释义w5", "w6=释义w6", "w7=释义w7",
                                      "w8=释义w8", "w9=释义w9", "w10=释义w10"}));
        const TWordGrade& paired = session->PromptGrades().at(2);
        QCOMPARE(paired.WrongPairs, timeUp ? 0 : TGameSession::MistakesAllowed + 1);

        const int left = session->SecondsLeft();
        Ticks(*session, 30);
        QCOMPARE(session->SecondsLeft(), left);
        QCOMPARE(session->Select(IndexOfText(*session, words[4].Spelling)), TSelectResult::Ignored);
        session->SetDifficulty(TDifficulty::Hard);
        QCOMPARE(session->Difficulty(), TDifficulty::Easy);
        session->Restart();
        QCOMPARE(session->Prompt(), TGamePrompt::ShowAnswers);

        session->AnswerPrompt(false); // any answer goes on
        QCOMPARE(prompts, (QStringList{"ShowAnswers", timeUp ? "ReplayAfterTimeUp" : "ReplayAfterMistakes"}));
        session->AnswerPrompt(true);
        QCOMPARE(session->State(), TGameState::Playing);
        QCOMPARE(session->Board().LiveCardCount(), 20);
        QCOMPARE(session->SecondsLeft(), 20);
    }

    // Every toll gate of a book or a list is cleared, each with one wrong pair of its first two words.
    // With summaries, each cleared toll gate is summed up before the game goes on, and a list's last toll
    // gate by the whole list; the countdown stands while a summary is open. Without, nothing comes
    // between.
    void aClearedTollGateIsSummedUpWhenSummariesAreOn_data() {
        QTest::addColumn<bool>("summaries");
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("words");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("a book, summaries on")
            << true << false << 25
            << QStringList{"cleared 1", "TollGateSummary", "cleared 2",   "TollGateSummary",
                           "cleared 3", "TollGateSummary", "BookFinished"};
        QTest::newRow("a book, summaries off")
            << false << false << 25 << QStringList{"cleared 1", "cleared 2", "cleared 3", "BookFinished"};
        QTest::newRow("a book of one toll gate, summaries on")
            << true << false << 10 << QStringList{"cleared 1", "TollGateSummary", "BookFinished"};
        QTest::newRow("a list, summaries on")
            << true << true << 13
            << QStringList{"cleared 1", "TollGateSummary", "cleared 2", "RoundSummary", "WordListFinished"};
        QTest::newRow("a list, summaries off")
            << false << true << 13 << QStringList{"cleared 1", "cleared 2", "WordListFinished"};
    }
    void aClearedTollGateIsSummedUpWhenSummariesAreOn() {
        QFETCH(bool, summaries);
        QFETCH(bool, list);
        QFETCH(int, words);
        QFETCH(QStringList, events);
        auto session = NewSession(list ? 30 : words);
        const TWordInfos all = list ? MakeBook(words, QStringLiteral("r")) : FBooks.Tables["book"];
        if (list) session->PlayWordList(QStringLiteral("今日复习"), all);
        session->SetShowSummaries(summaries);
        QCOMPARE(session->ShowsSummaries(), summaries);
        session->Start();
        QStringList got;
        for (int guard = 0; guard < 5 && session->Prompt() == TGamePrompt::None; ++guard) {
            const int gate = session->TollGate();
            const auto first = std::size_t(gate - 1) * WordsPerTollGate;
            const auto last = std::min(first + WordsPerTollGate, all.size());
            const TWordInfos gateWords(all.begin() + std::ptrdiff_t(first),
                                       all.begin() + std::ptrdiff_t(last));
            session->Select(IndexOfText(*session, gateWords[0].Spelling));
            session->Select(IndexOfText(*session, gateWords[1].Meaning));
            session->Select(IndexOfText(*session, gateWords[0].Spelling)); // put down again
            ClearBoard(*session);
            got << QStringLiteral("cleared %1").arg(gate);
            const TGamePrompt prompt = session->Prompt();
            if (prompt != TGamePrompt::TollGateSummary && prompt != TGamePrompt::RoundSummary) continue;
            got << PromptName(prompt);
            // The toll gate's words, or the whole list's, each as it went.
            const TWordInfos summed = prompt == TGamePrompt::RoundSummary ? all : gateWords;
            const QList<TWordGrade>& grades = session->PromptGrades();
            QCOMPARE(grades.size(), qsizetype(summed.size()));
            // Of each toll gate: the word claimed wrongly and the one chosen against it forgotten, the
            // word left over at the end forgotten (found by elimination), the others good.
            QMap<qsizetype, int> leftOver;
            for (qsizetype w = 0; w < grades.size(); ++w) {
                QCOMPARE(grades[w].Word, summed[std::size_t(w)]);
                const qsizetype place = w % WordsPerTollGate;
                QCOMPARE(grades[w].WrongPairs, place < 2 ? 1 : 0);
                if (place >= 2 && grades[w].Grade == TGrade::Again) {
                    ++leftOver[w / WordsPerTollGate];
                    continue;
                }
                QCOMPARE(grades[w].Grade, place < 2 ? TGrade::Again : TGrade::Good);
            }
            for (const int count : leftOver)
                QCOMPARE(count, 1);
            const int left = session->SecondsLeft();
            Ticks(*session, 10);
            QCOMPARE(session->SecondsLeft(), left);
            QCOMPARE(session->TollGate(), gate); // the next toll gate waits for the answer
            session->AnswerPrompt(true);
            if (session->Prompt() != TGamePrompt::None) continue;
            QCOMPARE(session->State(), TGameState::Playing);
            QCOMPARE(session->TollGate(), gate + 1);
            QCOMPARE(session->SecondsLeft(), 80);
        }
        if (session->Prompt() != TGamePrompt::None) got << PromptName(session->Prompt());
        QCOMPARE(got, events);
        QCOMPARE(session->PromptScore(), words * 100);
    }

    // Leaving a toll gate unfinished grades nothing; what happened on it does not reach the next grading.
    void leavingATollGateUnfinishedGradesNothing_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("restart") << 0;
        QTest::newRow("another difficulty") << 1;
        QTest::newRow("the same toll gate chosen again") << 2;
        QTest::newRow("new countdowns") << 3;
    }
    void leavingATollGateUnfinishedGradesNothing() {
        QFETCH(int, change);
        auto session = NewSession(25);
        QSignalSpy graded(session.get(), &TGameSession::tollGateGraded);
        session->Start();
        const TWordInfos words = FBooks.Tables["book"];
        session->Select(IndexOfText(*session, words[3].Spelling));
        session->Select(IndexOfText(*session, words[4].Meaning));
        session->Select(IndexOfText(*session, words[3].Spelling));
        MatchWord(*session, words[0]);
        Ticks(*session, 8);
        switch (change) {
        case 0:
            session->Restart();
            break;
        case 1:
            session->SetDifficulty(TDifficulty::Harder);
            break;
        case 2:
            session->GoToTollGate(1);
            break;
        case 3:
            session->ChangeCountdowns({80, 60, 30});
            break;
        }
        if (session->Prompt() == TGamePrompt::ConfirmAbandon) session->AnswerPrompt(true);
        if (session->Prompt() == TGamePrompt::OfferScore) session->AnswerPrompt(false);
        QCOMPARE(session->Prompt(), TGamePrompt::None);
        QCOMPARE(graded.size(), 0);
        session->Start();
        QCOMPARE(session->State(), TGameState::Playing);
        Ticks(*session, 6);
        for (const TWordInfo& word : TWordInfos(words.begin(), words.begin() + 10))
            MatchWord(*session, word);
        QCOMPARE(graded.size(), 1);
        QCOMPARE(Letters(GradesAt(graded, 0)), QStringLiteral("GGGGGGGGGA"));
    }

    // A list played apart from the book: its own toll gates from memory, never the word source, and the
    // book comes back at the toll gate it was at, with the difficulty chosen meanwhile.
    void aWordListIsPlayedApartAndTheBookComesBackWhereItWas() {
        auto session = NewSession(45, 3);
        const TWordInfos list = MakeBook(13, QStringLiteral("r"));
        QSignalSpy graded(session.get(), &TGameSession::tollGateGraded);
        FBooks.Reads.clear();
        session->PlayWordList(QStringLiteral("今日复习"), list);
        QVERIFY(session->PlaysWordList());
        QCOMPARE(session->State(), TGameState::Ready);
        QCOMPARE(session->Setup().BookName, QStringLiteral("今日复习"));
        QCOMPARE(session->TollGate(), 1);
        QCOMPARE(session->TollGateCount(), 2);
        QCOMPARE(session->BookSetup().TollGateIndex, 3);
        QCOMPARE(session->BookSetup().StoreTableName, QStringLiteral("book"));
        session->SetDifficulty(TDifficulty::Harder);
        session->Start();
        for (const TWordInfo& word : TWordInfos(list.begin(), list.begin() + 10))
            MatchWord(*session, word);
        QCOMPARE(session->TollGate(), 2);
        QCOMPARE(session->Board().LiveCardCount(), 6);
        for (const TWordInfo& word : TWordInfos(list.begin() + 10, list.end()))
            MatchWord(*session, word);
        QVERIFY(FBooks.Reads.isEmpty());
        QCOMPARE(graded.size(), 2);
        QCOMPARE(GradesAt(graded, 1).size(), 3);
        QCOMPARE(GradesAt(graded, 1).at(0).Word.Spelling, QStringLiteral("r11"));
        QCOMPARE(session->Prompt(), TGamePrompt::WordListFinished);
        QCOMPARE(session->PromptScore(), 13 * 200);
        session->AnswerPrompt(true);
        QCOMPARE(session->Prompt(), TGamePrompt::OfferScore);
        QVERIFY(session->PlaysWordList()); // nothing moves before the score is dealt with
        session->AnswerPrompt(false);
        QVERIFY(!session->PlaysWordList());
        QCOMPARE(session->State(), TGameState::Ready);
        QCOMPARE(session->Setup().StoreTableName, QStringLiteral("book"));
        QCOMPARE(session->TollGate(), 3);
        QCOMPARE(session->Difficulty(), TDifficulty::Harder);
        QCOMPARE(session->Score(), 0);
        QCOMPARE(FBooks.Reads, QList<int>{3});
    }

    void aFailedWordListGoesBackToTheBook() {
        auto session = NewSession(25, 2);
        session->PlayWordList(QStringLiteral("我的错词"), MakeBook(4, QStringLiteral("m")));
        session->Start();
        session->SetCountdownSeconds(TDifficulty::Easy, 1);
        Ticks(*session, 2);
        QVERIFY(AnswersShown(*session));
        QCOMPARE(session->Prompt(), TGamePrompt::ReplayAfterTimeUp);
        session->AnswerPrompt(true); // the same list toll gate again, still apart from the book
        QVERIFY(session->PlaysWordList());
        QCOMPARE(session->Board().LiveCardCount(), 8);
        session->Start();
        Ticks(*session, 2);
        QVERIFY(AnswersShown(*session));
        session->AnswerPrompt(false);
        QCOMPARE(session->Prompt(), TGamePrompt::GameFailed);
        session->AnswerPrompt(true); // no points: no score offered
        QVERIFY(!session->PlaysWordList());
        QCOMPARE(session->TollGate(), 2);
        QCOMPARE(session->Setup().StoreTableName, QStringLiteral("book"));
    }

    void leavingAWordList_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("tollGate");
        QTest::newRow("back to the book") << "return"
                                          << "book" << 2;
        QTest::newRow("another book") << "choose"
                                      << "other" << 1;
        QTest::newRow("a recent game") << "recent"
                                       << "other" << 2;
    }
    void leavingAWordList() {
        QFETCH(QString, how);
        QFETCH(QString, table);
        QFETCH(int, tollGate);
        auto session = NewSession(25, 2);
        FBooks.Tables[QStringLiteral("other")] = MakeBook(30, QStringLiteral("o"));
        session->PlayWordList(QStringLiteral("今日复习"), MakeBook(10, QStringLiteral("r")));
        session->Start();
        MatchWord(*session, session->Board().Cards().front().Word);
        if (how == "return")
            session->ReturnToBook();
        else if (how == "choose")
            session->ChooseBook(Setup(QStringLiteral("other"), 30, 1));
        else
            session->ResumeRecentGame(Setup(QStringLiteral("other"), 30, 2));
        QCOMPARE(session->Prompt(), TGamePrompt::ConfirmAbandon); // points would be lost
        QVERIFY(session->PlaysWordList());
        session->AnswerPrompt(true);
        session->AnswerPrompt(false); // the score is not recorded
        QVERIFY(!session->PlaysWordList());
        QCOMPARE(session->Setup().StoreTableName, table);
        QCOMPARE(session->TollGate(), tollGate);
        QCOMPARE(session->State(), TGameState::Ready);
        // Back in a book, returning does nothing.
        session->ReturnToBook();
        QCOMPARE(session->Setup().StoreTableName, table);
    }

    void anEmptyWordListChangesNothing() {
        auto session = NewSession(25, 2);
        session->PlayWordList(QStringLiteral("今日复习"), {});
        QVERIFY(!session->PlaysWordList());
        QCOMPARE(session->TollGate(), 2);
    }

    void theBooksRangeOfTollGates_data() {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("tollGate");
        QTest::addColumn<int>("count");
        QTest::newRow("exactly one toll gate") << 10 << 1 << 1 << 1;
        QTest::newRow("a short last toll gate") << 25 << 3 << 3 << 3;
        QTest::newRow("beyond the end") << 25 << 9 << 3 << 3;
        QTest::newRow("negative") << 25 << -3 << 1 << 3;
        QTest::newRow("an empty book") << 0 << 1 << 1 << 0;
    }
    void theBooksRangeOfTollGates() {
        QFETCH(int, words);
        QFETCH(int, asked);
        QFETCH(int, tollGate);
        QFETCH(int, count);
        auto session = NewSession(words, asked);
        QCOMPARE(session->TollGate(), tollGate);
        QCOMPARE(session->TollGateCount(), count);
    }
};

QTEST_GUILESS_MAIN(TestGameSession)
#include "tst_GameSession.moc"
