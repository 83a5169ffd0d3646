// What learners keep: simulated learners play a 3,000-word book N minutes a day for 60 days through the
// real game — the session (TGameSession) with its word source and countdown, the real toll gates (matching,
// spelling, dictation, listen-and-choose), the grade recorder writing into a real temporary learner's
// record, and the real day's review round as the round planner lays it out — and the program compares what
// each learner truly remembers at the end with what the grades claimed.
//
//   build/bench/learning [--quick] [--sensitivity] [--ablation] [--days N] [--words N] [--learners N]
//                        [--seed N]
//
//   --quick        5 days on a 200-word book, one learner (the test runs this)
//   --sensitivity  also the runs with forgetting twice as fast, twice as slow, and guessing twice as slow
//   --ablation     instead of the table: review first with matching at 10 minutes a day, with each part of
//                  the grade rule switched off in turn (TGradeRule), and book order with the rule and without
//
// It prints, at 10 and 20 minutes a day, for book order only and for review first with the review round
// played by matching, spelling, dictation, listening or 自动 (new words are always met in the book by
// matching): the words met; the words met that the simulated learner truly recalls with a chance of at
// least 0.9 at the end, and of them those last seen more than a week before the end; the share of all
// grades that call a word known (Hard, Good or Easy) although the learner did not know it when the toll gate
// began; and the minutes played a day, and of them in the review round. The seed is fixed, so the figures
// repeat.
//
// The learner is a model, not a measurement: every number of it is written beside its code, with its
// source where there is one and marked "our assumption" where there is none. Time is simulated
// throughout: the session's countdown is driven by Tick() from the simulated clock and the record is
// written at simulated times; the wall clock only measures how long the program took.
#include "common/Settings.h"
#include "game/GameSession.h"
#include "learning/GradeRecorder.h"
#include "learning/ReviewRound.h"
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// ---- the run's options ----------------------------------------------------------------------------

struct TOptions {
    std::int32_t Days = 60;
    std::int32_t BookWords = 3000;
    std::int32_t Learners = 5; // simulated learners per row; each plays both schedules with the same memory
    std::uint64_t Seed = 20261213;
    bool Sensitivity = false;
    bool Ablation = false;
};

// What a sensitivity run changes in the learner.
struct TVariant {
    const char* Name = "base";
    double ForgetScale = 1; // every true stability times this: 0.5 forgets twice as fast
    double GuessScale = 1;  // the thinking time of every guess times this
};

// ---- the synthetic book -----------------------------------------------------------------------------

// Words and meanings unique: pronounceable made-up words of consonant-vowel syllables, and meanings
// numbered in Chinese. No real word list is needed: the learner's memory below is what differs per word.
TWordInfos MakeBook(std::int32_t count) {
    static const char* const Consonants[] = {"b", "d", "f", "g", "k", "l", "m",
                                             "n", "p", "r", "s", "t", "v", "z"};
    static const char* const Vowels[] = {"a", "e", "i", "o", "u"};
    constexpr std::int32_t Syllables = 14 * 5;
    TWordInfos book;
    book.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::string spelling;
        // Three syllables give 343,000 words; the index written in base 70 keeps them unique.
        std::int32_t n = i;
        for (int s = 0; s < 3; ++s) {
            spelling += Consonants[(n % Syllables) / 5];
            spelling += Vowels[(n % Syllables) % 5];
            n /= Syllables;
        }
        TWordInfo word;
        word.Spelling = QString::fromStdString(spelling);
        word.Meaning = QStringLiteral("n. 第%1号词义").arg(i + 1);
        book.push_back(word);
    }
    return book;
}

// ---- the learner's true memory ------------------------------------------------------------------------

// The chance of recall t days after the last exposure, for a true stability S: the power forgetting
// curve of FSRS-4 (open-spaced-repetition, "FSRS v4": R = (1 + t / (9 S))^-1, R(S) = 0.9). The scheduler
// uses FSRS-6's flatter curve (decay 0.1542), so the learner forgets in a shape the scheduler does not
// assume: faster than it expects once a word is past its stability.
double TrueRecall(double days, double stability) {
    if (stability <= 0) return 0;
    return 1.0 / (1.0 + std::max(days, 0.0) / (9.0 * stability));
}

struct TTrueWord {
    double Difficulty = 5;      // 1 (easy) .. 10 (hard), fixed for the word
    double FirstStability = 0;  // stability after the first study of the word
    double Stability = 0;       // now; 0 while never learnt
    double LastSeen = 0;        // simulated days since the start
    std::int32_t Exposures = 0; // study exposures so far (prior knowledge counts as many)
    bool Met = false;           // dealt in a toll gate at least once in the run
};

