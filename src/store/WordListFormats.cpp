/*
 * Reads word lists from files in several formats (the game's own line format, delimited text
 * including Anki's plain-text export, KVTML 2.0 XML and Anki zip packages) and writes word lists
 * out as CSV or KVTML. TWordListReader::Open checks the file and picks a format from the one asked
 * for, the file's first bytes, its suffix and a sample of its first lines. It then builds one
 * TListSource subclass holding the format's name, a description of the chosen columns, the lessons
 * and a total. Callers walk the words with ForEach or ForEachInLesson, handing each word to a
 * callback that stops the walk by returning false; a read failure during the walk is kept in the
 * source's Failure. PreviewWordList runs one such walk to count words and keep the first few, and
 * ExportWordsAs writes a whole list through QSaveFile.
 */
#include "store/WordListFormats.h"

#include "store/BookImport.h"
#include "store/WordListReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A word list of a million words is a few tens of megabytes; a KVTML file far larger is not one.
constexpr qint64 MaxKvtmlFileSize = 256ll * 1024 * 1024;
// A quoted field may hold line breaks, but a quote left open swallows no more than this many lines: the
// record is then a bad line and the lines after its first are read again.
constexpr int MaxRecordLines = 32;
// The lines read to decide the format and the columns.
constexpr int SampleLines = 64;
// The words a preview keeps.
constexpr int PreviewWords = 10;
// The widths of a word table's columns (see CreateWordTable).
constexpr int MaxSpelling = 255, MaxPronunciation = 200, MaxMeaning = 255;

// Every file name put into a message goes through this, so users see their platform's separators.
QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The format name shown to the user. Detect falls back to the name of the game's own line format.
// ankiText tells Anki's text export from a package, and any separator other than a tab is named as
// CSV.
QString FormatNameOf(TWordListFormat format, bool ankiText = false, QChar separator = u'\t') {
    switch (format) {
    case TWordListFormat::Lines:
    case TWordListFormat::Detect:
        return QStringLiteral("嘟嘟獾词库格式");
    case TWordListFormat::Delimited:
        return separator == u'\t' ? QStringLiteral("制表符分隔文本") : QStringLiteral("CSV（逗号分隔）");
    case TWordListFormat::Kvtml:
        return QStringLiteral("KVTML 2.0（KWordQuiz、Parley）");
    case TWordListFormat::Anki:
        return ankiText ? QStringLiteral("Anki 纯文本导出") : QStringLiteral("Anki 卡组");
    }
    return {};
}

// ---- names of columns and fields ---------------------------------------------------------------

enum class TRole { None, Term, Meaning, Phonetic };

// Matches a header name or Anki field name, trimmed and lower-cased, against fixed English and
// Chinese lists, checked in the order term, meaning, phonetic. For example " Meaning " becomes
// "meaning" and gives TRole::Meaning; a name in no list has no role.
TRole RoleOfName(QString name) {
    name = name.trimmed().toLower();
    static const QStringList terms = {"word", "term", "front", "english", "en",  "spelling",
                                      "单词", "英文", "词语",  "英语",    "正面"};
    static const QStringList meanings = {"meaning", "definition", "back", "chinese", "zh",   "translation",
                                         "释义",    "中文",       "词义", "意思",    "翻译", "背面"};
    static const QStringList phonetics = {"phonetic", "phonetics", "pronunciation", "ipa", "音标", "发音"};
    if (terms.contains(name)) return TRole::Term;
    if (meanings.contains(name)) return TRole::Meaning;
    if (phonetics.contains(name)) return TRole::Phonetic;
    return TRole::None;
}

// "[ˈæpl]" or "/ˈæpl/": a value that is a pronunciation by its look.
bool IsBracketed(QStringView text) {
    // Blanks around the value do not count, so " [a] " is bracketed. The size of at least 3 keeps
    // out "[]", "//" and "/", which have nothing inside.
    text = text.trimmed();
    if (text.size() < 3) return false;
    return (text.front() == u'[' && text.back() == u']') || (text.front() == u'/' && text.back() == u'/');
}

// Takes off one pair of brackets or slashes and the blanks inside them: " [ ˈæpl ] " gives "ˈæpl".
// The result is a view of the same text. A value that is not bracketed comes back untouched,
// blanks included.
QStringView Unbracketed(QStringView text) {
    if (!IsBracketed(text)) return text;
    text = text.trimmed();
    return text.sliced(1, text.size() - 2).trimmed();
}

// A word that would not fit a word table's columns; the preview counts such a word as skipped, as
// it does a bad one.
bool TooWide(const TListWord& word) {
    return word.Spelling.size() > MaxSpelling || word.Pronunciation.size() > MaxPronunciation ||
           word.Meaning.size() > MaxMeaning;
}

} // namespace

// True at the first UTF-16 unit in U+3400–U+9FFF or U+F900–U+FAFF, the ranges holding the common
// Han ideographs. Kana, Hangul and characters encoded as surrogate pairs do not count.
bool HasCjk(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)) return true;
    }
    return false;
}

