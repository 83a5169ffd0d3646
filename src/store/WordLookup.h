#pragma once

#include "common/WordInfo.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDataInterface;

// A word found in the installed books: its texts as stored (deciphered when the configuration says the
// texts are enciphered) and the names of the listed books that hold it with exactly these texts.
struct TWordLookupHit {
    TWordInfo Word;
    QStringList Books;
};

// Looks the typed word up in every listed book (isdefault 1; the shuffled copies hold the same words
// and are left out): the spelling is compared without regard to letter case and surrounding blanks.
// One hit per distinct spelling, phonetic and meaning, in the order of the books' keys. A book whose
// table is missing or unreadable is passed over; an empty text finds nothing. Never raises.
std::vector<TWordLookupHit> LookUpWordInBooks(TDataInterface& db, const QString& typed);
