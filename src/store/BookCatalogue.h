#pragma once

#include "common/Settings.h"
#include "common/WordInfo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TDataInterface;

// ---- book classes -------------------------------------------------------------------------------

constexpr std::int32_t NewWordsClass = 8; // "生词本": shown in the tree, never chosen for a book
// The caption of a class 1..8; empty for any other value.
QString BookClassCaption(std::int32_t bookClass);

// ---- the catalogue ------------------------------------------------------------------------------
// Failures of these lookups (a missing bookinfo, a broken database) raise TAppError.

// One row of bookinfo.
struct TBookInfo {
    std::int32_t Id = 0;
    QString BookName;
    std::int32_t WordNumber = 0;
    QString StoreTableName;
    std::int32_t BookType = 0;
    std::int32_t BookClass = 0;
    std::int32_t IsDefault = 0;
};
// Every catalogue row, ordered by key.
std::vector<TBookInfo> ReadBookInfos(TDataInterface& db);
// The listed rows (isdefault 1) of one class, ordered by key; books without words included.
std::vector<TBookInfo> ReadListedBooks(TDataInterface& db, std::int32_t bookClass);

// Lookups by key: -1 or the empty text when no row has the key.
std::int32_t GetBookWordCount(TDataInterface& db, std::int32_t key);
QString GetBookStoreTable(TDataInterface& db, std::int32_t key);
QString GetBookName(TDataInterface& db, std::int32_t key);
std::int32_t GetBookClass(TDataInterface& db, std::int32_t key);

// The key of the first row with this name and book type (lowest key), -1 when none.
std::int32_t FindBookId(TDataInterface& db, const QString& name, std::int32_t bookType);
// True when any row, of any type and also a removed book, has the name.
bool BookNameExists(TDataInterface& db, const QString& name);

// 0 removes the book from the list (its row, table and name stay); 1 lists it again.
void SetBookDefault(TDataInterface& db, std::int32_t key, std::int32_t value);
void SetBookClass(TDataInterface& db, std::int32_t key, std::int32_t bookClass);

// ---- word lists ---------------------------------------------------------------------------------

// The words of toll gate `gate` (1-based) of `table`, `pageSize` words per toll gate, in id order,
// deciphered when the configuration says the texts are enciphered. Reads only that toll gate's rows.
// False (with the words read so far) when the table is missing, empty or cannot be read; a toll gate
// beyond the last one gives an empty list and true. Never raises.
bool LoadGateWords(TDataInterface& db, const QString& table, std::int32_t gate, std::int32_t pageSize,
                   TWordInfos& words);

// ---- leaderboard --------------------------------------------------------------------------------

// One entry of gamerecord. Entries made before the book was recorded have no book, difficulty 0, play
// time -1 and no time of day.
struct TGameRecord {
    QString Name;
    std::int32_t Score = 0;
    QString BookName;              // the book as the player sees it; empty when not recorded
    QString BookTable;             // the table played (the shuffled copy's when shuffled)
    std::int32_t Difficulty = 0;   // 1 容易, 2 较难, 3 困难; 0 when not recorded
    std::int32_t PlaySeconds = -1; // seconds played; -1 when not recorded
    QDateTime RecordedAt;          // local date and time of the entry; invalid when not recorded
    QString RecordTime;            // yyyy-MM-dd, every entry
};
// Stores an entry; the name is stored exactly as typed, RecordedAt (the current time when invalid)
// to the second, and its date in recoretime. True when stored; a failure (for instance a missing
// gamerecord or a difficulty outside 0..3) raises TAppError.
bool AddGameRecord(TDataInterface& db, const TGameRecord& record);

// Which entries a leaderboard shows.
struct TRecordFilter {
    std::optional<QString> BookName; // only this book's entries; every entry when empty
    std::int32_t Difficulty = 0;     // only this difficulty (1..3); every entry when 0
};
// The best `count` entries the filter lets through, highest score first; equal scores in the order
// they were made.
std::vector<TGameRecord> LoadGameRecords(TDataInterface& db, std::int32_t count,
                                         const TRecordFilter& filter = {});
// The books that have entries, the one with the latest entry first; entries without a book give none.
QStringList LoadRecordBooks(TDataInterface& db);
