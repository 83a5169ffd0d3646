#pragma once

// The tables of the word database that hold books: the schema of a word table, catalogue rows, shuffled
// copies, and the purge of a removed book.

#include "platform/SqliteStatement.h"

#include "common/WordInfo.h"
#include "store/DataInterface.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>

class TDataInterface;

// ---- schema -------------------------------------------------------------------------------------

// The largest catalogue key plus one; 1 for an empty catalogue; -1 when the largest key is the largest
// a key can be (no key can follow it).
std::int32_t GetNextBookId(TDataInterface& db);
// True when a user table of that name exists, whatever the case of its letters.
bool TableExists(TDataInterface& db, const QString& name);
// A word table: id numbered 1, 2, 3 ... in insertion order; spelling 255, pronunciation 200 and
// meaning 255 characters, longer values refused. False when the table exists or the name is not plain.
bool CreateWordTable(TDataInterface& db, const QString& name);
// The table of a shuffled copy. It has the widths of a book's table, so every book that could be
// imported can also be copied.
bool CreateShuffledTable(TDataInterface& db, const QString& name);
// False when the table does not exist; callers need not look.
bool DropTable(TDataInterface& db, const QString& name);

// ---- catalogue rows -----------------------------------------------------------------------------

// Inserts a catalogue row; false when it cannot be written (a key in use, a name too long).
bool AddBookInfo(TDataInterface& db, const QString& name, std::int32_t wordCount, const QString& table,
                 std::int32_t key, std::int32_t bookType, std::int32_t bookClass, std::int32_t isDefault);
// Replaces every row named `name` of type `bookType` by one row with key `key` and the class that
// book `sourceKey` has now; isdefault is left to its default (0), so copies are never listed.
bool ReplaceShuffledBookInfo(TDataInterface& db, std::int32_t key, std::int32_t wordCount,
                             const QString& name, const QString& table, std::int32_t bookType,
                             std::int32_t sourceKey);
// True when a shuffled copy of the book named `name` is registered.
bool ShuffledCopyExists(TDataInterface& db, const QString& name);
// A catalogue row names the table (whatever the case of its letters), other than the rows that
// `except` matches (a condition on bookinfo, its values in exceptValues).
bool TableNamedByBook(TDataInterface& db, const QString& table, const QString& except = {},
                      const QVariantList& exceptValues = {});
// The next free key; raises TAppError when the catalogue has used the last one.
std::int32_t NextKeyOrRaise(TDataInterface& db);

// ---- progress -----------------------------------------------------------------------------------

// Told the position and the maximum after every word; the caller keeps its progress bar (and its
// window) alive. May be empty.
using TProgressProc = std::function<void(qint64 position, qint64 maximum)>;

// ---- word tables --------------------------------------------------------------------------------

// Inserts the word's spelling, pronunciation and meaning as the next row of the table, as they are.
// False on any failure (a text too long for its column, a missing table).
bool InsertWordInfo(TDataInterface& db, const TWordInfo& word, const QString& table);

// Inserts rows into one word table with one prepared statement, run on the connection itself: an
// import of a large book spends its time storing rows, not binding values. Raises TAppError when the
// statement cannot be prepared (a missing table).
class TWordInserter {
public:
    TWordInserter(TDataInterface& db, const QString& table);

    bool Insert(QStringView spelling, QStringView pronunciation, QStringView meaning) {
        return FStatement.Run({spelling, pronunciation, meaning});
    }
    bool Insert(const TWordInfo& word) { return Insert(word.Spelling, word.Pronunciation, word.Meaning); }
    // Raises TAppError when the last insert failed for the storage (a full disk, a lock, a read-only
    // file): that is never the row's fault, and nothing after it could be stored either.
    void RaiseStorageFailure() const;

private:
    TSqliteStatement FStatement;
};

// Why a statement of the store failed: the storage's reason when it was the storage, else `what` with
// SQLite's text.
QString WriteFailure(TDataInterface& db, const QString& what);

// ---- shuffled copies and purging ----------------------------------------------------------------

// Makes the shuffled copy of book `key` named `name`: table randomlib<key> holding the book's words in
// the order of a fresh ShuffleIntAry, and its catalogue row. One transaction. Answers the copy's key, or
// -1 with the reason in *error when it failed (a book without a readable table, a failure of the storage
// such as a full disk or a lock held by another program for longer than `waiting` waits, no key left, a
// table another book uses); the database is then as it was.
std::int32_t CreateShuffledCopy(TDataInterface& db, std::int32_t key, const QString& name,
                                QString* error = nullptr, const TProgressProc& progress = {},
                                const TDataInterface::TLockWaitProc& waiting = {});

// Deletes a removed book for good: its catalogue row, its shuffled copies (their rows and tables), its
// word table and the places kept of those tables (BookPlaces.h), in one transaction; a table that
// another catalogue row still names stays, and so does its place. False with the reason when `key` is
// not a removed book or the database could not be changed (it is then as it was).
bool PurgeBook(TDataInterface& db, std::int32_t key, QString* error = nullptr);
