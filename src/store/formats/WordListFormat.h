#pragma once

// ---- the word-list formats a book can come from and go to -------------------------------------------
// Besides the game's own line format (word[phonetic]meaning), a book can be imported from:
//   - tab- or comma-separated text (.txt .tsv .csv; spreadsheets, Quizlet's "term TAB definition"),
//   - KVTML 2.0 (.kvtml; KWordQuiz, Parley), lessons optionally as separate books,
//   - Anki (.apkg .colpkg packages, and Anki's "Notes in plain text" export).
// Every import goes through the one import engine (ImportWordLib): one transaction, bad lines or
// entries reported by number, read in a stream. FormatTable.h lists the formats with what the player
// and the tool call them; each has a file of its own beside it.

#include <QtGlobal>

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

// The formats a book can be written in.
enum class TExportFormat {
    Lines, // the game's own import format (GBK, CR LF)
    Csv,   // UTF-8 with a byte-order mark, so that spreadsheet programs open it in Chinese
    Kvtml, // KVTML 2.0, English and Chinese
};
