#include "store/Dictionary.h"

#include "common/Settings.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {

bool KeyCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '\'' || u == '-' || u == '.' || u == ' ';
}

QByteArray Utf8(const QString& text) {
    return text.toUtf8();
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The edit distance of a and b, case ignored, counting a swap of two neighbours as one; anything above
// `limit` is answered as limit + 1 as soon as it is certain.
// The edit distance of a and b, case ignored, counting a swap of two neighbours as one; anything above
// `limit` is answered as limit + 1 as soon as it is certain. Only the band of cells within `limit` of the
// diagonal can stay within the limit, so only those are worked out. Both texts are at most
// MaxDistanceLength long (longer ones are answered limit + 1).
constexpr int MaxDistanceLength = 64;

int Distance(std::string_view a, std::string_view b, int limit) {
    const int n = int(a.size());
    const int m = int(b.size());
    if (std::abs(n - m) > limit || n > MaxDistanceLength || m > MaxDistanceLength) return limit + 1;
    const int outside = limit + 1;
    // Three rows of the table: two back (for swaps), the last one and this one.
    std::array<std::array<int, MaxDistanceLength + 1>, 3> rows;
    int* before = rows[0].data();
    int* last = rows[1].data();
    int* row = rows[2].data();
    for (int j = 0; j <= m; ++j)
        last[j] = j <= limit ? j : outside;
    for (int i = 1; i <= n; ++i) {
        const int from = std::max(1, i - limit);
        const int to = std::min(m, i + limit);
        row[0] = i <= limit ? i : outside;
        if (from > 1) row[from - 1] = outside;
        int best = row[0];
        const char x = Lower(a[std::size_t(i - 1)]);
        for (int j = from; j <= to; ++j) {
            const char y = Lower(b[std::size_t(j - 1)]);
            const int up = j <= i - 1 + limit ? last[j] : outside;
            int d = std::min({up + 1, row[j - 1] + 1, last[j - 1] + (x == y ? 0 : 1)});
            if (i > 1 && j > 1 && x == Lower(b[std::size_t(j - 2)]) && Lower(a[std::size_t(i - 2)]) == y)
                d = std::min(d, before[j - 2] + 1);
            row[j] = std::min(d, outside);
            best = std::min(best, row[j]);
        }
        if (to < m) row[to + 1] = outside;
        if (best > limit) return outside;
        int* const free = before;
        before = last;
        last = row;
        row = free;
    }
    return std::min(last[m], outside);
}

} // namespace

QString DictionaryKey(const QString& typed) {
    if (typed.size() > 4 * MaxLookupLength) return QString(); // never normalise a pasted page
    QString text = typed.normalized(QString::NormalizationForm_KC);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == 0x2018 || u == 0x2019 || u == 0x02BC || u == 0x2032)
            c = QLatin1Char('\'');
        else if (u == 0x2010 || u == 0x2011 || u == 0x2012 || u == 0x2013 || u == 0x2212)
            c = QLatin1Char('-');
        else if (u == 0x3000 || u == 0x00A0)
            c = QLatin1Char(' ');
    }
    // Blanks and line ends around the word go (a word copied with its line end); a control character
    // inside it (two lines pasted, a tab) is no word.
    text = text.trimmed();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QString();
    text = text.simplified();
    if (text.isEmpty() || text.size() > MaxLookupLength) return QString();
    if (!std::all_of(text.begin(), text.end(), KeyCharacter)) return QString();
    if (!text.front().isLetter()) return QString();
    return text;
}

QString ExamTagCaption(const QString& tag) {
    static const std::pair<const char*, const char*> captions[] = {
        {"zk", "中考"}, {"gk", "高考"},    {"cet4", "四级"},  {"cet6", "六级"},
        {"ky", "考研"}, {"toefl", "托福"}, {"ielts", "雅思"}, {"gre", "GRE"},
    };
    for (const auto& [code, caption] : captions)
        if (tag == QLatin1String(code)) return QString::fromUtf8(caption);
    return QString();
}

