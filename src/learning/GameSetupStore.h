#pragma once

#include "common/Settings.h"
#include "game/GameSession.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class TDataInterface;

// The game a player left, as the configuration keeps it: the book (its table, name, word count and
// kind), the toll gate, the difficulty and the kind of toll gate. Values the word database contradicts (a
// book no longer there, a toll gate past its end) are corrected; each correction is said in *problems.
TGameSetup ReadGameSetup(TDataInterface& db, QStringList* problems);
// Keeps the setup for the next start. Values that did not change are not written. False, with *error
// saying why, when the configuration cannot be written (a read-only installation).
bool WriteGameSetup(const TGameSetup& setup, QString* error);

// Keeps the place of the book being played (its table, toll gate and kind of toll gate,
// store/BookPlaces.h), so that
// choosing the book again later resumes there. A list of words played apart from a book (no table) has
// no place and is left out. False, with *error saying why, when the database cannot be written.
bool KeepBookPlace(TDataInterface& db, const TGameSetup& setup, QString* error);

// The countdown of each difficulty (easy, harder, hard) from the configuration; a value that cannot be
// used is replaced by the default and said in *problems.
std::array<std::int32_t, 3> ReadCountdowns(QStringList* problems);
