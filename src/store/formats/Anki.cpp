/*
 * Reads Anki packages as word lists, and hands any other file to the delimited-text reader. Read
 * finds the collection database inside the zip and unpacks it, within size limits, into a scratch
 * folder. It opens the database read-only under a guard that caps each statement's work and each
 * value's length, and refuses schemas with views, virtual tables or triggers. It then learns every
 * note type's field names and chooses the term, meaning and phonetic fields. ForEach then streams
 * the notes through the same connection, so Read must succeed first. A hostile-collection refusal
 * met in a helper is kept in FRefusal until Read can report it.
 */
#include "store/formats/Anki.h"

#include "store/formats/DelimitedText.h"
#include "store/formats/FormatDetection.h"
#include "store/formats/WordListSource.h"

#include "platform/ScratchFolder.h"
#include "platform/SqliteStatement.h"
#include "platform/ZipArchive.h"
#include "platform/ZstdDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Qt connection names are process-wide, so each source takes its own numbered name; the counter is
// atomic so that sources opened at the same time still get different names.
std::atomic<int> AnkiConnections{0};

class TAnkiSource : public TListSource {
public:
    // removeDatabase runs only after the temporary handle returned by database() has been
    // destroyed at the end of its statement.
    ~TAnkiSource() override {
        // The guard lets go of the connection before it closes.
        FGuard.reset();
        if (!FConnection.isEmpty()) {
            QSqlDatabase::database(FConnection, false).close();
            QSqlDatabase::removeDatabase(FConnection);
        }
    }

    // Fields holds the field names in ord order. The indices default to the first two fields and
    // no phonetic, and ForEach uses these defaults for notes of an unknown type.
    struct TNoteType {
        QStringList Fields;
        int Term = 0, Meaning = 1, Phonetic = -1;
    };
    // Keyed by note-type id, which is the mid column of notes.
    std::map<qint64, TNoteType> NoteTypes;
    bool Swap = false;