class TLearner {
public:
    TLearner(std::uint64_t seed, std::int32_t words, const TVariant& variant)
        : FRandom(seed), FVariant(variant) {
        std::normal_distribution<double> difficulty(5.5, 2.0);
        std::normal_distribution<double> spread(0.0, 1.0);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        FWords.resize(static_cast<std::size_t>(words));
        for (TTrueWord& word : FWords) {
            // Per-word difficulty at random, wider and centred higher than where FSRS-6 starts a word
            // graded Good (D0(3) = 2.1): our assumption for a book of exam words.
            word.Difficulty = std::clamp(difficulty(FRandom), 1.0, 10.0);
            // One study of a pair by recognition (seeing the word and its meaning together, no retrieval):
            // a median of 0.5 days for a word of middling difficulty, more for easy words, log-normal
            // spread. Our assumption; FSRS-6's first Good (w2 = 2.3 days) is fitted on flash cards answered
            // by recall, which a first look at a new pair is not.
            word.FirstStability = 0.5 * (11.0 - word.Difficulty) / 5.5 * std::exp(0.5 * spread(FRandom));
            // Some words of an exam book are known before the learner starts: a quarter of them, remembered
            // with a median stability of 10 days, last met up to a month ago. Our assumption.
            if (unit(FRandom) < 0.25) {
                word.Stability = 10.0 * std::exp(1.0 * spread(FRandom));
                word.LastSeen = -30.0 * unit(FRandom);
                word.Exposures = 3;
            }
        }
    }

    std::mt19937_64& Random() { return FRandom; }
    const TVariant& Variant() const { return FVariant; }
    TTrueWord& Word(std::int32_t index) { return FWords[static_cast<std::size_t>(index)]; }
    const std::vector<TTrueWord>& Words() const { return FWords; }

    // The chance that the learner knows the word's meaning at `day` (simulated days since the start).
    double Recall(std::int32_t index, double day) const {
        const TTrueWord& word = FWords[static_cast<std::size_t>(index)];
        const double recall = TrueRecall(day - word.LastSeen, word.Stability * FVariant.ForgetScale);
        // A pair seen only once, earlier the same day, is not held by everyone: after one presentation of
        // ten new paired associates, learners recall only some of them minutes later (the classic
        // paired-associate learning curves). Capped at 0.6: our assumption.
        if (word.Exposures == 1 && day - word.LastSeen < 1.0) return std::min(recall, 0.6);
        return recall;
    }

    // The toll gate showed the word at `day`: `knew` whether the learner knew it when the toll gate began.
    // A word known at the start was retrieved; any other word was studied once its pair was cleared or its
    // answer shown. `produced`: the learner produced the word (typed it from its meaning or its sound,
    // without a hint) rather than only recognised it.
    void Expose(std::int32_t index, double day, bool knew, bool produced = false) {
        TTrueWord& word = FWords[static_cast<std::size_t>(index)];
        const double elapsed = day - word.LastSeen;
        const double recall = Recall(index, day);
        const double s = word.Stability;
        const double d = word.Difficulty;
        if (knew && s > 0) {
            if (elapsed < 1.0) {
                // Retrieval again the same day adds little (massed practice; Cepeda et al. 2006, "Distributed
                // practice in verbal recall tasks"): times 1.1, our assumption.
                word.Stability = s * 1.1;
            } else {
                // A successful retrieval on a later day: FSRS's recall growth, with e^w8 lowered from
                // FSRS-6's 6.5 to 5 (our assumption: this learner gains less than the scheduler expects).
                // FSRS is fitted on flash cards answered by recall, so a word produced (typed) gains that
                // in full; a word only recognised (matching, choosing its meaning out of four, or typed
                // only after a hint) gains half: the testing effect of recognition tests is smaller than
                // that of recall tests (Roediger & Karpicke 2006, "The power of testing memory"; Kang,
                // McDermott & Roediger 2007, "Test format and corrective feedback modify the effect of
                // testing on long-term retention"; Karpicke & Roediger 2008, "The critical importance of
                // retrieval for learning"). The half is ours.
                const double growth =
                    5.0 * (11.0 - d) * std::pow(s, -0.1666) * (std::exp(0.796 * (1.0 - recall)) - 1.0);
                word.Stability = s * (1.0 + (produced ? 1.0 : 0.5) * growth);
            }
        } else if (s <= 0) {
            word.Stability = word.FirstStability;
        } else {
            // Not retrieved, then seen with its meaning: a lapse and a new study. FSRS-6's post-lapse
            // stability (w11..w14 as published) kept below the old stability, and never below a first study.
            const double lapse = 1.4835 * std::pow(d, -0.0614) * (std::pow(s + 1.0, 0.2629) - 1.0) *
                                 std::exp(1.6483 * (1.0 - recall));
            word.Stability = std::max(std::min(lapse, s), word.FirstStability);
        }
        word.LastSeen = day;
        ++word.Exposures;
        word.Met = true;
    }

    // Seconds of thinking before a click, log-normal around `median`.
    double ThinkSeconds(double median, double sigma = 0.35) {
        std::normal_distribution<double> spread(0.0, sigma);
        return median * std::exp(spread(FRandom));
    }

private:
    std::mt19937_64 FRandom;
    TVariant FVariant;
    std::vector<TTrueWord> FWords;
};

// ---- one learner's 60 days with the real game ----------------------------------------------------------

enum class TSchedule {
    BookOrder,   // the next toll gates of the book, nothing else
    ReviewFirst, // the day's review round (the words due) first, then the book
};

// What a row of the table plays. New words are always met in the book by matching (a word never seen
// cannot be typed or heard and understood); the review round is played as the player's choice
// `ReviewChoice` plans it: a kind's number, or ReviewGateKindAuto (自动).
struct TPlan {
    const char* Name = "book order";
    TSchedule Schedule = TSchedule::BookOrder;
    std::int32_t ReviewChoice = GateKindToInt(TGateKind::Pairing);
    TGradeRule Rule; // the grade rule's parts in force (all, but in the ablation run)
};

