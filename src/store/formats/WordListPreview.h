#pragma once

#include "common/WordInfo.h"
#include "store/formats/WordListFormat.h"

#include <QString>
#include <QStringList>

// What an import will do, worked out before anything is written.
struct TWordListPreview {
    TWordListFormat Format = TWordListFormat::Lines; // as detected (or as chosen)
    QString FormatName; // for the player: "嘟嘟獾词库格式", "制表符分隔文本", "CSV（逗号分隔）",
                        // "KVTML 2.0（KWordQuiz、Parley）", "Anki 卡组", "Anki 纯文本导出"
    QString ColumnsText; // which column (or field, or language) became what, e.g.
                         // "第1列：单词 · 第2列：释义 · 第3列：音标（首行为标题，已跳过）"
    QString ColumnsWarning;      // the columns as read contradict what they hold (e.g. a header naming the
                                 // Chinese column 单词): a sentence for the player; empty when they agree
    bool CanSwapColumns = false; // the term and the meaning could be taken the other way round
    QString Title;         // the list's own name (a KVTML title, an Anki deck), fit for a book; may be empty
    QStringList Lessons;   // KVTML lessons, in order (empty when the file has none)
    TWordInfos FirstWords; // the first ten words as they will be stored
    qint64 WordCount = 0;  // words that will be stored
    qint64 SkippedCount = 0; // lines or entries that will be skipped
    QString NumberUnit;      // what they are: "行", "个条目" (KVTML), "条笔记" (Anki packages)
};

// Reads the whole list (streaming, nothing kept but the first ten words) and says what an import with
// these options would store. False with a message for the player when the file cannot be read or is not a
// word list of a known format (another KVTML version, a damaged package, a zip bomb).
bool PreviewWordList(const QString& fileName, const TWordListOptions& options, TWordListPreview& preview,
                     QString* error);
