/*
 * Runs a word game as a state machine over Ready, Playing, Paused and Prompting. It reads each
 * toll gate's words from a book's word source or from a loaded word list, deals them to the
 * current toll-gate object, turns that object's moves into score, mistakes and signals, and grades
 * every word once when the toll gate ends. Questions go through Raise, which remembers the state
 * to return to, and AnswerPrompt, which may run the continuation stored in FAfterPrompt. Actions
 * that would discard a game in progress go through ChangeGame, which asks for confirmation and
 * offers the score first. Tick drives the countdown.
 */
#include "game/GameSession.h"

#include "common/TextUtils.h"

#include <algorithm>
#include <utility>

namespace {

// Easy is slot 0, Harder slot 1 and Hard slot 2, the order ChangeCountdowns passes its array in.
std::size_t DifficultySlot(TDifficulty difficulty) {
    switch (difficulty) {
    case TDifficulty::Harder:
        return 1;
    case TDifficulty::Hard:
        return 2;
    case TDifficulty::Easy:
        break;
    }
    return 0;
}

} // namespace

TGameSession::TGameSession(QObject* parent) : QObject(parent) {
    qRegisterMetaType<TWordGrade>();
    qRegisterMetaType<QList<TWordGrade>>();
}

void TGameSession::SetCountdownSeconds(TDifficulty difficulty, std::int32_t seconds) {
    const std::size_t slot = DifficultySlot(difficulty);
    // Values below 1 fall back to the default. The display is told only when the current
    // difficulty's countdown changed.
    FCountdown[slot] = seconds >= 1 ? seconds : DefaultCountdown[slot];
    if (difficulty == FSetup.Difficulty) emit timeLeftChanged(SecondsLeft(), SecondsTotal());
}

std::int32_t TGameSession::CountdownSeconds(TDifficulty difficulty) const {
    return FCountdown[DifficultySlot(difficulty)];
}

std::int32_t TGameSession::SecondsTotal() const {
    const TGateKind kind = FGate->Kind();
    // Spelling and Dictation get TypingCountdownFactor times the time.
    const bool typing = kind == TGateKind::Spelling || kind == TGateKind::Dictation;
    return CountdownSeconds(FSetup.Difficulty) * (typing ? TypingCountdownFactor : 1);
}

bool TGameSession::HasProgress() const {
    // During a prompt, the state before it decides. A score of 0 counts as no progress, so
    // ChangeGame then acts at once.
    const bool inGame = FState == TGameState::Playing || FState == TGameState::Paused ||
                        (FState == TGameState::Prompting && (FStateBeforePrompt == TGameState::Playing ||
                                                             FStateBeforePrompt == TGameState::Paused));
    return inGame && FScore > 0;
}

// ---- state changes --------------------------------------------------------------------------------

void TGameSession::SetState(TGameState state) {
    // No signal when the state does not change.
    if (state == FState) return;
    FState = state;
    emit stateChanged(state);
}

void TGameSession::SetScore(std::int32_t score) {
    FScore = score;
    emit scoreChanged(score);
}

void TGameSession::SetMistakes(std::int32_t mistakes) {
    if (mistakes == FMistakes) return;
    FMistakes = mistakes;
    emit mistakesChanged(mistakes);
}

void TGameSession::ResetCountdown() {
    FElapsed = 0;
    emit timeLeftChanged(SecondsLeft(), SecondsTotal());
}

TGateKind TGameSession::TollGateKind() const {
    // Toll gates count from 1: toll gate 3 of a list uses FListKinds[2]; beyond the list's kinds,
    // or for a book, the setup's kind holds.
    const auto gate = static_cast<std::size_t>(std::max(FSetup.TollGateIndex - 1, 0));
    return FPlaysList && gate < FListKinds.size() ? FListKinds[gate] : FSetup.GateKind;
}