QString WordFormCaption(QChar kind) {
    switch (kind.unicode()) {
    case 'p':
        return QStringLiteral("过去式");
    case 'd':
        return QStringLiteral("过去分词");
    case 'i':
        return QStringLiteral("现在分词");
    case '3':
        return QStringLiteral("第三人称单数");
    case 'r':
        return QStringLiteral("比较级");
    case 't':
        return QStringLiteral("最高级");
    case 's':
        return QStringLiteral("复数");
    default:
        return QString();
    }
}

QString ShippedDictionaryFile() {
    return ShippedFile(QStringLiteral("dictionary.db"));
}

TDictionary::TDictionary(const QString& file) : FFile(file) {}

bool TDictionary::Available() {
    return FFile.Open();
}

QString TDictionary::Problem() const {
    if (FFile.IsOpen()) return QString();
    return QStringLiteral("无法打开离线词典“%1”（%2），请重新安装本程序。")
        .arg(QDir::toNativeSeparators(FFile.Path()), FFile.Error());
}

bool TDictionary::ReadEntry(std::int64_t id, TDictionaryEntry& entry) {
    bool found = false;
    QString forms;
    QString tags;
    const bool read =
        FFile.Select("SELECT word, phonetic, meaning, card, tags, rank, forms FROM entry WHERE id = ?1", {id},
                     [&](const TSqliteReadOnlyFile::TRow& row) {
                         entry.Word = row.Text(0);
                         entry.Phonetic = row.Text(1);
                         entry.Meanings = row.Text(2).split('\n', Qt::SkipEmptyParts);
                         entry.CardMeaning = row.Text(3);
                         // A short meaning is its own card: the file leaves it out.
                         if (entry.CardMeaning.isEmpty())
                             entry.CardMeaning = entry.Meanings.join(QStringLiteral("；"));
                         tags = row.Text(4);
                         entry.Rank = std::int32_t(row.Integer(5));
                         forms = row.Text(6);
                         found = true;
                         return false;
                     });
    if (!read || !found) return false;
    for (const QString& tag : tags.split(' ', Qt::SkipEmptyParts)) {
        const QString caption = ExamTagCaption(tag);
        if (!caption.isEmpty()) entry.ExamTags << caption;
    }
    for (const QString& form : forms.split('/', Qt::SkipEmptyParts)) {
        if (form.size() < 3 || form.at(1) != ':') continue;
        const QString kind = WordFormCaption(form.at(0));
        if (!kind.isEmpty()) entry.Forms.push_back({kind, form.mid(2)});
    }
    FFile.Select("SELECT pos, sentence FROM example WHERE entry = ?1 ORDER BY seq", {id},
                 [&](const TSqliteReadOnlyFile::TRow& row) {
                     entry.Examples.push_back({row.Text(0), row.Text(1)});
                     return true;
                 });
    return true;
}

