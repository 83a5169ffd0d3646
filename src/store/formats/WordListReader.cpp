/*
 * Wraps the source that a format's reader makes of a file. Open checks that the path is a regular
 * file, resolves Detect to a concrete format, and keeps whatever source the format table's opener
 * returns. Every accessor forwards to that source. With no source, before Open or after a failed
 * one, the accessors give the same defaults as TListSource's own fields: Lines, empty texts, "行"
 * as the unit, a zero total, and false from the iterations.
 */
#include "store/formats/WordListReader.h"

#include "store/formats/FormatDetection.h"
#include "store/formats/FormatTable.h"

#include <QFileInfo>

TWordListReader::TWordListReader() = default;
TWordListReader::~TWordListReader() = default;

// Each accessor tests FSource first, so it can be called in any state without a successful Open.
TWordListFormat TWordListReader::Format() const {
    return FSource ? FSource->Format : TWordListFormat::Lines;
}
QString TWordListReader::FormatName() const {
    return FSource ? FSource->FormatName : QString();
}
QString TWordListReader::ColumnsText() const {
    return FSource ? FSource->ColumnsText : QString();
}
bool TWordListReader::CanSwapColumns() const {
    return FSource && FSource->CanSwap;
}
QStringList TWordListReader::Lessons() const {
    return FSource ? FSource->Lessons : QStringList();
}
QString TWordListReader::ColumnsWarning() const {
    return FSource ? FSource->ColumnsWarning : QString();
}
QString TWordListReader::Title() const {
    return FSource ? FSource->Title : QString();
}
QString TWordListReader::NumberUnit() const {
    return FSource ? FSource->NumberUnit : QStringLiteral("行");
}
qint64 TWordListReader::Total() const {
    return FSource ? FSource->Total : 0;
}
QString TWordListReader::Failure() const {
    return FSource ? FSource->Failure : QString();
}
// With no source this returns false while Failure() stays empty, so an empty Failure with false
// means nothing was opened or f stopped.
bool TWordListReader::ForEach(const TListWordProc& f) {
    return FSource && FSource->ForEach(f);
}
bool TWordListReader::ForEachInLesson(int lesson, const TListWordProc& f) {
    return FSource && FSource->ForEachInLesson(lesson, f);
}
TWordTextFile* TWordListReader::LinesText() const {
    return FSource ? FSource->LinesText() : nullptr;
}
bool TWordListReader::HasWordsOutsideLessons() const {
    return FSource && FSource->HasWordsOutsideLessons();
}

bool TWordListReader::Open(const QString& fileName, const TWordListOptions& options, QString* error) {
    // Reset comes first so that a failed Open never leaves the previous file's source behind, and
    // the accessors fall back to their defaults.
    FSource.reset();
    // The message is written only when the caller passed an error pointer; the lambda always
    // yields false for the return.
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const QFileInfo info(fileName);
    // A folder also exists, so isDir is tested before exists to give it its own message. isFile
    // then turns away entries that exist but are not regular files.
    if (info.isDir())
        return fail(QStringLiteral("“%1”是一个文件夹，请选择词库文件（.txt）").arg(NativePath(fileName)));
    if (!info.exists()) return fail(QStringLiteral("文件“%1”不存在").arg(NativePath(fileName)));
    if (!info.isFile())
        return fail(
            QStringLiteral("“%1”不是普通文件（可能是设备），不能作为词库文件").arg(NativePath(fileName)));

    // The one probe is handed both to detection and to the opener, so both work on the same file.
    TWordListProbe probe(fileName);
    TWordListFormat format = options.Format;
    // Only Detect is resolved here; a format named in the options goes straight to its opener. On
    // a failed detection FSource stays empty.
    if (format == TWordListFormat::Detect && !DetectWordListFormat(probe, format, error)) return false;
    // A null source means the format's reader refused the file, and Open returns false.
    FSource = WordListFormatInfo(format).Open(probe, options, error);
    return FSource != nullptr;
}
