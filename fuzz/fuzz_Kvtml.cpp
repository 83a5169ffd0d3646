// The import's reading of KVTML: the XML reader's refusals (versions, entities, damage), the languages
// and the lessons.

#include "FuzzSupport.h"

#include "store/formats/WordListPreview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString& file = WriteScratchFile(data, size);
    TWordListOptions options;
    options.Format = TWordListFormat::Kvtml;
    TWordListPreview preview;
    QString error;
    if (!PreviewWordList(file, options, preview, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(preview.Format == TWordListFormat::Kvtml);
    FUZZ_CHECK(preview.FirstWords.size() <= 10);
    FUZZ_CHECK(qint64(preview.FirstWords.size()) == std::min<qint64>(preview.WordCount, 10));
    // Lessons have names, none twice.
    for (qsizetype i = 0; i < preview.Lessons.size(); ++i) {
        FUZZ_CHECK(!preview.Lessons[i].isEmpty());
        FUZZ_CHECK(preview.Lessons.indexOf(preview.Lessons[i]) == i);
    }
    // Nothing of an external file ever becomes a word.
    for (const TWordInfo& word : preview.FirstWords)
        FUZZ_CHECK(!word.Spelling.contains(QLatin1String("root:")));
    return 0;
}
