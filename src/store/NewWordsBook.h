#pragma once

// "我的生词本": the player's own book of words to learn, kept as an ordinary book of class
// NewWordsClass (a catalogue row with a word table of its own) so that it is chosen, played in every
// kind of toll gate, exported and recorded like any other book. Its words are played in the order
// they are kept here: the table's ids number them 1, 2, 3 ... in that order.
//
// The book is made when the first word is added and found afterwards by its name and class. A book
// of another class that happens to carry the name is the player's own and is never touched: adding a
// word is then refused with the reason. A 生词本 removed from the list (删除课本) is listed again when a
// word is added to it, since the player asked for it.
//
// A shuffled copy of the book (按打乱顺序) follows it: an added word is appended to the copy, a word taken
// out leaves the copy too, and reordering leaves the copy's own order as it is. The places kept of both
// orders stay as they are; a place beyond the last toll gate is brought back to it when the book is
// chosen (TBookStanding::ResumeGate).
//
// Every change is one transaction: on any failure the book is as it was. Texts are enciphered when the
// configuration says the word texts are. Failures are reported in Chinese through the result or
// `error`; nothing here throws.

#include "common/WordInfo.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TDataInterface;

// The book's name.
QString NewWordsBookName();

// The key of the 生词本 (listed or removed), -1 when there is none yet or the catalogue cannot be read.
std::int32_t FindNewWordsBook(TDataInterface& db);

// True when `table` is the word table of the 生词本 or of its shuffled copy. Its games are the player's
// own: every student's 生词本 holds other words, so they stay off the class's leaderboards. Never
// raises; a catalogue that cannot be read answers false.
bool IsNewWordsTable(TDataInterface& db, const QString& table);

enum class TNewWordResult {
    Added,        // appended at the end of the book
    AlreadyThere, // the book has the word already (spelling without regard to case and blanks)
    Failed,       // nothing was stored; Error says why
};
struct TNewWordOutcome {
    TNewWordResult Result = TNewWordResult::Failed;
    QString Spelling;      // the spelling as it was stored or found
    QString Error;         // why it failed (Chinese), empty otherwise
    std::int32_t Key = -1; // the book's key when there is one
};

// The word as the book keeps it: the spelling without the blanks around it, the phonetic without
// brackets or slashes around it, each text on one line (line breaks and tabs become "；" in the
// meaning, a blank elsewhere), the meaning cut to what a card shows and a word table takes. A word
// without a spelling gives an empty spelling.
TWordInfo NewWordOf(const TWordInfo& word);

// Appends the word (made fit with NewWordOf) at the end of the book, making the book first when there
// is none.
TNewWordOutcome AddNewWord(TDataInterface& db, const TWordInfo& word);
// What the player is told of it: "已加入生词本：word", "“word”已在生词本中", or the reason it failed.
QString NewWordOutcomeText(const TNewWordOutcome& outcome);

// The words of the book in play order, deciphered; an empty list when there is no book yet. False with
// *error when the book cannot be read.
bool ReadNewWords(TDataInterface& db, TWordInfos& words, QString* error = nullptr);

// Takes the words with these spellings (compared without regard to case and blanks) out of the book and
// its shuffled copy; the others keep their order. False with *error (and the book as it was) when it
// cannot be changed.
bool RemoveNewWords(TDataInterface& db, const QStringList& spellings, QString* error = nullptr);

// Moves the words at these positions (0-based, in play order) one place earlier (step -1) or later
// (step +1), as a block that passes the next word not moved; words at the edge stay. *moved gets their
// new positions. False with *error (and the book as it was) when it cannot be changed.
bool MoveNewWords(TDataInterface& db, const std::vector<int>& positions, int step,
                  std::vector<int>* moved = nullptr, QString* error = nullptr);
