#pragma once

#include "common/WordInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

// How a card looks and whether it still plays.
enum class TCardState : std::uint8_t {
    Idle,            // neither selected nor under the pointer (every live card right after a deal)
    Hovered,         // under the pointer, not selected
    Selected,        // selected, not under the pointer
    SelectedHovered, // selected and under the pointer
    Cleared,         // its pair was matched, or an empty cell: shows nothing and takes no part
};

// One cell of the board.
struct TCard {
    QString Text;           // the English word, or its Chinese meaning; empty on an empty cell
    bool IsMeaning = false; // true for the Chinese card
    TWordInfo Word;         // the whole word the card belongs to; empty on an empty cell
    TCardState State = TCardState::Cleared;

    bool IsSelected() const { return State == TCardState::Selected || State == TCardState::SelectedHovered; }
    bool IsHovered() const { return State == TCardState::Hovered || State == TCardState::SelectedHovered; }
    bool IsCleared() const { return State == TCardState::Cleared; }
};

// What choosing a card did.
enum class TSelectResult {
    Ignored,    // no card there, or a cleared one
    Selected,   // the first card of a pair
    Deselected, // the selected card chosen again
    Matched,    // the second card belongs with the first: both are cleared
    Mismatched, // the second card belongs to another word: the first stays selected
};

// Two cards of the board: the one chosen first, then the one chosen against it; -1 for none.
struct TCardPair {
    std::int32_t First = -1;
    std::int32_t Second = -1;

    bool IsEmpty() const { return First < 0 || Second < 0; }
    friend bool operator==(const TCardPair&, const TCardPair&) = default;
};

// The cards of one toll gate on a grid of rows × columns cells: for each word one card with the English
// word and one with its Chinese meaning, in shuffled cells; cells beyond the words stay empty. Two cards
// match when their words are spelt alike (exactly, letter case included), so two words of the same
// spelling on one toll gate pair with each other too.
class TWordBoard {
public:
    static constexpr std::int32_t DefaultRows = 4;
    static constexpr std::int32_t DefaultCols = 5;

    explicit TWordBoard(std::int32_t rows = DefaultRows, std::int32_t cols = DefaultCols);

    // Lays the first PairCount() words out, shuffled with the program's generator; every card starts idle.
    // The English card of the first word always lands in the last cell.
    void Deal(const TWordInfos& words);
    // No cards at all: every cell empty.
    void Clear();

    // The card under the pointer: every other card loses the pointer; -1 (no card) changes nothing.
    // Answers whether any card changed.
    bool Hover(std::int32_t index);
    // The pointer left the board: no card has it any more. Answers whether any card changed.
    bool Unhover();
    // Chooses the card at index: select, deselect, match or mismatch against the selected card.
    TSelectResult Select(std::int32_t index);
    // Puts the selected card down again (it keeps the pointer if it has it); false when none was selected.
    bool Deselect();

    std::int32_t RowCount() const { return FRows; }
    std::int32_t ColCount() const { return FCols; }
    std::int32_t CellCount() const { return FRows * FCols; }
    std::int32_t PairCount() const { return FRows * FCols / 2; }
    const std::vector<TCard>& Cards() const { return FCards; }
    // Cards in grid order: row by row, left to right.
    std::int32_t IndexAt(std::int32_t row, std::int32_t col) const { return row * FCols + col; }
    std::int32_t RowOf(std::int32_t index) const { return index / FCols; }
    std::int32_t ColOf(std::int32_t index) const { return index % FCols; }

    // The selected card, -1 when none is.
    std::int32_t SelectedIndex() const;
    // The cards of the last wrong pair of this deal; none before the first (and after a deal or a clear).
    TCardPair LastWrongPair() const { return FLastWrongPair; }
    // Cards still to be paired (twice the pairs left).
    std::int32_t LiveCardCount() const;
    bool AllCleared() const { return LiveCardCount() == 0; }

private:
    bool IsCard(std::int32_t index) const {
        return index >= 0 && index < static_cast<std::int32_t>(FCards.size());
    }

    std::int32_t FRows;
    std::int32_t FCols;
    std::vector<TCard> FCards;
    TCardPair FLastWrongPair;
};
