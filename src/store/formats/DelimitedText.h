#pragma once

// Delimited text: tab- or comma-separated columns (.txt .tsv .csv; spreadsheets, Quizlet's "term TAB
// definition"), which column is which decided by a header row or by the look of the values; Anki's
// plain-text export is such text after header lines of its own. Written as CSV.

#include "common/WordInfo.h"
#include "store/formats/WordListFormat.h"

#include <QString>
#include <QStringView>

#include <memory>

class TListSource;
class TWordListProbe;
struct TTextSample;
enum class TFormatClaim;

// Likely when most of the first lines hold a tab, or most a comma.
TFormatClaim ClaimDelimitedText(const TTextSample& sample);
// Reads the text with the columns decided from its first lines (and the header lines of Anki's export,
// whose text it then is; with ankiExport it is Anki's export in any case).
std::unique_ptr<TListSource> OpenDelimitedText(TWordListProbe& probe, const TWordListOptions& options,
                                               QString* error);
std::unique_ptr<TListSource> OpenDelimitedText(TWordListProbe& probe, const TWordListOptions& options,
                                               bool ankiExport, QString* error);

// Anki's header lines of a plain-text export ("#separator:tab", "#html:true", "#columns:…").
bool IsAnkiHeaderLine(QStringView line);

// CSV: UTF-8 with a byte-order mark, a header row word,phonetic,meaning, CR LF.
bool WriteCsv(const TWordInfos& words, const QString& fileName, QString* error);
