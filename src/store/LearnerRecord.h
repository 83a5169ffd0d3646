#pragma once

#include "common/WordInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TDataInterface;

// The learner's record: one row per word the player has met (table wordrecord, keyed by the lower-cased
// spelling, so a word counts in every book that has it) and a review log with one row per graded word
// per toll gate (table reviewlog). Both live beside the books in the word database and never touch them.
//
// Grades are 1 (Again), 2 (Hard), 3 (Good) and 4 (Easy). The memory state (stability in days,
// difficulty, the next due time, reps and lapses) is computed by the caller; the record only keeps it.
//
// Every function reports a failure through `error` (when given) and never throws: a storage failure
// (a full disk, a lock held by another program) in the words of TDataInterface::StorageFailure, and a
// damaged record (a table missing, changed or replaced by a view) as such. The books are never touched.

// One word of a toll gate as it was graded when the gate ended.
struct TGradedWord {
    QString Spelling;
    QString Meaning;
    QString Phonetic;
    QString BookName;   // the book's name as the player sees it
    QString BookTable;  // its word table
    int Grade = 3;      // 1..4
    double Seconds = 0; // how long the word took in this toll gate
    bool Cleared = false;
    int WrongPairs = 0; // wrong pairs involving the word in this toll gate
    // The new memory state.
    double Stability = 0;
    double Difficulty = 0;
    QDateTime Due;
    int Reps = 0;
    int Lapses = 0;
};

// A toll gate that ended, for the gate log.
struct TPlayedGate {
    QString BookName;
    QString BookTable;         // '' for a list of words played apart from a book
    std::int32_t TollGate = 0; // 1-based; 0 for such a list
    bool Cleared = false;      // every pair was cleared
    double Seconds = 0;        // how long it was played
};

// A word as the record holds it.
struct TRecordedWord {
    QString Key; // the lower-cased spelling
    QString Spelling;
    QString Meaning;
    QString Phonetic;
    QString BookName;
    QString BookTable;
    int Seen = 0;
    int Cleared = 0;
    int WrongPairs = 0;
    int Agains = 0; // times graded Again
    QDateTime FirstSeen;
    QDateTime LastSeen;
    double Stability = 0;
    double Difficulty = 0;
    QDateTime Due;
    QDateTime LastReview;
    int Reps = 0;
    int Lapses = 0;

    // What the mistake list counts: wrong pairs and Agains.
    int Errors() const { return WrongPairs + Agains; }
    // The word as a toll gate deals it and an import file holds it.
    TWordInfo Word() const {
        TWordInfo word;
        word.Spelling = Spelling;
        word.Pronunciation = Phonetic;
        word.Meaning = Meaning;
        return word;
    }
};

// The key of a spelling in the record: trimmed and lower-cased.
QString RecordKey(const QString& spelling);

// True when both record tables are there as this program made them; otherwise false, with *error saying
// what is wrong.
bool CheckLearnerRecord(TDataInterface& db, QString* error = nullptr);

// Writes one toll gate's graded words at time `at` in one transaction: each word's row is added or
// updated (seen once more, cleared and wrong pairs added, the texts, book and memory state replaced) and
// one log row per word appended, and with `gate` one row in the gate log; with `toClass` (the caller has
// a class server configured) an entry of the class outbox tells of the gate. On any failure nothing of
// the gate is kept.
bool RecordTollGate(TDataInterface& db, const std::vector<TGradedWord>& words, const QDateTime& at,
                    QString* error = nullptr, const TPlayedGate* gate = nullptr, bool toClass = false);

// The word with this spelling (in any case); nothing when it is not in the record or on a failure
// (then *error is set; it is cleared otherwise).
std::optional<TRecordedWord> FindRecordedWord(TDataInterface& db, const QString& spelling,
                                              QString* error = nullptr);

// The words of these spellings (in any case) that the record holds, in no particular order; on a failure
// none, and *error is set.
std::vector<TRecordedWord> FindRecordedWords(TDataInterface& db, const QStringList& spellings,
                                             QString* error = nullptr);

// The words as toll gates deal them.
TWordInfos RecordedWordInfos(const std::vector<TRecordedWord>& words);

// The words due at `at` (due time not after it), most overdue first (of one due time, the first met first),
// at most `limit`, across all books.
std::vector<TRecordedWord> LoadDueWords(TDataInterface& db, const QDateTime& at, std::int32_t limit,
                                        QString* error = nullptr);
// How many words are due at `at`; -1 on a failure.
std::int64_t CountDueWords(TDataInterface& db, const QDateTime& at, QString* error = nullptr);
// The earliest due time after `at`; invalid when none or on a failure.
QDateTime NextDueTime(TDataInterface& db, const QDateTime& at, QString* error = nullptr);

// The mistake list: every word with at least one wrong pair or Again, the most errors first, then the
// most recently seen.
std::vector<TRecordedWord> LoadMistakes(TDataInterface& db, QString* error = nullptr);

// Takes a word (in any case) out of the record; its log rows stay for the statistics. True when the
// word is not in the record afterwards.
bool RemoveRecordedWord(TDataInterface& db, const QString& spelling, QString* error = nullptr);
