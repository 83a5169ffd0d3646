#pragma once

// Importing a word list as a book (in any format of store/formats/FormatTable.h) and writing a book out.

#include "common/WordInfo.h"
#include "store/BookTables.h"
#include "store/DataInterface.h"
#include "store/formats/WordListFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TDataInterface;

// ---- import -------------------------------------------------------------------------------------

// Takes the line apart and inserts it into the table (enciphered when the configuration asks for it).
bool ImportWordLine(TDataInterface& db, const QString& line, const QString& table);

// A line that cannot be taken (for KVTML an entry, for an Anki package a note), as the player is told of
// it.
struct TBadLine {
    qint64 Number = 0; // counted from 1
    QString Text;      // the line as the file has it (an entry's or a note's texts); may be empty
    QString Unit;      // what Number counts: "行", "个条目", "条笔记"
    QString Reason;    // why it cannot be taken ("没有单词"); may be empty
};

// What ImportWordLib asks and tells.
struct TImportOptions {
    TProgressProc Progress;
    // Asked for a line that cannot be taken (1-based line number): true skips it and goes on, false
    // stops the import. When empty every such line is skipped.
    std::function<bool(qint64 lineNumber)> SkipLine;
    // The same with the line's text; asked instead of SkipLine when set.
    std::function<bool(const TBadLine& line)> SkipBadLine;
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
    std::int32_t Key = -1;      // the book's key
    qint64 LineCount = 0;       // lines read, skipped lines included
    qint64 WordCount = 0;       // rows stored (the book's wordnumber)
    QString Error;              // why the import failed
    qint64 SkippedCount = 0;    // lines (entries, notes) skipped
    QList<qint64> SkippedFirst; // the numbers of the first of them (at most SkippedListed), in order
    QString SkippedUnit;        // what the numbers count: "行", "个条目", "条笔记"
};
// How many skipped lines a report names by number.
constexpr int SkippedListed = 10;

// The question asked for a line that cannot be taken.
QString ImportLineQuestion(qint64 lineNumber);
// The question that shows the line: its number and its text (shortened when long, blanks made visible).
QString ImportLineQuestion(const TBadLine& line);
// What the end of an import says of the lines it skipped, e.g. "有 3 行无法导入，已跳过：第 2、5、9 行。";
// empty when none was skipped. Reports of several books (one per lesson) are taken together.
QString SkippedLinesText(const std::vector<TImportReport>& reports);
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
