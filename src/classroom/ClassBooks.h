#pragma once

#include "common/WordInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

class TDataInterface;

// The local copies of the books a class server published (table classbook of the word database): each
// a book of its own, with the server's key and the revision it was copied from. Whatever the server,
// a fetched book is stored here the same way.

// The local copy of a published book: its local key, -1 when none; *revision the revision copied.
std::int32_t LocalClassBook(TDataInterface& local, std::int32_t serverKey, std::int32_t* revision = nullptr);

// The local copies of published books, as the book dialog lists them while the server is away.
struct TLocalClassBook {
    std::int32_t ServerKey = 0;
    std::int32_t BookKey = 0; // the local book
    std::int32_t Revision = 0;
    QString Name; // the local book's name
    std::int32_t WordCount = 0;
};
// By name; an empty list when there are none (or the database cannot be read).
std::vector<TLocalClassBook> LocalClassBooks(TDataInterface& local);

// Stores revision `revision` of published book `serverKey` (its name, class and words as the server gave
// them, not enciphered) as a local book, in one transaction: a new book (listed in the book's class,
// named apart from the books there are) the first time, the words of the earlier copy replaced for a
// new revision, nothing for the revision already copied. *localKey: the local book's key.
bool SaveClassBook(TDataInterface& local, std::int32_t serverKey, const QString& name, std::int32_t bookClass,
                   std::int32_t revision, const TWordInfos& words, std::int32_t* localKey, QString* error);