void TGameSession::PrepareGate() {
    const TGateKind kind = TollGateKind();
    // The toll-gate object is replaced only when the kind changes.
    if (FGate->Kind() != kind) FGate = MakeTollGate(kind);
    auto* recall = dynamic_cast<TRecallGate*>(FGate.get());
    if (!recall || kind != TGateKind::ListenChoose) return;
    // The wrong choices come from the toll gate's words, then from the list and from the book.
    QStringList meanings;
    // While a list plays, FBookSetup holds the book the extra meanings are drawn from.
    if (FPlaysList)
        for (const TWordInfo& word : FListWords)
            meanings.append(word.Meaning);
    if (FMeaningSource) {
        const TGameSetup& book = FPlaysList ? FBookSetup : FSetup;
        if (!book.StoreTableName.isEmpty())
            meanings += FMeaningSource(book.StoreTableName, book.TollGateIndex);
    }
    recall->SetMeaningPool(meanings);
}

void TGameSession::LayOut(TLayoutReason reason) {
    PrepareGate();
    if (reason == TLayoutReason::NewTollGate) {
        FWords.clear();
        QString error;
        // An unreadable toll gate leaves an empty board; the signals still go out so the view
        // clears, and the error follows.
        if (!ReadTollGateWords(&error)) {
            FWords.clear();
            FGate->Clear();
            FGateGraded = false;
            SetMistakes(0);
            ResetCountdown();
            emit boardChanged();
            emit tollGateUnreadable(error);
            emit tollGateLaidOut(reason);
            return;
        }
    }
    FGate->Deal(FWords);
    FGateGraded = false;
    // A replay keeps the base score of the toll gate's first deal.
    if (reason != TLayoutReason::Replay) FTollGateStartScore = FScore;
    SetMistakes(0);
    ResetCountdown();
    emit boardChanged();
    emit tollGateLaidOut(reason);
}

bool TGameSession::ReadTollGateWords(QString* error) {
    if (!FPlaysList)
        return !FWordSource || FWordSource(FSetup.StoreTableName, FSetup.TollGateIndex, FWords, error);
    // List toll gate n takes words (n-1)*WordsPerTollGate up to the next block; the last toll gate
    // may hold fewer.
    const auto first = static_cast<std::size_t>(std::max(FSetup.TollGateIndex - 1, 0)) * WordsPerTollGate;
    const auto last = std::min(first + WordsPerTollGate, FListWords.size());
    // A toll gate past the end of the list has no words to read.
    if (first >= last) {
        if (error)
            *error =
                QStringLiteral("“%1”没有第%2关").arg(FSetup.BookName, QString::number(FSetup.TollGateIndex));
        return false;
    }
    FWords.assign(FListWords.begin() + static_cast<std::ptrdiff_t>(first),
                  FListWords.begin() + static_cast<std::ptrdiff_t>(last));
    return true;
}

void TGameSession::NewGame(std::int32_t tollGate, TGameState state) {
    // CeilDiv counts a partly filled last toll gate; the index is clamped to 1..count, and to 1
    // for an empty book.
    FSetup.TollGateCount = CeilDiv(FSetup.WordCount, WordsPerTollGate);
    FSetup.TollGateIndex = std::clamp(tollGate, 1, std::max(FSetup.TollGateCount, 1));
    FScoreRecorded = false;
    FPlaySeconds = 0;
    FRoundGrades.clear();
    SetScore(0);
    LayOut(TLayoutReason::NewTollGate);
    // A toll gate without cards always leaves the game Ready.
    SetState(HasCards() ? state : TGameState::Ready);
}

// ---- the game -------------------------------------------------------------------------------------

void TGameSession::Load(const TGameSetup& setup) {
    FSetup = setup;
    FPrompt = TGamePrompt::None;
    // A continuation left from an earlier game is dropped.
    FAfterPrompt = nullptr;
    NewGame(setup.TollGateIndex, TGameState::Ready);
    emit timeLeftChanged(SecondsLeft(), SecondsTotal());
}

void TGameSession::Start() {
    if (FState == TGameState::Ready && HasCards()) SetState(TGameState::Playing);
}

void TGameSession::Pause() {
    if (FState == TGameState::Playing) SetState(TGameState::Paused);
}

void TGameSession::Resume() {
    if (FState == TGameState::Paused) SetState(TGameState::Playing);
}