struct TRunResult {
    std::int64_t WordsMet = 0;
    std::int64_t WordsKept = 0; // met, and truly recalled with a chance of at least 0.9 at the end
    std::int64_t Grades = 0;
    std::int64_t UnknownGrades = 0;      // grades of words not known when their toll gate began
    std::int64_t UnknownByGrade[5] = {}; // of them, by grade (1 Again .. 4 Easy)
    std::int64_t WordsKeptRecent = 0;    // of them, last seen in the last week
    double SecondsPlayed = 0;            // over all days
    double ReviewSeconds = 0;            // of them, in the review round
    std::int64_t TollGates = 0;          // toll gates that ended (cleared or failed)
    std::int64_t FailedTollGates = 0;
    std::int64_t Failures = 0; // the record could not be written or read
    // The review round's words as it dealt them: how many, and their summed true chance of recall then
    // (the scheduler brings a word back when it expects 0.9).
    std::int64_t ReviewWords = 0;
    double ReviewRecall = 0;
};

// The seam between the learner and a kind of toll gate: how the learner answers one toll gate of its kind.
// Each player drives the session with the inputs a player gives (clicks, typed text, hints, choices); the
// memory effect of what it did (recognition or recall) is marked for the run, which applies it.
class TGatePlayer {
public:
    virtual ~TGatePlayer() = default;
    // Plays the toll gate on the session until it ends (cleared, failed, or the game asks something).
    // Per dealt word: whether the learner knew it when the toll gate began, and the chance it had to.
    virtual void Play(const std::vector<bool>& knew, const std::vector<double>& recall) = 0;
};

class TRun;

// Matching: the pairs the learner knows first, then guesses by elimination.
class TPairingPlayer : public TGatePlayer {
public:
    explicit TPairingPlayer(TRun& run) : FRun(run) {}
    void Play(const std::vector<bool>& knew, const std::vector<double>& recall) override;

private:
    TRun& FRun;
};

// The toll gates that ask one word at a time: typing the word from its meaning (spelling) or its sound
// (dictation), or choosing its meaning out of four after hearing it.
class TRecallPlayer : public TGatePlayer {
public:
    explicit TRecallPlayer(TRun& run) : FRun(run) {}
    void Play(const std::vector<bool>& knew, const std::vector<double>& recall) override;

private:
    // The learner types `text` after `seconds` of thinking, and the answer is entered.
    bool Type(const QString& text, double seconds);
    TRun& FRun;
};

class TRun {
public:
    TRun(const TOptions& options, const TWordInfos& book, const TPlan& plan, std::int32_t minutesADay,
         TLearner& learner)
        : FOptions(options), FBook(book), FPlan(plan), FBudgetSeconds(60.0 * minutesADay), FLearner(learner),
          FPairing(*this), FRecall(*this) {
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(book.size()); ++i) {
            FIndex.insert(book[static_cast<std::size_t>(i)].Spelling, i);
            FMeanings.append(book[static_cast<std::size_t>(i)].Meaning);
        }
        FBookSetup.StoreTableName = QStringLiteral("bench_book");
        FBookSetup.BookName = QStringLiteral("模拟词书");
        FBookSetup.WordCount = static_cast<std::int32_t>(book.size());
        FBookSetup.TollGateIndex = 1;
    }

    bool Open(QString* error) {
        // A fresh application folder and word database of the newest version: the learner's record starts
        // empty, as for a new player.
        if (!FDir.isValid()) return Fail(QStringLiteral("no temporary folder"), error);
        QDir(FDir.path()).mkpath(QStringLiteral("data"));
        SetAppPath(FDir.path());
        WriteSysString(QStringLiteral("data"), QStringLiteral("learning"));
        WriteSysInteger(QStringLiteral("encrypt"), 0);
        QString created;
        if (!TDataInterface::CreateDatabase(AppFile(QStringLiteral("data/learning.db")), &created))
            return Fail(created, error);
        if (!FDb.OpenDatabase()) return Fail(FDb.LastError(), error);
        // The record is thrown away at the end and its speed is not measured: it need not reach the disk
        // at every toll gate, which would make the run wait on the disk rather than on the simulation.
        FDb.ExecuteCommand(QStringLiteral("PRAGMA synchronous = OFF"));
        return true;
    }

    TRunResult Run() {
        for (std::int32_t day = 0; day < FOptions.Days; ++day)
            PlayDay(day);
        const double end = FOptions.Days; // the evening after the last day
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(FLearner.Words().size()); ++i) {
            const TTrueWord& word = FLearner.Words()[static_cast<std::size_t>(i)];
            if (!word.Met) continue;
            ++FResult.WordsMet;
            if (FLearner.Recall(i, end) < 0.9) continue;
            ++FResult.WordsKept;
            // Kept only because it was seen in the last week: what a last look lends, not what lasts.
            if (end - word.LastSeen <= 7.0) ++FResult.WordsKeptRecent;
        }
        return FResult;
    }

    // ---- what the players use ----
    TGameSession& Session() { return *FSession; }
    TLearner& Learner() { return FLearner; }
    bool GateEnded() const { return FGateEnded; }
    // The learner thinks for `seconds`: the simulated clock and the countdown go on (one Tick() per whole
    // second of the toll gate). False when the toll gate ended meanwhile (out of time).
    bool Think(double seconds) {
        FNow += seconds;
        FGateClock += seconds;
        while (FTicks < static_cast<std::int64_t>(std::floor(FGateClock))) {
            ++FTicks;
            FSession->Tick();
            if (FGateEnded) return false;
        }
        return true;
    }
    std::int32_t WordIndex(const TWordInfo& word) const { return FIndex.value(word.Spelling, -1); }
    // The learner produced the word at this toll gate (typed it without a hint): its memory gains as from
    // recall, not only recognition.
    void MarkProduced(const TWordInfo& word) { FProduced.insert(word.Spelling); }