    // limit caps both the declared and the unpacked size of the collection. On success Total,
    // Title, ColumnsText, CanSwap and ColumnsWarning are set.
    bool Read(const QString& fileName, qint64 limit, bool swap, QString* error) {
        Swap = swap;
        FFileName = fileName;
        auto fail = [&](const QString& text) {
            if (error) *error = text;
            return false;
        };
        TZipArchive zip;
        if (!zip.Open(fileName))
            return fail(zip.Fault() == TZipArchive::TFault::NoLibrary
                            ? QStringLiteral("无法读取 Anki 卡组：%1").arg(zip.ErrorText())
                            : QStringLiteral("文件“%1”不是 Anki 卡组（无法作为 zip 文件打开）")
                                  .arg(NativePath(fileName)));
        // The first name found wins, in this order of preference, and only anki21b is
        // zstd-compressed. Example: a package holding both anki21b and anki2 is read from anki21b
        // with compressed true.
        const char* const names[] = {"collection.anki21b", "collection.anki21", "collection.anki2"};
        qint64 index = -1;
        bool compressed = false;
        for (const char* name : names) {
            index = zip.Locate(name);
            if (index >= 0) {
                compressed = name == names[0];
                break;
            }
        }
        if (index < 0)
            return fail(QStringLiteral("文件“%1”中没有 Anki 的卡片集合").arg(NativePath(fileName)));
        const std::optional<qint64> declared = zip.DeclaredSize(index);
        if (!declared) return fail(QStringLiteral("Anki 卡组“%1”已损坏").arg(NativePath(fileName)));
        // The declared size is checked before anything is unpacked; Unpack later checks it again
        // against the bytes actually read.
        if (*declared > limit) return fail(TooLarge(limit));
        QString failure;
        // A zstd collection is measured first without keeping anything, so one that unpacks to more
        // than the limit is refused before a byte of it reaches the disk.
        if (compressed && !Unpack(zip, index, *declared, true, limit, nullptr, &failure))
            return fail(failure);

        // The folder is created only after the measuring pass, so a refused package leaves nothing
        // on disk.
        FDir.emplace(ScratchFolderTemplate(QStringLiteral("badgerlink-anki")));
        if (!FDir->isValid())
            return fail(QStringLiteral("无法在临时文件夹“%1”中创建文件夹：%2")
                            .arg(NativePath(QDir::tempPath()), FDir->errorString()));
        const QString database = FDir->filePath(QStringLiteral("collection.db"));
        QFile out(database);
        if (!out.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("无法写入临时文件：%1").arg(out.errorString()));
        if (!Unpack(zip, index, *declared, compressed, limit, &out, &failure)) return fail(failure);
        out.close();
        // The unpacked size sets the work budget below.
        const qint64 size = QFileInfo(database).size();

        FConnection = QStringLiteral("badgerlink-anki-%1").arg(AnkiConnections.fetch_add(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
        db.setDatabaseName(database);
        // Read-only, so no statement run against the package's file can change it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        const QString broken = QStringLiteral("Anki 卡组“%1”中的卡片集合无法读取").arg(NativePath(fileName));
        if (!db.open()) return fail(broken);
        // Each statement may cost what reading a real collection of this size costs many times over,
        // and never less than a generous floor for small files.
        FGuard = std::make_unique<TSqliteUntrusted>(db, MaxFieldBytes,
                                                    std::max<qint64>(WorkFloor, size * WorkPerByte));
        if (!FGuard->IsValid()) return fail(broken);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!CheckSchema(query, &failure)) return fail(failure);
        // Each Restart gives the next statement a fresh budget; every statement in this class is
        // preceded by one.
        FGuard->Restart();
        if (!query.exec(QStringLiteral("SELECT count(*) FROM notes")) || !query.next())
            return fail(Refusal(query, broken));
        // Total is the number of notes, which is also the highest Number that ForEach hands out.
        Total = query.value(0).toLongLong();
        FGuard->Restart();
        // Collections without a fields table fail this statement. That is no error unless the
        // guard stopped it, and NoteTypes then stays empty for the JSON fallback.
        if (query.exec(QStringLiteral("SELECT ntid, name FROM fields ORDER BY ntid, ord"))) {
            while (query.next())
                NoteTypes[query.value(0).toLongLong()].Fields << query.value(1).toString();
        }
        if (Refused(query)) return fail(Refusal(query, broken));
        FGuard->Restart();
        // The fallback reads the note types from the JSON in col.models. Each model's fields are
        // sorted by ord, and the model is keyed by its "id", or by its JSON key when that id is 0
        // or absent.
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
        if (Refused(query)) return fail(Refusal(query, broken));
        // Releases the statement before DeckName and SampleWarning open queries of their own.
        query.finish();
        Title = DeckName(db);
        // DeckName reports a hostile collection only through FRefusal, which is checked here.
        if (!FRefusal.isEmpty()) return fail(FRefusal);
        QStringList described;
        // For each note type, the first field of each role is taken. Without both a term and a
        // meaning the type falls back to fields 1 and 2 with no phonetic. Swapping exchanges term
        // and meaning only. Example: term at 2 and meaning at 0 become term 0 and meaning 2.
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
            // An index past the known names, as with the fallback on a type with fewer than two
            // fields, is named by its position instead.
            const auto fieldName = [&](int i) {
                return i < type.Fields.size() ? QStringLiteral("字段“%1”").arg(type.Fields[i])
                                              : QStringLiteral("第%1个字段").arg(i + 1);
            };
            QString text = QStringLiteral("%1：单词 · %2：释义").arg(fieldName(t), fieldName(m));
            if (p >= 0) text += QStringLiteral(" · %1：音标").arg(fieldName(p));
            // Note types laid out alike are described once; the descriptions are joined with a
            // full-width semicolon.
            if (!described.contains(text)) described << text;
        }
        // With no note types at all, the description shows the defaults, swapped when asked.
        if (described.isEmpty())
            described << (swap ? QStringLiteral("第2个字段：单词 · 第1个字段：释义")
                               : QStringLiteral("第1个字段：单词 · 第2个字段：释义"));
        ColumnsText = described.join(QStringLiteral("；"));
        CanSwap = true;
        // Runs last so that its own refusal is still reported.
        ColumnsWarning = SampleWarning(db);
        if (!FRefusal.isEmpty()) return fail(FRefusal);
        return true;
    }

