/*
 * Makes the word and meaning sources a game session reads from the book database. Both returned
 * functions capture db by reference, so the database object must outlive them.
 */
#include "learning/WordSources.h"

#include "common/TextUtils.h"
#include "store/BookCatalogue.h"

#include <algorithm>

TWordSource BookWordSource(TDataInterface& db, std::function<QString()> bookName) {
    return [&db, bookName = std::move(bookName)](const QString& table, std::int32_t tollGate,
                                                 TWordInfos& words, QString* error) {
        // A gate that loads but has no words is treated as a failure too.
        if (LoadGateWords(db, table, tollGate, WordsPerTollGate, words) && !words.empty()) return true;
        if (!error) return false;
        *error = QStringLiteral("无法读取课本%1第%2关的单词，请选择其他课本或关卡。")
                     .arg(BookTitle(bookName ? bookName() : QString()), QString::number(tollGate));
        return false;
    };
}

TMeaningSource BookMeaningSource(TDataInterface& db) {
    return [&db](const QString& table, std::int32_t tollGate) {
        QStringList meanings;
        TWordInfos words;
        // The window is clamped at gate 1: toll gate 2 reads gates 1 to 4. Gates that fail to
        // load, such as those past the book's end, are skipped.
        for (std::int32_t gate = std::max(tollGate - 2, 1); gate <= tollGate + 2; ++gate) {
            if (!LoadGateWords(db, table, gate, WordsPerTollGate, words)) continue;
            for (const TWordInfo& word : words)
                meanings << word.Meaning;
        }
        return meanings;
    };
}
