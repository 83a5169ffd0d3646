#include "game/GameSession.h"

#include "common/TextUtils.h"

#include <algorithm>
#include <utility>

namespace {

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
    FCountdown[slot] = seconds >= 1 ? seconds : DefaultCountdown[slot];
    if (difficulty == FSetup.Difficulty) emit timeLeftChanged(SecondsLeft(), SecondsTotal());
}

std::int32_t TGameSession::CountdownSeconds(TDifficulty difficulty) const {
    return FCountdown[DifficultySlot(difficulty)];
}

bool TGameSession::HasProgress() const {
    const bool inGame = FState == TGameState::Playing || FState == TGameState::Paused ||
                        (FState == TGameState::Prompting && (FStateBeforePrompt == TGameState::Playing ||
                                                             FStateBeforePrompt == TGameState::Paused));
    return inGame && FScore > 0;
}

// ---- state changes --------------------------------------------------------------------------------

void TGameSession::SetState(TGameState state) {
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

void TGameSession::LayOut(TLayoutReason reason) {
    if (reason == TLayoutReason::NewTollGate) {
        FWords.clear();
        QString error;
        if (!ReadTollGateWords(error)) {
            FWords.clear();
            FBoard.Clear();
            ResetMarks();
            SetMistakes(0);
            ResetCountdown();
            emit boardChanged();
            emit tollGateUnreadable(error);
            emit tollGateLaidOut(reason);
            return;
        }
    }
    FBoard.Deal(FWords);
    ResetMarks();
    if (reason != TLayoutReason::Replay) FTollGateStartScore = FScore;
    SetMistakes(0);
    ResetCountdown();
    emit boardChanged();
    emit tollGateLaidOut(reason);
}

bool TGameSession::ReadTollGateWords(QString& error) {
    if (!FPlaysList)
        return !FWordSource || FWordSource(FSetup.StoreTableName, FSetup.TollGateIndex, FWords, error);
    const auto first = static_cast<std::size_t>(std::max(FSetup.TollGateIndex - 1, 0)) * WordsPerTollGate;
    const auto last = std::min(first + WordsPerTollGate, FListWords.size());
    if (first >= last) {
        error = QStringLiteral("“%1”没有第%2关").arg(FSetup.BookName, QString::number(FSetup.TollGateIndex));
        return false;
    }
    FWords.assign(FListWords.begin() + static_cast<std::ptrdiff_t>(first),
                  FListWords.begin() + static_cast<std::ptrdiff_t>(last));
    return true;
}

void TGameSession::NewGame(std::int32_t tollGate, TGameState state) {
    FSetup.TollGateCount = CeilDiv(FSetup.WordCount, WordsPerTollGate);
    FSetup.TollGateIndex = std::clamp(tollGate, 1, std::max(FSetup.TollGateCount, 1));
    FScoreRecorded = false;
    FPlaySeconds = 0;
    SetScore(0);
    LayOut(TLayoutReason::NewTollGate);
    SetState(HasCards() ? state : TGameState::Ready);
}

// ---- the game -------------------------------------------------------------------------------------

void TGameSession::Load(const TGameSetup& setup) {
    FSetup = setup;
    FPrompt = TGamePrompt::None;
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
    ChangeGame([this] { NewGame(1, TGameState::Playing); });
}

void TGameSession::GoToTollGate(std::int32_t tollGate) {
    ChangeGame([this, tollGate] { NewGame(tollGate, TGameState::Ready); });
}

void TGameSession::ChooseBook(const TGameSetup& setup) {
    ChangeGame([this, setup] { OpenBook(setup); });
}

void TGameSession::OpenBook(const TGameSetup& setup) {
    const TDifficulty difficulty = FSetup.Difficulty;
    FPlaysList = false;
    FListWords.clear();
    FSetup = setup;
    FSetup.Difficulty = difficulty;
    NewGame(setup.TollGateIndex, TGameState::Ready);
}

void TGameSession::ResumeRecentGame(const TGameSetup& setup) {
    ChangeGame([this, setup] {
        FPlaysList = false;
        FListWords.clear();
        FSetup = setup;
        NewGame(setup.TollGateIndex, TGameState::Ready);
    });
}

void TGameSession::ChangeCountdowns(const std::array<std::int32_t, 3>& seconds) {
    SetCountdownSeconds(TDifficulty::Easy, seconds[0]);
    SetCountdownSeconds(TDifficulty::Harder, seconds[1]);
    SetCountdownSeconds(TDifficulty::Hard, seconds[2]);
    ChangeGame([this] { NewGame(FSetup.TollGateIndex, TGameState::Ready); });
}

void TGameSession::PlayWordList(const QString& name, const TWordInfos& words) {
    if (words.empty()) return;
    ChangeGame([this, name, words] {
        if (!FPlaysList) FBookSetup = FSetup;
        FPlaysList = true;
        FListWords = words;
        TGameSetup list;
        list.BookName = name;
        list.WordCount = static_cast<std::int32_t>(words.size());
        list.Difficulty = FSetup.Difficulty;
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

TGameSetup TGameSession::BookSetup() const {
    if (!FPlaysList) return FSetup;
    TGameSetup setup = FBookSetup;
    setup.Difficulty = FSetup.Difficulty;
    return setup;
}

void TGameSession::RequestQuit() {
    ChangeGame([this] { emit quitApproved(); });
}

void TGameSession::SetDifficulty(TDifficulty difficulty) {
    if (FState == TGameState::Prompting || difficulty == FSetup.Difficulty) return;
    FSetup.Difficulty = difficulty;
    SetScore(FTollGateStartScore);
    LayOut(TLayoutReason::DifficultyChange);
}

void TGameSession::ChangeGame(std::function<void()> change) {
    if (FState == TGameState::Prompting) return; // the open question comes first
    if (!HasProgress()) {
        change();
        return;
    }
    FAfterPrompt = [this, change = std::move(change)] { OfferScoreThen(change); };
    Raise(TGamePrompt::ConfirmAbandon);
}

// ---- the board ------------------------------------------------------------------------------------

void TGameSession::Hover(std::int32_t index) {
    if (FState == TGameState::Playing && FBoard.Hover(index)) emit boardChanged();
}

TSelectResult TGameSession::Select(std::int32_t index) {
    if (FState != TGameState::Playing) return TSelectResult::Ignored;
    const std::int32_t selected = FBoard.SelectedIndex();
    const QString spelling = selected >= 0 ? FBoard.Cards()[selected].Word.Spelling : QString();
    const TSelectResult result = FBoard.Select(index);
    if (result == TSelectResult::Mismatched) MarkWrongPair(selected, index);
    if (result == TSelectResult::Matched) MarkClearedPair(selected, index);
    switch (result) {
    case TSelectResult::Ignored:
        break;
    case TSelectResult::Selected:
        if (FFeedback) FFeedback->CardSelected();
        emit boardChanged();
        break;
    case TSelectResult::Deselected:
        if (FFeedback) FFeedback->CardDeselected();
        emit boardChanged();
        break;
    case TSelectResult::Mismatched:
        SetMistakes(FMistakes + 1);
        if (FFeedback) FFeedback->PairMismatched();
        if (FMistakes > MistakesAllowed) FailTollGate(TTollGateFailure::TooManyMistakes);
        break;
    case TSelectResult::Matched:
        SetMistakes(0);
        SetScore(FScore + PointsPerPair * static_cast<std::int32_t>(FSetup.Difficulty));
        if (FFeedback) FFeedback->PairMatched(spelling);
        emit boardChanged();
        if (FBoard.AllCleared()) FinishTollGate();
        break;
    }
    return result;
}

void TGameSession::Deselect() {
    if (FState != TGameState::Playing || !FBoard.Deselect()) return;
    if (FFeedback) FFeedback->CardDeselected();
    emit boardChanged();
}

void TGameSession::Tick() {
    if (FState != TGameState::Playing || FHolds > 0) return;
    if (FElapsed + 1 > SecondsTotal()) {
        if (!FBoard.AllCleared()) FailTollGate(TTollGateFailure::TimeUp);
        return;
    }
    ++FElapsed;
    ++FPlaySeconds;
    emit timeLeftChanged(SecondsLeft(), SecondsTotal());
}

void TGameSession::FailTollGate(TTollGateFailure why) {
    GradeTollGate();
    emit tollGateFailed(why);
    Raise(why == TTollGateFailure::TimeUp ? TGamePrompt::ReplayAfterTimeUp
                                          : TGamePrompt::ReplayAfterMistakes);
}

void TGameSession::FinishTollGate() {
    GradeTollGate();
    if (FSetup.TollGateIndex < FSetup.TollGateCount) {
        ++FSetup.TollGateIndex;
        LayOut(TLayoutReason::NewTollGate);
        if (!HasCards()) SetState(TGameState::Ready); // its words could not be read
        return;
    }
    FPromptScore = FScore;
    emit bookFinished(FScore);
    Raise(FPlaysList ? TGamePrompt::WordListFinished : TGamePrompt::BookFinished);
}

// ---- grades ---------------------------------------------------------------------------------------

void TGameSession::ResetMarks() {
    FLastPairAt = 0;
    const auto& cards = FBoard.Cards();
    FCardWords.assign(cards.size(), -1);
    const auto dealt = std::min(FWords.size(), static_cast<std::size_t>(FBoard.PairCount()));
    FMarks.assign(cards.empty() || FBoard.AllCleared() ? 0 : dealt, TWordMark{});
    // Each card belongs to the first word alike that has no card of its kind yet, so words that are
    // equal in every field still keep two cards each.
    std::vector<std::array<bool, 2>> taken(FMarks.size(), {false, false});
    for (std::size_t c = 0; c < cards.size(); ++c) {
        if (cards[c].IsCleared()) continue;
        const std::size_t kind = cards[c].IsMeaning ? 1 : 0;
        for (std::size_t w = 0; w < FMarks.size(); ++w)
            if (!taken[w][kind] && FWords[w] == cards[c].Word) {
                taken[w][kind] = true;
                FCardWords[c] = static_cast<std::int32_t>(w);
                break;
            }
    }
}

void TGameSession::MarkWrongPair(std::int32_t first, std::int32_t second) {
    for (const std::int32_t card : {first, second})
        if (card >= 0 && card < static_cast<std::int32_t>(FCardWords.size()) && FCardWords[card] >= 0)
            ++FMarks[FCardWords[card]].WrongPairs;
}

void TGameSession::MarkClearedPair(std::int32_t first, std::int32_t second) {
    const auto& cards = FBoard.Cards();
    // Two words of one spelling may pair across: a word is cleared once both of its own cards are.
    for (const std::int32_t card : {first, second}) {
        if (card < 0 || card >= static_cast<std::int32_t>(FCardWords.size()) || FCardWords[card] < 0)
            continue;
        const std::int32_t word = FCardWords[card];
        TWordMark& mark = FMarks[word];
        if (mark.ClearedAt >= 0) continue;
        bool bothCleared = true;
        for (std::size_t c = 0; c < cards.size(); ++c)
            if (FCardWords[c] == word && !cards[c].IsCleared()) bothCleared = false;
        if (!bothCleared) continue;
        mark.ClearedAt = FElapsed;
        mark.SinceLastPair = FElapsed - FLastPairAt;
    }
    FLastPairAt = FElapsed;
}

void TGameSession::GradeTollGate() {
    if (FMarks.empty()) return;
    QList<TWordGrade> grades;
    grades.reserve(static_cast<qsizetype>(FMarks.size()));
    for (std::size_t w = 0; w < FMarks.size(); ++w) {
        const TWordMark& mark = FMarks[w];
        TWordGrade grade;
        grade.Word = FWords[w];
        grade.WrongPairs = mark.WrongPairs;
        if (mark.ClearedAt < 0) {
            grade.Grade = TGrade::Again;
            grade.Seconds = FElapsed; // as long as the toll gate lasted
        } else {
            grade.Grade = mark.WrongPairs > 0                      ? TGrade::Hard
                          : mark.SinceLastPair <= EasyClearSeconds ? TGrade::Easy
                                                                   : TGrade::Good;
            grade.Seconds = mark.ClearedAt;
        }
        grades.push_back(grade);
    }
    // Graded once: a replay deals the toll gate anew.
    FMarks.clear();
    FCardWords.assign(FCardWords.size(), -1);
    emit tollGateGraded(grades);
}

// ---- questions ------------------------------------------------------------------------------------

void TGameSession::Raise(TGamePrompt prompt) {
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
    if (FScore > 0 && !FScoreRecorded) {
        FPromptScore = FScore;
        FAfterPrompt = std::move(next);
        Raise(TGamePrompt::OfferScore);
        return;
    }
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
            if (FPlaysList)
                LeaveWordList();
            else
                NewGame(1, TGameState::Ready);
        });
        return;
    case TGamePrompt::WordListFinished:
        OfferScoreThen([this] { LeaveWordList(); });
        return;
    case TGamePrompt::BookFinished:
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
        if (yes) FScoreRecorded = true;
        EndPrompt();
        std::exchange(FAfterPrompt, nullptr)();
        return;
    }
}
