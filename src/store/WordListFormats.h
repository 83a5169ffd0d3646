#pragma once

#include "common/WordInfo.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// ---- the word-list formats a book can come from and go to -------------------------------------------
// Besides the game's own line format (word[phonetic]meaning), a book can be imported from:
//   - tab- or comma-separated text (.txt .tsv .csv; spreadsheets, Quizlet's "term TAB definition"),
//   - KVTML 2.0 (.kvtml; KWordQuiz, Parley), lessons optionally as separate books,
//   - Anki (.apkg .colpkg packages, and Anki's "Notes in plain text" export).
// Every import goes through the one import engine (ImportWordLib): one transaction, bad lines or
// entries reported by number, read in a stream.

enum class TWordListFormat {
    Detect,    // decided by the file's content (and, for packages, its ending)
    Lines,     // the game's own: word[phonetic]meaning
    Delimited, // tab- or comma-separated columns
    Kvtml,     // KVTML 2.0
    Anki,      // an Anki package or Anki's plain-text export
};

// How a word list is read: what the player chose in the import dialog or on the tool's command line.
struct TWordListOptions {
    TWordListFormat Format = TWordListFormat::Detect;
    // Delimited text and Anki: the term and the meaning the other way round from what was detected.
    bool SwapColumns = false;
    // KVTML: one book per lesson (see ImportWordLibLessons); otherwise all lessons make one book.
    bool BookPerLesson = false;
    // Anki packages: the largest collection a package may unpack to; a package declaring more, or
    // unpacking to more than it declares, is refused (a zip bomb).
    qint64 MaxPackageEntrySize = 512ll * 1024 * 1024;
};

// What an import will do, worked out before anything is written.
struct TWordListPreview {
    TWordListFormat Format = TWordListFormat::Lines; // as detected (or as chosen)
    QString FormatName; // for the player: "嘟嘟獾词库格式", "制表符分隔文本", "CSV（逗号分隔）",
                        // "KVTML 2.0（KWordQuiz、Parley）", "Anki 卡组", "Anki 纯文本导出"
    QString ColumnsText; // which column (or field, or language) became what, e.g.
                         // "第1列：单词 · 第2列：释义 · 第3列：音标（首行为标题，已跳过）"
    bool CanSwapColumns = false; // the term and the meaning could be taken the other way round
    QStringList Lessons;         // KVTML lessons, in order (empty when the file has none)
    TWordInfos FirstWords;       // the first ten words as they will be stored
    qint64 WordCount = 0;        // words that will be stored
    qint64 SkippedCount = 0;     // lines or entries that will be skipped
};

// Reads the whole list (streaming, nothing kept but the first ten words) and says what an import with
// these options would store. False with a message for the player when the file cannot be read or is not a
// word list of a known format (another KVTML version, a damaged package, a zip bomb).
bool PreviewWordList(const QString& fileName, const TWordListOptions& options, TWordListPreview& preview,
                     QString* error);

// The formats a book can be written in.
enum class TExportFormat {
    Lines, // the game's own import format (GBK, CR LF)
    Csv,   // UTF-8 with a byte-order mark, so that spreadsheet programs open it in Chinese
    Kvtml, // KVTML 2.0, English and Chinese
};
// The format a file name's ending asks for (.csv, .kvtml; anything else: the game's own).
TExportFormat ExportFormatForFile(const QString& fileName);