private:
    static bool Fail(const QString& why, QString* error) {
        if (error) *error = why;
        return false;
    }

    // The simulated moment as the record takes it: day 0 is 4 January 2027, its evening around 20:00 (the
    // learner plays in the evening; our assumption), and the clock runs on through each day's play.
    QDateTime At() const {
        static const QDateTime start(QDate(2027, 1, 4), QTime(20, 0));
        return start.addMSecs(static_cast<qint64>(std::llround(FNow * 1000.0)));
    }
    double Day() const { return FNow / 86400.0; }

    void PlayDay(std::int32_t day) {
        // The learner sits down some time between 19:00 and 21:00 (our assumption). A fixed hour would
        // find yesterday's words one day due only minutes after the review round was made up.
        std::uniform_real_distribution<double> hour(-3600.0, 3600.0);
        FNow = 86400.0 * day + hour(FLearner.Random());
        const double dayStart = FNow;
        // The program starts anew each evening with the book at its place.
        FSession = std::make_unique<TGameSession>();
        FSession->SetGradeRule(FPlan.Rule);
        FSession->SetMeaningSource([this](const QString&, std::int32_t) { return FMeanings; });
        FSession->SetWordSource([this](const QString&, std::int32_t tollGate, TWordInfos& words, QString*) {
            const auto first = static_cast<std::size_t>(std::max(tollGate - 1, 0)) * WordsPerTollGate;
            if (first >= FBook.size()) return false;
            const auto last = std::min(first + WordsPerTollGate, FBook.size());
            words.assign(FBook.begin() + static_cast<std::ptrdiff_t>(first),
                         FBook.begin() + static_cast<std::ptrdiff_t>(last));
            return true;
        });
        QObject::connect(FSession.get(), &TGameSession::tollGateLaidOut,
                         [this](TLayoutReason reason) { LaidOut(reason); });
        QObject::connect(FSession.get(), &TGameSession::tollGateGraded,
                         [this](const QList<TWordGrade>& grades) { Graded(grades); });
        FSession->Load(FBookSetup);
        if (FPlan.Schedule == TSchedule::ReviewFirst) {
            const TReviewRound round = PrepareReviewRound(FDb, At(), FPlan.ReviewChoice);
            if (!round.Error.isEmpty()) {
                std::fprintf(stderr, "review: %s\n", qPrintable(round.Error));
                ++FResult.Failures;
            }
            // The learner picks 今日复习 in the window: a few seconds. Our assumption.
            FNow += 3;
            FSession->PlayWordList(TReviewRound::Name(), round.Words, round.Kinds);
        }
        // Toll gates until the day's minutes are used; a toll gate begun is played to its end.
        while (FNow - dayStart < FBudgetSeconds) {
            const bool review = FSession->PlaysWordList();
            const double before = FNow;
            if (FSession->State() == TGameState::Prompting) {
                AnswerPrompt();
            } else {
                if (FSession->State() == TGameState::Ready) {
                    if (!FSession->HasCards()) break;
                    FNow += 1; // the start button
                    FSession->Start();
                }
                PlayTollGate();
            }
            if (review) FResult.ReviewSeconds += FNow - before;
        }
        FResult.SecondsPlayed += FNow - dayStart;
        FBookSetup = FSession->BookSetup();
        FSession.reset();
    }

    // A toll gate was laid out (a new one, or the same again): its countdown starts from nothing.
    void LaidOut(TLayoutReason reason) {
        FGateClock = 0;
        FTicks = 0;
        FFreshDeal = true;
        FFirstTry = reason == TLayoutReason::NewTollGate;
    }

    void PlayTollGate() {
        if (FFreshDeal) {
            // What the learner knows of each word as the toll gate begins, drawn once per deal.
            FFreshDeal = false;
            FGateEnded = false;
            const TWordInfos& dealt = FSession->Gate().DealtWords();
            FKnew.assign(dealt.size(), false);
            FRecallChance.assign(dealt.size(), 0.0);
            FKnewAtStart.clear();
            FProduced.clear();
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            for (std::size_t w = 0; w < dealt.size(); ++w) {
                const std::int32_t index = WordIndex(dealt[w]);
                FRecallChance[w] = index >= 0 ? FLearner.Recall(index, Day()) : 0.0;
                FKnew[w] = unit(FLearner.Random()) < FRecallChance[w];
                // The review round's words as they come due (not the replays of a failed toll gate).
                if (FSession->PlaysWordList() && FFirstTry) {
                    ++FResult.ReviewWords;
                    FResult.ReviewRecall += FRecallChance[w];
                }
                FKnewAtStart.insert(dealt[w].Spelling, FKnew[w]);
            }
        }
        TGatePlayer& player =
            FSession->GateKind() == TGateKind::Pairing ? static_cast<TGatePlayer&>(FPairing) : FRecall;
        player.Play(FKnew, FRecallChance);
    }

    // The toll gate ended: the grades go into the record as the window writes them, and the learner's
    // memory takes what the toll gate showed.
    void Graded(const QList<TWordGrade>& grades) {
        FGateEnded = true;
        ++FResult.TollGates;
        QString error;
        if (!RecordGrades(FDb, FSession->Setup(), grades, At(), &error)) {
            std::fprintf(stderr, "record: %s\n", qPrintable(error));
            ++FResult.Failures;
        }
        bool failed = false;
        for (const TWordGrade& grade : grades) {
            const bool knew = FKnewAtStart.value(grade.Word.Spelling, false);
            ++FResult.Grades;
            if (!knew) {
                ++FResult.UnknownGrades;
                ++FResult.UnknownByGrade[static_cast<int>(grade.Grade)];
            }
            failed = failed || !grade.Cleared;
            const std::int32_t index = WordIndex(grade.Word);
            if (index >= 0) FLearner.Expose(index, Day(), knew, FProduced.contains(grade.Word.Spelling));
        }
        if (failed) ++FResult.FailedTollGates;
    }

    // The learner answers the game's questions as a keen player would: a failed toll gate's answers are
    // read, and it is played again; scores are not recorded; a finished list or book goes on.
    void AnswerPrompt() {
        switch (FSession->Prompt()) {
        case TGamePrompt::ShowAnswers:
            // Reading the words of the failed toll gate: 1.5 s a word. Our assumption.
            FNow += 1.5 * static_cast<double>(FSession->PromptGrades().size());
            FSession->AnswerPrompt(true);
            break;
        case TGamePrompt::ReplayAfterTimeUp:
        case TGamePrompt::ReplayAfterMistakes:
        case TGamePrompt::BookFinished:
        case TGamePrompt::ConfirmAbandon:
            FNow += 1;
            FSession->AnswerPrompt(true);
            break;
        case TGamePrompt::OfferScore:
        case TGamePrompt::GameFailed:
        case TGamePrompt::WordListFinished:
        case TGamePrompt::TollGateSummary:
        case TGamePrompt::RoundSummary:
        case TGamePrompt::None:
            FNow += 1;
            FSession->AnswerPrompt(false);
            break;
        }
    }

    const TOptions& FOptions;
    const TWordInfos& FBook;
    TPlan FPlan;
    double FBudgetSeconds;
    TLearner& FLearner;
    TPairingPlayer FPairing;
    TRecallPlayer FRecall;
    QHash<QString, std::int32_t> FIndex;
    QStringList FMeanings; // of the whole book, for the wrong choices of a listening toll gate
    QTemporaryDir FDir;
    TDataInterface FDb;
    std::unique_ptr<TGameSession> FSession;
    TGameSetup FBookSetup;
    TRunResult FResult;
    double FNow = 0; // simulated seconds since the start
    double FGateClock = 0;
    std::int64_t FTicks = 0;
    bool FGateEnded = false;
    bool FFreshDeal = false; // laid out and not begun: what the learner knows is still to be drawn
    bool FFirstTry = false;  // a new toll gate, not the replay of a failed one
    std::vector<bool> FKnew;
    std::vector<double> FRecallChance;
    QHash<QString, bool> FKnewAtStart;
    QSet<QString> FProduced; // words the learner produced at this toll gate
};

