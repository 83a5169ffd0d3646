#pragma once

#include "game/GameSession.h"

#include <functional>

class TDataInterface;

// The words of a book's toll gates, read from the word database. A toll gate that cannot be read (or
// has no words) is said with the book's title, which bookName gives at the time.
TWordSource BookWordSource(TDataInterface& db, std::function<QString()> bookName);

// Meanings of the words of the toll gates around the one asked (two before it and two after it, as the
// book has them): words close in the book's order are the likeliest to be mistaken for each other.
TMeaningSource BookMeaningSource(TDataInterface& db);
