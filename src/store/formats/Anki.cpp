#include "store/formats/Anki.h"

#include "store/formats/DelimitedText.h"
#include "store/formats/FormatDetection.h"
#include "store/formats/WordListSource.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <utility>
#include <vector>

namespace {

std::atomic<int> AnkiConnections{0};

class TAnkiSource : public TListSource {
public:
    ~TAnkiSource() override {
        if (!FConnection.isEmpty()) {
            QSqlDatabase::database(FConnection, false).close();
            QSqlDatabase::removeDatabase(FConnection);
        }
    }

    struct TNoteType {
        QStringList Fields;
        int Term = 0, Meaning = 1, Phonetic = -1;
    };
    std::map<qint64, TNoteType> NoteTypes;
    bool Swap = false;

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
        struct TCloser {
            zip_t* Zip;
            ~TCloser() { zip_discard(Zip); }
        } closer{zip};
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
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return fail(QStringLiteral("Anki 卡组“%1”已损坏").arg(NativePath(fileName)));
        const auto tooLarge = [&] {
            return fail(QStringLiteral("Anki 卡组“%1”中的卡片集合解压后超过 %2 MB，不予导入")
                            .arg(NativePath(fileName), QString::number(limit / (1024 * 1024))));
        };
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
                full = o.pos == o.size;
                written += qint64(o.pos);
                if (written > limit) return tooLarge();
                if (out.write(plain.data(), qint64(o.pos)) != qint64(o.pos))
                    return fail(QStringLiteral("无法写入临时文件：%1").arg(out.errorString()));
            }
        }
        if (compressed && (read == 0 || zstdLeft != 0))
            return fail(QStringLiteral("Anki 卡组“%1”已损坏（卡片集合不完整）").arg(NativePath(fileName)));
        out.close();

        FConnection = QStringLiteral("badgerlink-anki-%1").arg(AnkiConnections.fetch_add(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        const QString broken = QStringLiteral("Anki 卡组“%1”中的卡片集合无法读取").arg(NativePath(fileName));
        if (!db.open()) return fail(broken);
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT count(*) FROM notes")) || !query.next()) return fail(broken);
        Total = query.value(0).toLongLong();
        if (query.exec(QStringLiteral("SELECT ntid, name FROM fields ORDER BY ntid, ord"))) {
            while (query.next())
                NoteTypes[query.value(0).toLongLong()].Fields << query.value(1).toString();
        }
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
                TNoteType& type = NoteTypes[model.value(QStringLiteral("id")).toVariant().toLongLong() != 0
                                                ? model.value(QStringLiteral("id")).toVariant().toLongLong()
                                                : m.key().toLongLong()];
                for (const auto& [ord, name] : named)
                    type.Fields << name;
            }
        }
        Title = DeckName(db);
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
                return i < type.Fields.size() ? QStringLiteral("字段“%1”").arg(type.Fields[i])
                                              : QStringLiteral("第%1个字段").arg(i + 1);
            };
            QString text = QStringLiteral("%1：单词 · %2：释义").arg(fieldName(t), fieldName(m));
            if (p >= 0) text += QStringLiteral(" · %1：音标").arg(fieldName(p));
            if (!described.contains(text)) described << text;
        }
        if (described.isEmpty())
            described << (swap ? QStringLiteral("第2个字段：单词 · 第1个字段：释义")
                               : QStringLiteral("第1个字段：单词 · 第2个字段：释义"));
        ColumnsText = described.join(QStringLiteral("；"));
        CanSwap = true;
        ColumnsWarning = SampleWarning(db);
        return true;
    }

    // The warning for fields taken the wrong way round, judged from the first notes of the note type most
    // of them use.
    QString SampleWarning(const QSqlDatabase& db) const {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT mid, flds FROM notes ORDER BY id LIMIT 50"))) return QString();
        std::map<qint64, std::pair<QStringList, QStringList>> cells; // note type -> terms, meanings
        while (query.next()) {
            const auto type = NoteTypes.find(query.value(0).toLongLong());
            if (type == NoteTypes.end()) continue;
            const QStringList fields = query.value(1).toString().split(QChar(0x1f));
            auto& [terms, meanings] = cells[type->first];
            terms << StripAnkiHtml(fields.value(type->second.Term));
            meanings << StripAnkiHtml(fields.value(type->second.Meaning));
        }
        const auto most = std::max_element(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            return a.second.first.size() < b.second.first.size();
        });
        if (most == cells.end()) return QString();
        const TNoteType& type = NoteTypes.at(most->first);
        const auto fieldName = [&](int i) {
            return i < type.Fields.size() ? QStringLiteral("字段“%1”").arg(type.Fields[i])
                                          : QStringLiteral("第%1个字段").arg(i + 1);
        };
        return SwappedColumnsWarning(most->second.first, most->second.second, fieldName(type.Term),
                                     fieldName(type.Meaning), false);
    }

    // The name of the deck most cards are in (the innermost of nested decks), as the package's title;
    // empty when the package names none but Anki's default deck.
    static QString DeckName(const QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(
                QStringLiteral("SELECT did FROM cards GROUP BY did ORDER BY count(*) DESC, did LIMIT 1")) ||
            !query.next())
            return QString();
        const qint64 deck = query.value(0).toLongLong();
        QString name;
        // Newer collections keep their decks in a table, the levels of a name apart by 0x1f; older ones as
        // JSON in col.decks, the levels apart by "::".
        query.prepare(QStringLiteral("SELECT name FROM decks WHERE id = ?"));
        query.addBindValue(deck);
        if (query.exec() && query.next()) {
            name = query.value(0).toString().split(QChar(0x1f)).last();
        } else if (query.exec(QStringLiteral("SELECT decks FROM col")) && query.next()) {
            const QJsonObject decks = QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
            name = decks.value(QString::number(deck))
                       .toObject()
                       .value(QStringLiteral("name"))
                       .toString()
                       .split(QStringLiteral("::"))
                       .last();
        }
        name = ListTitle(name);
        if (name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0 ||
            name == QStringLiteral("默认"))
            return QString();
        return name;
    }

    bool ForEach(const TListWordProc& f) override {
        QSqlQuery query(QSqlDatabase::database(FConnection, false));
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
        if (query.lastError().isValid()) {
            Failure = QStringLiteral("Anki 卡组中的卡片无法读取：%1").arg(query.lastError().text());
            return false;
        }
        return true;
    }

