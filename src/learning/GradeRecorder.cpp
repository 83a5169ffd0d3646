/*
 * Turns one toll gate's grades into the learner record's rows and writes them through
 * RecordTollGate. First the record's existing rows for all the words are fetched in one lookup.
 * Each word's prior memory state, with the days since its last review, goes through NextState. The
 * result fills a TGradedWord with the new stability, difficulty, due time, repetitions and lapses.
 * A TPlayedGate summary of the whole gate is passed along with the words. If the lookup fails, the
 * function returns before anything is written.
 */
#include "learning/GradeRecorder.h"

#include "game/Fsrs.h"
#include "store/LearnerRecord.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

bool RecordGrades(TDataInterface& db, const TGameSetup& setup, const QList<TWordGrade>& grades,
                  const QDateTime& at, QString* error, bool toClass) {
    // What the record knows of the toll gate's words, read at once.
    QStringList spellings;
    for (const TWordGrade& grade : grades)
        spellings << grade.Word.Spelling;
    QString lookupError;
    std::map<QString, TRecordedWord> knownWords;
    // Rows are keyed by their Key and looked up below by RecordKey(spelling), so both must be made
    // the same way. A duplicate key keeps its first row.
    for (TRecordedWord& word : FindRecordedWords(db, spellings, &lookupError))
        knownWords.emplace(word.Key, std::move(word));
    // The lookup error is checked only after the loop. Any rows it returned are discarded, and
    // nothing is written.
    if (!lookupError.isEmpty()) {
        if (error) *error = lookupError;
        return false;
    }

    std::vector<TGradedWord> words;
    words.reserve(static_cast<std::size_t>(grades.size()));
    for (const TWordGrade& grade : grades) {
        const auto found = knownWords.find(RecordKey(grade.Word.Spelling));
        const std::optional<TRecordedWord> known =
            found == knownWords.end() ? std::nullopt : std::optional<TRecordedWord>(found->second);
        TMemoryState before;
        double days = 0;
        // The prior state is used only for a word reviewed before with a valid last review.
        // Otherwise the default state with zero days goes to NextState. For example, a last review
        // 36 hours before `at` gives 129600 / 86400 = 1.5 days. A last review later than `at` is
        // clamped to 0.
        if (known && known->Reps > 0 && known->LastReview.isValid()) {
            before.Stability = known->Stability;
            before.Difficulty = known->Difficulty;
            before.Reviewed = true;
            days = std::max(0.0, static_cast<double>(known->LastReview.secsTo(at)) / 86400.0);
        }
        const TMemoryState after = NextState(before, grade.Grade, days);

        TGradedWord word;
        word.Spelling = grade.Word.Spelling;
        word.Meaning = grade.Word.Meaning;
        word.Phonetic = grade.Word.Pronunciation;
        // A word played apart from its book (the review, the mistake list) stays with the book it was
        // met in.
        const bool fromBook = !setup.StoreTableName.isEmpty() || !known;
        word.BookName = fromBook ? setup.BookName : known->BookName;
        word.BookTable = fromBook ? setup.StoreTableName : known->BookTable;
        word.Grade = static_cast<int>(grade.Grade);
        word.Seconds = grade.Seconds;
        word.Cleared = grade.Cleared;
        word.WrongPairs = grade.WrongPairs;
        word.Mistakes = grade.Mistakes;
        word.Stability = after.Stability;
        word.Difficulty = after.Difficulty;
        // The due time is `at` moved forward by the interval that the new stability gives.
        word.Due = at.addDays(NextIntervalDays(after.Stability));
        word.Reps = (known ? known->Reps : 0) + 1;
        // A lapse is counted only when a word already reviewed is graded Again. Failing a word at
        // its first meeting is not a lapse.
        word.Lapses = (known ? known->Lapses : 0) + (before.Reviewed && grade.Grade == TGrade::Again ? 1 : 0);
        words.push_back(word);
    }
    TPlayedGate gate;
    gate.BookName = setup.BookName;
    gate.BookTable = setup.StoreTableName;
    // A list apart from a book is recorded as toll gate 0, and a negative index is clamped to 0.
    gate.TollGate = setup.StoreTableName.isEmpty() ? 0 : std::max(setup.TollGateIndex, 0);
    // The gate is cleared only if every word was; an empty grade list counts as cleared.
    gate.Cleared =
        std::none_of(grades.begin(), grades.end(), [](const TWordGrade& grade) { return !grade.Cleared; });
    // The gate's time is the longest single word's Seconds (or the field's initial value if
    // larger), not their sum.
    for (const TWordGrade& grade : grades)
        gate.Seconds = std::max(gate.Seconds, static_cast<double>(grade.Seconds));
    return RecordTollGate(db, words, at, error, &gate, toClass);
}
