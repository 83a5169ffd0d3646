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
// Every catalogue row, ordered by key; WordNumber as GetBookWordCount counts it.
std::vector<TBookInfo> ReadBookInfos(TDataInterface& db);
// The listed rows (isdefault 1) of one class, ordered by key; books without words included.
std::vector<TBookInfo> ReadListedBooks(TDataInterface& db, std::int32_t bookClass);

// Lookups by key: -1 or the empty text when no row has the key.
// The words of a book or a shuffled copy: its wordnumber, but never more than the rows its table holds
// (older programs counted skipped lines in wordnumber; the database is left as it is, and every reader
// of the count goes through here or ReadBookInfos, so the dialog, the toll gates and the copy agree).
std::int32_t GetBookWordCount(TDataInterface& db, std::int32_t key);
QString GetBookStoreTable(TDataInterface& db, std::int32_t key);
QString GetBookName(TDataInterface& db, std::int32_t key);
std::int32_t GetBookClass(TDataInterface& db, std::int32_t key);

// The key of the first row with this name and book type (lowest key), -1 when none.
std::int32_t FindBookId(TDataInterface& db, const QString& name, std::int32_t bookType);
// True when any row, of any type and also a removed book, has the name; names are compared without
// the blanks around them (see TrimBookName).
bool BookNameExists(TDataInterface& db, const QString& name);

// ---- book names ---------------------------------------------------------------------------------

// The name without the blanks around it: ASCII blanks and the full-width space.
QString TrimBookName(const QString& name);
// Why a name cannot be a book's name (empty, a control character such as TAB or a line break, too
// long); the empty text when it can.
QString BookNameProblem(const QString& name);
// The name in title marks 《》, unless it has them already.
QString InTitleMarks(const QString& name);

// ---- removed books ------------------------------------------------------------------------------
// A removed book (删除课本) keeps its row, its table and its name with isdefault 0; it can be listed
// again or deleted for good.

// The removed books (type BookTypeBook, isdefault 0), ordered by key.
std::vector<TBookInfo> ReadRemovedBooks(TDataInterface& db);
// The key of the removed book with this name (compared as BookNameExists does); -1 when none.
std::int32_t FindRemovedBook(TDataInterface& db, const QString& name);
// Lists a removed book again; false when `key` is not a removed book.
bool RestoreBook(TDataInterface& db, std::int32_t key);
// True when `table` is the table of a listed book or of a shuffled copy of a listed book: what may
// still be played (最近关卡). Never raises: a catalogue that cannot be read answers true, so nothing is
// hidden for a fault of the database.
bool IsListedBookTable(TDataInterface& db, const QString& table);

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

// The setup that plays the book of catalogue row `key` (a book's own row, or its shuffled copy's, which
// gives its BookType) at toll gate `gate`, brought within the book's toll gates, with `kind`. The
// difficulty is left as a fresh setup has it: choosing a book keeps the one in force.
TGameSetup BookGameSetup(TDataInterface& db, std::int32_t key, std::int32_t gate, TGateKind kind);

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
    // A word list played apart from a book (今日复习, 我的错词; BookName is the list's name, BookTable
    // empty): kept apart from the books' leaderboards, and never sent to the class.
    bool Practice = false;
    // The kind of toll gate the score was made with; each kind has its own leaderboard.
    TGateKind GateKind = TGateKind::Pairing;
};
// Stores an entry; the name is stored exactly as typed, RecordedAt (the current time when invalid)
// to the second, and its date in recoretime. With `toClass` (the caller has a class server configured)
// a book's matching entry also goes into the class outbox, in the same transaction; practice and the
// other kinds of toll gate stay here (the class leaderboard is of matching). True when
// stored; a failure (for instance a missing gamerecord or a difficulty outside 0..3) raises TAppError.
bool AddGameRecord(TDataInterface& db, const TGameRecord& record, bool toClass = false);

// Which entries a leaderboard shows: the books' entries, or the practice.
struct TRecordFilter {
    std::optional<QString> BookName; // only this book's (or list's) entries; every one when empty
    std::int32_t Difficulty = 0;     // only this difficulty (1..3); every entry when 0
    bool Practice = false;           // the practice entries instead of the books'
    // Only entries made with this kind of toll gate; every kind when empty.
    std::optional<TGateKind> GateKind = std::nullopt;
};
// The best `count` entries the filter lets through, highest score first; equal scores in the order
// they were made.
std::vector<TGameRecord> LoadGameRecords(TDataInterface& db, std::int32_t count,
                                         const TRecordFilter& filter = {});
// The books that have entries, the one with the latest entry first; entries without a book give none,
// nor does practice.
QStringList LoadRecordBooks(TDataInterface& db);
// The word lists that have practice entries, the one with the latest entry first.
QStringList LoadPracticeNames(TDataInterface& db);
