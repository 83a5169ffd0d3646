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
// The mistake list (table wordmistake) holds the words the player paired wrongly: a word is a mistake
// when its card was the one taken up first in a wrong pair. A word only chosen against another word's
// card, or left on the board when the toll gate ended (未完成), is no mistake; it comes back for review
// as its memory state says. A word leaves the list by itself once it is mastered again: a toll gate
// after its last mistake cleared it without a mistake of its own and left its stability at
// MasteredStability days or more (the statistics' "mastered"). The player may also take it off the list
// by hand; either way its memory state and review schedule stay, and a new mistake puts it back.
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
    int Mistakes = 0;   // of them, those in which the player paired this word wrongly (its card first)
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

    // Read by the mistake lists only (LoadMistakes, LoadPastMistakes):
    int Mistakes = 0;      // times the player paired the word wrongly
    QDateTime LastMistake; // the toll gate of the last one
    QDateTime MasteredAt;  // when it was mastered again after it; invalid while it was not
    QDateTime RemovedAt;   // when the player took it off the list; invalid when not (or mistaken since)

    // Wrong pairs it took part in and Agains, however they came about.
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

// The mistake list: the words paired wrongly that are neither mastered again since nor taken off the
// list by the player; the most mistakes first, then the latest mistake first.
std::vector<TRecordedWord> LoadMistakes(TDataInterface& db, QString* error = nullptr);
// The past mistakes: words once paired wrongly that have left the list (mastered again, or taken off by
// the player), the one that left last first.
std::vector<TRecordedWord> LoadPastMistakes(TDataInterface& db, QString* error = nullptr);
// Takes the words (in any case) off the mistake list at `at`; their memory state and review schedule
// stay, and they are among the past mistakes until a new mistake puts them back. True when written.
bool RemoveMistakes(TDataInterface& db, const QStringList& spellings, const QDateTime& at,
                    QString* error = nullptr);
// Puts past mistakes (in any case) back on the mistake list. True when written.
bool RestoreMistakes(TDataInterface& db, const QStringList& spellings, QString* error = nullptr);

// Takes a word (in any case) out of the record, its memory state and its place on the mistake lists
// with it; its log rows stay for the statistics. True when the word is not in the record afterwards.
bool RemoveRecordedWord(TDataInterface& db, const QString& spelling, QString* error = nullptr);