void TGameSession::Restart() {
    // Restart goes to toll gate 1 and starts playing at once.
    ChangeGame([this] { NewGame(1, TGameState::Playing); });
}

void TGameSession::GoToTollGate(std::int32_t tollGate) {
    ChangeGame([this, tollGate] { NewGame(tollGate, TGameState::Ready); });
}

void TGameSession::ChooseBook(const TGameSetup& setup) {
    ChangeGame([this, setup] { OpenBook(setup); });
}

void TGameSession::OpenBook(const TGameSetup& setup) {
    // The chosen difficulty carries over to the new book.
    const TDifficulty difficulty = FSetup.Difficulty;
    FPlaysList = false;
    FListWords.clear();
    FListKinds.clear();
    FSetup = setup;
    FSetup.Difficulty = difficulty;
    NewGame(setup.TollGateIndex, TGameState::Ready);
}

void TGameSession::ResumeRecentGame(const TGameSetup& setup) {
    ChangeGame([this, setup] {
        FPlaysList = false;
        FListWords.clear();
        FListKinds.clear();
        FSetup = setup;
        // A recent game restores its own difficulty with the rest of its setup.
        NewGame(setup.TollGateIndex, TGameState::Ready);
    });
}

void TGameSession::SetGateKind(TGateKind kind) {
    // Kinds left from a list force the change even when the setup's kind is the same.
    if (kind == FSetup.GateKind && (!FPlaysList || FListKinds.empty())) return;
    ChangeGame([this, kind] {
        FSetup.GateKind = kind;
        FListKinds.clear();
        NewGame(FSetup.TollGateIndex, TGameState::Ready);
    });
}

void TGameSession::ChangeCountdowns(const std::array<std::int32_t, 3>& seconds) {
    SetCountdownSeconds(TDifficulty::Easy, seconds[0]);
    SetCountdownSeconds(TDifficulty::Harder, seconds[1]);
    SetCountdownSeconds(TDifficulty::Hard, seconds[2]);
    // The new countdowns apply at once; only the new game waits for confirmation.
    ChangeGame([this] { NewGame(FSetup.TollGateIndex, TGameState::Ready); });
}

void TGameSession::PlayWordList(const QString& name, const TWordInfos& words,
                                const std::vector<TGateKind>& kinds) {
    if (words.empty()) return;
    ChangeGame([this, name, words, kinds] {
        // The book is saved only when leaving it, so a list played from a list still returns to
        // the book.
        if (!FPlaysList) FBookSetup = FSetup;
        FPlaysList = true;
        FListWords = words;
        FListKinds = kinds;
        TGameSetup list;
        list.BookName = name;
        list.WordCount = static_cast<std::int32_t>(words.size());
        list.Difficulty = FSetup.Difficulty;
        list.GateKind = FSetup.GateKind;
        FSetup = list;
        NewGame(1, TGameState::Ready);
    });
}

void TGameSession::ReturnToBook() {
    if (FPlaysList) ChangeGame([this] { LeaveWordList(); });
}

void TGameSession::LeaveWordList() {
    OpenBook(TGameSetup(FBookSetup));
}

bool TGameSession::BookResized(const QString& table, std::int32_t wordCount) {
    bool changed = false;
    const auto resize = [&](TGameSetup& setup) {
        // Table names match regardless of case, and an empty name matches nothing. During a list
        // only the saved book is resized.
        if (table.isEmpty() || setup.StoreTableName.compare(table, Qt::CaseInsensitive) != 0) return;
        setup.WordCount = std::max(wordCount, 0);
        setup.TollGateCount = CeilDiv(setup.WordCount, WordsPerTollGate);
        changed = true;
    };
    if (FPlaysList)
        resize(FBookSetup);
    else
        resize(FSetup);
    return changed;
}

TGameSetup TGameSession::BookSetup() const {
    if (!FPlaysList) return FSetup;
    TGameSetup setup = FBookSetup;
    // The list's difficulty carries over to the book.
    setup.Difficulty = FSetup.Difficulty;
    return setup;
}

void TGameSession::RequestQuit() {
    // Quitting passes the same confirmation and score offer before quitAppproved is emitted.
    ChangeGame([this] { emit quitApproved(); });
}