// Turns an Anki field into plain text in one pass. It drops [sound:…] references and tags, puts a
// space for br, div, p and li (opening or closing), decodes a few named entities and numeric ones,
// and simplifies the result. For example "apple<br>&lt;n.&gt;" becomes "apple <n.>".
QString StripAnkiHtml(QStringView html) {
    QString out;
    out.reserve(html.size());
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = html[i];
        // A "[sound:" with no closing bracket after it is kept as ordinary text.
        if (c == u'[' && html.sliced(i).startsWith(u"[sound:")) {
            const qsizetype end = html.indexOf(u']', i);
            if (end >= 0) {
                i = end + 1;
                continue;
            }
        }
        // A '<' with no '>' after it is kept as text. Any other tag is dropped without a trace, so
        // "<b>ap</b>ple" gives "apple".
        if (c == u'<') {
            const qsizetype end = html.indexOf(u'>', i);
            if (end >= 0) {
                // The tag's name runs to the first blank or '/', so "<br/>", "<br />" and "</div
                // >" all give their names; attributes are ignored.
                QStringView tag = html.sliced(i + 1, end - i - 1).trimmed();
                if (tag.startsWith(u'/')) tag = tag.sliced(1);
                qsizetype nameEnd = 0;
                while (nameEnd < tag.size() && !tag[nameEnd].isSpace() && tag[nameEnd] != u'/')
                    ++nameEnd;
                const QString name = tag.first(nameEnd).toString().toLower();
                if (name == QLatin1String("br") || name == QLatin1String("div") ||
                    name == QLatin1String("p") || name == QLatin1String("li"))
                    out += u' ';
                i = end + 1;
                continue;
            }
        }
        if (c == u'&') {
            const qsizetype end = html.indexOf(u';', i);
            // Only a ';' within ten characters counts as the end of an entity. An '&' without one,
            // or with a name not listed, stays as it is: in "a & b;" the entity would be " b",
            // which matches nothing, so the '&' is kept.
            if (end > i && end - i <= 10) {
                const QStringView entity = html.sliced(i + 1, end - i - 1);
                std::optional<char32_t> decoded;
                if (entity == u"nbsp")
                    decoded = U' ';
                else if (entity == u"amp")
                    decoded = U'&';
                else if (entity == u"lt")
                    decoded = U'<';
                else if (entity == u"gt")
                    decoded = U'>';
                else if (entity == u"quot")
                    decoded = U'"';
                else if (entity == u"apos" || entity == u"#39")
                    decoded = U'\'';
                else if (entity.startsWith(u'#')) {
                    bool ok = false;
                    // A numeric reference is hexadecimal after "#x" or "#X" and decimal otherwise,
                    // so "&#x41;" and "&#65;" both give 'A'. Zero, values above U+10FFFF,
                    // surrogate values and numbers that fail to parse are left as text.
                    const uint code = entity.size() > 1 && (entity[1] == u'x' || entity[1] == u'X')
                                          ? entity.sliced(2).toUInt(&ok, 16)
                                          : entity.sliced(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                        decoded = char32_t(code);
                }
                if (decoded) {
                    // fromUcs4 builds a surrogate pair for a character beyond the BMP, so
                    // "&#x1F600;" adds two UTF-16 units.
                    out += QString::fromUcs4(&*decoded, 1);
                    i = end + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    // simplified trims both ends and folds every run of whitespace into one space, including the
    // spaces put in for tags and "&nbsp;".
    return out.simplified();
}

// ---- the sources ------------------------------------------------------------------------------

class TListSource {
public:
    virtual ~TListSource() = default;
    // ForEach hands every word to f in file order and returns false when f stops it or reading
    // fails. The word's texts may be views that end when f returns, so f must copy what it keeps.
    virtual bool ForEach(const TListWordProc& f) = 0;
    // A source without lessons has no words in any lesson, and walking one succeeds at once.
    virtual bool ForEachInLesson(int, const TListWordProc&) { return true; }
    // By default every word counts as outside lessons.
    virtual bool HasWordsOutsideLessons() const { return true; }

    // Set by TWordListReader::Open after the source is read, together with FormatName.
    TWordListFormat Format = TWordListFormat::Lines;
    QString FormatName;
    // Shown to the user: which column or field gives the term, the meaning and the pronunciation.
    QString ColumnsText;
    // Whether swapping term and meaning is offered; each source sets it when it decides its
    // columns.
    bool CanSwap = false;
    // Names of the lessons, in the order ForEachInLesson takes their numbers.
    QStringList Lessons;
    // A count for progress: the line count for text sources, the note count for Anki and the entry
    // count for KVTML. Blank and bad lines are included.
    qint64 Total = 0;
    // Set by ForEach when the file cannot be read, not when f stops the walk. Open reports its
    // errors through its own error argument instead.
    QString Failure;
};

namespace {

// ---- the game's own lines ---------------------------------------------------------------------

class TLinesSource : public TListSource {
public:
    // The opened text file. TWordListReader::LinesText hands it out for as long as the source
    // lives.
    std::unique_ptr<TWordTextFile> Text;

    // Each line becomes one word numbered by its line. A damaged line, or one SplitWordLine
    // refuses, is marked bad but still passed on so the callback can count it. The word's texts
    // point into info, which the next line overwrites, so they are valid only while f runs.
    bool ForEach(const TListWordProc& f) override {
        TListWord word;
        TWordInfo info;
        const bool read = Text->ForEachLine([&](qint64 n, QStringView line, bool damaged) {
            word.Number = n;
            word.Bad = damaged || !SplitWordLine(line, info);
            word.Spelling = info.Spelling;
            word.Pronunciation = info.Pronunciation;
            word.Meaning = info.Meaning;
            return f(word);
        });
        // Failure is taken only from the file's own read error. A stop by f leaves it untouched.
        if (Text->ReadFailed()) Failure = Text->ReadFailure();
        return read;
    }
};

// ---- delimited text ---------------------------------------------------------------------------

// Cuts lines into records of fields (RFC 4180: quoted fields with separators, doubled quotes and line
// breaks inside them; CR LF and LF alike). Fields that are not quoted lose the blanks around them.
class TRecordParser {
public:
    // Told every record: its first line's number, its fields (valid while told) and whether it is bad.
    using TEmit = std::function<bool(qint64 number, const std::vector<QStringView>& fields, bool bad)>;

    // Keeps the separator and the callback. Parsing state lives across Feed calls until a record
    // ends.
    TRecordParser(QChar separator, TEmit onRecord) : FSeparator(separator), FEmit(std::move(onRecord)) {}

    // Takes one line and returns false only when the callback does. A record that ends on its line
    // is emitted at once with views into the line. A record whose quoted field runs past the line
    // is built up in FFields over several calls, then emitted on the line where its quote closes,
    // numbered by its first line.
    bool Feed(qint64 number, QStringView line, bool damaged) {
        if (!FInQuotes) {
            // The usual line: no quote in it, its fields are pieces of it.
            if (!line.contains(u'"')) {
                FViews.clear();
                for (QStringView part : line.tokenize(FSeparator))
                    FViews.push_back(part.trimmed());
                return FEmit(number, FViews, damaged);
            }
            // A line of whole quoted fields (no doubled quote, no line break): pieces of it all the same.
            if (SplitQuotedLine(line)) return FEmit(number, FViews, damaged);
            // From here the line is parsed character by character into owned field strings, which
            // survive into the next line's call.
            FStart = number;
            FDamaged = false;
            FCount = 0;
            BeginField();
        }
        // A record is bad if any of its lines came damaged.
        if (damaged) FDamaged = true;
        const qsizetype n = line.size();
        qsizetype i = 0;
        while (i < n) {
            // The reference is taken afresh each round, because EndField can grow FFields and move
            // its strings. It is not used after EndField within a round.
            QString& field = FFields[FCount];
            if (FInQuotes) {
                const qsizetype quote = line.indexOf(u'"', i);
                if (quote < 0) {
                    field.append(line.sliced(i));
                    break;
                }
                field.append(line.sliced(i, quote - i));
                // A doubled quote inside quotes is one literal quote: "a""b" gives a"b.
                if (quote + 1 < n && line[quote + 1] == u'"') {
                    field.append(u'"');
                    i = quote + 2;
                } else {
                    // The closing quote. Whatever follows it up to the separator is appended as it
                    // stands, so "ab"c gives abc.
                    FInQuotes = false;
                    i = quote + 1;
                }
                continue;
            }
            // Up to the next separator or quote at once.
            qsizetype j = i;
            while (j < n && line[j] != FSeparator && line[j] != u'"')
                ++j;
            field.append(line.sliced(i, j - i));
            if (j == n) break;
            // A quote opens a field only as the field's first non-blank character, and only once.
            // Any other quote is kept as a literal character.
            if (line[j] == FSeparator) {
                EndField();
            } else if (!FQuoted[FCount] && QStringView(field).trimmed().isEmpty()) {
                // A quote that opens a field (blanks before it do not count).
                field.resize(0);
                FInQuotes = true;
                FQuoted[FCount] = true;
            } else {
                field.append(u'"');
            }
            i = j + 1;
        }
        // The line is copied so Recover can replay it, and a line break goes into the field where
        // the line ends.
        if (FInQuotes) {
            // The record goes on in the next line; its lines are kept until it ends, in case it never does.
            FPending.push_back({number, line.toString(), damaged});
            // After MaxRecordLines (32) lines without a closing quote, the record is given up: its
            // first line is reported bad and the later lines are parsed again.
            if (FPending.size() >= std::size_t(MaxRecordLines)) return Recover();
            FFields[FCount].append(u'\n');
            return true;
        }
        // Closes the last field. Unquoted fields lose their outer blanks and quoted ones keep
        // them, so ` "a " ` gives "a " with its trailing blank.
        EndField();
        FPending.clear();
        FViews.clear();
        for (std::size_t k = 0; k < FCount; ++k)
            FViews.push_back(FQuoted[k] ? QStringView(FFields[k]) : QStringView(FFields[k]).trimmed());
        // The views point into FFields and stay valid only until the next Feed.
        return FEmit(FStart, FViews, FDamaged);
    }

    // The end of the text: a quote still open makes its first line bad, and the lines after it are read
    // again as records of their own.
    bool Finish() {
        // Recover may leave another quote open, since a replayed line can open one, so this loops
        // until none is open.
        while (FInQuotes)
            if (!Recover()) return false;
        return true;
    }

private:
    // A line of an unfinished record. It is copied because the caller's view of the line ends with
    // the call.
    struct TPendingLine {
        qint64 Number;
        QString Text;
        bool Damaged;
    };

    // Splits a line whose quoted fields each end on it, hold no doubled quote and are followed by nothing
    // but blanks before the separator; false (FViews then undefined) for any other line.
    bool SplitQuotedLine(QStringView line) {
        // Fast path for lines like `"a,b", c`, which give the views "a,b" and "c". A doubled
        // quote, a quote never closed on the line, or text other than blanks between a closing
        // quote and the separator sends the line to the slow path.
        FViews.clear();
        const qsizetype n = line.size();
        qsizetype i = 0;
        for (;;) {
            qsizetype start = i;
            // Blanks before an opening quote are skipped, but not a blank that is itself the
            // separator, as with Anki's "#separator:space".
            while (start < n && line[start].isSpace() && line[start] != FSeparator)
                ++start;
            if (start < n && line[start] == u'"') {
                const qsizetype close = line.indexOf(u'"', start + 1);
                if (close < 0 || (close + 1 < n && line[close + 1] == u'"')) return false;
                FViews.push_back(line.sliced(start + 1, close - start - 1));
                qsizetype after = close + 1;
                while (after < n && line[after] != FSeparator && line[after].isSpace())
                    ++after;
                if (after == n) return true;
                if (line[after] != FSeparator) return false;
                i = after + 1;
            } else {
                const qsizetype separator = line.indexOf(FSeparator, i);
                const qsizetype end = separator < 0 ? n : separator;
                // An unquoted field runs to the next separator and loses its outer blanks.
                FViews.push_back(line.sliced(i, end - i).trimmed());
                if (separator < 0) return true;
                i = separator + 1;
            }
        }
    }

    // The next field's slot, emptied (its memory kept for the next record).
    void BeginField() {
        // Slots are only ever added, so the strings of a long record keep their memory for later
        // records.
        if (FFields.size() <= FCount) {
            FFields.resize(FCount + 1);
            FQuoted.resize(FCount + 1);
        }
        FFields[FCount].resize(0);
        FQuoted[FCount] = false;
    }
    void EndField() {
        ++FCount;
        BeginField();
    }

    bool Recover() {
        std::vector<TPendingLine> lines = std::move(FPending);
        FPending.clear();
        FInQuotes = false;
        FViews.clear();
        if (!FEmit(lines.front().Number, FViews, true)) return false;
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (!Feed(lines[i].Number, lines[i].Text, lines[i].Damaged)) return false;
        return true;
    }

    QChar FSeparator;
    TEmit FEmit;
    std::vector<TPendingLine> FPending;
    std::vector<QString> FFields; // slots of the record's fields, FCount of them in use
    // Per slot: whether the field opened with a quote. Such a field keeps its blanks, and later
    // quotes in it are literal.
    std::vector<bool> FQuoted;
    std::size_t FCount = 0;
    // The fields handed to FEmit: views into the current line or into FFields.
    std::vector<QStringView> FViews;
    // The number of the first line of the record being built, reported with it.
    qint64 FStart = 0;
    // True while a quoted field is open, possibly across lines.
    bool FInQuotes = false;
    // True when any line of the record being built came damaged.
    bool FDamaged = false;
};

// True when the line reads as one of the game's own: a spelling (no tab in it) before "[", "]" after
// it, and the brackets not a field of their own between separators (",[ˈæpl],").
bool LooksLikeWordLine(QStringView line) {
    // For example `apple [ˈæpl] n. apple` is a word line. `apple,[ˈæpl],fruit` is not, because the
    // text before the brackets ends in ',' and the text after starts with ','.
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']');
    // The '[' must come after the start so there is a spelling, and a ']' that comes only before
    // the '[' does not count.
    if (open <= 0 || close < open) return false;
    const QStringView spelling = line.first(open);
    if (spelling.contains(u'\t') || spelling.trimmed().isEmpty()) return false;
    const QStringView before = spelling.trimmed();
    const QStringView after = line.sliced(close + 1).trimmed();
    const QChar last = before.back();
    if ((last == u',' || last == u'"') && (after.isEmpty() || after.front() == u',' || after.front() == u'"'))
        return false;
    return true;
}

// Anki's header lines of a plain-text export ("#separator:tab", "#html:true", "#columns:…").
bool IsAnkiHeaderLine(QStringView line) {
    // Prefixes are matched without regard to case, so "#Separator:Tab" counts as a header line.
    static const char16_t* const keys[] = {
        u"#separator:",       u"#html:",        u"#columns:",     u"#notetype:",   u"#deck:", u"#tags:",
        u"#notetype column:", u"#deck column:", u"#tags column:", u"#guid column:"};
    for (const char16_t* key : keys)
        if (line.startsWith(QStringView(key), Qt::CaseInsensitive)) return true;
    return false;
}

// Words from delimited text and Anki's text export. Open feeds a sample to DecideColumns, which
// fixes the separator's columns. ForEach then runs every line past the header lines through a
// TRecordParser and turns each record into a word with WordOf.
class TDelimitedSource : public TListSource {
public:
    std::unique_ptr<TWordTextFile> Text;
    QChar Separator = u',';
    bool Html = false;
    qint64 HeaderLines = 0; // Anki's "#…" lines at the top
    // Set by DecideColumns when the first record of the sample names the columns. ForEach then
    // skips the first record that is not blank.
    bool SkipFirstRecord = false;
    // Zero-based column numbers; -1 means the column is not read, and its text stays empty.
    int TermColumn = 0, MeaningColumn = 1, PhoneticColumn = -1;

    // Decides the columns from the first records (and Anki's "#columns:"), SwapColumns taken.
    void DecideColumns(const std::vector<QStringList>& sample, const QStringList& namedColumns,
                       const std::vector<int>& excluded, bool swap) {
        // Columns Anki names in "#… column:" headers (its tags, deck and other columns) take no
        // role.
        auto isExcluded = [&](int c) {
            return std::find(excluded.begin(), excluded.end(), c) != excluded.end();
        };
        int term = -1, meaning = -1, phonetic = -1;
        bool fromHeader = false;
        // Takes the first column of each role among names not excluded. A term and a meaning are
        // both needed; the phonetic is optional. For example "word,meaning,ipa" gives 0, 1 and 2.
        const auto byNames = [&](const QStringList& names) {
            int t = -1, m = -1, p = -1;
            for (int c = 0; c < names.size(); ++c) {
                if (isExcluded(c)) continue;
                switch (RoleOfName(names[c])) {
                case TRole::Term:
                    if (t < 0) t = c;
                    break;
                case TRole::Meaning:
                    if (m < 0) m = c;
                    break;
                case TRole::Phonetic:
                    if (p < 0) p = c;
                    break;
                default:
                    break;
                }
            }
            if (t >= 0 && m >= 0) {
                term = t;
                meaning = m;
                phonetic = p;
                return true;
            }
            return false;
        };
        // Anki's "#columns:" names are tried first. Otherwise the first sampled record is tried as
        // a header row, and a header row found there is skipped when reading.
        if (!namedColumns.isEmpty() && byNames(namedColumns)) fromHeader = true;
        if (!fromHeader && !sample.empty() && byNames(sample.front())) {
            fromHeader = true;
            SkipFirstRecord = true;
        }
        const std::size_t first = SkipFirstRecord ? 1 : 0;
        // Statistics over the sample, the header record left out, are needed when there was no
        // header or the header named no phonetic column.
        if (!fromHeader || phonetic < 0) {
            int columns = 0;
            for (const QStringList& r : sample)
                columns = std::max(columns, int(r.size()));
            std::vector<int> nonEmpty(columns), cjk(columns), bracketed(columns);
            for (std::size_t i = first; i < sample.size(); ++i)
                for (int c = 0; c < sample[i].size(); ++c) {
                    const QString& v = sample[i][c];
                    if (v.trimmed().isEmpty()) continue;
                    ++nonEmpty[c];
                    if (HasCjk(v)) ++cjk[c];
                    if (IsBracketed(v)) ++bracketed[c];
                }
            // The phonetic column is the first column, not excluded and neither term nor meaning,
            // where more than half of the non-empty values are bracketed. 3 bracketed out of 5
            // qualifies; 2 out of 4 does not.
            if (phonetic < 0)
                for (int c = 0; c < columns; ++c)
                    if (!isExcluded(c) && c != term && c != meaning && nonEmpty[c] > 0 &&
                        2 * bracketed[c] > nonEmpty[c]) {
                        phonetic = c;
                        break;
                    }
            // Without a header, the meaning is the column with the largest share of values holding
            // Chinese characters. Shares are compared by cross-multiplying: 3 of 4 beats 4 of 6
            // because 3×6 > 4×4. A tie keeps the earlier column.
            if (!fromHeader) {
                std::vector<int> candidates;
                for (int c = 0; c < columns; ++c)
                    if (!isExcluded(c) && c != phonetic && nonEmpty[c] > 0) candidates.push_back(c);
                int best = -1;
                for (int c : candidates)
                    if (cjk[c] > 0 && (best < 0 || cjk[c] * nonEmpty[best] > cjk[best] * nonEmpty[c]))
                        best = c;
                if (best >= 0) {
                    meaning = best;
                    // The term is then the first other candidate. Without Chinese anywhere, the
                    // first two non-empty columns are term and meaning.
                    for (int c : candidates)
                        if (c != best) {
                            term = c;
                            break;
                        }
                } else if (!candidates.empty()) {
                    term = candidates[0];
                    meaning = candidates.size() > 1 ? candidates[1] : -1;
                }
                if (term < 0 && meaning >= 0) {
                    // a single column of Chinese: it is the term's column all the same
                    term = meaning;
                    meaning = -1;
                }
                // With no usable column at all, column 0 is read as the term.
                if (term < 0) term = 0;
            }
        }
        // Swapping needs a meaning column, so a lone term column is never swapped away.
        if (swap && meaning >= 0) std::swap(term, meaning);
        TermColumn = term;
        MeaningColumn = meaning;
        PhoneticColumn = phonetic;
        CanSwap = meaning >= 0;

        // Roles are listed in column order with one-based numbers, so after a swap the meaning may
        // be listed before the term.
        std::vector<std::pair<int, QString>> parts = {{TermColumn, QStringLiteral("单词")}};
        if (MeaningColumn >= 0) parts.push_back({MeaningColumn, QStringLiteral("释义")});
        if (PhoneticColumn >= 0) parts.push_back({PhoneticColumn, QStringLiteral("音标")});
        std::sort(parts.begin(), parts.end());
        QStringList texts;
        for (const auto& [column, role] : parts)
            texts << QStringLiteral("第%1列：%2").arg(column + 1).arg(role);
        ColumnsText = texts.join(QStringLiteral(" · "));
        // The note that the first row was a header and is skipped is added only when
        // SkipFirstRecord is set.
        if (SkipFirstRecord) ColumnsText += QStringLiteral("（首行为标题，已跳过）");
    }

    // The word of a record; its texts are views of the fields (or of FStripped, Anki's HTML taken off).
    TListWord WordOf(qint64 number, const std::vector<QStringView>& fields, bool bad) {
        // Each role strips into its own FStripped slot, so the three stripped texts the word
        // points into live until the next WordOf call.
        TListWord word;
        word.Number = number;
        const auto field = [&](int c, int slot) -> QStringView {
            if (c < 0 || c >= int(fields.size())) return {};
            if (!Html) return fields[std::size_t(c)];
            FStripped[slot] = StripAnkiHtml(fields[std::size_t(c)]);
            return FStripped[slot];
        };
        word.Spelling = field(TermColumn, 0);
        word.Meaning = field(MeaningColumn, 1);
        word.Pronunciation = Unbracketed(field(PhoneticColumn, 2));
        // A record with fewer than two fields is bad, and so is one with a blank term.
        word.Bad = bad || fields.size() < 2 || word.Spelling.trimmed().isEmpty();
        return word;
    }
    // Owned stripped texts of the current word; the word's views into them end at the next WordOf.
    QString FStripped[3];

    bool ForEach(const TListWordProc& f) override {
        bool firstRecord = true;
        bool stopped = false;
        // Only the first record that is not blank can be the header skipped. A bad first record is
        // passed on as bad and uses up the skip.
        TRecordParser parser(Separator, [&](qint64 number, const std::vector<QStringView>& fields, bool bad) {
            // Blank lines between records are no words, as in a spreadsheet.
            if (!bad && fields.size() == 1 && fields[0].isEmpty()) return true;
            if (firstRecord) {
                firstRecord = false;
                if (SkipFirstRecord && !bad) return true;
            }
            if (!f(WordOf(number, fields, bad))) {
                stopped = true;
                return false;
            }
            return true;
        });
        const bool read = Text->ForEachLine([&](qint64 n, QStringView line, bool damaged) {
            // Anki's header lines are skipped by line number before the parser sees them.
            if (n <= HeaderLines) return true;
            return parser.Feed(n, line, damaged);
        });
        // A read failure is reported even if f had also stopped the walk.
        if (Text->ReadFailed()) {
            Failure = Text->ReadFailure();
            return false;
        }
        if (!read) return false;
        // Only after the whole text: a quote still open at the end is recovered, which can still
        // emit records to f.
        return parser.Finish();
    }
};

// ---- KVTML ------------------------------------------------------------------------------------

class TKvtmlSource : public TListSource {
public:
    // One KVTML entry, with its texts and pronunciations keyed by the translation's language id.
    struct TEntry {
        QString Id;
        std::map<QString, std::pair<QString, QString>> Translations; // id -> text, pronunciation
        // Set when any lesson refers to the entry; ForEachInLesson(-1, …) walks the entries where
        // it is false.
        bool InLesson = false;
    };
    struct TLesson {
        QString Name;
        // Indices into Entries, each at most once, in the order the lesson names them.
        std::vector<int> Entries;
    };
    std::vector<TEntry> Entries;
    std::vector<TLesson> LessonList;
    // The language ids read as term and meaning, chosen by DecideLanguages.
    QString TermId, MeaningId;

    // Reads the whole file in one pass. Identifiers give each language a locale and a name,
    // entries give the texts, and lesson containers give entry ids. The ids are resolved only
    // after the whole file is read, so the order of these sections does not matter. A DTD
    // declaring entities or notations, and any entity reference, makes the file refused.
    bool Read(const QString& fileName, QString* error) {
        auto fail = [&](const QString& text) {
            if (error) *error = text;
            return false;
        };
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法读取文件“%1”：%2").arg(NativePath(fileName), file.errorString()));
        // The size is checked before any parsing, so an oversized file is refused without being
        // read.
        if (file.size() > MaxKvtmlFileSize)
            return fail(QStringLiteral("文件“%1”太大，不是词库文件").arg(NativePath(fileName)));
        QXmlStreamReader xml(&file);
        // No entity of a document type definition is ever expanded, and nothing is fetched.
        xml.setEntityResolver(nullptr);
        std::map<QString, std::pair<QString, QString>> identifiers; // id -> locale, name
        std::map<QString, int> entryIndex;
        std::vector<std::pair<QString, std::vector<QString>>> lessonRefs;
        bool sawRoot = false;
        // Turns a parser error into a message. An error text containing "ntity" (matching both
        // "Entity" and "entity") gets a message of its own.
        const auto damaged = [&] {
            if (xml.error() == QXmlStreamReader::NotWellFormedError &&
                xml.errorString().contains(QLatin1String("ntity")))
                return fail(QStringLiteral("KVTML 文件“%1”引用了未声明的实体（第 %2 行），不予读取")
                                .arg(NativePath(fileName), QString::number(xml.lineNumber())));
            return fail(QStringLiteral("KVTML 文件“%1”已损坏（第 %2 行）：%3")
                            .arg(NativePath(fileName), QString::number(xml.lineNumber()), xml.errorString()));
        };
        // Reads the current element's text; false when it holds elements or entities.
        const auto text = [&](QString& out) {
            out = xml.readElementText(QXmlStreamReader::SkipChildElements);
            return !xml.hasError();
        };
        // Each container, nested ones included, becomes its own lesson in document order. Its name
        // and entry ids are stored at index me rather than through a reference, because the nested
        // calls push_back and can move the vector. Containers deeper than 32 levels are skipped
        // with their contents.
        std::function<bool(int depth)> readContainer = [&](int depth) -> bool {
            lessonRefs.push_back({QString(), {}});
            const std::size_t me = lessonRefs.size() - 1;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"name") {
                    QString name;
                    if (!text(name)) return false;
                    lessonRefs[me].first = name.trimmed();
                } else if (xml.name() == u"entry") {
                    lessonRefs[me].second.push_back(xml.attributes().value(QLatin1String("id")).toString());
                    xml.skipCurrentElement();
                } else if (xml.name() == u"container" && depth < 32) {
                    if (!readContainer(depth + 1)) return false;
                } else {
                    xml.skipCurrentElement();
                }
            }
            return !xml.hasError();
        };
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // A DOCTYPE without declarations, such as the one ExportWordsAs writes, is accepted.
            if (token == QXmlStreamReader::DTD) {
                if (!xml.entityDeclarations().isEmpty() || !xml.notationDeclarations().isEmpty())
                    return fail(QStringLiteral("KVTML 文件“%1”声明了实体，这样的文件不予读取")
                                    .arg(NativePath(fileName)));
                continue;
            }
            if (token == QXmlStreamReader::EntityReference)
                return fail(QStringLiteral("KVTML 文件“%1”引用了未知的实体“%2”")
                                .arg(NativePath(fileName), xml.name().toString()));
            if (token != QXmlStreamReader::StartElement) continue;
            // The first element must be <kvtml> with version "2" or "2.x". A missing version is
            // reported as 1.0.
            if (!sawRoot) {
                sawRoot = true;
                if (xml.name() != u"kvtml")
                    return fail(QStringLiteral("文件“%1”不是 KVTML 文件").arg(NativePath(fileName)));
                const QString version = xml.attributes().value(QLatin1String("version")).toString().trimmed();
                if (!version.startsWith(QLatin1String("2.")) && version != QLatin1String("2"))
                    return fail(QStringLiteral("只支持 KVTML 2.0 文件（这个文件是 %1 版）")
                                    .arg(version.isEmpty() ? QStringLiteral("1.0") : version));
                continue;
            }
            if (xml.name() == u"identifiers") {
                while (xml.readNextStartElement()) {
                    if (xml.name() != u"identifier") {
                        xml.skipCurrentElement();
                        continue;
                    }
                    const QString id = xml.attributes().value(QLatin1String("id")).toString();
                    QString locale, name;
                    while (xml.readNextStartElement()) {
                        if (xml.name() == u"locale") {
                            if (!text(locale)) return damaged();
                        } else if (xml.name() == u"name") {
                            if (!text(name)) return damaged();
                        } else {
                            xml.skipCurrentElement();
                        }
                    }
                    // An identifier missing its locale or name gets an empty one, and an id given
                    // twice keeps its last values.
                    identifiers[id] = {locale.trimmed(), name.trimmed()};
                }
                if (xml.hasError()) return damaged();
            } else if (xml.name() == u"entries") {
                while (xml.readNextStartElement()) {
                    if (xml.name() != u"entry") {
                        xml.skipCurrentElement();
                        continue;
                    }
                    TEntry entry;
                    entry.Id = xml.attributes().value(QLatin1String("id")).toString();
                    while (xml.readNextStartElement()) {
                        if (xml.name() != u"translation") {
                            xml.skipCurrentElement();
                            continue;
                        }
                        const QString id = xml.attributes().value(QLatin1String("id")).toString();
                        QString t, p;
                        while (xml.readNextStartElement()) {
                            if (xml.name() == u"text") {
                                if (!text(t)) return damaged();
                            } else if (xml.name() == u"pronunciation") {
                                if (!text(p)) return damaged();
                            } else {
                                xml.skipCurrentElement();
                            }
                        }
                        // A translation id given twice in one entry keeps the later texts. A
                        // translation without <text> gets an empty text.
                        entry.Translations[id] = {t, p};
                    }
                    if (xml.hasError()) return damaged();
                    // emplace keeps the first entry for a repeated id, so lessons refer to that
                    // one; the later entry is still read as a word.
                    entryIndex.emplace(entry.Id, int(Entries.size()));
                    Entries.push_back(std::move(entry));
                }
                if (xml.hasError()) return damaged();
            } else if (xml.name() == u"lessons") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"container") {
                        if (!readContainer(0)) return damaged();
                    } else {
                        xml.skipCurrentElement();
                    }
                }
            }
        }
        if (xml.hasError()) return damaged();
        if (!sawRoot) return fail(QStringLiteral("文件“%1”不是 KVTML 文件").arg(NativePath(fileName)));

        // The lessons with words; an entry named twice in one lesson counts once.
        int unnamed = 0;
        QStringList used;
        for (auto& [name, refs] : lessonRefs) {
            ++unnamed;
            TLesson lesson;
            std::vector<bool> seen(Entries.size());
            for (const QString& ref : refs) {
                const auto found = entryIndex.find(ref);
                if (found == entryIndex.end() || seen[std::size_t(found->second)]) continue;
                seen[std::size_t(found->second)] = true;
                lesson.Entries.push_back(found->second);
                Entries[std::size_t(found->second)].InLesson = true;
            }
            if (lesson.Entries.empty()) continue;
            QString title = name.isEmpty() ? QStringLiteral("第%1课").arg(LessonList.size() + 1) : name;
            const QString base = title;
            for (int k = 2; used.contains(title, Qt::CaseInsensitive); ++k)
                title = QStringLiteral("%1（%2）").arg(base, QString::number(k));
            used << title;
            lesson.Name = title;
            LessonList.push_back(std::move(lesson));
        }
        Q_UNUSED(unnamed);
        for (const TLesson& lesson : LessonList)
            Lessons << lesson.Name;

        DecideLanguages(identifiers);
        // Total counts every entry, including those that will be read as bad.
        Total = qint64(Entries.size());
        return true;
    }

    // Chooses which translation is the term and which the meaning. Ids come from the identifiers
    // and from every translation, sorted by number. If exactly one identifier's locale starts with
    // "en", it is the term and the first other id the meaning. Otherwise the id with the most
    // entries holding Chinese characters is the meaning and the first other id the term. With no
    // Chinese at all, the first two ids are used, or "0" and "1" where ids are missing.
    void DecideLanguages(const std::map<QString, std::pair<QString, QString>>& identifiers) {
        QStringList ids;
        for (const auto& [id, info] : identifiers)
            ids << id;
        for (const TEntry& e : Entries)
            for (const auto& [id, t] : e.Translations)
                if (!ids.contains(id)) ids << id;
        std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) {
            // Ids compare as numbers, so "2" comes before "10". Ids that are not numbers count as
            // 0 and fall back to text order among themselves.
            return a.toInt() < b.toInt() || (a.toInt() == b.toInt() && a < b);
        });
        const auto isEnglish = [&](const QString& id) {
            const auto f = identifiers.find(id);
            return f != identifiers.end() && f->second.first.toLower().startsWith(QLatin1String("en"));
        };
        QStringList english;
        for (const QString& id : ids)
            if (isEnglish(id)) english << id;
        if (english.size() == 1) {
            TermId = english[0];
            for (const QString& id : ids)
                if (id != TermId) {
                    MeaningId = id;
                    break;
                }
        } else {
            // Neither or both English: the language with Chinese text is the meaning.
            QString chinese;
            qint64 most = 0;
            for (const QString& id : ids) {
                qint64 n = 0;
                for (const TEntry& e : Entries) {
                    const auto t = e.Translations.find(id);
                    if (t != e.Translations.end() && HasCjk(t->second.first)) ++n;
                }
                // Only a strictly larger count replaces the leader, so a tie keeps the id that
                // sorts first.
                if (n > most) {
                    most = n;
                    chinese = id;
                }
            }
            if (!chinese.isEmpty()) {
                MeaningId = chinese;
                for (const QString& id : ids)
                    if (id != chinese) {
                        TermId = id;
                        break;
                    }
            } else {
                TermId = ids.value(0, QStringLiteral("0"));
                MeaningId = ids.value(1, QStringLiteral("1"));
            }
        }
        // An identifier without a name is shown by its id, with its locale added in brackets when
        // known.
        const auto describe = [&](const QString& id) {
            const auto f = identifiers.find(id);
            QString name = f == identifiers.end() ? QString() : f->second.second;
            const QString locale = f == identifiers.end() ? QString() : f->second.first;
            if (name.isEmpty()) name = QStringLiteral("语言 %1").arg(id);
            return locale.isEmpty() ? name : QStringLiteral("%1（%2）").arg(name, locale);
        };
        ColumnsText = QStringLiteral("%1：单词 · %2：释义").arg(describe(TermId), describe(MeaningId));
    }

    // Words are numbered by their place in the file, starting at 1, not by entry id. The
    // pronunciation is taken from the term's translation only.
    TListWord WordOf(int index) const {
        const TEntry& e = Entries[std::size_t(index)];
        TListWord word;
        word.Number = index + 1;
        if (const auto t = e.Translations.find(TermId); t != e.Translations.end()) {
            word.Spelling = t->second.first;
            word.Pronunciation = t->second.second;
        }
        if (const auto m = e.Translations.find(MeaningId); m != e.Translations.end()) {
            word.Meaning = m->second.first;
        }
        word.Bad = word.Spelling.trimmed().isEmpty();
        return word;
    }

    bool ForEach(const TListWordProc& f) override {
        for (int i = 0; i < int(Entries.size()); ++i)
            if (!f(WordOf(i))) return false;
        return true;
    }
    // A negative lesson walks the entries in no lesson, in file order. A lesson number past the
    // end has no words.
    bool ForEachInLesson(int lesson, const TListWordProc& f) override {
        if (lesson < 0) {
            for (int i = 0; i < int(Entries.size()); ++i)
                if (!Entries[std::size_t(i)].InLesson && !f(WordOf(i))) return false;
            return true;
        }
        if (lesson >= int(LessonList.size())) return true;
        for (int i : LessonList[std::size_t(lesson)].Entries)
            if (!f(WordOf(i))) return false;
        return true;
    }
    bool HasWordsOutsideLessons() const override {
        return std::any_of(Entries.begin(), Entries.end(), [](const TEntry& e) { return !e.InLesson; });
    }
};