private:
    QTemporaryDir FDir;
    QString FConnection;
};

bool IsPackage(TWordListProbe& probe) {
    return probe.Head().startsWith(QByteArray("PK\x03\x04", 4)) || probe.Suffix() == u"apkg" ||
           probe.Suffix() == u"colpkg";
}

} // namespace

TFormatClaim ClaimAnkiPackage(TWordListProbe& probe) {
    return IsPackage(probe) ? TFormatClaim::Container : TFormatClaim::None;
}

TFormatClaim ClaimAnkiText(const TTextSample& sample) {
    return !sample.Lines.empty() && IsAnkiHeaderLine(sample.Lines.front().second) ? TFormatClaim::Marked
                                                                                  : TFormatClaim::None;
}

std::unique_ptr<TListSource> OpenAnki(TWordListProbe& probe, const TWordListOptions& options,
                                      QString* error) {
    if (!IsPackage(probe)) return OpenDelimitedText(probe, options, true, error);
    auto source = std::make_unique<TAnkiSource>();
    if (!source->Read(probe.FileName(), options.MaxPackageEntrySize, options.SwapColumns, error))
        return nullptr;
    source->Format = TWordListFormat::Anki;
    source->FormatName = QStringLiteral("Anki 卡组");
    source->NumberUnit = QStringLiteral("条笔记");
    return source;
}