    // The warning for fields taken the wrong way round, judged from the first notes of the note type most
    // of them use.
    QString SampleWarning(const QSqlDatabase& db) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        FGuard->Restart();
        // Only the first 50 notes by id are sampled. A failed statement gives no warning, but a
        // refusal is kept for Read.
        if (!query.exec(QStringLiteral("SELECT mid, flds FROM notes ORDER BY id LIMIT 50"))) {
            KeepRefusal(query);
            return QString();
        }
        std::map<qint64, std::pair<QStringList, QStringList>> cells; // note type -> terms, meanings
        while (query.next()) {
            const auto type = NoteTypes.find(query.value(0).toLongLong());
            // Notes of an unknown type are not sampled here, although ForEach still reads them
            // with the default fields.
            if (type == NoteTypes.end()) continue;
            // Anki separates a note's fields with 0x1f; value() gives an empty string past the
            // last field.
            const QStringList fields = query.value(1).toString().split(QChar(0x1f));
            auto& [terms, meanings] = cells[type->first];
            terms << StripAnkiHtml(fields.value(type->second.Term));
            meanings << StripAnkiHtml(fields.value(type->second.Meaning));
        }
        if (KeepRefusal(query)) return QString();
        // On a tie max_element keeps the first maximum, which is the lowest type id because the
        // map is ordered.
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
    QString DeckName(const QSqlDatabase& db) {
        // The deck with the most cards is chosen, and the lower deck id wins a tie.
        QSqlQuery query(db);
        FGuard->Restart();
        if (!query.exec(
                QStringLiteral("SELECT did FROM cards GROUP BY did ORDER BY count(*) DESC, did LIMIT 1")) ||
            !query.next()) {
            KeepRefusal(query);
            return QString();
        }
        const qint64 deck = query.value(0).toLongLong();
        QString name;
        // Newer collections keep their decks in a table, the levels of a name apart by 0x1f; older ones as
        // JSON in col.decks, the levels apart by "::".
        FGuard->Restart();
        // Example: a name whose levels are Languages and French yields French.
        query.prepare(QStringLiteral("SELECT name FROM decks WHERE id = ?"));
        query.addBindValue(deck);
        if (query.exec() && query.next()) {
            name = query.value(0).toString().split(QChar(0x1f)).last();
        } else if (!KeepRefusal(query) &&
                   (FGuard->Restart(), query.exec(QStringLiteral("SELECT decks FROM col"))) && query.next()) {
            const QJsonObject decks = QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
            name = decks.value(QString::number(deck))
                       .toObject()
                       .value(QStringLiteral("name"))
                       .toString()
                       .split(QStringLiteral("::"))
                       .last();
        }
        if (KeepRefusal(query)) return QString();
        name = ListTitle(name);
        // The default deck's name, in either spelling and in any letter case, gives no title.
        if (name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0 ||
            name == QStringLiteral("默认"))
            return QString();
        return name;
    }

