#pragma once

#include "common/Settings.h"
#include "common/WordInfo.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The kinds of toll gate a game can play (TGateKind, with the setup). Each kind deals the ten words of a
// toll gate its own way and takes the player's input its own way; the session around it (countdown,
// score, mistakes in a row, questions, grades) is the same for all.

// One thing the player did at a toll gate. A kind of toll gate takes the inputs that make sense to it
// and ignores the others.
struct TGateInput {
    enum class TKind {
        Point,   // the pointer is over item Index (-1: over none)
        Choose,  // item Index is chosen (clicked, or Enter on it)
        PutDown, // the chosen item is put down again
        Leave,   // the pointer left the toll gate: no item is under it
        Answer,  // a typed answer, Text, for the word asked
        Hint,    // the player asks for the next letter of the word asked
    };
    TKind Kind = TKind::Point;
    std::int32_t Index = -1;
    QString Text;

    static TGateInput Point(std::int32_t index) { return {TKind::Point, index, {}}; }
    static TGateInput Choose(std::int32_t index) { return {TKind::Choose, index, {}}; }
    static TGateInput PutDown() { return {TKind::PutDown, -1, {}}; }
    static TGateInput Leave() { return {TKind::Leave, -1, {}}; }
    static TGateInput Answer(const QString& text) { return {TKind::Answer, -1, text}; }
    static TGateInput Hint() { return {TKind::Hint, -1, {}}; }
};

// What an input did, in the terms every kind of toll gate shares.
struct TGateMove {
    enum class TKind {
        Ignored,  // nothing changed
        Looked,   // only how the toll gate looks changed (the pointer moved, a letter was revealed)
        Picked,   // the player took up an answer (the first card of a pair)
        Dropped,  // the player put it down again
        Cleared,  // a right answer: Word is cleared (or one more step of it)
        Wrong,    // a wrong answer: Word is the one the player answered for
        NearMiss, // a typed answer one slip away from Word: the player may try once more, no mistake yet
    };
    TKind Kind = TKind::Ignored;
    TWordInfo Word;
    // A Cleared word earns its points: false when it was answered only after the right answer was
    // shown to the player.
    bool Earned = true;
};

// How one dealt word went so far, as its toll gate saw it.
struct TWordOutcome {
    std::int32_t WrongAnswers = 0;    // wrong answers that took in this word, given for it or against it
    std::int32_t Mistakes = 0;        // of them, wrong answers given for this word (at pairing: its card
                                      // was the one taken up first); the others only took it in as the
                                      // wrong answer to another word
    std::int32_t ClearedAt = -1;      // seconds into the toll gate when it was cleared; -1 while open
    std::int32_t SinceLastClear = 0;  // seconds between the clear before it (or the start) and its own
    std::int32_t OpenWhenCleared = 0; // words still open when it was cleared, itself included
    bool LeftOver = false;            // it was cleared because nothing else was left to pair it with: the
                                      // last pair of a matching board is found by elimination
    std::int32_t Hints = 0;           // letters the player asked to see before answering
    std::int32_t SecondTries = 0;     // answers one slip away that the player was let try again
    std::int32_t EasyWithin = 5;      // cleared cleanly within this many seconds, the word came easily;
                                      // negative where no answer counts as easy (matching)
                                      // (-1: no answer is that quick)
};

// One kind of toll gate: it deals its words, takes the player's input and keeps, for each word it
// dealt, how it went. It knows nothing of the countdown, the score or the questions: the session gives
// it the seconds gone with each input and grades the words from its outcomes when the toll gate ends.
class TTollGate {
public:
    virtual ~TTollGate() = default;

    virtual TGateKind Kind() const = 0;
    // Lays out the words (those beyond what the toll gate holds are left out); every outcome starts
    // fresh. The same words dealt again make a new toll gate.
    virtual void Deal(const TWordInfos& words) = 0;
    // Nothing dealt: no words to play.
    virtual void Clear() = 0;
    // Takes one input at `seconds` into the toll gate.
    virtual TGateMove Take(const TGateInput& input, std::int32_t seconds) = 0;

    // The words dealt, in the order they were given to Deal(), with how each went; both empty when
    // nothing is dealt.
    virtual const TWordInfos& DealtWords() const = 0;
    virtual const std::vector<TWordOutcome>& Outcomes() const = 0;
    // Words dealt and not cleared yet.
    virtual bool HasWordsLeft() const = 0;
    bool AllCleared() const { return !HasWordsLeft(); }
};

// A new toll gate of the kind.
std::unique_ptr<TTollGate> MakeTollGate(TGateKind kind);
