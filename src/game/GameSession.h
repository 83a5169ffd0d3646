#pragma once

#include "common/Settings.h"
#include "common/WordInfo.h"
#include "game/Fsrs.h"
#include "game/PairingGate.h"
#include "game/RecallGate.h"
#include "game/TollGate.h"
#include "game/WordBoard.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What the player hears as they answer, whatever the kind of toll gate: sounds and speech answer it.
// The session calls it after the toll gate has changed and before any prompt that follows is raised.
class TGameFeedback {
public:
    virtual ~TGameFeedback() = default;
    // An answer taken up (the first card of a pair), and put down again.
    virtual void AnswerPicked() = 0;
    virtual void AnswerDropped() = 0;
    // The word was answered rightly and leaves the toll gate.
    virtual void WordCleared(const TWordInfo& word) = 0;
    // A wrong answer for the word.
    virtual void WrongAnswer(const TWordInfo& word) = 0;
    // A typed answer one slip away from the word: the player tries once more.
    virtual void AnswerAlmostRight(const TWordInfo& /*word*/) { AnswerDropped(); }
};

// Reads the words of one toll gate (1-based) of the book stored in `table`, at most WordsPerTollGate of
// them. False, with a reason for the player in *error (when given), when they cannot be read.
using TWordSource =
    std::function<bool(const QString& table, std::int32_t tollGate, TWordInfos& words, QString* error)>;
// Meanings of words of the book stored in `table` around its toll gate `tollGate` (1-based), for a
// listening toll gate to draw its wrong choices from; empty when they cannot be read.
using TMeaningSource = std::function<QStringList(const QString& table, std::int32_t tollGate)>;

enum class TGameState {
    Ready,     // a toll gate is laid out and waits for the start; the countdown stands
    Playing,   // cards take clicks and the countdown runs
    Paused,    // the countdown stands and cards take no clicks
    Prompting, // a question to the player is open: nothing runs until it is answered
};

// Why a toll gate ended before its cards were cleared.
enum class TTollGateFailure { TimeUp, TooManyMistakes };

// A question the session waits for; the window shows it and calls AnswerPrompt.
enum class TGamePrompt {
    None,
    ReplayAfterTimeUp,   // yes: the same toll gate again
    ReplayAfterMistakes, // yes: the same toll gate again
    GameFailed,          // a message: the game is over (any answer goes on)
    BookFinished,        // yes: play the book again from toll gate 1 at once
    ConfirmAbandon,      // yes: give up the game being played for what the player asked
    OfferScore,          // the window asks whether to record PromptScore(); answer true once recorded
    WordListFinished,    // a message: every toll gate of the word list is cleared (any answer goes on)
    ShowAnswers,         // a message: the failed toll gate's words (PromptGrades(); the pairs missed are
                         // graded Again); any answer goes on to the replay question
    TollGateSummary,     // a message: how the cleared toll gate went (PromptGrades()); any answer goes on
                         // to the next toll gate, or to the end of the book
    RoundSummary,        // a message: how the whole word list went (PromptGrades()), once its last toll
                         // gate is cleared; any answer goes on to WordListFinished
};

// Why a toll gate was laid out.
enum class TLayoutReason {
    NewTollGate,      // the start, a chosen book or toll gate, the next toll gate, a restart
    Replay,           // the same toll gate again after it failed
    DifficultyChange, // the same toll gate again at another difficulty
};

// How one word of a toll gate went, reported when the toll gate ends.
struct TWordGrade {
    TWordInfo Word;
    TGrade Grade = TGrade::Again;
    // Its pair was cleared before the toll gate ended (a word paired wrongly may be cleared and still
    // be graded Again).
    bool Cleared = false;
    // Seconds of the countdown gone when its pair was cleared; for a word not cleared, when the toll
    // gate ended.
    std::int32_t Seconds = 0;
    // Wrong pairs one of its cards was part of in this toll gate.
    std::int32_t WrongPairs = 0;
    // Of them, the wrong pairs in which its card was the one taken up first: the times the player
    // paired this word wrongly. A card that was only chosen against another word's is no mistake of
    // its own.
    std::int32_t Mistakes = 0;
    // The kind of toll gate it was asked at; at the kinds that ask one word at a time, the letters the
    // player asked to see and the second tries after an answer one slip away.
    TGateKind Kind = TGateKind::Pairing;
    std::int32_t Hints = 0;
    std::int32_t SecondTries = 0;

    friend bool operator==(const TWordGrade&, const TWordGrade&) = default;
};
Q_DECLARE_METATYPE(TWordGrade)

