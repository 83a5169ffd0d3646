#pragma once

// The import's readers of word lists, shared by the import engine (BookImport.cpp) and the preview
// (WordListFormats.cpp). Not for the layers above the store: they use WordListFormats.h.

#include "store/WordListFormats.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>

// The text of a word file as the import reads it (see ReadWordFile: UTF-8 with or without a byte-order
// mark, UTF-16 with one, GBK), given line by line; nothing of it is kept.
class TWordTextFile {
public:
    TWordTextFile();
    ~TWordTextFile();
    // False with the message for the player when the file cannot be read, is too large or is not text.
    bool Open(const QString& fileName, QString* error);
    qint64 LineCount() const;
    bool AnyText() const;
    // Calls f(number, line, damaged) for every line in order until f answers false (see
    // TWordFileReader::ForEachLine); false when f stopped or the file could no longer be read.
    using TLineProc = std::function<bool(qint64 number, QStringView line, bool damaged)>;
    bool ForEachLine(const TLineProc& f);
    bool ReadFailed() const;
    QString ReadFailure() const;

    // The import engine's own reader behind it (opaque elsewhere).
    struct TImpl;
    TImpl& Impl() { return *F; }

private:
    std::unique_ptr<TImpl> F;
};

// One word of a list as read: Bad when the line (or entry, or note) cannot be taken; Number is the line
// of the file it starts on (for KVTML the entry, for Anki the note, counted from 1). The texts are valid
// only while the word is being told.
struct TListWord {
    qint64 Number = 0;
    bool Bad = false;
    QStringView Spelling;
    QStringView Pronunciation;
    QStringView Meaning;
};
// Told every word in order; false stops the reading.
using TListWordProc = std::function<bool(const TListWord&)>;

class TListSource;

// Reads a word list of any known format (TWordListFormat), detecting it when asked.
class TWordListReader {
public:
    TWordListReader();
    ~TWordListReader();
    // Detects the format (unless the options name it) and the columns; false with a message for the
    // player when the file cannot be read or is of no known format.
    bool Open(const QString& fileName, const TWordListOptions& options, QString* error);

    TWordListFormat Format() const;
    QString FormatName() const;
    QString ColumnsText() const;
    bool CanSwapColumns() const;
    // KVTML lessons with words, in document order (nested lessons after their parent).
    QStringList Lessons() const;
    // The largest Number a word can have, for progress bars.
    qint64 Total() const;

    // Every word in file order; false when f stopped or the file failed (Failure() then says why).
    bool ForEach(const TListWordProc& f);
    // KVTML: the words of lesson `lesson` in its order; -1: the words in no lesson.
    bool ForEachInLesson(int lesson, const TListWordProc& f);
    // KVTML: some entry belongs to no lesson.
    bool HasWordsOutsideLessons() const;
    QString Failure() const;
    // The game's own line format: the text file behind it, for the import engine to read its lines.
    TWordTextFile* LinesText() const;

private:
    std::unique_ptr<TListSource> FSource;
};

// ---- helpers of the formats, exposed for their tests ----------------------------------------------

// Anki's field text as a plain word: tags removed (<br> as a space), entities decoded, [sound:…] and
// pictures removed, runs of blanks made one, trimmed.
QString StripAnkiHtml(QStringView html);
// True when the text holds a Chinese (CJK) character.
bool HasCjk(QStringView text);

// Writes the words as CSV (UTF-8 with a byte-order mark, a header row, CR LF) or KVTML 2.0; Lines is
// ExportWords's own. False with a message when a word cannot be written so or the file cannot be written.
bool ExportWordsAs(const TWordInfos& words, const QString& fileName, QString* error, TExportFormat format);
