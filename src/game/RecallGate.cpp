/*
 * Runs the recall toll gates. Deal keeps up to WordsPerTollGate words, shuffles the order they are
 * asked in and draws the choices for the first word. Take sends each input to TakeAnswer,
 * TakeChoice or TakeHint by its kind. A right answer goes through ClearAsked, which fills the
 * word's outcome and calls AskNext to move FAsked along FOrder. A wrong answer goes through
 * MissAsked, which sets ShowingAnswer so the next right answer earns nothing. FStep, FRevealed,
 * FLastAnswer and the choices all describe the word asked now and are reset together whenever a
 * new word is asked.
 */
#include "game/RecallGate.h"

#include "common/Shuffle.h"

#include <algorithm>
#include <utility>

namespace {

// Letters and digits count as letters for hints, blanks and the length rules; hyphens,
// apostrophes, dots and blanks do not.
bool IsLetter(QChar c) {
    return c.isLetterOrNumber();
}

// Places of the list in a random order.
std::vector<std::int32_t> RandomOrder(std::int32_t count) {
    // A negative count gives an empty list. From the end down, each place is swapped with one
    // picked by RandomInt(i + 1).
    std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    for (std::int32_t i = count - 1; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(RandomInt(i + 1))]);
    return order;
}

// Two meanings that read alike once blanks are set aside are the same choice.
QString MeaningKey(const QString& meaning) {
    // Only blanks are dropped, not case: "big  dog" and "big dog" give one key, but "Big" and
    // "big" give two.
    QString key;
    key.reserve(meaning.size());
    for (const QChar c : meaning)
        if (!c.isSpace()) key.append(c);
    return key;
}

} // namespace

TRecallGate::TRecallGate(TGateKind kind)
    : FKind(kind == TGateKind::Dictation || kind == TGateKind::ListenChoose ? kind : TGateKind::Spelling) {}

// ---- answers --------------------------------------------------------------------------------------

QString TRecallGate::Normalized(const QString& text) {
    // Example: "  Don’t   Stop " is trimmed, its inner run of blanks becomes one space and the
    // curly apostrophe a plain one, giving "don't stop". A blank is written only before the next
    // kept sign and only once something is already out, so no blank starts or ends the result.
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text.trimmed()) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty()) out.append(QLatin1Char(' '));
        blank = false;
        switch (c.unicode()) {
        case 0x2018: // ‘
        case 0x2019: // ’
        case 0x02BC: // ʼ
        case 0x0060: // `
        case 0x00B4: // ´
        case 0xFF07: // ＇
            out.append(QLatin1Char('\''));
            break;
        case 0x2010: // ‐
        case 0x2011: // ‑
        case 0x2012: // ‒
        case 0x2013: // –
        case 0x2014: // —
        case 0x2212: // −
        case 0xFF0D: // －
            out.append(QLatin1Char('-'));
            break;
        case 0xFF0E: // ．
        case 0x3002: // 。
            out.append(QLatin1Char('.'));
            break;
        default:
            out.append(c.toCaseFolded());
        }
    }
    return out;
}

bool TRecallGate::SameWord(const QString& typed, const QString& spelling) {
    // An answer that normalizes to nothing is never the word, even against a spelling that also
    // normalizes to nothing.
    const QString answer = Normalized(typed);
    return !answer.isEmpty() && answer == Normalized(spelling);
}

bool TRecallGate::OneSlipAway(const QString& typed, const QString& spelling) {
    const QString a = Normalized(typed);
    const QString b = Normalized(spelling);
    // The four-letter floor counts the letters of the word, not of the typed answer, so "cat"
    // never gets a second try.
    const auto letters = std::count_if(b.begin(), b.end(), IsLetter);
    if (letters < 4 || a.isEmpty() || a == b) return false;
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // Lengths that differ by two or more cannot be one edit apart. The loop below finds i, the
    // length of the common prefix; after one edit at i, the rest of both strings must line up.
    if (n - m > 1 || m - n > 1) return false;
    qsizetype i = 0;
    while (i < n && i < m && a[i] == b[i])
        ++i;
    if (n == m) {
        // One letter wrong, or two neighbours swapped.
        if (a.mid(i + 1) == b.mid(i + 1)) return true;
        // Example: "hosue" against "house" stops at i = 2. The tails after place 3 differ, but the
        // letters at 2 and 3 are crossed and the tails after place 4 agree, so it is a swap.
        return i + 1 < n && a[i] == b[i + 1] && a[i + 1] == b[i] && a.mid(i + 2) == b.mid(i + 2);
    }
    // One letter missing or extra.
    return n > m ? a.mid(i + 1) == b.mid(i) : a.mid(i) == b.mid(i + 1);
}

// ---- dealing --------------------------------------------------------------------------------------

