/*
 * Turns a finished toll gate's grades into stored records. For each word it looks up the learner's
 * earlier record, advances the memory state through NextState and builds a TGradedWord. It then
 * writes all of them with a single RecordTollGate call. A lookup error stops the loop before
 * anything is written and is passed out through error.
 */
#include "app/GradeRecorder.h"

#include "game/Fsrs.h"
#include "store/LearnerRecord.h"

#include <vector>

bool RecordGrades(TDataInterface& db, const TGameSetup& setup, const QList<TWordGrade>& grades,
                  const QDateTime& at, QString* error) {
    std::vector<TGradedWord> words;
    words.reserve(static_cast<std::size_t>(grades.size()));
    for (const TWordGrade& grade : grades) {
        QString lookupError;
        const std::optional<TRecordedWord> known = FindRecordedWord(db, grade.Word.Spelling, &lookupError);
        if (!lookupError.isEmpty()) {
            if (error) *error = lookupError;
            return false;
        }
        TMemoryState before;
        double days = 0;
        // Only a word with earlier reviews and a valid last review carries its stability and
        // difficulty; any other word starts from a fresh state with zero elapsed days.
        if (known && known->Reps > 0 && known->LastReview.isValid()) {
            before.Stability = known->Stability;
            before.Difficulty = known->Difficulty;
            before.Reviewed = true;
            // Elapsed time is in fractional days, clamped at zero when at is before the last
            // review; 36 hours gives 1.5.
            days = std::max(0.0, static_cast<double>(known->LastReview.secsTo(at)) / 86400.0);
        }
        const TMemoryState after = NextState(before, grade.Grade, days);

        TGradedWord word;
        word.Spelling = grade.Word.Spelling;
        word.Meaning = grade.Word.Meaning;
        word.Phonetic = grade.Word.Pronunciation;
        word.BookName = setup.BookName;
        word.BookTable = setup.StoreTableName;
        word.Grade = static_cast<int>(grade.Grade);
        word.Seconds = grade.Seconds;
        word.Cleared = grade.Grade != TGrade::Again;
        word.WrongPairs = grade.WrongPairs;
        word.Stability = after.Stability;
        word.Difficulty = after.Difficulty;
        word.Due = at.addDays(NextIntervalDays(after.Stability));
        word.Reps = (known ? known->Reps : 0) + 1;
        // A lapse is counted only when a word already reviewed is graded Again, so a first-time
        // Again adds none.
        word.Lapses = (known ? known->Lapses : 0) + (before.Reviewed && grade.Grade == TGrade::Again ? 1 : 0);
        words.push_back(word);
    }
    return RecordTollGate(db, words, at, error);
}