// ---- Anki packages ----------------------------------------------------------------------------

std::atomic<int> AnkiConnections{0};

// Words from an Anki package. Read extracts the collection database from the zip into a temporary
// folder, decompressing it with zstd when it is the newer format. It opens the database read-only
// through Qt's SQLite driver under a connection name of its own and maps each note type's fields
// to roles. ForEach then reads the notes.
class TAnkiSource : public TListSource {
public:
    // The connection is closed and removed in the body, before the member FDir deletes the folder
    // holding the database. database() with open set to false only looks the connection up.
    ~TAnkiSource() override {
        if (!FConnection.isEmpty()) {
            QSqlDatabase::database(FConnection, false).close();
            QSqlDatabase::removeDatabase(FConnection);
        }
    }

    // The defaults (fields 1 and 2, no phonetic) also serve notes whose type is not in NoteTypes.
    struct TNoteType {
        QStringList Fields;
        int Term = 0, Meaning = 1, Phonetic = -1;
    };
    // Keyed by the note type id that notes carry in their mid column.
    std::map<qint64, TNoteType> NoteTypes;
    bool Swap = false;

    // limit caps the entry's declared size, the bytes read from the zip and the bytes written
    // after decompression.
    bool Read(const QString& fileName, qint64 limit, bool swap, QString* error) {
        Swap = swap;
        auto fail = [&](const QString& text) {
            if (error) *error = text;
            return false;
        };
        if (!FDir.isValid()) return fail(QStringLiteral("无法创建临时文件夹"));
        int code = 0;
        zip_t* zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
        if (!zip)
            return fail(
                QStringLiteral("文件“%1”不是 Anki 卡组（无法作为 zip 文件打开）").arg(NativePath(fileName)));
        // zip_discard closes the archive without writing anything back, on every return path.
        struct TCloser {
            zip_t* Zip;
            ~TCloser() { zip_discard(Zip); }
        } closer{zip};
        // The newer collections are looked for first; only collection.anki21b is treated as
        // zstd-compressed.
        const char* const names[] = {"collection.anki21b", "collection.anki21", "collection.anki2"};
        zip_int64_t index = -1;
        bool compressed = false;
        for (const char* name : names) {
            index = zip_name_locate(zip, name, 0);
            if (index >= 0) {
                compressed = name == names[0];
                break;
            }
        }
        if (index < 0)
            return fail(QStringLiteral("文件“%1”中没有 Anki 的卡片集合").arg(NativePath(fileName)));
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The entry's declared size is needed for the checks below; an entry without one is
        // refused.
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return fail(QStringLiteral("Anki 卡组“%1”已损坏").arg(NativePath(fileName)));
        const auto tooLarge = [&] {
            return fail(QStringLiteral("Anki 卡组“%1”中的卡片集合解压后超过 %2 MB，不予导入")
                            .arg(NativePath(fileName), QString::number(limit / (1024 * 1024))));
        };
        // An entry declared larger than limit is refused before any byte is read.
        if (qint64(stat.size) > limit) return tooLarge();
        zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!entry)
            return fail(QStringLiteral("Anki 卡组“%1”已损坏：%2")
                            .arg(NativePath(fileName), QString::fromUtf8(zip_strerror(zip))));
        struct TEntryCloser {
            zip_file_t* File;
            ~TEntryCloser() { zip_fclose(File); }
        } entryCloser{entry};