void TPairingPlayer::Play(const std::vector<bool>& knew, const std::vector<double>& recall) {
    TGameSession& session = FRun.Session();
    TLearner& learner = FRun.Learner();
    const TWordInfos dealt = session.Gate().DealtWords();
    const auto cardOf = [&session](const TWordInfo& word, bool meaning) {
        const std::vector<TCard>& cards = session.Board().Cards();
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (!cards[i].IsCleared() && cards[i].IsMeaning == meaning && cards[i].Word == word)
                return static_cast<std::int32_t>(i);
        return -1;
    };
    // One click after thinking; false once the toll gate has ended.
    const auto click = [&](std::int32_t card, double seconds) {
        if (!FRun.Think(seconds) || card < 0) return false;
        session.Select(card);
        return !FRun.GateEnded();
    };

    std::vector<std::size_t> known;
    std::vector<std::size_t> unknown;
    for (std::size_t w = 0; w < dealt.size(); ++w)
        // Words cleared already (the player comes back to a toll gate begun) are not played again.
        if (session.Gate().Outcomes()[w].ClearedAt < 0) (knew[w] ? known : unknown).push_back(w);
    std::shuffle(known.begin(), known.end(), learner.Random());
    std::shuffle(unknown.begin(), unknown.end(), learner.Random());

    // The pairs the learner knows, first: finding the English card among twenty takes about 1.6 s and its
    // meaning about 1.2 s more (our assumption, of the order of visual search over a 4 × 5 grid of short
    // texts), longer for a word barely known (retrieval is slower for weaker memories, ACT-R's latency
    // law; the factor 1 + (1 - R) is ours).
    for (const std::size_t w : known) {
        const double weak = 2.0 - recall[w];
        if (!click(cardOf(dealt[w], false), learner.ThinkSeconds(1.6 * weak))) return;
        if (!click(cardOf(dealt[w], true), learner.ThinkSeconds(1.2 * weak))) return;
    }

    // Then the rest by elimination: the learner takes up an English word it does not know and tries the
    // meanings still on the board one by one, never one it has already seen to be wrong for this word. A
    // wrong pair leaves the word taken up, so the next try is one click. Reading the meanings left and
    // choosing one takes about 2.5 s a try (our assumption), times the variant's guessing scale.
    const double guess = 2.5 * learner.Variant().GuessScale;
    for (const std::size_t w : unknown) {
        if (!click(cardOf(dealt[w], false), learner.ThinkSeconds(1.6))) return;
        std::vector<std::int32_t> tried;
        for (;;) {
            std::vector<std::int32_t> candidates;
            const std::vector<TCard>& cards = session.Board().Cards();
            for (std::size_t i = 0; i < cards.size(); ++i) {
                const auto card = static_cast<std::int32_t>(i);
                if (cards[i].IsMeaning && !cards[i].IsCleared() &&
                    std::find(tried.begin(), tried.end(), card) == tried.end())
                    candidates.push_back(card);
            }
            if (candidates.empty()) return; // cannot happen while the word is on the board
            std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
            const std::int32_t card = candidates[pick(learner.Random())];
            if (!FRun.Think(learner.ThinkSeconds(guess))) return;
            const TSelectResult result = session.Select(card);
            if (FRun.GateEnded()) return;
            if (result == TSelectResult::Matched) break;
            if (result != TSelectResult::Mismatched) return; // the board is not as the learner thought
            tried.push_back(card);
        }
    }
}

