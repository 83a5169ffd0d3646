#pragma once

#include "game/GameSession.h"

#include <QDateTime>
#include <QList>
#include <QString>

class TDataInterface;

// Writes the grades of one toll gate into the learner's record: each word's next memory state is worked
// out from the state the record holds (the memory model of game/Fsrs.h, desired retention 0.9), and the
// whole toll gate is written in one transaction (with `toClass`, an entry of the class outbox too).
// False, with *error saying why, when the record cannot take it; the books are never touched.
bool RecordGrades(TDataInterface& db, const TGameSetup& setup, const QList<TWordGrade>& grades,
                  const QDateTime& at, QString* error = nullptr, bool toClass = false);