        const QString database = FDir.filePath(QStringLiteral("collection.db"));
        QFile out(database);
        if (!out.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("无法写入临时文件：%1").arg(out.errorString()));
        std::vector<char> buffer(256 * 1024);
        // ZSTD_DStreamOutSize is the output size zstd recommends for one streaming call.
        std::vector<char> plain(ZSTD_DStreamOutSize());
        ZSTD_DCtx* zstd = compressed ? ZSTD_createDCtx() : nullptr;
        struct TZstdCloser {
            ZSTD_DCtx* Ctx;
            ~TZstdCloser() {
                if (Ctx) ZSTD_freeDCtx(Ctx);
            }
        } zstdCloser{zstd};
        qint64 read = 0, written = 0;
        size_t zstdLeft = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(entry, buffer.data(), buffer.size());
            if (got < 0)
                return fail(QStringLiteral("Anki 卡组“%1”已损坏：%2")
                                .arg(NativePath(fileName), QString::fromUtf8(zip_file_strerror(entry))));
            if (got == 0) break;
            read += got;
            // More bytes than the package declares: a package made to fill the disk.
            if (read > qint64(stat.size) || read > limit)
                return fail(
                    QStringLiteral("Anki 卡组“%1”中的数据比它声明的大，不予导入").arg(NativePath(fileName)));
            if (!compressed) {
                if (out.write(buffer.data(), got) != got)
                    return fail(QStringLiteral("无法写入临时文件：%1").arg(out.errorString()));
                continue;
            }
            ZSTD_inBuffer in{buffer.data(), size_t(got), 0};
            // Until the input is used up and the decoder holds no more output (a full output buffer may
            // leave some behind).
            bool full = true;
            while (in.pos < in.size || full) {
                ZSTD_outBuffer o{plain.data(), plain.size(), 0};
                zstdLeft = ZSTD_decompressStream(zstd, &o, &in);
                if (ZSTD_isError(zstdLeft))
                    return fail(
                        QStringLiteral("Anki 卡组“%1”已损坏（无法解压卡片集合）").arg(NativePath(fileName)));
                // A full output buffer means the decoder may hold more. The loop then runs again
                // with no new input to drain it.
                full = o.pos == o.size;
                written += qint64(o.pos);
                // Counting decompressed bytes keeps the limit on the unpacked database too, so a
                // small entry that inflates past limit is refused.
                if (written > limit) return tooLarge();
                if (out.write(plain.data(), qint64(o.pos)) != qint64(o.pos))
                    return fail(QStringLiteral("无法写入临时文件：%1").arg(out.errorString()));
            }
        }
        // zstd returns 0 only when a frame has been fully decoded and flushed. Any other value at
        // the end means the stream was cut short.
        if (compressed && (read == 0 || zstdLeft != 0))
            return fail(QStringLiteral("Anki 卡组“%1”已损坏（卡片集合不完整）").arg(NativePath(fileName)));
        // The file is closed so its data is written out before SQLite opens it.
        out.close();

        // The atomic counter gives each source a connection name of its own, even when sources are
        // created on several threads.
        FConnection = QStringLiteral("badgerlink-anki-%1").arg(AnkiConnections.fetch_add(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        const QString broken = QStringLiteral("Anki 卡组“%1”中的卡片集合无法读取").arg(NativePath(fileName));
        if (!db.open()) return fail(broken);
        QSqlQuery query(db);
        // The note count becomes Total; a collection without a notes table is refused as
        // unreadable.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM notes")) || !query.next()) return fail(broken);
        Total = query.value(0).toLongLong();
        // Newer collections list note-type fields in a fields table. Ordering by ord makes
        // Fields[i] the note's field at place i. When the query fails, NoteTypes stays empty and
        // the JSON in col.models is tried.
        if (query.exec(QStringLiteral("SELECT ntid, name FROM fields ORDER BY ntid, ord"))) {
            while (query.next())
                NoteTypes[query.value(0).toLongLong()].Fields << query.value(1).toString();
        }
        // Older collections keep note types as JSON in col.models. Each model's fields are sorted
        // by their ord before being listed.
        if (NoteTypes.empty() && query.exec(QStringLiteral("SELECT models FROM col")) && query.next()) {
            const QJsonObject models = QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
            for (auto m = models.begin(); m != models.end(); ++m) {
                const QJsonObject model = m.value().toObject();
                QJsonArray fields = model.value(QStringLiteral("flds")).toArray();
                std::vector<std::pair<int, QString>> named;
                for (const QJsonValue f : fields)
                    named.push_back({f.toObject().value(QStringLiteral("ord")).toInt(),
                                     f.toObject().value(QStringLiteral("name")).toString()});
                std::sort(named.begin(), named.end());
                // The model's own id is used when present and not zero, otherwise the JSON key.
                // toVariant handles an id stored either as a number or as a string.
                TNoteType& type = NoteTypes[model.value(QStringLiteral("id")).toVariant().toLongLong() != 0
                                                ? model.value(QStringLiteral("id")).toVariant().toLongLong()
                                                : m.key().toLongLong()];
                for (const auto& [ord, name] : named)
                    type.Fields << name;
            }
        }
        // For each note type, the first field of each role is taken by name. Without both a term
        // and a meaning by name, fields 1 and 2 are used with no phonetic. Identical descriptions
        // from several note types are shown once.
        QStringList described;
        for (auto& noteType : NoteTypes) {
            TNoteType& type = noteType.second;
            int t = -1, m = -1, p = -1;
            for (int i = 0; i < type.Fields.size(); ++i) {
                switch (RoleOfName(type.Fields[i])) {
                case TRole::Term:
                    if (t < 0) t = i;
                    break;
                case TRole::Meaning:
                    if (m < 0) m = i;
                    break;
                case TRole::Phonetic:
                    if (p < 0) p = i;
                    break;
                default:
                    break;
                }
            }
            if (t < 0 || m < 0) {
                t = 0;
                m = 1;
                p = -1;
            }
            if (swap) std::swap(t, m);
            type.Term = t;
            type.Meaning = m;
            type.Phonetic = p;
            const auto fieldName = [&](int i) {
                // A field number past the type's fields is shown by its place instead of a name.
                return i < type.Fields.size() ? QStringLiteral("字段“%1”").arg(type.Fields[i])
                                              : QStringLiteral("第%1个字段").arg(i + 1);
            };
            QString text = QStringLiteral("%1：单词 · %2：释义").arg(fieldName(t), fieldName(m));
            if (p >= 0) text += QStringLiteral(" · %1：音标").arg(fieldName(p));
            if (!described.contains(text)) described << text;
        }
        // With no note types found, the description shows the fallback fields that ForEach then
        // uses.
        if (described.isEmpty())
            described << (swap ? QStringLiteral("第2个字段：单词 · 第1个字段：释义")
                               : QStringLiteral("第1个字段：单词 · 第2个字段：释义"));
        ColumnsText = described.join(QStringLiteral("；"));
        CanSwap = true;
        return true;
    }

    // Notes come in id order. Their fields are one string split at U+001F, and every field is
    // stripped of HTML. A note whose term is empty after stripping is bad. The word's texts are
    // copies local to the round, alive while f runs.
    bool ForEach(const TListWordProc& f) override {
        QSqlQuery query(QSqlDatabase::database(FConnection, false));
        // A forward-only query need not keep rows already passed, which matters for large
        // collections.
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT mid, flds FROM notes ORDER BY id"))) {
            Failure = QStringLiteral("Anki 卡组中的卡片无法读取：%1").arg(query.lastError().text());
            return false;
        }
        qint64 number = 0;
        TListWord word;
        while (query.next()) {
            const auto type = NoteTypes.find(query.value(0).toLongLong());
            TNoteType fallback;
            // A note of an unknown type uses fields 1 and 2, swapped as asked, the same as a type
            // without named fields.
            if (Swap) std::swap(fallback.Term, fallback.Meaning);
            const TNoteType& t = type == NoteTypes.end() ? fallback : type->second;
            const QStringList fields = query.value(1).toString().split(QChar(0x1f));
            const auto field = [&](int i) {
                return i >= 0 && i < fields.size() ? StripAnkiHtml(fields[i]) : QString();
            };
            const QString spelling = field(t.Term), meaning = field(t.Meaning), phonetic = field(t.Phonetic);
            word.Number = ++number;
            word.Spelling = spelling;
            word.Meaning = meaning;
            word.Pronunciation = Unbracketed(phonetic);
            word.Bad = word.Spelling.isEmpty();
            if (!f(word)) return false;
        }
        // An error that ends the loop early is told apart from a normal end here.
        if (query.lastError().isValid()) {
            Failure = QStringLiteral("Anki 卡组中的卡片无法读取：%1").arg(query.lastError().text());
            return false;
        }
        return true;
    }