void TRecallGate::Deal(const TWordInfos& words) {
    // Words beyond WordsPerTollGate are dropped, and the outcomes are rebuilt, one per kept word,
    // each with its own EasyWithin.
    const auto dealt = std::min(words.size(), static_cast<std::size_t>(WordsPerTollGate));
    FWords.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(dealt));
    FOutcomes.assign(FWords.size(), TWordOutcome{});
    for (std::size_t w = 0; w < FWords.size(); ++w)
        FOutcomes[w].EasyWithin = EasySeconds(FWords[w]);
    FOrder = RandomOrder(WordCount());
    // An empty deal leaves nothing asked, so HasWordsLeft is false and Take ignores every input.
    FAsked = FWords.empty() ? -1 : 0;
    FLastDone = -1;
    FAskedAt = 0;
    FStep = TStep::Asking;
    FLastAnswer.clear();
    FRevealed = 0;
    // DrawChoices runs last because it reads FAsked and FWords as set above.
    DrawChoices();
}

void TRecallGate::Clear() {
    Deal({});
}

std::int32_t TRecallGate::EasySeconds(const TWordInfo& word) const {
    // Hearing a word and reading four meanings takes a few seconds; typing takes about half a second
    // a letter for a learner on top of the moment it takes to recall the word.
    if (FKind == TGateKind::ListenChoose) return 5;
    const auto letters = std::count_if(word.Spelling.begin(), word.Spelling.end(), IsLetter);
    return 4 + static_cast<std::int32_t>((letters + 1) / 2);
}

const TWordInfo& TRecallGate::AskedWord() const {
    // A static empty word stands in while nothing is asked, so callers still get a reference after
    // the last word.
    static const TWordInfo none;
    const std::int32_t asked = Asked();
    return asked < 0 ? none : FWords[static_cast<std::size_t>(asked)];
}

QString TRecallGate::Revealed() const {
    return AskedWord().Spelling.left(FRevealed);
}

QString TRecallGate::Blanks() const {
    const QString& spelling = AskedWord().Spelling;
    QString blanks;
    blanks.reserve(spelling.size());
    for (qsizetype i = 0; i < spelling.size(); ++i)
        blanks.append(i < FRevealed || !IsLetter(spelling[i]) ? spelling[i] : QLatin1Char('_'));
    return blanks;
}

void TRecallGate::DrawChoices() {
    FChoices.clear();
    FRightChoice = -1;
    FWrongChoice = -1;
    // Only ListenChoose with a word asked gets choices; otherwise the list stays empty and both
    // places stay -1.
    if (FKind != TGateKind::ListenChoose || FAsked < 0) return;
    const TWordInfo& asked = AskedWord();
    // The right meaning's key is taken from the start, so no wrong choice can read like it.
    QStringList taken = {MeaningKey(asked.Meaning)};
    QStringList wrong;
    // The toll gate's other words first (the player meets them too), then the rest of the book, each
    // drawn at random; a meaning that reads like one taken, or that belongs to a word of the same
    // spelling, is never a choice.
    const auto drawFrom = [&](const QStringList& meanings) {
        for (const std::int32_t i : RandomOrder(static_cast<std::int32_t>(meanings.size()))) {
            // Drawing stops at three wrong meanings, so there are at most four choices; a short
            // book gives fewer.
            if (wrong.size() >= 3) return;
            const QString& meaning = meanings[i];
            const QString key = MeaningKey(meaning);
            // Meanings made only of blanks, and meanings already taken, are skipped.
            if (key.isEmpty() || taken.contains(key)) continue;
            taken.append(key);
            wrong.append(meaning);
        }
    };
    QStringList gateMeanings;
    QStringList sameSpelling;
    for (const TWordInfo& word : FWords) {
        // Words spelt like the asked one, the asked word included, have their meanings barred
        // rather than offered, since any of them would also be a right answer.
        if (SameWord(word.Spelling, asked.Spelling))
            sameSpelling.append(MeaningKey(word.Meaning));
        else
            gateMeanings.append(word.Meaning);
    }
    taken += sameSpelling;
    drawFrom(gateMeanings);
    drawFrom(FMeaningPool);
    FChoices = wrong;
    // The right meaning goes into a random place from 0 up to the count of wrong ones inclusive:
    // 0..3 when there are three wrong.
    FRightChoice = RandomInt(static_cast<std::int32_t>(wrong.size()) + 1);
    FChoices.insert(FRightChoice, asked.Meaning);
}

void TRecallGate::AskNext() {
    // The word just finished becomes LastDone before FAsked moves on; stepping past the last place
    // in FOrder ends the gate with -1.
    FLastDone = Asked();
    ++FAsked;
    if (FAsked >= WordCount()) FAsked = -1;
    FStep = TStep::Asking;
    FLastAnswer.clear();
    FRevealed = 0;
    DrawChoices();
}

// ---- input ----------------------------------------------------------------------------------------

