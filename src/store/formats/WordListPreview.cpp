/*
 * Works out what an import would store without writing anything. It opens the list through
 * TWordListReader, copies the reader's description of format, columns, title and lessons into the
 * preview, then walks every word once, counting stored and skipped words and copying only the
 * first few.
 */
#include "store/formats/WordListPreview.h"

#include "store/formats/WordListReader.h"

namespace {

// The words a preview keeps.
constexpr int PreviewWords = 10;

// A word with any part longer than its limit is counted with the bad ones as skipped.
bool TooWide(const TListWord& word) {
    return word.Spelling.size() > MaxSpelling || word.Pronunciation.size() > MaxPronunciation ||
           word.Meaning.size() > MaxMeaning;
}

} // namespace

bool PreviewWordList(const QString& fileName, const TWordListOptions& options, TWordListPreview& preview,
                     QString* error) {
    // Reset first, so the counts start at zero and nothing of an earlier preview remains.
    preview = TWordListPreview();
    TWordListReader reader;
    if (!reader.Open(fileName, options, error)) return false;
    preview.Format = reader.Format();
    preview.FormatName = reader.FormatName();
    preview.ColumnsText = reader.ColumnsText();
    preview.ColumnsWarning = reader.ColumnsWarning();
    preview.CanSwapColumns = reader.CanSwapColumns();
    preview.Title = reader.Title();
    preview.NumberUnit = reader.NumberUnit();
    preview.Lessons = reader.Lessons();
    const bool read = reader.ForEach([&](const TListWord& word) {
        if (word.Bad || TooWide(word)) {
            ++preview.SkippedCount;
            return true;
        }
        ++preview.WordCount;
        // Only the first PreviewWords words are copied into strings; later ones are just counted.
        if (preview.FirstWords.size() < std::size_t(PreviewWords)) {
            TWordInfo info;
            info.Spelling = word.Spelling.toString();
            info.Pronunciation = word.Pronunciation.toString();
            info.Meaning = word.Meaning.toString();
            preview.FirstWords.push_back(info);
        }
        return true;
    });
    // The callback always answers true, so a false here comes from the reader itself, and its
    // Failure() gives the message.
    if (!read) {
        if (error) *error = reader.Failure();
        return false;
    }
    return true;
}