TDictionaryAnswer TDictionary::LookUp(const QString& typed) {
    TDictionaryAnswer answer;
    answer.Key = DictionaryKey(typed);
    if (answer.Key.isEmpty() || !Available()) return answer;
    const QByteArray key = Utf8(answer.Key);
    // The word's own entries: the one spelled as typed first ("US" before "us" when "US" was typed).
    std::vector<std::pair<std::int64_t, bool>> own;
    FFile.Select("SELECT id, word = ?1 COLLATE BINARY FROM entry WHERE word = ?1", {key},
                 [&](const TSqliteReadOnlyFile::TRow& row) {
                     own.emplace_back(row.Integer(0), row.Integer(1) != 0);
                     return true;
                 });
    std::stable_sort(own.begin(), own.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::int64_t> ids;
    for (const auto& [id, exact] : own)
        ids.push_back(id);
    // The head words it is a form of.
    std::vector<std::pair<std::int64_t, QChar>> heads;
    FFile.Select("SELECT entry, kind FROM form WHERE folded = ?1 ORDER BY entry, kind",
                 {Utf8(answer.Key.toLower())}, [&](const TSqliteReadOnlyFile::TRow& row) {
                     const QString kind = row.Text(1);
                     heads.emplace_back(row.Integer(0), kind.isEmpty() ? QChar() : kind.at(0));
                     return true;
                 });
    for (const auto& [id, kind] : heads)
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    // The head words' spellings come from their entries, read once here.
    std::map<std::int64_t, QString> spellings;
    for (const std::int64_t id : ids) {
        TDictionaryEntry entry;
        if (!ReadEntry(id, entry)) continue;
        spellings[id] = entry.Word;
        answer.Entries.push_back(std::move(entry));
    }
    for (const auto& [id, kind] : heads) {
        const QString headWord = spellings[id];
        const QString caption = WordFormCaption(kind);
        if (headWord.isEmpty() || caption.isEmpty()) continue;
        const bool again = std::any_of(answer.FormOf.begin(), answer.FormOf.end(), [&](const TFormOf& f) {
            return f.HeadWord == headWord && f.Kind == caption;
        });
        if (!again) answer.FormOf.push_back({answer.Key.toLower(), caption, headWord});
    }
    return answer;
}

QStringList TDictionary::Suggestions(const QString& typed, int count) {
    QStringList words;
    const QString key = DictionaryKey(typed);
    if (key.isEmpty() || count <= 0 || !Available()) return words;
    const QByteArray from = Utf8(key);
    // One or two letters begin thousands of words: the file holds their lists made ready.
    if (key.size() <= 2) {
        FFile.Select("SELECT words FROM suggestion WHERE prefix = ?1", {Utf8(key.toLower())},
                     [&](const TSqliteReadOnlyFile::TRow& row) {
                         words = row.Text(0).split('\n', Qt::SkipEmptyParts).mid(0, count);
                         return false;
                     });
        return words;
    }
    // The column compares without regard to case, so the range runs from the key up to the key followed
    // by a character above every one a spelling holds; the index holds the rank, so the rows are ranked
    // without reading the entries.
    const QByteArray to = from + '\x7f';
    FFile.Select(
        "SELECT word FROM entry WHERE word >= ?1 AND word < ?2 ORDER BY rank = 0, rank, word LIMIT ?3",
        {from, to, std::int64_t(count)}, [&](const TSqliteReadOnlyFile::TRow& row) {
            words << row.Text(0);
            return true;
        });
    return words;
}

void TDictionary::LoadSpellings() {
    if (FSpellingsLoaded) return;
    FSpellingsLoaded = true;
    FSpellings.reserve(1 << 21);
    FFile.Select("SELECT word, rank FROM entry ORDER BY word", {}, [&](const TSqliteReadOnlyFile::TRow& row) {
        FStarts.push_back(std::uint32_t(FSpellings.size()));
        FSpellings += row.Utf8(0);
        FRanks.push_back(std::int32_t(row.Integer(1)));
        return true;
    });
    FStarts.push_back(std::uint32_t(FSpellings.size()));
}

QStringList TDictionary::Nearest(const QString& typed, int count) {
    QStringList words;
    const QString key = DictionaryKey(typed);
    if (key.isEmpty() || count <= 0 || !Available()) return words;
    LoadSpellings();
    const std::string wanted = key.toStdString();
    constexpr int MaxDistance = 2;
    struct TCandidate {
        int Distance;
        std::int32_t Rank;
        std::size_t Index;
    };
    std::vector<TCandidate> found;
    for (std::size_t i = 0; i + 1 < FStarts.size(); ++i) {
        const std::string_view word(FSpellings.data() + FStarts[i], FStarts[i + 1] - FStarts[i]);
        if (std::abs(int(word.size()) - int(wanted.size())) > MaxDistance) continue;
        const int d = Distance(wanted, word, MaxDistance);
        if (d == 0) return words; // the dictionary has the word itself
        if (d <= MaxDistance) found.push_back({d, FRanks[i], i});
    }
    // The nearest first; of equally near ones the more frequent (a word without a rank last).
    std::sort(found.begin(), found.end(), [](const TCandidate& a, const TCandidate& b) {
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        const std::int64_t ra = a.Rank > 0 ? a.Rank : INT32_MAX;
        const std::int64_t rb = b.Rank > 0 ? b.Rank : INT32_MAX;
        if (ra != rb) return ra < rb;
        return a.Index < b.Index;
    });
    for (const TCandidate& c : found) {
        const QString word = QString::fromLatin1(FSpellings.data() + FStarts[c.Index],
                                                 qsizetype(FStarts[c.Index + 1] - FStarts[c.Index]));
        if (!words.contains(word, Qt::CaseInsensitive)) words << word;
        if (words.size() == count) break;
    }
    return words;
}