void TGameSession::SetDifficulty(TDifficulty difficulty) {
    // The score goes back to what the toll gate started with, and the board is dealt again.
    if (FState == TGameState::Prompting || difficulty == FSetup.Difficulty) return;
    FSetup.Difficulty = difficulty;
    SetScore(FTollGateStartScore);
    LayOut(TLayoutReason::DifficultyChange);
}

void TGameSession::ChangeGame(std::function<void()> change) {
    // Ignored while a question is open; the request is not queued.
    if (FState == TGameState::Prompting) return; // the open question comes first
    if (!HasProgress()) {
        change();
        return;
    }
    // Confirmation comes first, then the score offer, then the change.
    FAfterPrompt = [this, change = std::move(change)] { OfferScoreThen(change); };
    Raise(TGamePrompt::ConfirmAbandon);
}

// ---- the toll gate -------------------------------------------------------------------------------

const TWordBoard& TGameSession::Board() const {
    // Gates other than pairing gates show an empty board.
    static const TWordBoard none;
    const auto* pairing = dynamic_cast<const TPairingGate*>(FGate.get());
    return pairing ? pairing->Board() : none;
}

TGateMove TGameSession::Take(const TGateInput& input) {
    // Input outside Playing is ignored and returns a default move.
    if (FState != TGameState::Playing) return {};
    const TGateMove move = FGate->Take(input, FElapsed);
    switch (move.Kind) {
    case TGateMove::TKind::Ignored:
        break;
    case TGateMove::TKind::Looked:
        emit boardChanged();
        break;
    case TGateMove::TKind::Picked:
        if (FFeedback) FFeedback->AnswerPicked();
        emit boardChanged();
        break;
    case TGateMove::TKind::Dropped:
        if (FFeedback) FFeedback->AnswerDropped();
        emit boardChanged();
        break;
    case TGateMove::TKind::Wrong:
        SetMistakes(FMistakes + 1);
        if (FFeedback) FFeedback->WrongAnswer(move.Word);
        if (Recall()) emit boardChanged(); // the right answer is shown

        if (const TCardPair cards = Board().LastWrongPair(); !cards.IsEmpty())
            emit wrongPair(cards.First, cards.Second);
        // Mistakes reset to 0 on every clear, so this counts mistakes since the last word was
        // cleared.
        if (FMistakes > MistakesAllowed) FailTollGate(TTollGateFailure::TooManyMistakes);
        break;
    case TGateMove::TKind::NearMiss:
        if (FFeedback) FFeedback->AnswerAlmostRight(move.Word);
        emit boardChanged();
        break;
    case TGateMove::TKind::Cleared:
        SetMistakes(0);
        // Points are PointsPerPair times the difficulty's enum value, and only for a move that
        // earned them.
        if (move.Earned) SetScore(FScore + PointsPerPair * static_cast<std::int32_t>(FSetup.Difficulty));
        if (FFeedback) FFeedback->WordCleared(move.Word);
        emit boardChanged();
        if (FGate->AllCleared()) FinishTollGate();
        break;
    }
    return move;
}

void TGameSession::PointerLeft() {
    // Leaving only redraws when the gate reports a Looked move.
    if (FGate->Take(TGateInput::Leave(), FElapsed).Kind == TGateMove::TKind::Looked) emit boardChanged();
}

TSelectResult TGameSession::Select(std::int32_t index) {
    // NearMiss and Looked moves report Ignored to callers of Select.
    switch (Take(TGateInput::Choose(index)).Kind) {
    case TGateMove::TKind::Picked:
        return TSelectResult::Selected;
    case TGateMove::TKind::Dropped:
        return TSelectResult::Deselected;
    case TGateMove::TKind::Cleared:
        return TSelectResult::Matched;
    case TGateMove::TKind::Wrong:
        return TSelectResult::Mismatched;
    case TGateMove::TKind::Ignored:
    case TGateMove::TKind::Looked:
    case TGateMove::TKind::NearMiss:
        break;
    }
    return TSelectResult::Ignored;
}

