#include "store/formats/LineFormat.h"

#include "common/TextCodec.h"
#include "store/formats/FormatDetection.h"
#include "store/formats/WordFileText.h"
#include "store/formats/WordListSource.h"

#include <algorithm>

namespace {

// A file of the game's own lines; the import engine reads them itself (LinesText), the preview here.
class TLinesSource : public TListSource {
public:
    std::unique_ptr<TWordTextFile> Text;

    bool ForEach(const TListWordProc& f) override {
        TListWord word;
        TWordInfo info;
        const bool read = Text->ForEachLine([&](qint64 n, QStringView line, bool damaged) {
            word.Number = n;
            word.Bad = damaged || !SplitWordLine(line, info);
            word.Reason = word.Bad ? LineFault(line, damaged) : nullptr;
            word.Spelling = info.Spelling;
            word.Pronunciation = info.Pronunciation;
            word.Meaning = info.Meaning;
            return f(word);
        });
        if (Text->ReadFailed()) Failure = Text->ReadFailure();
        return read;
    }
    TWordTextFile* LinesText() override { return Text.get(); }
};

// True when the line reads as one of the game's own: a spelling (no tab in it) before "[", "]" after
// it, and the brackets not a field of their own between separators (",[ˈæpl],").
bool LooksLikeWordLine(QStringView line) {
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']');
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

// True when the bytes, read as an import file, give back exactly this text.
bool ReadsBackAs(const QByteArray& bytes, const QString& text) {
    QString read;
    std::vector<qint64> badLines;
    return DecodeWordBytes(bytes, read, &badLines) && badLines.empty() && read == text;
}

QByteArray Utf8WithMark(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

bool HasPhoneticCodes(QStringView text) {
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'=') return true;
    return false;
}

TLineParts SplitLineParts(QStringView line) {
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']');
    TLineParts parts;
    if (open >= 0) parts.Spelling = line.first(open);
    if (close < 0) {
        parts.Meaning = line;
    } else {
        if (open >= 0 && open < close) parts.Pronunciation = line.sliced(open + 1, close - open - 1);
        parts.Meaning = line.sliced(close + 1);
    }
    return parts;
}

QString ConvertPhonetic(const QString& text) {
    static const char16_t from[] = u"0123456789=";
    static const char16_t to[] = u"6134087=954";
    const auto isCode = [](QChar c) { return (c >= '0' && c <= '9') || c == '='; };
    if (std::none_of(text.cbegin(), text.cend(), isCode)) return text; // the usual case: nothing to do
    QString result = text;
    for (QChar& c : result)
        if (isCode(c)) c = QChar(to[std::find(from, from + 11, c.unicode()) - from]);
    return result;
}

QString RevertPhonetic(const QString& text) {
    static const char16_t from[] = u"6134087=95";
    static const char16_t to[] = u"0123456789";
    QString result = text;
    for (QChar& c : result)
        for (int i = 0; i < 10; ++i)
            if (c.unicode() == from[i]) {
                c = QChar(to[i]);
                break;
            }
    return result;
}

bool SplitWordLine(const QString& line, TWordInfo& word) {
    return SplitWordLine(QStringView(line), word);
}

bool SplitWordLine(QStringView line, TWordInfo& word) {
    const TLineParts parts = SplitLineParts(line);
    word.Spelling = parts.Spelling.toString();
    word.Pronunciation =
        parts.Pronunciation.isNull() ? QString() : ConvertPhonetic(parts.Pronunciation.toString());
    word.Meaning = parts.Meaning.toString();
    for (QString* spare : {&word.Extra1, &word.Extra2, &word.Extra3, &word.Extra4, &word.Extra5})
        spare->clear();
    return !IsBlank(parts.Spelling);
}

const char16_t* LineFault(QStringView line, bool damaged) {
    if (damaged) return BadNotText;
    if (IsBlank(line)) return BadBlank;
    return line.contains(u'[') ? BadNoWord : BadNoBracket;
}

TFormatClaim ClaimWordLines(const TTextSample& sample) {
    int lines = 0, looksLikeWords = 0;
    for (const auto& [n, line] : sample.Lines) {
        if (line.trimmed().isEmpty()) continue;
        ++lines;
        if (LooksLikeWordLine(line)) ++looksLikeWords;
    }
    return lines == 0 || 2 * looksLikeWords >= lines ? TFormatClaim::Likely : TFormatClaim::None;
}

std::unique_ptr<TListSource> OpenWordLines(TWordListProbe& probe, const TWordListOptions&, QString* error) {
    if (!probe.OpenText(error)) return nullptr;
    auto source = std::make_unique<TLinesSource>();
    source->Format = TWordListFormat::Lines;
    source->FormatName = QStringLiteral("嘟嘟獾词库格式");
    source->ColumnsText = QStringLiteral("单词[音标]释义");
    source->Text = probe.TakeText();
    source->Total = source->Text->LineCount();
    return source;
}

bool WriteWordLines(const TWordInfos& words, const QString& fileName, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const auto refuse = [&](const TWordInfo& word) {
        return fail(QStringLiteral("单词“%1”不能写成词库文件的一行").arg(word.Spelling));
    };
    QString text;
    for (const TWordInfo& word : words) {
        const QString line = word.Spelling + '[' + RevertPhonetic(word.Pronunciation) + ']' + word.Meaning;
        TWordInfo back;
        if (line.contains('\r') || line.contains('\n') || !SplitWordLine(line, back) ||
            back.Spelling != word.Spelling || back.Pronunciation != word.Pronunciation ||
            back.Meaning != word.Meaning)
            return refuse(word);
        text += line;
        text += QStringLiteral("\r\n");
    }
    // A file without a byte-order mark whose bytes are well-formed UTF-8 is read as UTF-8, and a few
    // short texts in GBK happen to be ("n. 伞" is "n. ɡ"): such a file is written in UTF-8 with the mark,
    // which reads back the same. What reads back from neither (control characters enough to make the
    // text look binary, a broken character) is the fault of a word that would not read back alone.
    QByteArray bytes = ToGbk(text);
    if (!ReadsBackAs(bytes, text)) {
        bytes = Utf8WithMark(text);
        if (!ReadsBackAs(bytes, text)) {
            for (const TWordInfo& word : words) {
                const QString line =
                    word.Spelling + '[' + RevertPhonetic(word.Pronunciation) + ']' + word.Meaning + "\r\n";
                if (!ReadsBackAs(Utf8WithMark(line), line)) return refuse(word);
            }
            return refuse(words.front());
        }
    }
    return WriteWordListBytes(bytes, fileName, error);
}
