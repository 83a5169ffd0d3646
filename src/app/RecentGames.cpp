/*
 * Keeps the list of recently played games as text lines of six fields joined by RecentSeparator,
 * stored GBK-encoded in the file RecentGamesFile names. ReadLines loads and splits the file, and
 * Listable drops lines with fewer than six fields. AddRecentGame rewrites the kept lines plus the
 * new one, trimmed to the newest MaxRecentGames. ReadRecentGames pairs each kept line with a
 * caption, and ParseRecentGame turns a chosen line back into a TGameSetup; a missing or unopenable
 * file reads as an empty list.
 */
#include "app/RecentGames.h"

#include "common/Settings.h"
#include "common/TextCodec.h"
#include "platform/AtomicFile.h"

#include <QFile>

#include <algorithm>

namespace {

// A line with extra separators gives more than six fields, which Listable and ParseRecentGame
// still accept, since both look only at the first six.
QStringList Fields(const QString& line) {
    QStringList fields;
    SplitStr(line, QString::fromLatin1(RecentSeparator), fields);
    return fields;
}

// A line can be listed when it has all six fields.
bool Listable(const QString& line) {
    return Fields(line).size() >= 6;
}

// The caller must pass at least six fields. Example: fields 2..5 of "《书》", the shuffled type, "3"
// and "2" give "《书》-打乱 第3关 " followed by DifficultyCaption(2). A non-numeric type falls back to
// BookTypeBook and reads as "顺序".
QString Caption(const QStringList& f) {
    // Only the shuffled copy is "打乱", as the title row of the game says: a book read in its own order
    // (type 0, or 1 from a configuration that held no type) is "顺序".
    const bool shuffled = StrToIntDef(f[3], BookTypeBook) == BookTypeShuffled;
    QString caption = f[2] + (shuffled ? QStringLiteral("-打乱 第") : QStringLiteral("-顺序 第")) + f[4] +
                      QStringLiteral("关 ");
    // The level field as written: a single digit 1..3.
    if (f[5].size() == 1) caption += DifficultyCaption(f[5].toInt());
    return caption;
}

QStringList ReadLines() {
    QFile file(RecentGamesFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Splitting on '\n' and then chopping a trailing '\r' reads both CR LF and bare LF files. The
    // final CR LF leaves an empty last line, which Listable drops.
    QStringList lines = FromGbk(file.readAll()).split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

} // namespace

QString RecentGamesFile() {
    return AppFile(QStringLiteral("UseRecord.txt"));
}

// The field order here fixes the indices that Caption and ParseRecentGame read: table, count,
// book, type, gate, level.
QString RecentGameLine(const TGameSetup& para) {
    return QStringList{para.StoreTableName,
                       QString::number(para.WordCount),
                       para.BookName,
                       QString::number(para.BookType),
                       QString::number(para.TollGateIndex),
                       QString::number(DifficultyToInt(para.Difficulty))}
        .join(QString::fromLatin1(RecentSeparator));
}

void AddRecentGame(const TGameSetup& para) {
    QStringList lines;
    for (const QString& line : ReadLines())
        if (Listable(line)) lines << line;
    const QString line = RecentGameLine(para);
    // The comparison ignores case, so a line that differs only in case is not added again, and the
    // stored copy keeps its place and spelling.
    if (!lines.contains(line, Qt::CaseInsensitive)) lines << line;
    // Keeps the newest lines at the end: with 30 stored and one added, mid(1) drops the first,
    // oldest line.
    if (lines.size() > MaxRecentGames) lines = lines.mid(lines.size() - MaxRecentGames);
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += ToGbk(l) + "\r\n";
    WriteFileAtomically(RecentGamesFile(), bytes); // the list is optional: a failure stays silent
}

QList<TRecentGame> ReadRecentGames() {
    QList<TRecentGame> games;
    for (const QString& line : ReadLines())
        if (Listable(line)) games.append({line, Caption(Fields(line))});
    return games;
}

QList<TRecentGame> RecentGamesNewestFirst() {
    QList<TRecentGame> games = ReadRecentGames();
    std::reverse(games.begin(), games.end());
    return games;
}

bool ParseRecentGame(const QString& line, TGameSetup& para) {
    const QStringList f = Fields(line);
    if (f.size() < 6) return false;
    bool okWords = false, okType = false, okGate = false, okLevel = false;
    const int wordCount = f[1].toInt(&okWords);
    const int bookType = f[3].toInt(&okType);
    const int gate = f[4].toInt(&okGate);
    const int level = f[5].toInt(&okLevel);
    // All four numbers must parse before para is touched, so a refused line leaves para exactly as
    // it was.
    if (!okWords || !okType || !okGate || !okLevel) return false;
    para.StoreTableName = f[0];
    para.WordCount = wordCount;
    para.BookName = f[2];
    para.BookType = bookType;
    para.TollGateIndex = gate;
    para.Difficulty = DifficultyFromInt(level);
    // CeilDiv rounds up, so a final part-filled toll gate still counts as one gate.
    para.TollGateCount = CeilDiv(para.WordCount, WordsPerTollGate);
    return true;
}