void TGameSession::Tick() {
    if (FState != TGameState::Playing || FHolds > 0) return;
    // With a total of 60, the tick at FElapsed 60 fails the toll gate; without words left the
    // clock just stops at the total.
    if (FElapsed + 1 > SecondsTotal()) {
        if (FGate->HasWordsLeft()) FailTollGate(TTollGateFailure::TimeUp);
        return;
    }
    ++FElapsed;
    ++FPlaySeconds;
    emit timeLeftChanged(SecondsLeft(), SecondsTotal());
}

void TGameSession::FailTollGate(TTollGateFailure why) {
    // Grading comes first, so tollGateGraded is emitted before tollGateFailed.
    GradeTollGate();
    emit tollGateFailed(why);
    // The player sees what the pairs left were before deciding whether to try again.
    FFailure = why;
    FPromptGrades = FTryGrades;
    Raise(TGamePrompt::ShowAnswers);
}

void TGameSession::FinishTollGate() {
    GradeTollGate();
    // List toll gates add up to the round's grades.
    if (FPlaysList) FRoundGrades += FTryGrades;
    const bool last = FSetup.TollGateIndex >= FSetup.TollGateCount;
    if (!FShowSummaries) {
        if (last)
            FinishGame();
        else
            NextTollGate();
        return;
    }
    // The countdown stands while the summary is open: the next toll gate is dealt once it is answered.
    const bool round = last && FPlaysList;
    FPromptGrades = round ? FRoundGrades : FTryGrades;
    // The last toll gate raises the next prompt straight from this one; otherwise EndPrompt
    // returns to the earlier state before dealing.
    FAfterPrompt = [this, last] {
        if (last) {
            FinishGame();
        } else {
            EndPrompt();
            NextTollGate();
        }
    };
    Raise(round ? TGamePrompt::RoundSummary : TGamePrompt::TollGateSummary);
}

void TGameSession::NextTollGate() {
    ++FSetup.TollGateIndex;
    LayOut(TLayoutReason::NewTollGate);
    // When the next toll gate's words cannot be read, the game waits in Ready.
    if (!HasCards()) SetState(TGameState::Ready); // its words could not be read
}

void TGameSession::FinishGame() {
    FPromptScore = FScore;
    emit bookFinished(FScore);
    Raise(FPlaysList ? TGamePrompt::WordListFinished : TGamePrompt::BookFinished);
}

// ---- grades ---------------------------------------------------------------------------------------

void TGameSession::GradeTollGate() {
    const std::vector<TWordOutcome>& outcomes = FGate->Outcomes();
    // Nothing is graded twice for one deal, and a deal without outcomes grades nothing.
    if (FGateGraded || outcomes.empty()) return;
    // Graded once: a replay deals the toll gate anew.
    FGateGraded = true;
    const TWordInfos& words = FGate->DealtWords();
    QList<TWordGrade> grades;
    grades.reserve(static_cast<qsizetype>(outcomes.size()));
    for (std::size_t w = 0; w < outcomes.size(); ++w) {
        const TWordOutcome& outcome = outcomes[w];
        TWordGrade grade;
        // Outcomes and dealt words share their index.
        grade.Word = words[w];
        grade.WrongPairs = outcome.WrongAnswers;
        grade.Mistakes = outcome.Mistakes;
        grade.Cleared = outcome.ClearedAt >= 0;
        grade.Kind = FGate->Kind();
        grade.Hints = outcome.Hints;
        grade.SecondTries = outcome.SecondTries;
        if (outcome.ClearedAt < 0) {
            grade.Grade = TGrade::Again;
            grade.Seconds = FElapsed; // as long as the toll gate lasted
        } else {
            // A guess is not knowledge: a word in a wrong pair, taken up first or chosen against the
            // other, was not tied to its meaning; the last pair of a board was found by elimination, and
            // nothing shows it was known; a word that needed a hint or a second try is hard.
            const TGradeRule& rule = FGradeRule;
            // Wrong pairs beyond the word's own mistakes mean it was the word chosen against.
            const bool chosenAgainst = outcome.WrongAnswers > outcome.Mistakes;
            // Easy needs the option on and a clear within EasyWithin of the previous one.
            const bool quick = rule.QuickIsEasy && outcome.SinceLastClear <= outcome.EasyWithin;
            // The first matching rule wins: with no mistakes, one wrong pair, no hints, and
            // ChosenAgainstIsAgain and LeftOverIsAgain off, the word is Hard.
            grade.Grade = outcome.Mistakes > 0 && rule.OwnMistakeIsAgain ? TGrade::Again
                          : chosenAgainst && rule.ChosenAgainstIsAgain   ? TGrade::Again
                          : outcome.LeftOver && rule.LeftOverIsAgain     ? TGrade::Again
                          : outcome.WrongAnswers > 0 || outcome.Hints > 0 || outcome.SecondTries > 0
                              ? TGrade::Hard
                          : quick ? TGrade::Easy
                                  : TGrade::Good;
            grade.Seconds = outcome.ClearedAt;
        }
        grades.push_back(grade);
    }
    FTryGrades = grades;
    emit tollGateGraded(grades);
}

