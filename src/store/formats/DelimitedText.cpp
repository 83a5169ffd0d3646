#include "store/formats/DelimitedText.h"

#include "store/formats/FormatDetection.h"
#include "store/formats/WordFileText.h"
#include "store/formats/WordListSource.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A quoted field may hold line breaks, but a quote left open swallows no more than this many lines: the
// record is then a bad line and the lines after its first are read again.
constexpr int MaxRecordLines = 32;

// Cuts lines into records of fields (RFC 4180: quoted fields with separators, doubled quotes and line
// breaks inside them; CR LF and LF alike). Fields that are not quoted lose the blanks around them.
class TRecordParser {
public:
    // Told every record: its first line's number, its fields (valid while told) and whether it is bad;
    // RecordLine() is then the record's first line as the file has it.
    using TEmit = std::function<bool(qint64 number, const std::vector<QStringView>& fields, bool bad)>;

    TRecordParser(QChar separator, TEmit onRecord) : FSeparator(separator), FEmit(std::move(onRecord)) {}

    // The first line of the record being told.
    QStringView RecordLine() const { return FRecordLine; }

    bool Feed(qint64 number, QStringView line, bool damaged) {
        if (!FInQuotes) {
            FRecordLine = line;
            // The usual line: no quote in it, its fields are pieces of it.
            if (!line.contains(u'"')) {
                FViews.clear();
                for (QStringView part : line.tokenize(FSeparator))
                    FViews.push_back(part.trimmed());
                return FEmit(number, FViews, damaged);
            }
            // A line of whole quoted fields (no doubled quote, no line break): pieces of it all the same.
            if (SplitQuotedLine(line)) return FEmit(number, FViews, damaged);
            FStart = number;
            FDamaged = false;
            FCount = 0;
            BeginField();
        }
        if (damaged) FDamaged = true;
        const qsizetype n = line.size();
        qsizetype i = 0;
        while (i < n) {
            QString& field = FFields[FCount];
            if (FInQuotes) {
                const qsizetype quote = line.indexOf(u'"', i);
                if (quote < 0) {
                    field.append(line.sliced(i));
                    break;
                }
                field.append(line.sliced(i, quote - i));
                if (quote + 1 < n && line[quote + 1] == u'"') {
                    field.append(u'"');
                    i = quote + 2;
                } else {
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
        if (FInQuotes) {
            // The record goes on in the next line; its lines are kept until it ends, in case it never does.
            FPending.push_back({number, line.toString(), damaged});
            FRecordLine = FPending.front().Text;
            if (FPending.size() >= std::size_t(MaxRecordLines)) return Recover();
            FFields[FCount].append(u'\n');
            return true;
        }
        EndField();
        FViews.clear();
        for (std::size_t k = 0; k < FCount; ++k)
            FViews.push_back(FQuoted[k] ? QStringView(FFields[k]) : QStringView(FFields[k]).trimmed());
        // The record's first line is told with it, so its kept lines go only afterwards.
        const bool more = FEmit(FStart, FViews, FDamaged);
        FPending.clear();
        FRecordLine = QStringView();
        return more;
    }

    // The end of the text: a quote still open makes its first line bad, and the lines after it are read
    // again as records of their own.
    bool Finish() {
        while (FInQuotes)
            if (!Recover()) return false;
        return true;
    }

private:
    struct TPendingLine {
        qint64 Number;
        QString Text;
        bool Damaged;
    };

    // Splits a line whose quoted fields each end on it, hold no doubled quote and are followed by nothing
    // but blanks before the separator; false (FViews then undefined) for any other line.
    bool SplitQuotedLine(QStringView line) {
        FViews.clear();
        const qsizetype n = line.size();
        qsizetype i = 0;
        for (;;) {
            qsizetype start = i;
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
                FViews.push_back(line.sliced(i, end - i).trimmed());
                if (separator < 0) return true;
                i = separator + 1;
            }
        }
    }

    // The next field's slot, emptied (its memory kept for the next record).
    void BeginField() {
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
        FRecordLine = lines.front().Text;
        if (!FEmit(lines.front().Number, FViews, true)) return false;
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (!Feed(lines[i].Number, lines[i].Text, lines[i].Damaged)) return false;
        return true;
    }

    QChar FSeparator;
    TEmit FEmit;
    std::vector<TPendingLine> FPending;
    std::vector<QString> FFields; // slots of the record's fields, FCount of them in use
    std::vector<bool> FQuoted;
    std::size_t FCount = 0;
    std::vector<QStringView> FViews;
    QStringView FRecordLine;
    qint64 FStart = 0;
    bool FInQuotes = false;
    bool FDamaged = false;
};

class TDelimitedSource : public TListSource {
public:
    std::unique_ptr<TWordTextFile> Text;
    QChar Separator = u',';
    bool Html = false;
    qint64 HeaderLines = 0; // Anki's "#…" lines at the top
    bool SkipFirstRecord = false;
    int TermColumn = 0, MeaningColumn = 1, PhoneticColumn = -1;

    // Decides the columns from the first records (and Anki's "#columns:"), SwapColumns taken.
    void DecideColumns(const std::vector<QStringList>& sample, const QStringList& namedColumns,
                       const std::vector<int>& excluded, bool swap) {
        auto isExcluded = [&](int c) {
            return std::find(excluded.begin(), excluded.end(), c) != excluded.end();
        };
        int term = -1, meaning = -1, phonetic = -1;
        bool fromHeader = false;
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
        if (!namedColumns.isEmpty() && byNames(namedColumns)) fromHeader = true;
        if (!fromHeader && !sample.empty() && byNames(sample.front())) {
            fromHeader = true;
            SkipFirstRecord = true;
        }
        const std::size_t first = SkipFirstRecord ? 1 : 0;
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
            if (phonetic < 0)
                for (int c = 0; c < columns; ++c)
                    if (!isExcluded(c) && c != term && c != meaning && nonEmpty[c] > 0 &&
                        2 * bracketed[c] > nonEmpty[c]) {
                        phonetic = c;
                        break;
                    }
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
                if (term < 0) term = 0;
            }
        }
        if (swap && meaning >= 0) std::swap(term, meaning);
        if (meaning >= 0) {
            QStringList termCells, meaningCells;
            for (std::size_t i = first; i < sample.size(); ++i) {
                termCells << sample[i].value(term);
                meaningCells << sample[i].value(meaning);
            }
            ColumnsWarning =
                SwappedColumnsWarning(termCells, meaningCells, QStringLiteral("第%1列").arg(term + 1),
                                      QStringLiteral("第%1列").arg(meaning + 1), fromHeader);
        }
        TermColumn = term;
        MeaningColumn = meaning;
        PhoneticColumn = phonetic;
        CanSwap = meaning >= 0;

        std::vector<std::pair<int, QString>> parts = {{TermColumn, QStringLiteral("单词")}};
        if (MeaningColumn >= 0) parts.push_back({MeaningColumn, QStringLiteral("释义")});
        if (PhoneticColumn >= 0) parts.push_back({PhoneticColumn, QStringLiteral("音标")});
        std::sort(parts.begin(), parts.end());
        QStringList texts;
        for (const auto& [column, role] : parts)
            texts << QStringLiteral("第%1列：%2").arg(column + 1).arg(role);
        ColumnsText = texts.join(QStringLiteral(" · "));
        if (SkipFirstRecord) ColumnsText += QStringLiteral("（首行为标题，已跳过）");
    }

