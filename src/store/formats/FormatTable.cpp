/*
 * Holds the table of word-list formats. Each entry pairs its claims, its reader and its writer
 * with the names used by the file chooser and the command-line tool. Detection walks this table in
 * order and breaks ties by position, so the order of the entries counts. Every lookup scans the
 * entries in order, returns the first match, and falls back to the first entry where a result is
 * always needed.
 */
#include "store/formats/FormatTable.h"

#include "store/formats/Anki.h"
#include "store/formats/DelimitedText.h"
#include "store/formats/FormatDetection.h"
#include "store/formats/Kvtml.h"
#include "store/formats/LineFormat.h"
#include "store/formats/WordListSource.h"

#include <QFileInfo>

namespace {

// The game's own first: it reads any text that no other format claims.
const TWordListFormatInfo Formats[] = {
    {.Id = TWordListFormat::Lines,
     .ChooserName = "嘟嘟獾词库",
     .ChooserPatterns = "*.txt",
     .Endings = "txt",
     .Hint = "嘟嘟獾词库",
     .ToolNames = "lines",
     .ToolAliases = "line|lines",
     .ClaimFile = nullptr,
     .ClaimText = ClaimWordLines,
     .Open = OpenWordLines,
     .Export = TExportFormat::Lines,
     .SaveFilter = "嘟嘟獾词库 (*.txt)",
     .WriteEnding = "txt",
     .WriteToolName = "line",
     .Write = WriteWordLines},
    {.Id = TWordListFormat::Delimited,
     .ChooserName = "表格文本",
     .ChooserPatterns = "*.csv *.tsv *.txt",
     .Endings = "tsv csv",
     .Hint = "制表符或逗号分隔的文本（.txt .tsv .csv）",
     .ToolNames = "csv|tsv",
     .ToolAliases = "",
     .ClaimFile = nullptr,
     .ClaimText = ClaimDelimitedText,
     .Open = OpenDelimitedText,
     .Export = TExportFormat::Csv,
     .SaveFilter = "CSV 表格 (*.csv)",
     .WriteEnding = "csv",
     .WriteToolName = "csv",
     .Write = WriteCsv},
    {.Id = TWordListFormat::Kvtml,
     .ChooserName = "KWordQuiz / Parley",
     .ChooserPatterns = "*.kvtml",
     .Endings = "kvtml",
     .Hint = "KVTML（.kvtml）",
     .ToolNames = "kvtml",
     .ToolAliases = "",
     .ClaimFile = ClaimKvtml,
     .ClaimText = nullptr,
     .Open = OpenKvtml,
     .Export = TExportFormat::Kvtml,
     .SaveFilter = "KVTML（KWordQuiz、Parley）(*.kvtml)",
     .WriteEnding = "kvtml",
     .WriteToolName = "kvtml",
     .Write = WriteKvtml},
    {.Id = TWordListFormat::Anki,
     .ChooserName = "Anki 卡组",
     .ChooserPatterns = "*.apkg *.colpkg",
     .Endings = "apkg colpkg",
     .Hint = "Anki 卡组（.apkg）",
     .ToolNames = "anki",
     .ToolAliases = "",
     .ClaimFile = ClaimAnkiPackage,
     .ClaimText = ClaimAnkiText,
     .Open = OpenAnki,
     .Export = std::nullopt,
     .SaveFilter = nullptr,
     .WriteEnding = nullptr,
     .WriteToolName = nullptr,
     .Write = nullptr},
};

// Splits a '|' list of names and drops the empty parts, so a null pointer or "" gives no names.
QStringList Names(const char* text) {
    return QString::fromUtf8(text ? text : "").split(u'|', Qt::SkipEmptyParts);
}

} // namespace

std::span<const TWordListFormatInfo> WordListFormats() {
    return Formats;
}

// An id missing from the table falls back to the first entry.
const TWordListFormatInfo& WordListFormatInfo(TWordListFormat format) {
    for (const TWordListFormatInfo& info : Formats)
        if (info.Id == format) return info;
    return Formats[0];
}

// Anki's Export is nullopt, and nullopt never equals a value, so Anki never matches here.
const TWordListFormatInfo& ExportFormatInfo(TExportFormat format) {
    for (const TWordListFormatInfo& info : Formats)
        if (info.Export == format) return info;
    return Formats[0];
}

// Each Endings string is split at spaces, so the result is txt, tsv, csv, kvtml, apkg, colpkg, in
// table order.
QStringList WordListEndings() {
    QStringList endings;
    for (const TWordListFormatInfo& info : Formats)
        endings << QString::fromUtf8(info.Endings).split(u' ', Qt::SkipEmptyParts);
    return endings;
}

// Reading names are ToolNames plus ToolAliases: "csv" and "tsv" give Delimited, and "line" gives
// Lines through its alias.
std::optional<TWordListFormat> WordListFormatByToolName(const QString& name) {
    for (const TWordListFormatInfo& info : Formats)
        if (Names(info.ToolNames).contains(name) || Names(info.ToolAliases).contains(name)) return info.Id;
    return std::nullopt;
}

// Writing names are WriteToolName plus ToolAliases. So "lines" still gives Lines through its
// alias, while "tsv" gives nothing because Delimited writes only under "csv".
std::optional<TExportFormat> ExportFormatByToolName(const QString& name) {
    for (const TWordListFormatInfo& info : Formats)
        if (info.Export &&
            (Names(info.WriteToolName).contains(name) || Names(info.ToolAliases).contains(name)))
            return info.Export;
    return std::nullopt;
}

QStringList WordListToolNames() {
    QStringList names;
    for (const TWordListFormatInfo& info : Formats)
        names << Names(info.ToolNames);
    return names;
}

// Formats without an Export entry, such as Anki, are left out because they cannot be written.
QStringList ExportToolNames() {
    QStringList names;
    for (const TWordListFormatInfo& info : Formats)
        if (info.Export) names << Names(info.WriteToolName);
    return names;
}

// The ending is lowercased before it is compared, so "list.CSV" gives Csv. An unknown ending gives
// the first entry's export, Lines, and Export is checked before WriteEnding, so a null WriteEnding
// is never read.
TExportFormat ExportFormatForFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const TWordListFormatInfo& info : Formats)
        if (info.Export && suffix == QLatin1String(info.WriteEnding)) return *info.Export;
    return *Formats[0].Export;
}