private:
    // Holds the extracted database; it is deleted with the folder when the source is destroyed.
    QTemporaryDir FDir;
    QString FConnection;
};

// ---- detection --------------------------------------------------------------------------------

bool StartsWithZip(const QString& fileName) {
    // Checks for the zip local file header signature at the very start of the file.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(4) == QByteArray("PK\x03\x04", 4);
}

// The start of the file's text, trimmed of a byte-order mark and blanks: "<?xml" or "<kvtml" makes KVTML.
bool StartsLikeXml(const QString& fileName) {
    // Up to 4096 bytes are looked at. A UTF-16 start is converted to UTF-8 so the same prefixes
    // match; for example a UTF-16LE file with a byte-order mark that begins "<kvtml" is found.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray head = file.read(4096);
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        QStringDecoder d(head.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        head = QString(d.decode(head.mid(2))).toUtf8();
    }
    head = head.trimmed();
    return head.startsWith("<?xml") || head.startsWith("<kvtml") || head.startsWith("<!DOCTYPE kvtml");
}

} // namespace

// ---- the reader -------------------------------------------------------------------------------

TWordListReader::TWordListReader() = default;
TWordListReader::~TWordListReader() = default;

// Without an open source the getters give empty values, and Format reports Lines.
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
qint64 TWordListReader::Total() const {
    return FSource ? FSource->Total : 0;
}
QString TWordListReader::Failure() const {
    return FSource ? FSource->Failure : QString();
}
bool TWordListReader::ForEach(const TListWordProc& f) {
    return FSource && FSource->ForEach(f);
}
bool TWordListReader::ForEachInLesson(int lesson, const TListWordProc& f) {
    return FSource && FSource->ForEachInLesson(lesson, f);
}
// The static_cast holds because Open sets Format to Lines only on a TLinesSource.
TWordTextFile* TWordListReader::LinesText() const {
    if (!FSource || FSource->Format != TWordListFormat::Lines) return nullptr;
    return static_cast<TLinesSource*>(FSource.get())->Text.get();
}
bool TWordListReader::HasWordsOutsideLessons() const {
    return FSource && FSource->HasWordsOutsideLessons();
}