    // The connection is found again by its name, and the notes come in id order, so the numbers
    // run 1 to Total as counted in Read.
    bool ForEach(const TListWordProc& f) override {
        QSqlQuery query(QSqlDatabase::database(FConnection, false));
        query.setForwardOnly(true);
        FGuard->Restart();
        if (!query.exec(QStringLiteral("SELECT mid, flds FROM notes ORDER BY id"))) {
            Failure = Refusal(query, Unreadable(query));
            return false;
        }
        qint64 number = 0;
        TListWord word;
        while (query.next()) {
            const auto type = NoteTypes.find(query.value(0).toLongLong());
            // A note whose type is unknown uses fields 1 and 2, exchanged when the columns are
            // swapped.
            TNoteType fallback;
            if (Swap) std::swap(fallback.Term, fallback.Meaning);
            const TNoteType& t = type == NoteTypes.end() ? fallback : type->second;
            const QStringList fields = query.value(1).toString().split(QChar(0x1f));
            // Index -1 (no phonetic) and fields past the end both give an empty text.
            const auto field = [&](int i) {
                return i >= 0 && i < fields.size() ? StripAnkiHtml(fields[i]) : QString();
            };
            // These locals keep the texts alive while f reads the views that word holds on them.
            const QString spelling = field(t.Term), meaning = field(t.Meaning), phonetic = field(t.Phonetic);
            word.Number = ++number;
            word.Spelling = spelling;
            word.Meaning = meaning;
            word.Pronunciation = Unbracketed(phonetic);
            // A note whose term field is empty after stripping is told as bad, not skipped, so its
            // number still counts.
            word.Bad = word.Spelling.isEmpty();
            word.Reason = word.Bad ? BadNoWord : nullptr;
            if (!f(word)) return false;
        }
        // The loop also ends on a failed step; the error set on the query is what separates that
        // from the end of the rows.
        if (query.lastError().isValid()) {
            Failure = Refusal(query, Unreadable(query));
            return false;
        }
        return true;
    }

private:
    // No field or other value of a collection is longer: a real note holds a few kilobytes, the JSON of
    // all note types of a large collection some hundreds.
    static constexpr qint64 MaxFieldBytes = 8 * 1024 * 1024;
    // SQLite's instructions a statement may run: per byte of the collection, and at least.
    static constexpr qint64 WorkPerByte = 64;
    // Example: 100,000,000 instructions cover every collection up to 1,562,500 bytes, because
    // 1,562,500 × 64 equals the floor.
    static constexpr qint64 WorkFloor = 100'000'000;
    // zstd's window: Anki's collections need 2 MB; what needs more than this is refused, not allocated.
    static constexpr int ZstdWindowLog = 25;

    // The limit is shown in whole megabytes, rounded down. Example: 157,286,400 bytes shows as
    // 150.
    QString TooLarge(qint64 limit) const {
        return QStringLiteral("Anki 卡组“%1”中的卡片集合解压后超过 %2 MB，不予导入")
            .arg(NativePath(FFileName), QString::number(limit / (1024 * 1024)));
    }

    QString Unreadable(const QSqlQuery& query) const {
        return QStringLiteral("Anki 卡组“%1”中的卡片无法读取（SQLite 报告：%2）")
            .arg(NativePath(FFileName), query.lastError().databaseText());
    }

    // Whether the last statement was stopped because the collection is hostile: more work than its size
    // allows, or a value longer than any real note.
    bool Refused(const QSqlQuery& query) const {
        // False before the guard exists, so errors met before the database opens are never taken
        // for refusals.
        return FGuard &&
               (FGuard->OverBudget() || TSqliteUntrusted::TooLong(query.lastError().nativeErrorCode()));
    }

    // Why the collection is refused when it is hostile; otherwise `otherwise`.
    QString Refusal(const QSqlQuery& query, const QString& otherwise) const {
        if (FGuard && FGuard->OverBudget())
            return QStringLiteral("Anki 卡组“%1”中的卡片集合读取起来比同样大小的正常文件费力得多（可能是"
                                  "特意构造的），不予导入")
                .arg(NativePath(FFileName));
        if (TSqliteUntrusted::TooLong(query.lastError().nativeErrorCode()))
            return QStringLiteral("Anki 卡组“%1”中有超过 %2 MB 的字段，正常的笔记不会这么长，不予导入")
                .arg(NativePath(FFileName), QString::number(MaxFieldBytes / (1024 * 1024)));
        return otherwise;
    }

    // Keeps the refusal of a hostile collection for the end of Read (a table that is only missing is
    // no refusal: older collections lack some). True when there is one.
    bool KeepRefusal(const QSqlQuery& query) {
        // The first refusal is kept, and later ones do not replace it.
        if (FRefusal.isEmpty() && Refused(query)) FRefusal = Refusal(query, QString());
        return !FRefusal.isEmpty();
    }

