// The import's reading of Anki packages: the zip file, the bounded unpacking of the collection (zstd for
// the newest), the SQLite collection read as hostile (views, triggers, virtual tables and values longer
// than any note refused; a budget of work), the note types' fields and the notes' HTML. Nothing is left
// in the temporary folder, whatever the answer.

#include "FuzzSupport.h"

#include "store/formats/WordListPreview.h"

#include <QCoreApplication>
#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Qt's SQL drivers are plug-ins, found through the application object.
    static int argc = 1;
    static char name[] = "fuzz_AnkiPackage";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);

    const QString& file = WriteScratchFile(data, size);
    TWordListOptions options;
    options.Format = TWordListFormat::Anki;
    // A small bound keeps every run quick; what goes over it is refused.
    options.MaxPackageEntrySize = 4 * 1024 * 1024;
    TWordListPreview preview;
    QString error;
    const bool read = PreviewWordList(file, options, preview, &error);
    static const QString scratch =
        QStringLiteral("badgerlink-anki-%1-*").arg(QCoreApplication::applicationPid());
    FUZZ_CHECK(
        QDir(QDir::tempPath()).entryList({scratch}, QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    if (!read) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(preview.FirstWords.size() <= 10);
    for (const TWordInfo& word : preview.FirstWords) {
        // HTML is gone from the words.
        FUZZ_CHECK(!word.Spelling.trimmed().isEmpty());
        FUZZ_CHECK(!word.Spelling.contains(QLatin1String("[sound:")));
    }
    return 0;
}