// The parts of the rule that grades a toll gate's words (see TGameSession::tollGateGraded), each of
// which can be switched off to measure what it brings: the program always plays with all of them on.
struct TGradeRule {
    bool OwnMistakeIsAgain = true;    // a word answered wrongly is Again (off: Hard)
    bool ChosenAgainstIsAgain = true; // a word chosen against another is Again (off: Hard)
    bool LeftOverIsAgain = true;      // the last pair left on a board is Again (off: graded as any other)
    bool QuickIsEasy = true;          // a clean word answered within its quick time is Easy (off: Good)

    friend bool operator==(const TGradeRule&, const TGradeRule&) = default;
};

// One game of a word book, toll gate by toll gate: which book, toll gate and difficulty, the board of
// the current toll gate, the running score (of every toll gate of this game), consecutive mistakes and
// the countdown. It has no clock of its own: whoever drives it calls Tick() once a second, and ticks
// count only while playing. Questions to the player are raised with promptRaised() and wait for
// AnswerPrompt(); the session never blocks.
class TGameSession : public QObject {
    Q_OBJECT
public:
    static constexpr std::int32_t MistakesAllowed = 8; // in a row; the next ends the toll gate
    static constexpr std::int32_t PointsPerPair = 100; // times the difficulty
    static constexpr std::array<std::int32_t, 3> DefaultCountdown = {80, 60, 30};
    // The countdown of a toll gate that has the player type ten words is this many times the
    // difficulty's.
    static constexpr std::int32_t TypingCountdownFactor = 2;

    explicit TGameSession(QObject* parent = nullptr);

    void SetWordSource(TWordSource source) { FWordSource = std::move(source); }
    void SetMeaningSource(TMeaningSource source) { FMeaningSource = std::move(source); }
    void SetFeedback(TGameFeedback* feedback) { FFeedback = feedback; }
    // The grade rule's parts in force; all on unless changed.
    void SetGradeRule(const TGradeRule& rule) { FGradeRule = rule; }
    const TGradeRule& GradeRule() const { return FGradeRule; }
    // Seconds of the countdown at each difficulty (at least 1); takes effect at the next tick.
    void SetCountdownSeconds(TDifficulty difficulty, std::int32_t seconds);
    std::int32_t CountdownSeconds(TDifficulty difficulty) const;

    // ---- the game ----
    // Opens the book at its toll gate (brought into the book's range), ready, score 0. Never asks.
    void Load(const TGameSetup& setup);
    // Ready → playing.
    void Start();
    void Pause();
    void Resume();
    // Toll gate 1 of the book, score 0, playing.
    void Restart();
    // Another toll gate of the book (1-based), ready, score 0.
    void GoToTollGate(std::int32_t tollGate);
    // Another book, at the setup's toll gate, ready, score 0; the difficulty stays.
    void ChooseBook(const TGameSetup& setup);
    // A whole setup (a recent game), difficulty included; ready, score 0.
    void ResumeRecentGame(const TGameSetup& setup);
    // Another kind of toll gate for the book (or the list) played: the same toll gate laid out anew,
    // ready, score 0 (asks first when points would be lost).
    void SetGateKind(TGateKind kind);
    // New countdowns for the three difficulties; the toll gate starts again, ready, score 0.
    void ChangeCountdowns(const std::array<std::int32_t, 3>& seconds);
    // The player wants to leave the program: quitApproved() follows, at once or once the player agreed.
    void RequestQuit();
    // The same toll gate again at the new difficulty, in the same state; its points are lost, those of
    // earlier toll gates stay.
    void SetDifficulty(TDifficulty difficulty);

    // The words of a book's table changed in number (the player's own book grows and shrinks while it
    // may be played): a setup of that table, the one played or the one set aside, counts its toll gates
    // anew. The board and the toll gate stay; a toll gate past the new last one is the last to play.
    // True when a setup was of that table.
    bool BookResized(const QString& table, std::int32_t wordCount);

    // ---- a list of words played apart from the book ----
    // Plays `words` (the day's review, the mistake list) under `name` as toll gates of WordsPerTollGate,
    // from toll gate 1, ready, score 0; the difficulty stays. The book's game is set aside with its toll
    // gate and comes back, ready, once the list is finished or its game failed, or with ReturnToBook().
    // Choosing a book or a recent game ends the list too. Asks first when points would be lost. An
    // empty list changes nothing. `kinds` gives the kind of each of its toll gates in turn; those past it
    // are played with the setup's kind.
    void PlayWordList(const QString& name, const TWordInfos& words, const std::vector<TGateKind>& kinds = {});
    // Back to the book set aside, at its toll gate, ready, score 0 (asks first when points would be
    // lost); nothing when no list is played.
    void ReturnToBook();
    bool PlaysWordList() const { return FPlaysList; }
    // The book's setup: the one set aside while a list is played (with the difficulty in force), the
    // current one otherwise. This is what is kept when the program ends.
    TGameSetup BookSetup() const;

