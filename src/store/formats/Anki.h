#pragma once

// Anki: its packages (.apkg .colpkg: a zip holding the SQLite collection, the newest zstd-compressed) and
// its "Notes in plain text" export (delimited text after header lines, read by DelimitedText).

#include "store/formats/WordListFormat.h"

#include <QString>

#include <memory>

class TListSource;
class TWordListProbe;
struct TTextSample;
enum class TFormatClaim;

// Container when the file is a zip or ends in .apkg or .colpkg.
TFormatClaim ClaimAnkiPackage(TWordListProbe& probe);
// Marked when the text begins with the header lines of Anki's plain-text export.
TFormatClaim ClaimAnkiText(const TTextSample& sample);
// A package (by its first bytes or its ending: a damaged .apkg is refused as a package, not read as
// text), unpacked no larger than options.MaxPackageEntrySize; any other file as Anki's plain-text export.
std::unique_ptr<TListSource> OpenAnki(TWordListProbe& probe, const TWordListOptions& options, QString* error);
