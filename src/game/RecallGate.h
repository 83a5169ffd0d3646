#pragma once

#include "game/TollGate.h"

#include <QStringList>

// The toll gates that ask the player to recall a word rather than pick it out of twenty cards: one word
// at a time, in a shuffled order.
//   Spelling      the meaning is shown, the English word is typed; Hint reveals the next letter
//   Dictation     the word is heard (the window speaks Asked()), the English word is typed
//   ListenChoose  the word is heard, its meaning is chosen out of four (Choose 0..3)
// A typed answer one slip away from the word (a letter missing, extra, wrong or two swapped) is let
// through to a second try once. A wrong answer shows the right one (ShowingAnswer), which the player then
// gives once more, typed or chosen, before the next word: the word is cleared then, with no points.
class TRecallGate : public TTollGate {
public:
    enum class TStep {
        Asking,        // the word is asked
        TryingAgain,   // the last answer was one slip away: a second try
        ShowingAnswer, // the answer was wrong: the right one is shown and asked for once more
    };

    // Spelling, Dictation or ListenChoose; anything else plays Spelling.
    explicit TRecallGate(TGateKind kind);

    // Meanings of other words of the book: the wrong choices of ListenChoose come from the toll gate's own
    // words first and then from these.
    void SetMeaningPool(const QStringList& meanings) { FMeaningPool = meanings; }

    TGateKind Kind() const override { return FKind; }
    void Deal(const TWordInfos& words) override;
    void Clear() override;
    TGateMove Take(const TGateInput& input, std::int32_t seconds) override;

    const TWordInfos& DealtWords() const override { return FWords; }
    const std::vector<TWordOutcome>& Outcomes() const override { return FOutcomes; }
    bool HasWordsLeft() const override { return FAsked >= 0; }

    // The word asked now, as its place in DealtWords(); -1 once every word is done.
    std::int32_t Asked() const { return FAsked < 0 ? -1 : FOrder[static_cast<std::size_t>(FAsked)]; }
    // The word asked; an empty word when none is.
    const TWordInfo& AskedWord() const;
    TStep Step() const { return FStep; }
    // How many words are done, and how many were dealt.
    std::int32_t DoneCount() const { return FAsked < 0 ? WordCount() : FAsked; }
    std::int32_t WordCount() const { return static_cast<std::int32_t>(FWords.size()); }
    // The word done last (its place in DealtWords()), -1 before the first: a dictation shows its meaning
    // once it is answered.
    std::int32_t LastDone() const { return FLastDone; }
    // The answer given last for the word asked, as typed or chosen (shown beside the right one).
    const QString& LastAnswer() const { return FLastAnswer; }
    // The letters revealed by hints, from the start of the word asked.
    QString Revealed() const;
    // The word asked as blanks, one "_" per letter (revealed letters in their place), other signs
    // (blanks, hyphens, apostrophes, dots) as they are.
    QString Blanks() const;

    // ListenChoose: the four meanings (fewer when the book has fewer) for the word asked, the place of
    // the right one among them, and the place of the one chosen wrongly (-1 while none is).
    const QStringList& Choices() const { return FChoices; }
    std::int32_t RightChoice() const { return FRightChoice; }
    std::int32_t WrongChoice() const { return FWrongChoice; }

    // A typed answer is the word when it is the same once the case, the blanks around it and inside it
    // (several as one) and typographic apostrophes and dashes are set aside.
    static bool SameWord(const QString& typed, const QString& spelling);
    // It is one slip away: one letter missing, extra or wrong, or two neighbours swapped, in a word of at
    // least four letters.
    static bool OneSlipAway(const QString& typed, const QString& spelling);
    // The answer as it is compared: folded case, one blank between parts, plain apostrophes and hyphens.
    static QString Normalized(const QString& text);

private:
    TGateMove TakeAnswer(const QString& text, std::int32_t seconds);
    TGateMove TakeChoice(std::int32_t choice, std::int32_t seconds);
    TGateMove TakeHint();
    // The answer was right: the word is done and the next one is asked.
    TGateMove ClearAsked(std::int32_t seconds);
    // A wrong answer (typed or chosen): the right one is shown.
    TGateMove MissAsked(const QString& answer);
    void AskNext();
    void DrawChoices();
    // Seconds within which a clean answer counts as one that came easily.
    std::int32_t EasySeconds(const TWordInfo& word) const;

    TGateKind FKind;
    QStringList FMeaningPool;
    TWordInfos FWords;
    std::vector<TWordOutcome> FOutcomes;
    std::vector<std::int32_t> FOrder; // the places of the words in the order they are asked
    std::int32_t FAsked = -1;         // index into FOrder; -1 when nothing is asked
    std::int32_t FLastDone = -1;
    std::int32_t FAskedAt = 0; // seconds in when the word asked was asked
    TStep FStep = TStep::Asking;
    QString FLastAnswer;
    std::int32_t FRevealed = 0; // letters revealed of the word asked
    QStringList FChoices;
    std::int32_t FRightChoice = -1;
    std::int32_t FWrongChoice = -1;
};