// Steps: check that the file is a regular file, try the package and KVTML formats, then sample the
// text. Anki header lines come first, then the format vote, the separator choice and the columns.
// Any failure leaves the reader without a source.
bool TWordListReader::Open(const QString& fileName, const TWordListOptions& options, QString* error) {
    FSource.reset();
    auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const QFileInfo info(fileName);
    if (info.isDir())
        return fail(QStringLiteral("“%1”是一个文件夹，请选择词库文件（.txt）").arg(NativePath(fileName)));
    if (!info.exists()) return fail(QStringLiteral("文件“%1”不存在").arg(NativePath(fileName)));
    if (!info.isFile())
        return fail(
            QStringLiteral("“%1”不是普通文件（可能是设备），不能作为词库文件").arg(NativePath(fileName)));
    const QString suffix = info.suffix().toLower();

    TWordListFormat format = options.Format;
    bool package = false;
    // Zip detection runs only when Detect or Anki is asked. A file read by an explicit text format
    // is read as text whatever its first bytes.
    if (format == TWordListFormat::Detect || format == TWordListFormat::Anki) {
        // A package's ending is taken at its word: a damaged .apkg is refused as a package, not read as text.
        package = StartsWithZip(fileName) || suffix == u"apkg" || suffix == u"colpkg";
        if (package) format = TWordListFormat::Anki;
    }
    // Content and suffix pick KVTML only under Detect; an explicit Kvtml goes straight to the
    // KVTML reader.
    if (format == TWordListFormat::Detect && (StartsLikeXml(fileName) || suffix == u"kvtml"))
        format = TWordListFormat::Kvtml;

    // Anki asked for a file that is not a package falls through to the text path, read as Anki's
    // text export.
    if (format == TWordListFormat::Anki && package) {
        auto source = std::make_unique<TAnkiSource>();
        if (!source->Read(fileName, options.MaxPackageEntrySize, options.SwapColumns, error)) return false;
        source->Format = TWordListFormat::Anki;
        source->FormatName = FormatNameOf(TWordListFormat::Anki);
        FSource = std::move(source);
        return true;
    }
    if (format == TWordListFormat::Kvtml) {
        auto source = std::make_unique<TKvtmlSource>();
        if (!source->Read(fileName, error)) return false;
        source->Format = TWordListFormat::Kvtml;
        source->FormatName = FormatNameOf(TWordListFormat::Kvtml);
        FSource = std::move(source);
        return true;
    }

    // Text: the game's lines, delimited text or Anki's plain-text export, told apart by their first lines.
    auto text = std::make_unique<TWordTextFile>();
    if (!text->Open(fileName, error)) return false;
    std::vector<std::pair<qint64, QString>> sample;
    std::vector<bool> sampleDamaged;
    // Up to SampleLines (64) lines are copied with their damaged flags; returning false stops the
    // reading there.
    text->ForEachLine([&](qint64 n, QStringView line, bool damaged) {
        sample.push_back({n, line.toString()});
        sampleDamaged.push_back(damaged);
        return sample.size() < std::size_t(SampleLines);
    });
    if (text->ReadFailed()) return fail(text->ReadFailure());

    // Anki's header lines.
    qint64 headerLines = 0;
    QChar separator;
    bool html = false;
    QStringList namedColumns;
    std::vector<int> excluded;
    // Anki header lines count only at the top and one after another. headerLines ends as the
    // number of the last one.
    for (const auto& [n, line] : sample) {
        if (!IsAnkiHeaderLine(line)) break;
        headerLines = n;
        const qsizetype colon = line.indexOf(u':');
        // The key is the text between '#' and ':'. IsAnkiHeaderLine has already required a ':', so
        // colon is found.
        const QString key = line.mid(1, colon - 1).trimmed().toLower();
        const QString value = line.mid(colon + 1);
        if (key == u"separator") {
            const QString v = value.trimmed().toLower();
            // Named separators are matched trimmed. Any other value counts only when it is exactly
            // one character, untrimmed, so "#separator:;" gives ';'.
            if (v == u"tab")
                separator = u'\t';
            else if (v == u"comma")
                separator = u',';
            else if (v == u"semicolon")
                separator = u';';
            else if (v == u"space")
                separator = u' ';
            else if (v == u"pipe")
                separator = u'|';
            else if (v == u"colon")
                separator = u':';
            else if (value.size() == 1)
                separator = value[0];
        } else if (key == u"html") {
            html = value.trimmed().toLower() == u"true";
        } else if (key == u"columns") {
            // Names are split at the separator found so far, so a "#separator" line after
            // "#columns" does not apply; a tab is used otherwise. A single piece containing commas
            // is split at commas instead.
            namedColumns = value.split(separator.isNull() ? QChar(u'\t') : separator);
            if (namedColumns.size() == 1 && value.contains(u',')) namedColumns = value.split(u',');
        } else if (key.endsWith(QLatin1String(" column"))) {
            bool ok = false;
            const int column = value.trimmed().toInt(&ok);
            if (ok && column >= 1) excluded.push_back(column - 1);
        }
    }
    const bool ankiText = headerLines > 0;

    // Lines and separators among the sampled lines that are not blank.
    int lines = 0, looksLikeWords = 0, tabs = 0, commas = 0;
    // Only lines past the header that are not blank are counted.
    for (const auto& [n, line] : sample) {
        if (n <= headerLines || line.trimmed().isEmpty()) continue;
        ++lines;
        if (LooksLikeWordLine(line)) ++looksLikeWords;
        if (line.contains(u'\t')) ++tabs;
        if (line.contains(u',')) ++commas;
    }
    // Lines win when at least half of these lines look like word lines: 5 of 10 is enough.
    // Delimited text needs half with tabs or half with commas. An empty sample is read as Lines,
    // and so is one matching neither.
    if (format == TWordListFormat::Detect) {
        if (ankiText)
            format = TWordListFormat::Anki;
        else if (lines == 0 || 2 * looksLikeWords >= lines)
            format = TWordListFormat::Lines;
        else if (2 * tabs >= lines || 2 * commas >= lines)
            format = TWordListFormat::Delimited;
        else
            format = TWordListFormat::Lines;
    }
    if (format == TWordListFormat::Lines) {
        auto source = std::make_unique<TLinesSource>();
        source->Format = TWordListFormat::Lines;
        source->FormatName = FormatNameOf(TWordListFormat::Lines);
        source->ColumnsText = QStringLiteral("单词[音标]释义");
        // Total is the file's line count, blank and bad lines included.
        source->Total = text->LineCount();
        source->Text = std::move(text);
        FSource = std::move(source);
        return true;
    }

    // More tabs than commas gives a tab. A tie gives a tab for .tsv and .txt, and any tab at all
    // in a .tsv file gives a tab. Otherwise it is a comma: 3 tabs against 7 commas in a .tsv file
    // still gives a tab.
    if (separator.isNull()) {
        if (tabs > commas || (tabs == commas && (suffix == u"tsv" || suffix == u"txt")) ||
            (tabs > 0 && suffix == u"tsv"))
            separator = u'\t';
        else
            separator = u',';
    }
    auto source = std::make_unique<TDelimitedSource>();
    // Anki's format is kept for a text export, whether it was found by its header lines or asked
    // for.
    source->Format =
        ankiText || format == TWordListFormat::Anki ? TWordListFormat::Anki : TWordListFormat::Delimited;
    source->FormatName = FormatNameOf(source->Format, true, separator);
    source->Separator = separator;
    source->Html = html;
    source->HeaderLines = headerLines;
    source->Total = text->LineCount();
    std::vector<QStringList> records;
    // Records of the sample, bad and blank ones left out, are copied for DecideColumns because the
    // parser's views end with each call.
    TRecordParser parser(separator, [&](qint64, const std::vector<QStringView>& fields, bool bad) {
        if (!bad && !(fields.size() == 1 && fields[0].isEmpty())) {
            QStringList record;
            for (QStringView field : fields)
                record << field.toString();
            records.push_back(record);
        }
        return true;
    });
    // Feed's result is ignored because this callback never stops. Finish is not called, so a quote
    // still open at the end of the sample leaves its record out.
    for (std::size_t i = 0; i < sample.size(); ++i)
        if (sample[i].first > headerLines) parser.Feed(sample[i].first, sample[i].second, sampleDamaged[i]);
    // HTML is stripped before the statistics, so tags do not hide Chinese text or brackets from
    // DecideColumns.
    if (html)
        for (QStringList& r : records)
            for (QString& f : r)
                f = StripAnkiHtml(f);
    source->DecideColumns(records, namedColumns, excluded, options.SwapColumns);
    source->Text = std::move(text);
    FSource = std::move(source);
    return true;
}

