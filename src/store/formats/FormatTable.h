#pragma once

// The table of word-list formats: what the player and the tool call each, the files it comes in, how it
// is told from the others, read and (when it can be) written. The import dialog's file chooser, the
// export dialog's choices, detection and badgerlink-lib's --format names and help are all made from it,
// so a format is one file of its own (see LineFormat.h) and one entry here.

#include "common/WordInfo.h"
#include "store/formats/WordListFormat.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

class TListSource;
class TWordListProbe;
struct TTextSample;
enum class TFormatClaim;

struct TWordListFormatInfo {
    TWordListFormat Id;

    // ---- for the player (UTF-8)
    // Its filter in the import dialog's file chooser: the name and the files offered for it.
    const char* ChooserName;     // "表格文本"
    const char* ChooserPatterns; // "*.csv *.tsv *.txt"
    // The endings that are its own, in the order the chooser's filter of all word lists lists them; a
    // file with one of them dropped on the game is taken as a word list.
    const char* Endings; // "tsv csv"
    // How the import dialog's hint names it: "制表符或逗号分隔的文本（.txt .tsv .csv）".
    const char* Hint;

    // ---- for badgerlink-lib
    // The names --format takes for reading it, "|" between them, shown in the help; and other spellings
    // the tool takes for it when reading or writing, not shown.
    const char* ToolNames;   // "csv|tsv"
    const char* ToolAliases; // "line|lines"

    // ---- detection (either may be empty)
    TFormatClaim (*ClaimFile)(TWordListProbe& probe);
    TFormatClaim (*ClaimText)(const TTextSample& sample);

    // ---- reading: the file as a source of words; empty with a message for the player when it cannot
    std::unique_ptr<TListSource> (*Open)(TWordListProbe& probe, const TWordListOptions& options,
                                         QString* error);

    // ---- writing (none for a format that is only read)
    std::optional<TExportFormat> Export;
    const char* SaveFilter;    // its filter in the export dialog: "CSV 表格 (*.csv)"
    const char* WriteEnding;   // the ending that asks for it when a book is written: "csv"
    const char* WriteToolName; // export --format's name for it: "csv"
    // Writes the words so that they import back the same; false with a message, no file written.
    bool (*Write)(const TWordInfos& words, const QString& fileName, QString* error);
};

// Every format, the game's own first (read when no other claims a file).
std::span<const TWordListFormatInfo> WordListFormats();
const TWordListFormatInfo& WordListFormatInfo(TWordListFormat format);
// The format written as `format`; every TExportFormat has one.
const TWordListFormatInfo& ExportFormatInfo(TExportFormat format);

// The endings of every format, in the table's order: txt tsv csv kvtml apkg colpkg.
QStringList WordListEndings();
// The format a name of --format asks for reading (its ToolNames and ToolAliases); none for another name.
std::optional<TWordListFormat> WordListFormatByToolName(const QString& name);
// The same for writing (WriteToolName and ToolAliases of the formats that are written).
std::optional<TExportFormat> ExportFormatByToolName(const QString& name);
// --format's names for reading (lines csv tsv kvtml anki) and for writing (line csv kvtml).
QStringList WordListToolNames();
QStringList ExportToolNames();

// The format a file name's ending asks for (.csv, .kvtml; anything else: the game's own).
TExportFormat ExportFormatForFile(const QString& fileName);