    // Only real tables are read: a table the reader uses that is a view or a virtual table, or that has
    // triggers, is refused before anything is read from it.
    bool CheckSchema(QSqlQuery& query, QString* failure) {
        // Every schema object is checked, not only the used tables. Indexes are allowed, and any
        // object type besides table, index, view and trigger refuses the file even if the reader
        // never touches it.
        FGuard->Restart();
        const QString file = NativePath(FFileName);
        const QStringList used{QStringLiteral("notes"), QStringLiteral("col"), QStringLiteral("fields"),
                               QStringLiteral("cards"), QStringLiteral("decks")};
        if (!query.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
            *failure = Refusal(query, Unreadable(query));
            return false;
        }
        while (query.next()) {
            const QString type = query.value(0).toString(), name = query.value(1).toString(),
                          table = query.value(2).toString(), sql = query.value(3).toString();
            const auto isUsed = [&](const QString& n) { return used.contains(n, Qt::CaseInsensitive); };
            if (type == u"view" && isUsed(name)) {
                *failure = QStringLiteral(
                               "Anki 卡组“%1”中的“%2”是视图而不是数据表，正常的卡片集合没有视图，不予导入")
                               .arg(file, name);
                return false;
            }
            // A virtual table is recognised by its CREATE statement, after runs of blanks are made
            // one.
            if (type == u"table" && isUsed(name) &&
                sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive)) {
                *failure =
                    QStringLiteral(
                        "Anki 卡组“%1”中的“%2”是虚拟表而不是数据表，正常的卡片集合没有虚拟表，不予导入")
                        .arg(file, name);
                return false;
            }
            // A trigger is matched by the table it is on, not by its own name.
            if (type == u"trigger" && isUsed(table)) {
                *failure =
                    QStringLiteral("Anki 卡组“%1”中的“%2”带有触发器，正常的卡片集合没有触发器，不予导入")
                        .arg(file, table);
                return false;
            }
            if (type != u"table" && type != u"index" && type != u"view" && type != u"trigger") {
                *failure =
                    QStringLiteral("Anki 卡组“%1”中的卡片集合无法读取（未知的对象“%2”）").arg(file, name);
                return false;
            }
        }
        // Distinguishes a listing that stopped on an error from one that reached its end.
        if (query.lastError().isValid()) {
            *failure = Refusal(query, Unreadable(query));
            return false;
        }
        return true;
    }

    // Unpacks the collection's entry into `out`, or only measures it when `out` is null: at most `limit`
    // bytes, never more than the entry declares (a package made to fill the disk), zstd with a bounded
    // window.
    bool Unpack(TZipArchive& zip, qint64 index, qint64 declared, bool compressed, qint64 limit, QFile* out,
                QString* failure) const {
        // Read calls this twice for zstd: first with out null, only to count the output against
        // the limit, then again to write it.
        const QString file = NativePath(FFileName);
        const auto fail = [&](const QString& text) {
            *failure = text;
            return false;
        };
        const std::unique_ptr<TZipEntry> entry = zip.OpenEntry(index);
        if (!entry) return fail(QStringLiteral("Anki 卡组“%1”已损坏：%2").arg(file, zip.ErrorText()));
        // With no file, writing always succeeds, which is what makes the measuring pass keep
        // nothing.
        const auto write = [&](const char* data, qint64 n) { return !out || out->write(data, n) == n; };
        const auto writeFailed = [&] {
            return fail(QStringLiteral("无法写入临时文件：%1").arg(out->errorString()));
        };
        // The entry is read in 256 KB chunks; zstd output goes through a buffer whose size the
        // decoder chooses.
        std::vector<char> buffer(256 * 1024);
        TZstdDecoder zstd;
        if (compressed && !zstd.Start(ZstdWindowLog))
            return fail(zstd.Fault() == TZstdDecoder::TFault::NoLibrary
                            ? QStringLiteral("无法读取 Anki 卡组：%1").arg(zstd.ErrorText())
                            : QStringLiteral("内存不足，无法解压 Anki 卡组“%1”").arg(file));
        std::vector<char> plain(compressed ? zstd.OutputSize() : 0);
        qint64 read = 0, written = 0;
        std::size_t zstdLeft = 0;
        for (;;) {
            const qint64 got = entry->Read(buffer.data(), qint64(buffer.size()));
            if (got < 0) return fail(QStringLiteral("Anki 卡组“%1”已损坏：%2").arg(file, entry->ErrorText()));
            if (got == 0) break;
            read += got;
            // Counts the bytes that come out of the zip entry, which are compressed when
            // compressed is true. The entry may not yield more than it declared, nor more than the
            // limit.
            if (read > declared || read > limit)
                return fail(QStringLiteral("Anki 卡组“%1”中的数据比它声明的大，不予导入").arg(file));
            if (!compressed) {
                if (!write(buffer.data(), got)) return writeFailed();
                continue;
            }
            std::size_t inPos = 0;
            // Until the input is used up and the decoder holds no more output (a full output buffer may
            // leave some behind).
            bool full = true;
            // Example: a chunk that decodes to more than the output buffer holds takes several
            // rounds. A round that exactly fills the buffer forces one more round to drain what
            // the decoder may still hold.
            while (inPos < std::size_t(got) || full) {
                std::size_t outPos = 0;
                const TZstdDecoder::TStep step = zstd.Decompress(
                    buffer.data(), std::size_t(got), &inPos, plain.data(), plain.size(), &outPos, &zstdLeft);
                if (step == TZstdDecoder::TStep::WindowTooLarge)
                    return fail(
                        QStringLiteral(
                            "Anki 卡组“%1”中的卡片集合解压时需要过多内存（可能是特意构造的），不予导入")
                            .arg(file));
                if (step != TZstdDecoder::TStep::Ok)
                    return fail(QStringLiteral("Anki 卡组“%1”已损坏（无法解压卡片集合）").arg(file));
                full = outPos == plain.size();
                written += qint64(outPos);
                // The total is checked before writing, so the file never grows past the limit.
                if (written > limit) return fail(TooLarge(limit));
                if (!write(plain.data(), qint64(outPos))) return writeFailed();
            }
        }
        // An empty entry, or a zstd frame the decoder has not finished, counts as a truncated
        // collection.
        if (compressed && (read == 0 || zstdLeft != 0))
            return fail(QStringLiteral("Anki 卡组“%1”已损坏（卡片集合不完整）").arg(file));
        return true;
    }

    QString FFileName;
    // The collection's folder, removed with the source whatever happens (one left by a killed process is
    // removed by the next that opens a package).
    std::optional<QTemporaryDir> FDir;
    QString FConnection;
    std::unique_ptr<TSqliteUntrusted> FGuard;
    QString FRefusal;
};

