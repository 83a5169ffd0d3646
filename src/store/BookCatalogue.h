#pragma once

#include "common/Settings.h"
#include "common/WordInfo.h"

#include <QString>

#include <cstdint>
#include <vector>

class TDataInterface;
class QDate;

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

struct TGameRecord {
    QString Name;
    std::int32_t Score = 0;
    QString RecordTime; // yyyy-MM-dd
};
// Stores an entry dated today; the name is stored exactly as typed. True when stored; a failure (for
// instance a missing gamerecord) raises TAppError.
bool AddGameRecord(TDataInterface& db, const QString& name, std::int32_t score);
// The same with a given date (the tests).
bool AddGameRecord(TDataInterface& db, const QString& name, std::int32_t score, const QDate& date);
// The best `count` entries, highest score first; equal scores in the order they were made.
std::vector<TGameRecord> LoadGameRecords(TDataInterface& db, std::int32_t count);
