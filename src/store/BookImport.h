#pragma once

#include "store/BookCatalogue.h"
#include "store/DataInterface.h"
#include "store/WordListFormats.h"

#include <QString>
#include <QStringList>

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

// ---- progress -----------------------------------------------------------------------------------

// Told the position and the maximum after every word; the caller keeps its progress bar (and its
// window) alive. May be empty.
using TProgressProc = std::function<void(qint64 position, qint64 maximum)>;

// ---- word tables --------------------------------------------------------------------------------

// Inserts the word's spelling, pronunciation and meaning as the next row of the table, as they are.
// False on any failure (a text too long for its column, a missing table).
bool InsertWordInfo(TDataInterface& db, const TWordInfo& word, const QString& table);

// Makes the shuffled copy of book `key` named `name`: table randomlib<key> holding the book's words in
// the order of a fresh ShuffleIntAry, and its catalogue row. One transaction. Answers the copy's key,
// or -1 when it failed (nothing is left behind). A source table that cannot be read, a failure of the
// storage (a full disk, a lock held by another program for longer than `waiting` waits), no key left
// and a table another book uses raise TAppError with the reason; the database is then as it was.
std::int32_t CreateShuffledCopy(TDataInterface& db, std::int32_t key, const QString& name,
                                const TProgressProc& progress = {},
                                const TDataInterface::TLockWaitProc& waiting = {});

// Deletes a removed book for good: its catalogue row, its shuffled copies (their rows and tables) and
// its word table, in one transaction; a table that another catalogue row still names stays. False
// with the reason when `key` is not a removed book or the database could not be changed (it is then as
// it was).
bool PurgeBook(TDataInterface& db, std::int32_t key, QString* error = nullptr);

// ---- import -------------------------------------------------------------------------------------

// The digits and "=" of a phonetic font to the codes stored in the database; other characters stay.
QString ConvertPhonetic(const QString& text);
// The reverse, for writing a book back out; a stored "2", which no file can produce, stays "2".
QString RevertPhonetic(const QString& text);

// Takes a line of an import file apart: spelling before the first "[", pronunciation up to the first
// "]" (converted with ConvertPhonetic), meaning after it; nothing is trimmed. False for a line whose
// spelling is blank (empty, or only spaces and control characters).
bool SplitWordLine(const QString& line, TWordInfo& word);
bool SplitWordLine(QStringView line, TWordInfo& word);
// Takes the line apart and inserts it into the table (enciphered when the configuration asks for it).
bool ImportWordLine(TDataInterface& db, const QString& line, const QString& table);

// The text of an import file: UTF-8 (with or without byte-order mark), UTF-16 with byte-order mark, or
// else GBK (a file that is well-formed UTF-8 but for a few bytes is UTF-8; its lines holding those
// bytes are bad lines of an import); lines end in CR LF, LF or CR, a final line end opens no further line,
// and a byte-order mark is never part of a word. False with a message when the file cannot be read, is too
// large, or is not text.
bool ReadWordFile(const QString& fileName, QStringList& lines, QString* error);

// What ImportWordLib asks and tells.
struct TImportOptions {
    TProgressProc Progress;
    // Asked for a line that cannot be taken (1-based line number): true skips it and goes on, false
    // stops the import. When empty every such line is skipped.
    std::function<bool(qint64 lineNumber)> SkipLine;
    // The key for the new book; 0 takes the next free key.
    std::int32_t Key = 0;
    // Told while another program holds the database locked and the import waits for it (see
    // TDataInterface::ExecuteWaiting); when the wait ends unanswered the import fails, saying so.
    TDataInterface::TLockWaitProc Waiting;
    // The file's format (detected by default: a file of the game's own lines reads as it always did),
    // which columns are which, and for KVTML whether each lesson becomes a book of its own.
    TWordListOptions List;
};
struct TImportReport {
    std::int32_t Key = -1; // the book's key
    qint64 LineCount = 0;  // lines read, skipped lines included
    qint64 WordCount = 0;  // rows stored (the book's wordnumber)
    QString Error;         // why the import failed
};

// The question asked for a line that cannot be taken.
QString ImportLineQuestion(qint64 lineNumber);
// What may become of an import request.
struct TImportCheck {
    QString Refusal;              // why it is refused (no file, a bad name, a name in use); empty: it may go
    std::int32_t RemovedKey = -1; // the name is a removed book's: offer to list it again instead
    QString RestoreQuestion;      // "《名称》已被删除，是否恢复？" for that offer
};
TImportCheck CheckImportRequest(TDataInterface& db, const QString& fileName, const QString& bookName);
// The text the request gets: the refusal, the restore question for a removed book's name, or an empty
// text when it may go ahead.
QString ImportRefusal(TDataInterface& db, const QString& fileName, const QString& bookName);

// Imports the file as a new book `bookName` (stored without the blanks around it) of class `bookClass`
// (1..7): table lib<key>, one row per line taken, and its catalogue row counting the rows, all in one
// transaction. True when the book was registered; on false nothing was written and report->Error says
// why. A failure of the storage (a full disk, a lock, a read-only file) stops it at once: it is never
// blamed on a line.
bool ImportWordLib(TDataInterface& db, const QString& fileName, const QString& bookName,
                   std::int32_t bookClass, const TImportOptions& options = {},
                   TImportReport* report = nullptr);
// The words of every format ImportWordLib reads: a line, entry or note that cannot be taken is asked about
// by its number (the line it starts on; for KVTML the entry, for Anki the note). With
// options.List.BookPerLesson and a KVTML file with lessons it imports as ImportWordLibLessons and reports
// the first book.

// KVTML with lessons: one book per lesson, named "<bookName> - <lesson name>" (a lesson without a name
// "第N课"), and the words in no lesson, if any, in a book named bookName itself; all in one transaction,
// all or nothing. A file without lessons (or of another format) makes the one book bookName. Each book
// stored gets its report, in order; on false nothing was written and the last report's Error says why.
bool ImportWordLibLessons(TDataInterface& db, const QString& fileName, const QString& bookName,
                          std::int32_t bookClass, const TImportOptions& options,
                          std::vector<TImportReport>* reports);

// Writes the words, in their order, as an import file in GBK with CR LF line ends that imports back to
// the same words (in UTF-8 with a byte-order mark for the rare text whose GBK bytes would be read as
// UTF-8). False with a message, and no file written, when a word cannot be written so (a spelling
// holding "[" or "]", a pronunciation holding "]", a line break), or the file cannot be written.
bool ExportWords(const TWordInfos& words, const QString& fileName, QString* error);
// The same in the format asked for: Lines as above, CSV (UTF-8 with a byte-order mark, a header row
// word,phonetic,meaning, CR LF) or KVTML 2.0; each imports back to the same words.
bool ExportWords(const TWordInfos& words, const QString& fileName, QString* error, TExportFormat format);

// Writes book `key` (its own table, deciphered when enciphered) with ExportWords. False with a message
// when there is no such book, its table is missing or empty, or ExportWords refuses.
bool ExportWordLib(TDataInterface& db, std::int32_t key, const QString& fileName, QString* error);
bool ExportWordLib(TDataInterface& db, std::int32_t key, const QString& fileName, QString* error,
                   TExportFormat format);