TGateMove TRecallGate::Take(const TGateInput& input, std::int32_t seconds) {
    // Once every word is done, every input is ignored.
    if (FAsked < 0) return {};
    switch (input.Kind) {
    case TGateInput::TKind::Answer:
        // Typed answers count only at the typing gates and choices only at ListenChoose; the other
        // kind is ignored, as are pointer moves.
        if (FKind == TGateKind::ListenChoose) return {};
        return TakeAnswer(input.Text, seconds);
    case TGateInput::TKind::Choose:
        if (FKind != TGateKind::ListenChoose) return {};
        return TakeChoice(input.Index, seconds);
    case TGateInput::TKind::Hint:
        return TakeHint();
    case TGateInput::TKind::Point:
    case TGateInput::TKind::PutDown:
    case TGateInput::TKind::Leave:
        break;
    }
    return {};
}

TGateMove TRecallGate::TakeAnswer(const QString& text, std::int32_t seconds) {
    const TWordInfo& word = AskedWord();
    // A blank or whitespace-only answer is ignored and counts no mistake.
    if (Normalized(text).isEmpty()) return {}; // Enter on an empty field is no answer
    if (SameWord(text, word.Spelling)) return ClearAsked(seconds);
    // A second try is given only from Asking, so only once per word. A second slip, or a slip
    // while the answer is shown, counts as a miss.
    if (FStep == TStep::Asking && OneSlipAway(text, word.Spelling)) {
        FStep = TStep::TryingAgain;
        FLastAnswer = text.trimmed();
        ++FOutcomes[static_cast<std::size_t>(Asked())].SecondTries;
        TGateMove move;
        move.Kind = TGateMove::TKind::NearMiss;
        move.Word = word;
        return move;
    }
    return MissAsked(text.trimmed());
}

TGateMove TRecallGate::TakeChoice(std::int32_t choice, std::int32_t seconds) {
    if (choice < 0 || choice >= FChoices.size()) return {};
    if (choice == FRightChoice) return ClearAsked(seconds);
    // Choosing again the meaning already chosen wrongly, while the answer is shown, is ignored so
    // it is not counted twice; a different wrong one counts as a new miss.
    if (FStep == TStep::ShowingAnswer && choice == FWrongChoice) return {}; // chosen already
    FWrongChoice = choice;
    return MissAsked(FChoices[choice]);
}

TGateMove TRecallGate::TakeHint() {
    // Hints are given only at the typing gates, and not while the right answer is shown.
    if (FKind == TGateKind::ListenChoose || FStep == TStep::ShowingAnswer) return {};
    const QString& spelling = AskedWord().Spelling;
    // Up to the next letter (with the signs before it); the last letter is never given away.
    qsizetype next = FRevealed;
    // Example: "ice-cream" with 3 letters revealed skips the hyphen to the "c" at place 4. Letters
    // follow it, so 5 places are revealed, "ice-c". At "ice-crea" the next letter is the last one,
    // and no more is given.
    while (next < spelling.size() && !IsLetter(spelling[next]))
        ++next;
    if (next >= spelling.size()) return {};
    const qsizetype lettersAfter = std::count_if(spelling.begin() + next + 1, spelling.end(), IsLetter);
    if (lettersAfter == 0) return {};
    FRevealed = static_cast<std::int32_t>(next + 1);
    ++FOutcomes[static_cast<std::size_t>(Asked())].Hints;
    TGateMove move;
    move.Kind = TGateMove::TKind::Looked;
    move.Word = AskedWord();
    return move;
}

TGateMove TRecallGate::ClearAsked(std::int32_t seconds) {
    TGateMove move;
    move.Kind = TGateMove::TKind::Cleared;
    move.Word = AskedWord();
    // A word answered only after the right one was shown clears with no points.
    move.Earned = FStep != TStep::ShowingAnswer;
    TWordOutcome& outcome = FOutcomes[static_cast<std::size_t>(Asked())];
    outcome.ClearedAt = seconds;
    // Time is counted from FAskedAt, which holds the previous clear (or 0 at the deal), so a
    // word's time includes any misses and hints.
    outcome.SinceLastClear = seconds - FAskedAt;
    // FAsked is the word's place in the asking order, so with ten words the first asked gives 10
    // and the last gives 1. These fields must be read before AskNext moves FAsked.
    outcome.OpenWhenCleared = WordCount() - FAsked;
    FAskedAt = seconds;
    AskNext();
    return move;
}

TGateMove TRecallGate::MissAsked(const QString& answer) {
    TWordOutcome& outcome = FOutcomes[static_cast<std::size_t>(Asked())];
    ++outcome.WrongAnswers;
    // At a recall gate every wrong answer is given for the word asked, so it counts both as a
    // wrong answer that took the word in and as the word's own mistake.
    ++outcome.Mistakes;
    // ShowingAnswer makes the next right answer unearned and shuts off hints and near misses for
    // this word.
    FStep = TStep::ShowingAnswer;
    FLastAnswer = answer;
    TGateMove move;
    move.Kind = TGateMove::TKind::Wrong;
    move.Word = AskedWord();
    return move;
}
