/*
 * Reads and writes KVTML 2.0 word lists. ClaimKvtml judges a file by its first bytes or its
 * ending, and OpenKvtml builds a TKvtmlSource whose Read parses the whole XML document at once
 * into entries, language identifiers and lesson containers, then picks which translation id is the
 * term and which the meaning. After that the source serves words from memory through ForEach and
 * ForEachInLesson. WriteKvtml builds the document in a byte buffer with two fixed languages and
 * hands the finished bytes to WriteWordListBytes, so a refused word leaves no file behind.
 */
#include "store/formats/Kvtml.h"

#include "store/formats/FormatDetection.h"
#include "store/formats/WordListSource.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

// A word list of a million words is a few tens of megabytes; a KVTML file far larger is not one.
constexpr qint64 MaxKvtmlFileSize = 256ll * 1024 * 1024;

// Every field is filled by Read, and WordOf relies on the TermId and MeaningId that
// DecideLanguages sets at its end, so Read must succeed before any word is asked for.
class TKvtmlSource : public TListSource {
public:
    struct TEntry {
        QString Id;
        // Keyed by the translation's id attribute; a second translation with the same id in one
        // entry replaces the first.
        std::map<QString, std::pair<QString, QString>> Translations; // id -> text, pronunciation
        // Set while lessons are resolved; entries still false here are the ones ForEachInLesson
        // gives for a negative lesson.
        bool InLesson = false;
    };
    struct TLesson {
        QString Name;
        // Indices into Entries, in the order the container names them, each at most once.
        std::vector<int> Entries;
    };
    std::vector<TEntry> Entries;
    std::vector<TLesson> LessonList;
    // Either may name an id that some entry lacks; that entry's spelling or meaning then stays
    // empty.
    QString TermId, MeaningId;

