#pragma once

// The game's own word lists: one word a line, word[phonetic]meaning, the phonetic written in the digits
// and "=" of a phonetic font; written in GBK with CR LF line ends.

#include "common/WordInfo.h"
#include "store/formats/WordListFormat.h"

#include <QString>
#include <QStringView>

#include <memory>

class TListSource;
class TWordListProbe;
struct TTextSample;
enum class TFormatClaim;

// The digits and "=" of a phonetic font to the codes stored in the database; other characters stay.
QString ConvertPhonetic(const QString& text);
// The reverse, for writing a book back out; a stored "2", which no file can produce, stays "2".
QString RevertPhonetic(const QString& text);
// True when the text holds a digit or "=", which ConvertPhonetic changes.
bool HasPhoneticCodes(QStringView text);

// The pieces of a line (see SplitWordLine), the pronunciation as written.
struct TLineParts {
    QStringView Spelling;
    QStringView Pronunciation;
    QStringView Meaning;
};
TLineParts SplitLineParts(QStringView line);

// Takes a line of an import file apart: spelling before the first "[", pronunciation up to the first
// "]" (converted with ConvertPhonetic), meaning after it; nothing is trimmed. False for a line whose
// spelling is blank (empty, or only spaces and control characters).
bool SplitWordLine(const QString& line, TWordInfo& word);
bool SplitWordLine(QStringView line, TWordInfo& word);
// Why a line SplitWordLine refuses (or one with bytes that are not text) is no word, as the player is
// told: blank, no "[", nothing before it.
const char16_t* LineFault(QStringView line, bool damaged);

// Likely when most of the first lines read as the game's own (or no line holds anything).
TFormatClaim ClaimWordLines(const TTextSample& sample);
// The lines of the file as words; the import engine reads them itself through the source's LinesText.
std::unique_ptr<TListSource> OpenWordLines(TWordListProbe& probe, const TWordListOptions& options,
                                           QString* error);

// Writes the words, in their order, as an import file in GBK with CR LF line ends that imports back to
// the same words (in UTF-8 with a byte-order mark for the rare text whose GBK bytes would be read as
// UTF-8). False with a message, and no file written, when a word cannot be written so (a spelling
// holding "[" or "]", a pronunciation holding "]", a line break), or the file cannot be written.
bool WriteWordLines(const TWordInfos& words, const QString& fileName, QString* error);