    // ---- the toll gate ----
    // One input of the player, taken only while playing: the toll gate answers what it did, and the
    // session scores it, counts mistakes, gives feedback and ends the toll gate when it is done.
    TGateMove Take(const TGateInput& input);
    // The pairing board's inputs.
    void Hover(std::int32_t index) { Take(TGateInput::Point(index)); }
    // The pointer left the board. Taken in every state: a card must not stay lit once the pointer is
    // gone, whatever the game was doing when it went.
    void PointerLeft();
    TSelectResult Select(std::int32_t index);
    // Puts the selected card down again, as choosing it a second time does; only while playing.
    void Deselect() { Take(TGateInput::PutDown()); }
    // One second of the countdown.
    void Tick();

    // While held (by the window's own dialogs), ticks do not count; holds nest.
    void HoldCountdown() { ++FHolds; }
    void ReleaseCountdown() { FHolds = FHolds > 0 ? FHolds - 1 : 0; }

    // ---- questions ----
    void AnswerPrompt(bool yes);
    TGamePrompt Prompt() const { return FPrompt; }
    // Why the toll gate a ShowAnswers or replay prompt is about failed.
    TTollGateFailure Failure() const { return FFailure; }
    // The score a GameFailed, BookFinished or OfferScore prompt is about.
    std::int32_t PromptScore() const { return FPromptScore; }
    // A score may be recorded once per game: after that no prompt offers it again.
    bool ScoreRecordable() const { return !FScoreRecorded; }
    // The player recorded the running score by hand.
    void MarkScoreRecorded() { FScoreRecorded = true; }
    // The grades a ShowAnswers, TollGateSummary or RoundSummary prompt is about, in the order the words
    // were read: of the try that failed or cleared the toll gate; for RoundSummary, of every toll gate of
    // the list as it was cleared.
    const QList<TWordGrade>& PromptGrades() const { return FPromptGrades; }
    // After each cleared toll gate (and instead of the last one's, for a word list: for the whole list)
    // a summary prompt comes before the game goes on; off until turned on.
    void SetShowSummaries(bool on) { FShowSummaries = on; }
    bool ShowsSummaries() const { return FShowSummaries; }

