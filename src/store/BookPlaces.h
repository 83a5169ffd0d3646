#pragma once

#include "common/Settings.h"

#include <QString>

#include <cstdint>
#include <vector>

class TDataInterface;

// Where the player is in each book, kept in the word database (table bookplace): for each word table
// played (a book's own order or its shuffled copy) the toll gate last laid out, and a number that grows
// with every toll gate laid out, so that the order played last of a book is known. The configuration
// keeps the current game as it always has; these rows let every other book resume where it was left.
//
// The functions report a failure through `error` (when given) in the words of the record's statements
// (a full disk, a lock held by another program) and never throw.

// Keeps toll gate `tollGate` (1-based) and the kind of toll gate played as the place of `table`, which is
// now the table played last.
bool SaveBookPlace(TDataInterface& db, const QString& table, std::int32_t tollGate, TGateKind kind,
                   QString* error = nullptr);
// The same, played by matching.
inline bool SaveBookPlace(TDataInterface& db, const QString& table, std::int32_t tollGate,
                          QString* error = nullptr) {
    return SaveBookPlace(db, table, tollGate, TGateKind::Pairing, error);
}

// One listed book (as the book tree lists them) with the player's place in each order and the progress
// of the learner's record (as LoadBookProgress counts it).
struct TBookStanding {
    std::int32_t Key = 0;
    QString Name;
    QString Table; // the book's own order
    std::int32_t TollGates = 0;
    std::int32_t Gate = 0;                       // the toll gate in the book's own order; 0 when never played
    std::int32_t CopyGate = 0;                   // the toll gate in its shuffled copy; 0 when never played
    std::int32_t LastOrder = BookTypeBook;       // the order played last: BookTypeBook or BookTypeShuffled
    TGateKind GateKind = TGateKind::Pairing;     // the kind played last in the book's own order
    TGateKind CopyGateKind = TGateKind::Pairing; // and in its shuffled copy
    std::int64_t WordsMet = 0;
    std::int64_t WordsMastered = 0;

    bool Started() const { return Gate > 0 || CopyGate > 0; }
    // The toll gate to resume in `order` (BookTypeShuffled: the shuffled copy; else the book's own
    // order): the place kept, never past the book's last toll gate; 1 when never played.
    std::int32_t ResumeGate(std::int32_t order) const;
    // The kind of toll gate to resume `order` with: the one played last in it; matching when never played.
    TGateKind ResumeKind(std::int32_t order) const {
        return order == BookTypeShuffled ? CopyGateKind : GateKind;
    }
};

// The listed books, each with its place and progress. A fixed number of statements whatever the number
// of books. A learner's record that cannot be read leaves the progress at 0 and still gives the places;
// false (with *error) only when neither the catalogue nor the places can be read.
bool LoadBookStandings(TDataInterface& db, std::vector<TBookStanding>& books, QString* error = nullptr);