    // The word of a record; its texts are views of the fields (or of FStripped, Anki's HTML taken off).
    TListWord WordOf(qint64 number, const std::vector<QStringView>& fields, bool bad) {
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
        word.Bad = bad || fields.size() < 2 || word.Spelling.trimmed().isEmpty();
        word.Reason = !word.Bad                           ? nullptr
                      : bad                               ? BadNotText
                      : word.Spelling.trimmed().isEmpty() ? BadNoWord
                                                          : BadOneColumn;
        return word;
    }
    QString FStripped[3];

    bool ForEach(const TListWordProc& f) override {
        bool firstRecord = true;
        bool stopped = false;
        TRecordParser parser(Separator, [&](qint64 number, const std::vector<QStringView>& fields, bool bad) {
            // Blank lines between records are no words, as in a spreadsheet.
            if (!bad && fields.size() == 1 && fields[0].isEmpty()) return true;
            if (firstRecord) {
                firstRecord = false;
                if (SkipFirstRecord && !bad) return true;
            }
            TListWord word = WordOf(number, fields, bad);
            word.Text = parser.RecordLine();
            if (!f(word)) {
                stopped = true;
                return false;
            }
            return true;
        });
        const bool read = Text->ForEachLine([&](qint64 n, QStringView line, bool damaged) {
            if (n <= HeaderLines) return true;
            return parser.Feed(n, line, damaged);
        });
        if (Text->ReadFailed()) {
            Failure = Text->ReadFailure();
            return false;
        }
        if (!read) return false;
        return parser.Finish();
    }
};

QString CsvField(const QString& text) {
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                       text.contains(u'\r') || text != text.trimmed() || IsBracketed(text);
    if (!quote) return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The separators counted among the sampled lines after `headerLines` that are not blank.
struct TSeparatorCount {
    int Lines = 0, Tabs = 0, Commas = 0;
};
TSeparatorCount CountSeparators(const TTextSample& sample, qint64 headerLines) {
    TSeparatorCount count;
    for (const auto& [n, line] : sample.Lines) {
        if (n <= headerLines || line.trimmed().isEmpty()) continue;
        ++count.Lines;
        if (line.contains(u'\t')) ++count.Tabs;
        if (line.contains(u',')) ++count.Commas;
    }
    return count;
}

} // namespace

TFormatClaim ClaimDelimitedText(const TTextSample& sample) {
    const TSeparatorCount count = CountSeparators(sample, 0);
    return 2 * count.Tabs >= count.Lines || 2 * count.Commas >= count.Lines ? TFormatClaim::Likely
                                                                            : TFormatClaim::None;
}

std::unique_ptr<TListSource> OpenDelimitedText(TWordListProbe& probe, const TWordListOptions& options,
                                               QString* error) {
    return OpenDelimitedText(probe, options, false, error);
}

