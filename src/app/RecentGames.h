#pragma once

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"

#include <QList>
#include <QString>

// The toll gates played recently, kept in UseRecord.txt in the application folder: GBK text, CR LF,
// at most 30 lines, oldest first, no two lines equal ignoring case. A line holds
// StoreTableName#@#WordCount#@#BookName#@#BookType#@#TollGateIndex#@#Level.
// The main window builds its "最近关卡" menu from it; this unit only reads and writes the file.
// A malformed line is skipped (and left out of the next write); the good lines always stay.

struct TRecentGame {
    QString Line;    // the whole line, as stored
    QString Caption; // e.g. 《最新TOEFL词汇》-顺序 第3关 较难
};

constexpr int MaxRecentGames = 30;
inline const char* const RecentSeparator = "#@#";

QString RecentGamesFile();
// The line for a game.
QString RecentGameLine(const TGameSetup& para);
// Adds the line for the game unless an equal line is there, keeping the last 30. Failures are silent.
void AddRecentGame(const TGameSetup& para);
// The listed entries, in file order.
QList<TRecentGame> ReadRecentGames();
// The entries as the menu lists them: the most recent first.
QList<TRecentGame> RecentGamesNewestFirst();
// Copies the line's fields into para (and computes its toll gate count); a line whose numbers are not
// numbers is refused and para is left as it was.
bool ParseRecentGame(const QString& line, TGameSetup& para);