// The recall toll gates, word by word as the gate asks them. `knew` is whether the learner knew the word's
// meaning as the toll gate began (recognition, as at matching); what it can do with the word asked is
// drawn from that here.
void TRecallPlayer::Play(const std::vector<bool>& knew, const std::vector<double>& recall) {
    TGameSession& session = FRun.Session();
    TLearner& learner = FRun.Learner();
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double guess = learner.Variant().GuessScale;
    while (!FRun.GateEnded() && session.State() == TGameState::Playing) {
        const TRecallGate* gate = session.Recall();
        if (!gate || gate->Asked() < 0) return;
        const auto w = static_cast<std::size_t>(gate->Asked());
        const TWordInfo word = gate->AskedWord();
        const double r = recall[w];
        // A word barely known comes more slowly (ACT-R's latency law, as at matching; the factor 1 + (1 - R)
        // is ours).
        const double weak = 2.0 - r;

        if (gate->Kind() == TGateKind::ListenChoose) {
            // Hearing a word is harder than reading it for a learner of English as a foreign language: the
            // vocabulary a learner recognises by ear is smaller than the one recognised in print (Milton &
            // Hopkins 2006, "Comparing phonological and orthographic vocabulary size"). A word known in
            // print is recognised by ear 85 % of the time: our assumption.
            const bool hears = knew[w] && unit(learner.Random()) < 0.85;
            // Hearing the word and reading four meanings: about 2 s, more for a weak word; a guess reads the
            // four and picks one at random, about 4 s (our assumptions).
            std::int32_t choice = gate->RightChoice();
            if (!hears) {
                std::uniform_int_distribution<std::int32_t> pick(
                    0, static_cast<std::int32_t>(gate->Choices().size()) - 1);
                choice = pick(learner.Random());
            }
            if (!FRun.Think(learner.ThinkSeconds(hears ? 2.0 * weak : 4.0 * guess))) return;
            if (session.Select(choice) == TSelectResult::Mismatched) {
                // The right meaning is shown and chosen once more: reading it takes about 1.5 s.
                if (FRun.GateEnded() || !FRun.Think(learner.ThinkSeconds(1.5))) return;
                session.Select(gate->RightChoice());
            }
            continue;
        }

        // Typing. Producing a word is harder than recognising it: of the words a learner recognises, fewer
        // can be produced (Laufer & Goldstein 2004, "Testing vocabulary knowledge: size, strength, and
        // computer adaptiveness": recall trails recognition at every frequency level). Of the words known
        // by their meaning, 70 % are typed from the meaning without help (spelling); from their sound,
        // 80 % (dictation: the sound carries much of the spelling). Our assumptions.
        // A word not known is typed rightly from its sound alone 20 % of the time (the book's words are
        // regular syllables; an exam word's spelling is less regular) and never from a meaning not
        // known. Our assumptions.
        const bool dictation = gate->Kind() == TGateKind::Dictation;
        const bool produce = knew[w] ? unit(learner.Random()) < (dictation ? 0.8 : 0.7)
                                     : dictation && unit(learner.Random()) < 0.2;
        // Typing takes about 0.4 s a letter for a learner typing English words (about 30 words a minute;
        // our assumption), after the moment it takes to recall the word: about 2 s, more for a weak word.
        const double typing = 0.4 * static_cast<double>(word.Spelling.size());
        if (produce) {
            // One slip of the fingers in 20 words (our assumption): two letters swapped, which the gate lets
            // through to a second try.
            if (unit(learner.Random()) < 0.05 && word.Spelling.size() >= 4) {
                QString slip = word.Spelling;
                std::swap(slip[1], slip[2]);
                if (!Type(slip, learner.ThinkSeconds(2.0 * weak) + typing)) return;
                if (!Type(word.Spelling, learner.ThinkSeconds(1.0) + typing)) return;
            } else {
                if (!Type(word.Spelling, learner.ThinkSeconds(2.0 * weak) + typing)) return;
                if (knew[w]) FRun.MarkProduced(word);
            }
            continue;
        }
        if (knew[w] && !dictation) {
            // The learner half knows the word (knows its meaning but cannot bring up its form): it asks for
            // the first letter or two (1.5 s each, our assumption), and then types it 60 % of the time
            // (the first letters are the strongest cue to a word's form: the tip-of-the-tongue studies,
            // Brown & McNeill 1966; the 60 % is ours).
            const std::int32_t hints = unit(learner.Random()) < 0.5 ? 1 : 2;
            for (std::int32_t h = 0; h < hints; ++h) {
                if (!FRun.Think(learner.ThinkSeconds(1.5))) return;
                session.Take(TGateInput::Hint());
                if (FRun.GateEnded()) return;
            }
            if (unit(learner.Random()) < 0.6) {
                if (!Type(word.Spelling, learner.ThinkSeconds(2.0 * weak) + typing)) return;
                continue;
            }
        }
        // Not produced: the learner types its best guess (a wrong word), reads the right spelling shown
        // (about 2 s, our assumption) and types it once more, as the gate asks. At dictation the learner
        // has heard the word already, so the first letters add little: it takes no hint (our assumption).
        // A word whose meaning it knew still counts as recognised for its memory (the run's Expose).
        const QString wrong = word.Spelling + QStringLiteral("qx");
        if (!Type(wrong, learner.ThinkSeconds(4.0 * guess) + typing)) return;
        if (!Type(word.Spelling, learner.ThinkSeconds(2.0) + typing)) return;
    }
}

