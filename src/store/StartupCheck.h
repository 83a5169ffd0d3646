#pragma once

#include "common/Settings.h"

#include <QString>
#include <QStringList>

class TDataInterface;

// What is wrong with a book's word table; empty when the game can play it.
QString BookTableProblem(TDataInterface& db, const QString& table);

// Checks the game read from the configuration against the word database before the window plays it,
// and corrects what would show an empty board or odd numbers:
// - a word table that is not a word table (bookinfo, a missing, empty or unreadable table): the default
//   book (lib109) or, when it is not there, the catalogue's first listed book that can be played, at
//   toll gate 1; when no book can be played the setup stays and the game reports it;
// - encrypt=1 on a database whose words are plain: read as plain for this run (OverrideEncrypt);
// - a word count below 1: the catalogue's count for the table;
// - a toll gate outside 1..the book's last: toll gate 1.
// Each correction adds one Chinese line to the answer; an empty answer means nothing was wrong.
QStringList CheckStartupGame(TDataInterface& db, TGameSetup& setup);