// ---- preview ----------------------------------------------------------------------------------

bool PreviewWordList(const QString& fileName, const TWordListOptions& options, TWordListPreview& preview,
                     QString* error) {
    // The preview is reset first, so a failed call leaves no values from an earlier one.
    preview = TWordListPreview();
    TWordListReader reader;
    if (!reader.Open(fileName, options, error)) return false;
    preview.Format = reader.Format();
    preview.FormatName = reader.FormatName();
    preview.ColumnsText = reader.ColumnsText();
    preview.CanSwapColumns = reader.CanSwapColumns();
    preview.Lessons = reader.Lessons();
    const bool read = reader.ForEach([&](const TListWord& word) {
        // Bad words and words too wide for the word table are only counted as skipped. WordCount
        // and the kept words count the rest.
        if (word.Bad || TooWide(word)) {
            ++preview.SkippedCount;
            return true;
        }
        ++preview.WordCount;
        // At most PreviewWords (10) words are kept, copied out of their views, which end with the
        // callback.
        if (preview.FirstWords.size() < std::size_t(PreviewWords)) {
            TWordInfo info;
            info.Spelling = word.Spelling.toString();
            info.Pronunciation = word.Pronunciation.toString();
            info.Meaning = word.Meaning.toString();
            preview.FirstWords.push_back(info);
        }
        return true;
    });
    // On a failed walk the error is the reader's Failure; a walk this callback never stops fails
    // only on reading.
    if (!read) {
        if (error) *error = reader.Failure();
        return false;
    }
    return true;
}