bool TRecallPlayer::Type(const QString& text, double seconds) {
    if (!FRun.Think(seconds)) return false;
    FRun.Session().Take(TGateInput::Answer(text));
    return !FRun.GateEnded();
}

// ---- the table ----------------------------------------------------------------------------------------

struct TRow {
    TPlan Plan;
    std::int32_t Minutes = 10;
    TRunResult Sum;
    std::int32_t Learners = 0;
};

void Add(TRunResult& sum, const TRunResult& one) {
    sum.WordsMet += one.WordsMet;
    sum.WordsKept += one.WordsKept;
    sum.Grades += one.Grades;
    sum.UnknownGrades += one.UnknownGrades;
    for (int g = 0; g < 5; ++g)
        sum.UnknownByGrade[g] += one.UnknownByGrade[g];
    sum.WordsKeptRecent += one.WordsKeptRecent;
    sum.SecondsPlayed += one.SecondsPlayed;
    sum.ReviewSeconds += one.ReviewSeconds;
    sum.TollGates += one.TollGates;
    sum.FailedTollGates += one.FailedTollGates;
    sum.Failures += one.Failures;
    sum.ReviewWords += one.ReviewWords;
    sum.ReviewRecall += one.ReviewRecall;
}

double Share(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

void PrintTable(const TOptions& options, const TVariant& variant, const std::vector<TRow>& rows) {
    std::printf("\n%s: %d days, %d-word book, %d learner(s) per row (means per learner)\n", variant.Name,
                options.Days, options.BookWords, options.Learners);
    std::printf("%-24s %7s %9s %11s %8s %14s %8s %10s %10s %10s   %s\n", "schedule", "min/day", "words met",
                "kept R>=0.9", "of them>7d", "guess as known", "min used", "review min", "gates/fail",
                "R when due", "unknown words graded Again/Hard/Good/Easy");
    for (const TRow& row : rows) {
        const double n = std::max(row.Learners, 1);
        const TRunResult& s = row.Sum;
        const double falseKnown = Share(s.UnknownGrades - s.UnknownByGrade[1], s.Grades);
        char gates[32];
        std::snprintf(gates, sizeof gates, "%.0f/%.0f", static_cast<double>(s.TollGates) / n,
                      static_cast<double>(s.FailedTollGates) / n);
        char due[16] = "-";
        if (s.ReviewWords > 0)
            std::snprintf(due, sizeof due, "%.0f%%",
                          Share(std::llround(s.ReviewRecall * 1000), s.ReviewWords * 1000));
        std::printf("%-24s %7d %9.0f %11.0f %8.0f %13.1f%% %8.1f %10.1f %10s %10s   %4.0f%% %4.0f%% %4.0f%% "
                    "%4.0f%%\n",
                    row.Plan.Name, row.Minutes, static_cast<double>(s.WordsMet) / n,
                    static_cast<double>(s.WordsKept) / n,
                    static_cast<double>(s.WordsKept - s.WordsKeptRecent) / n, falseKnown,
                    s.SecondsPlayed / 60.0 / n / options.Days, s.ReviewSeconds / 60.0 / n / options.Days,
                    gates, due, Share(s.UnknownByGrade[1], s.UnknownGrades),
                    Share(s.UnknownByGrade[2], s.UnknownGrades), Share(s.UnknownByGrade[3], s.UnknownGrades),
                    Share(s.UnknownByGrade[4], s.UnknownGrades));
    }
    std::fflush(stdout);
}

// The rows of the table: book order, and review first with each kind of toll gate for the review round.
std::vector<TPlan> Plans() {
    return {
        {"book order", TSchedule::BookOrder, GateKindToInt(TGateKind::Pairing), {}},
        {"review first, matching", TSchedule::ReviewFirst, GateKindToInt(TGateKind::Pairing), {}},
        {"review first, spelling", TSchedule::ReviewFirst, GateKindToInt(TGateKind::Spelling), {}},
        {"review first, dictation", TSchedule::ReviewFirst, GateKindToInt(TGateKind::Dictation), {}},
        {"review first, listening", TSchedule::ReviewFirst, GateKindToInt(TGateKind::ListenChoose), {}},
        {"review first, auto", TSchedule::ReviewFirst, ReviewGateKindAuto, {}},
    };
}

// The ablation rows: review first with matching, the grade rule with one part switched off at a time.
std::vector<TPlan> AblationPlans() {
    std::vector<TPlan> plans;
    const auto add = [&plans](const char* name, bool TGradeRule::*part) {
        TPlan plan{name, TSchedule::ReviewFirst, GateKindToInt(TGateKind::Pairing), {}};
        if (part) plan.Rule.*part = false;
        plans.push_back(plan);
    };
    add("the whole rule", nullptr);
    add("- own mistake is Again", &TGradeRule::OwnMistakeIsAgain);
    add("- chosen against is Again", &TGradeRule::ChosenAgainstIsAgain);
    add("- last pair is Again", &TGradeRule::LeftOverIsAgain);
    TPlan none{"none of the parts", TSchedule::ReviewFirst, GateKindToInt(TGateKind::Pairing), {}};
    none.Rule = {false, false, false, true};
    plans.push_back(none);
    // Book order, where every toll gate is new words.
    TPlan book{"book order, whole rule", TSchedule::BookOrder, GateKindToInt(TGateKind::Pairing), {}};
    plans.push_back(book);
    book.Name = "book order, no parts";
    book.Rule = none.Rule;
    plans.push_back(book);
    return plans;
}

bool RunVariant(const TOptions& options, const TWordInfos& book, const TVariant& variant,
                const std::vector<TPlan>& plans, const std::vector<std::int32_t>& minutesADay) {
    std::vector<TRow> rows;
    for (const std::int32_t minutes : minutesADay)
        for (const TPlan& plan : plans) {
            TRow row;
            row.Plan = plan;
            row.Minutes = minutes;
            for (std::int32_t l = 0; l < options.Learners; ++l) {
                // The same learner (the same true memory, the same choices' seed) under each schedule.
                TLearner learner(options.Seed + 7919 * static_cast<std::uint64_t>(l), options.BookWords,
                                 variant);
                TRun run(options, book, plan, minutes, learner);
                QString error;
                if (!run.Open(&error)) {
                    std::fprintf(stderr, "learning: cannot make the record: %s\n", qPrintable(error));
                    return false;
                }
                Add(row.Sum, run.Run());
                ++row.Learners;
            }
            rows.push_back(row);
        }
    PrintTable(options, variant, rows);
    // A record that failed makes the figures meaningless.
    return std::all_of(rows.begin(), rows.end(), [](const TRow& row) { return row.Sum.Failures == 0; });
}

bool ParseOptions(int argc, char** argv, TOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto number = [&](std::int64_t& value) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            value = std::strtoll(argv[++i], &end, 10);
            return end && *end == '\0' && value > 0;
        };
        std::int64_t value = 0;
        if (arg == "--quick") {
            options.Days = 5;
            options.BookWords = 200;
            options.Learners = 1;
        } else if (arg == "--sensitivity") {
            options.Sensitivity = true;
        } else if (arg == "--ablation") {
            options.Ablation = true;
        } else if (arg == "--days" && number(value)) {
            options.Days = static_cast<std::int32_t>(std::min<std::int64_t>(value, 3650));
        } else if (arg == "--words" && number(value)) {
            options.BookWords = static_cast<std::int32_t>(std::min<std::int64_t>(value, 100000));
        } else if (arg == "--learners" && number(value)) {
            options.Learners = static_cast<std::int32_t>(std::min<std::int64_t>(value, 100));
        } else if (arg == "--seed" && number(value)) {
            options.Seed = static_cast<std::uint64_t>(value);
        } else {
            std::fprintf(stderr, "usage: learning [--quick] [--sensitivity] [--ablation] [--days N] [--words "
                                 "N] [--learners N] "
                                 "[--seed N]\n");
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TOptions options;
    if (!ParseOptions(argc, argv, options)) return 2;
    const auto began = std::chrono::steady_clock::now();
    const TWordInfos book = MakeBook(options.BookWords);

    std::vector<TVariant> variants = {TVariant{}};
    if (options.Sensitivity) {
        variants.push_back({"forgetting twice as fast", 0.5, 1});
        variants.push_back({"forgetting twice as slow", 2.0, 1});
        variants.push_back({"guessing twice as slow", 1, 2.0});
    }
    bool ok = true;
    if (options.Ablation) {
        // Review first with matching, at 10 minutes a day: what each part of the grade rule brings.
        ok = RunVariant(options, book, TVariant{"ablation of the grade rule"}, AblationPlans(), {10});
    } else {
        for (const TVariant& variant : variants)
            ok = RunVariant(options, book, variant, Plans(), {10, 20}) && ok;
    }
    SetAppPath(QString());

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!ok) {
        std::printf("\nthe learner's record failed: the figures above mean nothing\n");
        return 1;
    }
    std::printf(
        "\nof them>7d: of the words kept, those last seen more than a week before the end\nreview min: "
        "minutes a day spent in the review round\n"
        "guess as known: grades Hard, Good or Easy of words the learner did not know when the toll "
        "gate began, of all grades\nkept R>=0.9: words met that the learner truly recalls with a "
        "chance of at least 0.9 at the end\nR when due: the learner's mean true chance of recall of the "
        "review round's words when they were dealt (the scheduler expects 0.9)\ngates/fail: toll gates "
        "played, of them failed (out of time or too many mistakes)\ntook %.1f s\n",
        seconds);
    return 0;
}
