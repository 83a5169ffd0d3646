#pragma once

#include "game/TollGate.h"
#include "game/WordBoard.h"

// The toll gate of matching pairs: the words and their meanings as cards on a board. Choosing a card
// takes it up; choosing the card that belongs with it clears both, choosing another is a wrong pair
// (the first card stays taken up).
class TPairingGate : public TTollGate {
public:
    // Matching grades no word Easy: a pair cleared quickly shows the word was recognised among the cards,
    // and recognising is weaker practice than recalling, which the memory model's Easy stands for; given
    // Easy, such words come back too late. No clear is within this many seconds.
    static constexpr std::int32_t EasyClearSeconds = -1;

    TGateKind Kind() const override { return TGateKind::Pairing; }
    void Deal(const TWordInfos& words) override;
    void Clear() override;
    TGateMove Take(const TGateInput& input, std::int32_t seconds) override;

    const TWordInfos& DealtWords() const override { return FWords; }
    const std::vector<TWordOutcome>& Outcomes() const override { return FOutcomes; }
    bool HasWordsLeft() const override { return !FBoard.AllCleared(); }

    const TWordBoard& Board() const { return FBoard; }

private:
    // Ties each card to the dealt word it belongs to and starts every outcome afresh.
    void TieCardsToWords();
    void CountWrongPair(std::int32_t first, std::int32_t second);
    void MarkClearedPair(std::int32_t first, std::int32_t second, std::int32_t seconds);

    TWordBoard FBoard;
    TWordInfos FWords; // dealt, in the order given
    std::vector<TWordOutcome> FOutcomes;
    std::vector<std::int32_t> FCardWords; // for each card, its word's place in FWords; -1 on empty cells
    std::int32_t FLastClearAt = 0;        // seconds in when the last pair was cleared, 0 before the first
};