// ---- questions ------------------------------------------------------------------------------------

void TGameSession::Raise(TGamePrompt prompt) {
    // A prompt raised from another prompt keeps the state from before the first.
    if (FState != TGameState::Prompting) FStateBeforePrompt = FState;
    FPrompt = prompt;
    SetState(TGameState::Prompting);
    emit promptRaised(prompt);
}

void TGameSession::EndPrompt() {
    FPrompt = TGamePrompt::None;
    SetState(FStateBeforePrompt);
}

void TGameSession::OfferScoreThen(std::function<void()> next) {
    // The score is offered once per game, and never when it is 0.
    if (FScore > 0 && !FScoreRecorded) {
        FPromptScore = FScore;
        FAfterPrompt = std::move(next);
        Raise(TGamePrompt::OfferScore);
        return;
    }
    // Without an offer, any open question is closed before next runs.
    if (FState == TGameState::Prompting) EndPrompt();
    next();
}

void TGameSession::AnswerPrompt(bool yes) {
    const TGamePrompt prompt = FPrompt;
    switch (prompt) {
    case TGamePrompt::None:
        return;
    case TGamePrompt::ReplayAfterTimeUp:
    case TGamePrompt::ReplayAfterMistakes:
        if (yes) {
            EndPrompt();
            LayOut(TLayoutReason::Replay);
        } else {
            FPromptScore = FScore;
            Raise(TGamePrompt::GameFailed);
        }
        return;
    case TGamePrompt::GameFailed:
        OfferScoreThen([this] {
            // A failed list returns to its book, and a failed book restarts at toll gate 1.
            if (FPlaysList)
                LeaveWordList();
            else
                NewGame(1, TGameState::Ready);
        });
        return;
    case TGamePrompt::WordListFinished:
        OfferScoreThen([this] { LeaveWordList(); });
        return;
    case TGamePrompt::ShowAnswers:
        // After the answers, the replay question depends on why the toll gate failed.
        Raise(FFailure == TTollGateFailure::TimeUp ? TGamePrompt::ReplayAfterTimeUp
                                                   : TGamePrompt::ReplayAfterMistakes);
        return;
    case TGamePrompt::TollGateSummary:
    case TGamePrompt::RoundSummary:
        // FAfterPrompt is cleared before the continuation runs, so the continuation can store a
        // new one.
        std::exchange(FAfterPrompt, nullptr)();
        return;
    case TGamePrompt::BookFinished:
        // Yes starts a new game at toll gate 1 and plays it at once; no waits in Ready.
        OfferScoreThen([this, yes] { NewGame(1, yes ? TGameState::Playing : TGameState::Ready); });
        return;
    case TGamePrompt::ConfirmAbandon:
        if (yes) {
            std::exchange(FAfterPrompt, nullptr)();
        } else {
            FAfterPrompt = nullptr;
            EndPrompt();
        }
        return;
    case TGamePrompt::OfferScore:
        // Yes marks the score recorded, so it is not offered again in this game.
        if (yes) FScoreRecorded = true;
        EndPrompt();
        std::exchange(FAfterPrompt, nullptr)();
        return;
    }
}