    // ---- state ----
    TGameState State() const { return FState; }
    const TGameSetup& Setup() const { return FSetup; }
    const TTollGate& Gate() const { return *FGate; }
    // The board of a pairing toll gate; an empty one at other kinds.
    const TWordBoard& Board() const;
    // The toll gate that asks one word at a time; null at a pairing toll gate.
    const TRecallGate* Recall() const { return dynamic_cast<const TRecallGate*>(FGate.get()); }
    // The kind of the toll gate laid out (of a list's toll gate, which may differ from the setup's).
    TGateKind GateKind() const { return FGate->Kind(); }
    std::int32_t TollGate() const { return FSetup.TollGateIndex; }
    std::int32_t TollGateCount() const { return FSetup.TollGateCount; }
    TDifficulty Difficulty() const { return FSetup.Difficulty; }
    std::int32_t Score() const { return FScore; }
    std::int32_t Mistakes() const { return FMistakes; }
    // Seconds the countdown ran in this game, over all its toll gates.
    std::int32_t PlaySeconds() const { return FPlaySeconds; }
    std::int32_t SecondsLeft() const { return SecondsTotal() - FElapsed; }
    // The difficulty's countdown, longer at toll gates where the player types.
    std::int32_t SecondsTotal() const;
    // Points would be lost if the game ended now.
    bool HasProgress() const;
    // The current toll gate has cards to play (its words could be read).
    bool HasCards() const { return FGate->HasWordsLeft(); }

signals:
    void stateChanged(TGameState state);
    void scoreChanged(std::int32_t score);
    void timeLeftChanged(std::int32_t secondsLeft, std::int32_t secondsTotal);
    void mistakesChanged(std::int32_t mistakes);
    // A toll gate is on the board (also the same one again); the setup may have changed with it.
    void tollGateLaidOut(TLayoutReason reason);
    // Cards changed look (hover, selection, pairs cleared).
    void boardChanged();
    // Two cards of the board made a wrong pair: the card taken up first, then the one chosen against it
    // (the board's LastWrongPair()). Raised after the mistake is counted and heard, before any failure
    // of the toll gate it brings.
    void wrongPair(std::int32_t first, std::int32_t second);
    void tollGateFailed(TTollGateFailure why);
    // A toll gate ended (cleared, out of time, too many mistakes): one grade per word, in the order they
    // were read. Raised before the notice of how it ended and before any question. A toll gate left
    // unfinished (a restart, another difficulty, book or toll gate) grades nothing.
    //   Again  not cleared when the toll gate ended; or a wrong answer took it in: one given for it, or
    //          (at matching) its card chosen against another word's, which shows the player did not tie
    //          it to its meaning either; or it was the last pair left on a matching board, found by
    //          elimination with nothing left to tell it from
    //   Hard   cleared after a hint or at a second try (a typed answer one slip away)
    //   Good   cleared, and nothing of the above
    //   Easy   the same, within the toll gate's quick time (TWordOutcome::EasyWithin) of the word
    //          answered before it or of the start; matching has no quick time
    void tollGateGraded(const QList<TWordGrade>& grades);
    void bookFinished(std::int32_t score);
    // The toll gate's words could not be read: the board stays empty and cannot be started.
    void tollGateUnreadable(const QString& reason);
    void promptRaised(TGamePrompt prompt);
    void quitApproved();

private:
    void SetState(TGameState state);
    void SetScore(std::int32_t score);
    void SetMistakes(std::int32_t mistakes);
    void ResetCountdown();
    // Deals the current toll gate, reading its words first unless it is laid out again.
    void LayOut(TLayoutReason reason);
    // Ends the open question: back to the state it interrupted.
    void EndPrompt();
    // A new game of the current book at the toll gate, score 0, in the given state.
    void NewGame(std::int32_t tollGate, TGameState state);
    void Raise(TGamePrompt prompt);
    // Runs the change at once, or asks first when the game has points to lose.
    void ChangeGame(std::function<void()> change);
    // After a failed or finished game: offers the score when there is one to keep, then goes on.
    void OfferScoreThen(std::function<void()> next);
    void FailTollGate(TTollGateFailure why);
    void FinishTollGate();
    // The toll gate after a cleared one, dealt while playing.
    void NextTollGate();
    // Every toll gate of the book or list is cleared: the score is said.
    void FinishGame();
    // Grades the toll gate once; the grades are kept in FTryGrades.
    void GradeTollGate();
    // Reads the words of the current toll gate: of the list, or from the word source.
    bool ReadTollGateWords(QString* error);
    // The kind the current toll gate is played with, and a toll gate of that kind in place.
    TGateKind TollGateKind() const;
    void PrepareGate();
    // Ends a word list: the book set aside comes back, ready, score 0.
    void LeaveWordList();
    // Ends any word list and opens the book at its toll gate with the difficulty in force, ready, score 0.
    void OpenBook(const TGameSetup& setup);

    TWordSource FWordSource;
    TMeaningSource FMeaningSource;
    TGameFeedback* FFeedback = nullptr;
    TGradeRule FGradeRule;
    std::array<std::int32_t, 3> FCountdown = DefaultCountdown;
    TGameSetup FSetup;
    std::unique_ptr<TTollGate> FGate = MakeTollGate(TGateKind::Pairing);
    bool FGateGraded = false; // the toll gate dealt last has been graded: a replay deals it anew
    TGameState FState = TGameState::Ready;
    std::int32_t FScore = 0;
    std::int32_t FTollGateStartScore = 0; // the score when the current toll gate was laid out
    std::int32_t FMistakes = 0;
    std::int32_t FElapsed = 0; // whole seconds of the current toll gate
    std::int32_t FPlaySeconds = 0;
    bool FScoreRecorded = false;
    std::int32_t FHolds = 0;
    TWordInfos FWords; // of the current toll gate

    bool FPlaysList = false;
    TWordInfos FListWords;             // the whole list while one is played
    std::vector<TGateKind> FListKinds; // and the kinds of its toll gates
    TGameSetup FBookSetup;             // the book set aside meanwhile

    bool FShowSummaries = false;
    QList<TWordGrade> FTryGrades;   // of the toll gate's last try that ended
    QList<TWordGrade> FRoundGrades; // of the word list's cleared toll gates
    TTollGateFailure FFailure = TTollGateFailure::TimeUp;

    TGamePrompt FPrompt = TGamePrompt::None;
    std::int32_t FPromptScore = 0;
    QList<TWordGrade> FPromptGrades;
    TGameState FStateBeforePrompt = TGameState::Ready;
    // What a yes to ConfirmAbandon, or any answer to OfferScore or a summary, does.
    std::function<void()> FAfterPrompt;
};
