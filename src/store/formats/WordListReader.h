#pragma once

// The import's reader of word lists, for the import engine (BookImport.cpp) and the preview. Not for the
// layers above the store: they use WordListPreview.h and the import.

#include "store/formats/WordListFormat.h"
#include "store/formats/WordListSource.h"

#include <QString>
#include <QStringList>

#include <memory>

class TWordTextFile;

// Reads a word list of any format of the table (FormatTable.h), detecting it when asked.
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
    // The columns as decided contradict what they hold: why, for the player; else empty.
    QString ColumnsWarning() const;
    // The list's own name (a KVTML title, an Anki deck); empty when it has none.
    QString Title() const;
    // What a word's number counts: "行", "个条目", "条笔记".
    QString NumberUnit() const;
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
