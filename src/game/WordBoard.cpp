/*
 * Keeps the cards of a matching board in grid order and moves each card through its states. Deal
 * fills shuffled cells with two cards per word. Hover and Unhover change only the pointer half of
 * a card's state. Select applies the pairing rule against the one selected card and records
 * mismatches in FLastWrongPair. Cleared cards, empty cells included, are left alone by Hover and
 * Unhover and ignored by Select.
 */
#include "game/WordBoard.h"

#include "common/Shuffle.h"

#include <algorithm>

// Rows and columns are at least 1. Clear then sizes FCards to one entry per cell, which IsCard and
// Deal rely on.
TWordBoard::TWordBoard(std::int32_t rows, std::int32_t cols)
    : FRows(std::max(rows, 1)), FCols(std::max(cols, 1)) {
    Clear();
}

void TWordBoard::Clear() {
    // A default card is Cleared, so every cell starts empty and out of play.
    FCards.assign(static_cast<std::size_t>(CellCount()), TCard{});
    FLastWrongPair = {};
}

void TWordBoard::Deal(const TWordInfos& words) {
    const std::int32_t pairs = PairCount();
    // With an odd cell count the last cell gets no card: a 3 × 3 board deals 8 cards, and index 8
    // keeps the empty card from Clear.
    const std::int32_t cardCount = 2 * pairs;
    TIntAry order(static_cast<std::size_t>(cardCount));
    for (std::int32_t i = 0; i < cardCount; ++i)
        order[i] = i;
    ShuffleIntAry(order);

    // Two cards per word before the shuffle: the English one, then the Chinese one; empty past the words.
    std::vector<TCard> unshuffled(static_cast<std::size_t>(cardCount));
    // With fewer words than pairs, the extra slots stay default, empty cards, which the shuffle
    // spreads among the cells.
    const auto dealt = std::min<std::size_t>(words.size(), static_cast<std::size_t>(pairs));
    for (std::size_t w = 0; w < dealt; ++w) {
        TCard& english = unshuffled[2 * w];
        TCard& chinese = unshuffled[2 * w + 1];
        english.Text = words[w].Spelling;
        english.Word = words[w];
        english.State = TCardState::Idle;
        chinese.Text = words[w].Meaning;
        chinese.IsMeaning = true;
        chinese.Word = words[w];
        chinese.State = TCardState::Idle;
    }

    // Clearing before placing also forgets the last wrong pair of the previous deal.
    Clear();
    for (std::int32_t i = 0; i < cardCount; ++i)
        FCards[i] = std::move(unshuffled[order[i]]);
}

bool TWordBoard::Hover(std::int32_t index) {
    // An index off the board, -1 included, returns false and leaves every card as it was.
    if (!IsCard(index)) return false;
    bool changed = false;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(FCards.size()); ++i) {
        TCardState& state = FCards[i].State;
        const bool here = i == index;
        TCardState next = state;
        switch (state) {
        case TCardState::Idle:
        case TCardState::Hovered:
            // Only the pointer half changes: a selected card stays selected, and a cleared card
            // never changes.
            next = here ? TCardState::Hovered : TCardState::Idle;
            break;
        case TCardState::Selected:
        case TCardState::SelectedHovered:
            next = here ? TCardState::SelectedHovered : TCardState::Selected;
            break;
        case TCardState::Cleared:
            break;
        }
        changed = changed || next != state;
        state = next;
    }
    return changed;
}

bool TWordBoard::Unhover() {
    bool changed = false;
    for (TCard& card : FCards) {
        const TCardState next = card.State == TCardState::Hovered           ? TCardState::Idle
                                : card.State == TCardState::SelectedHovered ? TCardState::Selected
                                                                            : card.State;
        changed = changed || next != card.State;
        card.State = next;
    }
    return changed;
}

std::int32_t TWordBoard::SelectedIndex() const {
    for (std::size_t i = 0; i < FCards.size(); ++i)
        if (FCards[i].IsSelected()) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t TWordBoard::LiveCardCount() const {
    return static_cast<std::int32_t>(
        std::count_if(FCards.begin(), FCards.end(), [](const TCard& card) { return !card.IsCleared(); }));
}

TSelectResult TWordBoard::Select(std::int32_t index) {
    if (!IsCard(index) || FCards[index].IsCleared()) return TSelectResult::Ignored;
    TCard& card = FCards[index];
    if (card.IsSelected()) {
        // Choosing the selected card again puts it down but keeps the pointer look it had.
        card.State = card.State == TCardState::SelectedHovered ? TCardState::Hovered : TCardState::Idle;
        return TSelectResult::Deselected;
    }
    const std::int32_t selected = SelectedIndex();
    if (selected < 0) {
        // The selected look wins over the pointer's until the pointer moves again.
        card.State = TCardState::Selected;
        return TSelectResult::Selected;
    }
    // Spellings are compared exactly. On a mismatch neither card changes, so the first card stays
    // selected and only the pair is remembered, with the first card first.
    if (card.Word.Spelling != FCards[selected].Word.Spelling) {
        FLastWrongPair = {selected, index};
        return TSelectResult::Mismatched;
    }
    // A match clears both cards, which also ends the selection.
    card.State = TCardState::Cleared;
    FCards[selected].State = TCardState::Cleared;
    return TSelectResult::Matched;
}

bool TWordBoard::Deselect() {
    const std::int32_t selected = SelectedIndex();
    if (selected < 0) return false;
    TCardState& state = FCards[selected].State;
    state = state == TCardState::SelectedHovered ? TCardState::Hovered : TCardState::Idle;
    return true;
}
