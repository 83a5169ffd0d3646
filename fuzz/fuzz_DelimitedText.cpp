// The import's reading of delimited text (CSV, tab-separated, Anki's plain-text export) and its choice
// between them and the game's own lines: detection, quoting, the columns, the preview's counts.

#include "FuzzSupport.h"

#include "store/formats/WordListPreview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString& file = WriteScratchFile(data, size);
    for (TWordListFormat format : {TWordListFormat::Detect, TWordListFormat::Delimited}) {
        for (bool swap : {false, true}) {
            TWordListOptions options;
            options.Format = format;
            options.SwapColumns = swap;
            TWordListPreview preview;
            QString error;
            if (!PreviewWordList(file, options, preview, &error)) {
                FUZZ_CHECK(!error.isEmpty());
                continue;
            }
            FUZZ_CHECK(!preview.FormatName.isEmpty());
            FUZZ_CHECK(preview.FirstWords.size() <= 10);
            FUZZ_CHECK(qint64(preview.FirstWords.size()) == std::min<qint64>(preview.WordCount, 10));
            FUZZ_CHECK(preview.SkippedCount >= 0);
            for (const TWordInfo& word : preview.FirstWords) {
                // A word always has a spelling, and fits the book's table.
                FUZZ_CHECK(!word.Spelling.trimmed().isEmpty());
                FUZZ_CHECK(word.Spelling.size() <= 255 && word.Pronunciation.size() <= 200 &&
                           word.Meaning.size() <= 255);
            }
        }
    }
    return 0;
}