    // Parses the document in one pass; on any failure it returns false with a message for the
    // player and OpenKvtml drops the half-filled source.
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
        // Keyed by the identifier's id; a later identifier with the same id replaces an earlier
        // one.
        std::map<QString, std::pair<QString, QString>> identifiers; // id -> locale, name
        // emplace keeps the first entry with a given id, so a lesson naming a duplicated id gets
        // its first occurrence.
        std::map<QString, int> entryIndex;
        // One record per container, nested ones included, in document order; ids stay unresolved
        // until the whole file is read, since lessons may come before entries.
        std::vector<std::pair<QString, std::vector<QString>>> lessonRefs;
        bool sawRoot = false;
        // Matching "ntity" catches both "Entity" and "entity" in the reader's message, so
        // undeclared entities get their own message rather than the generic one.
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
        // Each call appends its own record before reading its children, so a nested container
        // becomes a separate lesson; it keeps an index rather than a reference because nested
        // calls push_back and may reallocate lessonRefs. Containers nested 32 deep or more fall to
        // the last branch and are skipped whole.
        std::function<bool(int depth)> readContainer = [&](int depth) -> bool {
            lessonRefs.push_back({QString(), {}});
            const std::size_t me = lessonRefs.size() - 1;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"name") {
                    QString name;
                    if (!text(name)) return false;
                    lessonRefs[me].first = name.trimmed();
                } else if (xml.name() == u"entry") {
                    // A missing id attribute gives an empty string, which matches only an entry
                    // that also has no id.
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
        // Only start elements matter; unrecognised elements are not skipped, so their children are
        // still visited, and a known section is consumed whole by its inner loop.
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // A document type is accepted only when it declares no entity and no notation.
            if (token == QXmlStreamReader::DTD) {
                if (!xml.entityDeclarations().isEmpty() || !xml.notationDeclarations().isEmpty())
                    return fail(QStringLiteral("KVTML 文件“%1”声明了实体，这样的文件不予读取")
                                    .arg(NativePath(fileName)));
                continue;
            }
            // The reader reports this for an entity it cannot resolve; the file is refused rather
            // than read without it.
            if (token == QXmlStreamReader::EntityReference)
                return fail(QStringLiteral("KVTML 文件“%1”引用了未知的实体“%2”")
                                .arg(NativePath(fileName), xml.name().toString()));
            if (token != QXmlStreamReader::StartElement) continue;
            if (!sawRoot) {
                sawRoot = true;
                if (xml.name() != u"kvtml")
                    return fail(QStringLiteral("文件“%1”不是 KVTML 文件").arg(NativePath(fileName)));
                const QString version = xml.attributes().value(QLatin1String("version")).toString().trimmed();
                // "2", "2.0" and "2.1" pass; "1.0" or "20" fail, and a missing version is named
                // 1.0 in the message.
                if (!version.startsWith(QLatin1String("2.")) && version != QLatin1String("2"))
                    return fail(QStringLiteral("只支持 KVTML 2.0 文件（这个文件是 %1 版）")
                                    .arg(version.isEmpty() ? QStringLiteral("1.0") : version));
                continue;
            }
            if (xml.name() == u"information") {
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"title") {
                        QString title;
                        if (!text(title)) return damaged();
                        // A later title replaces an earlier one.
                        Title = ListTitle(title);
                    } else {
                        xml.skipCurrentElement();
                    }
                }
                if (xml.hasError()) return damaged();
            } else if (xml.name() == u"identifiers") {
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
                    // An identifier without an id attribute is stored under the empty string.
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
                        // A translation without a text element still stores empty strings, so the
                        // entry counts as having that language.
                        entry.Translations[id] = {t, p};
                    }
                    if (xml.hasError()) return damaged();
                    // The index is taken before the move, so it is the entry's position in
                    // Entries.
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
        // Lesson names already given, compared case-insensitively so "Unit" and "unit" count as
        // one name.
        QStringList used;
        for (auto& [name, refs] : lessonRefs) {
            ++unnamed;
            TLesson lesson;
            // Sized per container, so an entry may belong to several lessons but appears once in
            // each.
            std::vector<bool> seen(Entries.size());
            for (const QString& ref : refs) {
                const auto found = entryIndex.find(ref);
                if (found == entryIndex.end() || seen[std::size_t(found->second)]) continue;
                seen[std::size_t(found->second)] = true;
                lesson.Entries.push_back(found->second);
                Entries[std::size_t(found->second)].InLesson = true;
            }
            // A container with no resolvable entries is dropped, and its place is not counted in
            // the numbering below.
            if (lesson.Entries.empty()) continue;
            // An unnamed lesson is numbered by the lessons kept so far: if two are kept, the next
            // unnamed one gets 3. A repeated name gets a suffix from 2 up, so three lessons named
            // "Unit" become "Unit", "Unit（2）" and "Unit（3）".
            QString title = name.isEmpty() ? QStringLiteral("第%1课").arg(LessonList.size() + 1) : name;
            const QString base = title;
            for (int k = 2; used.contains(title, Qt::CaseInsensitive); ++k)
                title = QStringLiteral("%1（%2）").arg(base, QString::number(k));
            used << title;
            lesson.Name = title;
            LessonList.push_back(std::move(lesson));
        }
        Q_UNUSED(unnamed);
        // Lessons follows LessonList's order, so a lesson's index in ForEachInLesson is its
        // position in this list.
        for (const TLesson& lesson : LessonList)
            Lessons << lesson.Name;

        DecideLanguages(identifiers);
        // Every entry counts, including those whose term text is blank and so are marked bad.
        Total = qint64(Entries.size());
        return true;
    }

    // Chooses the term and meaning ids from the declared identifiers plus any id used only in
    // translations.
    void DecideLanguages(const std::map<QString, std::pair<QString, QString>>& identifiers) {
        QStringList ids;
        for (const auto& [id, info] : identifiers)
            ids << id;
        for (const TEntry& e : Entries)
            for (const auto& [id, t] : e.Translations)
                if (!ids.contains(id)) ids << id;
        // Sorted by numeric value with non-numbers counting as 0, then by text: "10", "2", "a"
        // sort as "a", "2", "10".
        std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) {
            return a.toInt() < b.toInt() || (a.toInt() == b.toInt() && a < b);
        });
        // A locale starting with "en" in any case, such as "en_US" or "EN", counts as English.
        const auto isEnglish = [&](const QString& id) {
            const auto f = identifiers.find(id);
            return f != identifiers.end() && f->second.first.toLower().startsWith(QLatin1String("en"));
        };
        QStringList english;
        for (const QString& id : ids)
            if (isEnglish(id)) english << id;
        // With exactly one English id, it is the term and the meaning is the first other id in
        // sorted order; with no other id, MeaningId stays empty.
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
            // The id with the most translations containing CJK text wins; the strict comparison
            // keeps the earlier id on a tie, and no CJK text at all leaves chinese empty.
            qint64 most = 0;
            for (const QString& id : ids) {
                qint64 n = 0;
                for (const TEntry& e : Entries) {
                    const auto t = e.Translations.find(id);
                    if (t != e.Translations.end() && HasCjk(t->second.first)) ++n;
                }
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
                // With no guide at all, the first two ids in sorted order are used, or "0" and "1"
                // when there are fewer.
                TermId = ids.value(0, QStringLiteral("0"));
                MeaningId = ids.value(1, QStringLiteral("1"));
            }
        }
        // An identifier named "English" with locale "en" is described as "English（en）"; one
        // without a name is called by its id.
        const auto describe = [&](const QString& id) {
            const auto f = identifiers.find(id);
            QString name = f == identifiers.end() ? QString() : f->second.second;
            const QString locale = f == identifiers.end() ? QString() : f->second.first;
            if (name.isEmpty()) name = QStringLiteral("语言 %1").arg(id);
            return locale.isEmpty() ? name : QStringLiteral("%1（%2）").arg(name, locale);
        };
        ColumnsText = QStringLiteral("%1：单词 · %2：释义").arg(describe(TermId), describe(MeaningId));
    }

    // Number is the entry's 1-based place in the file, the same whether it is served from a lesson
    // or from the whole list.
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
        word.Reason = word.Bad ? BadNoWord : nullptr;
        return word;
    }

    // A false from the callback stops the walk and is passed back.
    bool ForEach(const TListWordProc& f) override {
        for (int i = 0; i < int(Entries.size()); ++i)
            if (!f(WordOf(i))) return false;
        return true;
    }
    // A negative lesson means the words outside every lesson; an index past the last lesson gives
    // nothing and reports success.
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

