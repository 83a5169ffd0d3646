/*
 * Wraps a word board as the pairing kind of toll gate and turns board results into moves, while
 * recording how each dealt word went. Deal or Clear resets everything, and Take routes each input
 * to the board. Only Choose can add wrong pairs or clear words. Cards are tied to word indices
 * once per deal, and CountWrongPair and MarkClearedPair write the word outcomes through that tie.
 */
#include "game/PairingGate.h"

#include <algorithm>
#include <array>

void TPairingGate::Deal(const TWordInfos& words) {
    FBoard.Deal(words);
    // Words are kept only up to the number of pairs the board holds, and none when the board came
    // out all cleared. So with ten words and a board of eight pairs, only the first eight get
    // outcomes.
    const auto dealt = FBoard.AllCleared()
                           ? std::size_t(0)
                           : std::min(words.size(), static_cast<std::size_t>(FBoard.PairCount()));
    FWords.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(dealt));
    TieCardsToWords();
}

void TPairingGate::Clear() {
    FBoard.Clear();
    FWords.clear();
    // Run even on an empty board so the card ties and outcomes shrink to nothing along with it.
    TieCardsToWords();
}

TGateMove TPairingGate::Take(const TGateInput& input, std::int32_t seconds) {
    TGateMove move;
    switch (input.Kind) {
    case TGateInput::TKind::Point:
        // Looked is reported only when the board says the hover actually changed, so an unchanged
        // hover leaves the move's kind as it was built.
        if (FBoard.Hover(input.Index)) move.Kind = TGateMove::TKind::Looked;
        return move;
    case TGateInput::TKind::Leave:
        if (FBoard.Unhover()) move.Kind = TGateMove::TKind::Looked;
        return move;
    case TGateInput::TKind::PutDown:
        if (FBoard.Deselect()) move.Kind = TGateMove::TKind::Dropped;
        return move;
    case TGateInput::TKind::Answer:
    case TGateInput::TKind::Hint:
        return move; // cards are chosen, not typed
    case TGateInput::TKind::Choose:
        break;
    }
    // The selected card is read before Select, because that call changes the selection; move.Word
    // thus names the word taken up first.
    const std::int32_t selected = FBoard.SelectedIndex();
    if (selected >= 0) move.Word = FBoard.Cards()[selected].Word;
    switch (FBoard.Select(input.Index)) {
    case TSelectResult::Ignored:
        break;
    case TSelectResult::Selected:
        move.Kind = TGateMove::TKind::Picked;
        break;
    case TSelectResult::Deselected:
        move.Kind = TGateMove::TKind::Dropped;
        break;
    case TSelectResult::Mismatched:
        move.Kind = TGateMove::TKind::Wrong;
        CountWrongPair(selected, input.Index);
        break;
    case TSelectResult::Matched:
        move.Kind = TGateMove::TKind::Cleared;
        MarkClearedPair(selected, input.Index, seconds);
        break;
    }
    return move;
}

void TPairingGate::TieCardsToWords() {
    // Starting from zero makes the first cleared word's SinceLastClear count from the start of the
    // toll gate.
    FLastClearAt = 0;
    const auto& cards = FBoard.Cards();
    FCardWords.assign(cards.size(), -1);
    TWordOutcome fresh;
    fresh.EasyWithin = EasyClearSeconds;
    FOutcomes.assign(FWords.size(), fresh);
    // Each card belongs to the first word alike that has no card of its kind yet, so words that are
    // equal in every field still keep two cards each.
    std::vector<std::array<bool, 2>> taken(FWords.size(), {false, false});
    for (std::size_t c = 0; c < cards.size(); ++c) {
        // A card already cleared stays tied to no word (-1), so it never counts towards a word's
        // outcome.
        if (cards[c].IsCleared()) continue;
        const std::size_t kind = cards[c].IsMeaning ? 1 : 0;
        for (std::size_t w = 0; w < FWords.size(); ++w)
            if (!taken[w][kind] && FWords[w] == cards[c].Word) {
                taken[w][kind] = true;
                FCardWords[c] = static_cast<std::int32_t>(w);
                break;
            }
    }
}

void TPairingGate::CountWrongPair(std::int32_t first, std::int32_t second) {
    const auto wordOf = [this](std::int32_t card) {
        // Cards out of range or tied to no word give -1 and are skipped, so they add no wrong
        // answers.
        return card >= 0 && card < static_cast<std::int32_t>(FCardWords.size()) ? FCardWords[card] : -1;
    };
    for (const std::int32_t card : {first, second})
        if (const std::int32_t word = wordOf(card); word >= 0) ++FOutcomes[word].WrongAnswers;
    // The word whose card was taken up first is the one the player paired wrongly; the card chosen
    // against it was only the wrong answer.
    if (const std::int32_t word = wordOf(first); word >= 0) ++FOutcomes[word].Mistakes;
}

void TPairingGate::MarkClearedPair(std::int32_t first, std::int32_t second, std::int32_t seconds) {
    const auto& cards = FBoard.Cards();
    // Open words are counted before this pair is marked, so the count includes the words it
    // clears. With two words open the clear is not LeftOver; with one open it is.
    const auto open = static_cast<std::int32_t>(
        std::count_if(FOutcomes.begin(), FOutcomes.end(),
                      [](const TWordOutcome& outcome) { return outcome.ClearedAt < 0; }));
    // Two words of one spelling may pair across: a word is cleared once both of its own cards are.
    for (const std::int32_t card : {first, second}) {
        if (card < 0 || card >= static_cast<std::int32_t>(FCardWords.size()) || FCardWords[card] < 0)
            continue;
        const std::int32_t word = FCardWords[card];
        TWordOutcome& outcome = FOutcomes[word];
        if (outcome.ClearedAt >= 0) continue;
        bool bothCleared = true;
        for (std::size_t c = 0; c < cards.size(); ++c)
            if (FCardWords[c] == word && !cards[c].IsCleared()) bothCleared = false;
        if (!bothCleared) continue;
        outcome.ClearedAt = seconds;
        outcome.SinceLastClear = seconds - FLastClearAt;
        outcome.OpenWhenCleared = open;
        outcome.LeftOver = open <= 1;
    }
    // Updated on every matched pair, even one that finished no word.
    FLastClearAt = seconds;
}
