/*
 * Decides a word list's format by asking every format in the table for a claim and keeping the
 * strongest. TWordListProbe reads the file's first bytes once, on first asking, and reads its text
 * sample once, in OpenText. It then keeps the opened text so the chosen reader can take it with
 * TakeText. DetectWordListFormat hears the claims by bytes or ending first, and opens the file as
 * text only when none of them claims it.
 */
#include "store/formats/FormatDetection.h"

#include "store/formats/FormatTable.h"
#include "store/formats/WordFileText.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The lines read to decide the format and the columns.
constexpr int SampleLines = 64;
// The bytes of the file's start that its claims look at.
constexpr qint64 HeadBytes = 4096;

// The format with the strongest claim (the earlier on a tie); nothing when none claims.
template <class F> const TWordListFormatInfo* Strongest(F&& claim) {
    // Only a stronger claim replaces the best one, so the earlier format wins a tie, and if every
    // claim is None the result is null.
    const TWordListFormatInfo* best = nullptr;
    TFormatClaim strongest = TFormatClaim::None;
    for (const TWordListFormatInfo& format : WordListFormats()) {
        const TFormatClaim c = claim(format);
        if (c > strongest) {
            strongest = c;
            best = &format;
        }
    }
    return best;
}

} // namespace

TWordListProbe::TWordListProbe(const QString& fileName)
    : FName(fileName), FSuffix(QFileInfo(fileName).suffix().toLower()) {}

TWordListProbe::~TWordListProbe() = default;

const QByteArray& TWordListProbe::Head() {
    if (!FHead) {
        QFile file(FName);
        // A file that cannot be opened gives an empty head, and that empty head is kept, so the
        // file is not tried again.
        FHead = file.open(QIODevice::ReadOnly) ? file.read(HeadBytes) : QByteArray();
    }
    return *FHead;
}

bool TWordListProbe::OpenText(QString* error) {
    // A second call keeps the sample from the first call and does not read it again.
    if (FTextOpened) return true;
    auto text = std::make_unique<TWordTextFile>();
    if (!text->Open(FName, error)) return false;
    FSample = TTextSample();
    text->ForEachLine([this](qint64 n, QStringView line, bool damaged) {
        FSample.Lines.push_back({n, line.toString()});
        FSample.Damaged.push_back(damaged);
        // Returning false stops the reading once 64 lines are stored; a 10-line file gives all 10.
        return FSample.Lines.size() < std::size_t(SampleLines);
    });
    if (text->ReadFailed()) {
        if (error) *error = text->ReadFailure();
        return false;
    }
    // The text and the opened flag are set only after a good read, so a failed call leaves the
    // next call free to try again.
    FText = std::move(text);
    FTextOpened = true;
    return true;
}

std::unique_ptr<TWordTextFile> TWordListProbe::TakeText() {
    // After this, FText is null but FTextOpened stays true, so OpenText will not reopen the file
    // and a second TakeText returns null.
    return std::move(FText);
}

bool DetectWordListFormat(TWordListProbe& probe, TWordListFormat& format, QString* error) {
    const TWordListFormatInfo* found = Strongest(
        [&](const TWordListFormatInfo& f) { return f.ClaimFile ? f.ClaimFile(probe) : TFormatClaim::None; });
    if (!found) {
        if (!probe.OpenText(error)) return false;
        found = Strongest([&](const TWordListFormatInfo& f) {
            return f.ClaimText ? f.ClaimText(probe.Sample()) : TFormatClaim::None;
        });
    }
    // A file that no format claims, by bytes or by lines, falls back to the table's first entry.
    format = found ? found->Id : WordListFormats().front().Id;
    return true;
}