// A package is recognised by the zip local-header signature or by either of Anki's package
// suffixes.
bool IsPackage(TWordListProbe& probe) {
    return probe.Head().startsWith(QByteArray("PK\x03\x04", 4)) || probe.Suffix() == u"apkg" ||
           probe.Suffix() == u"colpkg";
}

} // namespace

// A package is claimed as a container, which is why OpenAnki opens the zip itself.
TFormatClaim ClaimAnkiPackage(TWordListProbe& probe) {
    return IsPackage(probe) ? TFormatClaim::Container : TFormatClaim::None;
}

// A text sample is claimed only when its first line is an Anki header line.
TFormatClaim ClaimAnkiText(const TTextSample& sample) {
    return !sample.Lines.empty() && IsAnkiHeaderLine(sample.Lines.front().second) ? TFormatClaim::Marked
                                                                                  : TFormatClaim::None;
}

std::unique_ptr<TListSource> OpenAnki(TWordListProbe& probe, const TWordListOptions& options,
                                      QString* error) {
    // Anything that is not a package is read as Anki's delimited text export.
    if (!IsPackage(probe)) return OpenDelimitedText(probe, options, true, error);
    // The folders of earlier runs that ended without removing theirs (a crash, a kill), once per run.
    static std::once_flag stale;
    std::call_once(stale, [] { RemoveStaleScratchFolders(QStringLiteral("badgerlink-anki")); });
    auto source = std::make_unique<TAnkiSource>();
    if (!source->Read(probe.FileName(), options.MaxPackageEntrySize, options.SwapColumns, error))
        return nullptr;
    // Format and names are set only on success; on failure the message is already in error.
    source->Format = TWordListFormat::Anki;
    source->FormatName = QStringLiteral("Anki 卡组");
    source->NumberUnit = QStringLiteral("条笔记");
    return source;
}