std::unique_ptr<TListSource> OpenDelimitedText(TWordListProbe& probe, const TWordListOptions& options,
                                               bool ankiExport, QString* error) {
    if (!probe.OpenText(error)) return nullptr;
    const TTextSample& sample = probe.Sample();

    // Anki's header lines.
    qint64 headerLines = 0;
    QChar separator;
    bool html = false;
    QStringList namedColumns;
    QString deck;
    std::vector<int> excluded;
    for (const auto& [n, line] : sample.Lines) {
        if (!IsAnkiHeaderLine(line)) break;
        headerLines = n;
        const qsizetype colon = line.indexOf(u':');
        const QString key = line.mid(1, colon - 1).trimmed().toLower();
        const QString value = line.mid(colon + 1);
        if (key == u"separator") {
            const QString v = value.trimmed().toLower();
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
        } else if (key == u"deck") {
            deck = ListTitle(value);
        } else if (key == u"html") {
            html = value.trimmed().toLower() == u"true";
        } else if (key == u"columns") {
            namedColumns = value.split(separator.isNull() ? QChar(u'\t') : separator);
            if (namedColumns.size() == 1 && value.contains(u',')) namedColumns = value.split(u',');
        } else if (key.endsWith(QLatin1String(" column"))) {
            bool ok = false;
            const int column = value.trimmed().toInt(&ok);
            if (ok && column >= 1) excluded.push_back(column - 1);
        }
    }
    const bool ankiText = headerLines > 0;

    if (separator.isNull()) {
        const TSeparatorCount count = CountSeparators(sample, headerLines);
        const QString& suffix = probe.Suffix();
        if (count.Tabs > count.Commas ||
            (count.Tabs == count.Commas && (suffix == u"tsv" || suffix == u"txt")) ||
            (count.Tabs > 0 && suffix == u"tsv"))
            separator = u'\t';
        else
            separator = u',';
    }
    auto source = std::make_unique<TDelimitedSource>();
    source->Format = ankiText || ankiExport ? TWordListFormat::Anki : TWordListFormat::Delimited;
    source->FormatName = source->Format == TWordListFormat::Anki ? QStringLiteral("Anki 纯文本导出")
                         : separator == u'\t'                    ? QStringLiteral("制表符分隔文本")
                                                                 : QStringLiteral("CSV（逗号分隔）");
    source->Separator = separator;
    source->Html = html;
    source->HeaderLines = headerLines;
    // Anki's nested decks are "Parent::Child": the innermost names the book.
    source->Title = ListTitle(QStringView(deck).split(QStringLiteral("::")).last());
    std::unique_ptr<TWordTextFile> text = probe.TakeText();
    source->Total = text->LineCount();
    std::vector<QStringList> records;
    TRecordParser parser(separator, [&](qint64, const std::vector<QStringView>& fields, bool bad) {
        if (!bad && !(fields.size() == 1 && fields[0].isEmpty())) {
            QStringList record;
            for (QStringView field : fields)
                record << field.toString();
            records.push_back(record);
        }
        return true;
    });
    for (std::size_t i = 0; i < sample.Lines.size(); ++i)
        if (sample.Lines[i].first > headerLines)
            parser.Feed(sample.Lines[i].first, sample.Lines[i].second, sample.Damaged[i]);
    if (html)
        for (QStringList& r : records)
            for (QString& f : r)
                f = StripAnkiHtml(f);
    source->DecideColumns(records, namedColumns, excluded, options.SwapColumns);
    source->Text = std::move(text);
    return source;
}

// Anki's header lines of a plain-text export ("#separator:tab", "#html:true", "#columns:…").
bool IsAnkiHeaderLine(QStringView line) {
    static const char16_t* const keys[] = {
        u"#separator:",       u"#html:",        u"#columns:",     u"#notetype:",   u"#deck:", u"#tags:",
        u"#notetype column:", u"#deck column:", u"#tags column:", u"#guid column:"};
    for (const char16_t* key : keys)
        if (line.startsWith(QStringView(key), Qt::CaseInsensitive)) return true;
    return false;
}

bool WriteCsv(const TWordInfos& words, const QString& fileName, QString* error) {
    QString text = QStringLiteral("word,phonetic,meaning\r\n");
    for (const TWordInfo& word : words) {
        if (word.Spelling.trimmed().isEmpty()) {
            if (error)
                *error =
                    QStringLiteral("单词“%1”不能写成%2").arg(word.Spelling, QStringLiteral("CSV 文件的一行"));
            return false;
        }
        // A pronunciation that looks bracketed keeps its brackets inside a pair the import takes off.
        const QString phonetic =
            IsBracketed(word.Pronunciation) ? u'[' + word.Pronunciation + u']' : word.Pronunciation;
        text += CsvField(word.Spelling) + u',' + CsvField(phonetic) + u',' + CsvField(word.Meaning) +
                QStringLiteral("\r\n");
    }
    return WriteWordListBytes(QByteArray("\xEF\xBB\xBF") + text.toUtf8(), fileName, error);
}