// Characters XML 1.0 cannot hold.
bool FitsXml(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF || u == '\r') return false;
    }
    return true;
}

// The start of the file's text, trimmed of a byte-order mark and blanks: "<?xml" or "<kvtml" makes KVTML.
bool StartsLikeXml(QByteArray head) {
    // A UTF-8 mark is dropped; a UTF-16 mark makes the rest decoded and re-encoded as UTF-8, so
    // the markup can be compared as plain bytes.
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        QStringDecoder d(head.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        head = QString(d.decode(head.mid(2))).toUtf8();
    }
    head = head.trimmed();
    return head.startsWith("<?xml") || head.startsWith("<kvtml") || head.startsWith("<!DOCTYPE kvtml");
}

} // namespace

TFormatClaim ClaimKvtml(TWordListProbe& probe) {
    // A file that starts like XML is claimed on content whatever its ending; otherwise only the
    // .kvtml ending claims it.
    if (StartsLikeXml(probe.Head())) return TFormatClaim::Content;
    if (probe.Suffix() == u"kvtml") return TFormatClaim::Named;
    return TFormatClaim::None;
}

// The options are not used; the format fields are set only after Read succeeds.
std::unique_ptr<TListSource> OpenKvtml(TWordListProbe& probe, const TWordListOptions&, QString* error) {
    auto source = std::make_unique<TKvtmlSource>();
    if (!source->Read(probe.FileName(), error)) return nullptr;
    source->Format = TWordListFormat::Kvtml;
    source->FormatName = QStringLiteral("KVTML 2.0（KWordQuiz、Parley）");
    source->NumberUnit = QStringLiteral("个条目");
    return source;
}

// Builds every entry before anything is written, so the first unfit word fails the whole list.
bool WriteKvtml(const TWordInfos& words, const QString& fileName, QString* error) {
    const auto refuse = [&](const TWordInfo& word, const QString& what) {
        if (error) *error = QStringLiteral("单词“%1”不能写成%2").arg(word.Spelling, what);
        return false;
    };
    // KVTML 2.0: English and Chinese, no lessons.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeDTD(
        QStringLiteral("<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">"));
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("badgerlink"));
    // completeBaseName drops only the last suffix: "book.v2.kvtml" gives the title "book.v2".
    xml.writeTextElement(QStringLiteral("title"), QFileInfo(fileName).completeBaseName());
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("identifiers"));
    // Id 0 gets locale "en" and id 1 does not, so on reading back DecideLanguages finds one
    // English id and takes 0 as the term and 1 as the meaning.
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
        // A blank spelling is refused, since on reading back it would come back as a bad word.
        if (!FitsXml(word.Spelling) || !FitsXml(word.Pronunciation) || !FitsXml(word.Meaning) ||
            word.Spelling.trimmed().isEmpty())
            return refuse(word, QStringLiteral("KVTML 文件的一项"));
        xml.writeStartElement(QStringLiteral("entry"));
        // Entry ids run from 0 in list order, so they never repeat and lessons could refer to
        // them.
        xml.writeAttribute(QStringLiteral("id"), QString::number(id++));
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("text"), word.Spelling);
        // An empty pronunciation is left out; reading then gives an empty pronunciation, which is
        // the same.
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
    return WriteWordListBytes(bytes, fileName, error);
}