// ---- export -----------------------------------------------------------------------------------

TExportFormat ExportFormatForFile(const QString& fileName) {
    // Any suffix other than csv or kvtml, compared without regard to case, gives Lines.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"csv") return TExportFormat::Csv;
    if (suffix == u"kvtml") return TExportFormat::Kvtml;
    return TExportFormat::Lines;
}

namespace {

QString CsvField(const QString& text) {
    // Quotes a field holding a comma, quote or line break, one with outer blanks, or one that is
    // bracketed, doubling each quote inside: a"b becomes "a""b". Outer blanks survive an import
    // because the parser does not trim quoted fields.
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r') || text != text.trimmed() || IsBracketed(text);
    if (!quote) return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Characters XML 1.0 cannot hold.
bool FitsXml(const QString& text) {
    // CR is refused as well, because an XML reader turns it into LF and the text would not read
    // back the same.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF || u == '\r') return false;
    }
    return true;
}

bool WriteBytes(const QByteArray& bytes, const QString& fileName, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(NativePath(fileName), file.errorString());
        return false;
    }
    return true;
}

} // namespace

// Writes the words in order. The first word that cannot be written stops the export with an error
// naming its spelling, and nothing is written.
bool ExportWordsAs(const TWordInfos& words, const QString& fileName, QString* error, TExportFormat format) {
    const auto refuse = [&](const TWordInfo& word, const QString& what) {
        if (error) *error = QStringLiteral("单词“%1”不能写成%2").arg(word.Spelling, what);
        return false;
    };
    if (format == TExportFormat::Csv) {
        // The header row's names are ones RoleOfName knows, so an import reads the columns by
        // name. Rows end in CR LF.
        QString text = QStringLiteral("word,phonetic,meaning\r\n");
        for (const TWordInfo& word : words) {
            if (word.Spelling.trimmed().isEmpty()) return refuse(word, QStringLiteral("CSV 文件的一行"));
            // A pronunciation that looks bracketed keeps its brackets inside a pair the import takes off.
            const QString phonetic =
                IsBracketed(word.Pronunciation) ? u'[' + word.Pronunciation + u']' : word.Pronunciation;
            text += CsvField(word.Spelling) + u',' + CsvField(phonetic) + u',' + CsvField(word.Meaning) +
                    QStringLiteral("\r\n");
        }
        // The UTF-8 byte-order mark goes in front of the text.
        return WriteBytes(QByteArray("\xEF\xBB\xBF") + text.toUtf8(), fileName, error);
    }
    // KVTML 2.0: English and Chinese, no lessons.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    // This DOCTYPE declares no entities, so the KVTML reader accepts the file.
    xml.writeDTD(
        QStringLiteral("<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">"));
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("badgerlink"));
    xml.writeTextElement(QStringLiteral("title"), QFileInfo(fileName).completeBaseName());
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("identifiers"));
    // Only the first identifier has an "en" locale, so on import DecideLanguages makes id 0 the
    // term and id 1 the meaning.
    const std::pair<const char*, const char*> languages[] = {{"English", "en"}, {"中文", "zh"}};
    for (int i = 0; i < 2; ++i) {
        xml.writeStartElement(QStringLiteral("identifier"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        xml.writeTextElement(QStringLiteral("name"), QString::fromUtf8(languages[i].first));
        xml.writeTextElement(QStringLiteral("locale"), QString::fromUtf8(languages[i].second));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("entries"));
    int id = 0;
    for (const TWordInfo& word : words) {
        // A word with text XML cannot hold, or with a blank spelling, stops the export.
        if (!FitsXml(word.Spelling) || !FitsXml(word.Pronunciation) || !FitsXml(word.Meaning) ||
            word.Spelling.trimmed().isEmpty())
            return refuse(word, QStringLiteral("KVTML 文件的一项"));
        xml.writeStartElement(QStringLiteral("entry"));
        // Entry ids run from 0 in list order.
        xml.writeAttribute(QStringLiteral("id"), QString::number(id++));
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("text"), word.Spelling);
        // The pronunciation goes on the term's translation, the one WordOf reads it from, and only
        // when it is not empty.
        if (!word.Pronunciation.isEmpty())
            xml.writeTextElement(QStringLiteral("pronunciation"), word.Pronunciation);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("text"), word.Meaning);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return WriteBytes(bytes, fileName, error);
}
