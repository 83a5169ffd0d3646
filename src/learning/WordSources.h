#pragma once

#include "game/GameSession.h"

#include <functional>

class TDataInterface;

// The words of a book's toll gates, read from the word database. A toll gate that cannot be read (or
// has no words) is said with the book's title, which bookName gives at the time.
TWordSource BookWordSource(TDataInterface& db, std::function<QString()> bookName);
