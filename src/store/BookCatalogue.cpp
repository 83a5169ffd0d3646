/*
 * Reads and changes the word-book catalogue in bookinfo, reads a book's words one toll gate at a
 * time from the book's own word table, and keeps game records in gamerecord. Every word count it
 * reports is capped by the rows the word table really holds. Book names are compared after
 * trimming the same blanks in C++ and in SQLite's trim(). A record played by matching may also be
 * queued in the class outbox, in the same transaction as its insert.
 */
#include "store/BookCatalogue.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/ClassOutbox.h"
#include "store/DataInterface.h"
#include "store/WordCipher.h"

#include <QDate>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace {

// Takes the first column of the first row, or an invalid QVariant when there is no row. Callers
// treat an invalid value as "not found".
QVariant FirstValue(TDataInterface& db, const QString& statement, const QVariantList& values) {
    QSqlQuery query = db.OpenQuery(statement, values);
    return query.next() ? query.value(0) : QVariant();
}

// The column name is spliced into the SQL as text, and only the key is bound. Callers pass fixed
// literals.
QVariant BookField(TDataInterface& db, const char* column, std::int32_t key) {
    return FirstValue(db, QStringLiteral("SELECT %1 FROM bookinfo WHERE id = ?").arg(QLatin1String(column)),
                      {key});
}

// Only U+0020 counts as a blank here, and an empty text counts as blank.
bool IsBlankOfSpaces(const QString& text) {
    for (QChar c : text)
        if (c != ' ') return false;
    return true;
}

// A stored word as the game reads it: plain texts as they are; enciphered texts deciphered, the
// spelling always, the other two only when they hold more than spaces.
TWordInfo ReadWord(const QSqlQuery& query, int firstColumn, bool encrypt) {
    TWordInfo word;
    word.Spelling = query.value(firstColumn).toString();
    word.Pronunciation = query.value(firstColumn + 1).toString();
    word.Meaning = query.value(firstColumn + 2).toString();
    // Takes columns firstColumn to firstColumn + 2 as spelling, pronunciation and meaning. An
    // enciphered pronunciation or meaning made of spaces alone is not deciphered and becomes
    // empty.
    if (encrypt) {
        word.Spelling = DecodeWordText(word.Spelling);
        word.Pronunciation =
            IsBlankOfSpaces(word.Pronunciation) ? QString() : DecodeWordText(word.Pronunciation);
        word.Meaning = IsBlankOfSpaces(word.Meaning) ? QString() : DecodeWordText(word.Meaning);
    }
    return word;
}

// The columns of a catalogue row, in the order ReadBookRows takes them.
const char* const BookColumns = "id, bookname, wordnumber, storetablename, booktype, bookclass, isdefault";

// The blanks trimmed from book names, as SQLite's trim() takes them.
const char* const NameBlanks = "char(32, 9, 10, 11, 12, 13, 12288)";

// The same set as NameBlanks: space, the controls 9 through 13, and the ideographic space U+3000
// (12288).
bool IsNameBlank(QChar c) {
    return c == ' ' || c == QChar(0x3000) || (c.unicode() >= 9 && c.unicode() <= 13);
}

// The rows of a word table; -1 when it cannot be counted (a missing table, a name that is not plain).
qint64 TableRows(TDataInterface& db, const QString& table) {
    // A name that is not plain is never put into SQL. A failed count, such as for a missing table,
    // also gives -1.
    if (!IsPlainTableName(table)) return -1;
    QSqlQuery query(db.Connection());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QuoteTableName(table))) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// The stored count, never more than the rows stored.
std::int32_t WordsStored(TDataInterface& db, std::int32_t wordNumber, const QString& table) {
    const qint64 rows = TableRows(db, table);
    // Example: a stored count of 500 with 480 rows gives 480. An uncountable table keeps 500, and
    // so do 600 rows.
    return rows >= 0 && rows < wordNumber ? std::int32_t(rows) : wordNumber;
}

std::vector<TBookInfo> ReadBookRows(QSqlQuery& query) {
    std::vector<TBookInfo> books;
    while (query.next()) {
        TBookInfo b;
        b.Id = query.value(0).toInt();
        b.BookName = query.value(1).toString();
        b.WordNumber = query.value(2).toInt();
        b.StoreTableName = query.value(3).toString();
        b.BookType = query.value(4).toInt();
        b.BookClass = query.value(5).toInt();
        b.IsDefault = query.value(6).toInt();
        books.push_back(b);
    }
    return books;
}

std::vector<TBookInfo> ReadCountedRows(TDataInterface& db, QSqlQuery& query) {
    std::vector<TBookInfo> books = ReadBookRows(query);
    // The result set is released before WordsStored runs its own queries on the same connection.
    query = QSqlQuery();
    for (TBookInfo& b : books)
        b.WordNumber = WordsStored(db, b.WordNumber, b.StoreTableName);
    return books;
}

} // namespace

QString BookClassCaption(std::int32_t bookClass) {
    static const std::array<const char*, 8> captions = {"小学英语", "中学英语", "大学英语", "研究生英语",
                                                        "成人教育", "出国留学", "其它英语", "生词本"};
    // Classes are numbered from 1. Anything outside 1..8 gives an empty caption.
    if (bookClass < 1 || bookClass > 8) return QString();
    return QString::fromUtf8(captions[std::size_t(bookClass - 1)]);
}

// ---- the catalogue ------------------------------------------------------------------------------

std::vector<TBookInfo> ReadBookInfos(TDataInterface& db) {
    QSqlQuery query =
        db.OpenQuery(QStringLiteral("SELECT %1 FROM bookinfo ORDER BY id").arg(QLatin1String(BookColumns)));
    return ReadCountedRows(db, query);
}

std::vector<TBookInfo> ReadListedBooks(TDataInterface& db, std::int32_t bookClass) {
    QSqlQuery query = db.OpenQuery(
        QStringLiteral("SELECT %1 FROM bookinfo WHERE isdefault = 1 AND bookclass = ? ORDER BY id")
            .arg(QLatin1String(BookColumns)),
        {bookClass});
    return ReadCountedRows(db, query);
}

std::int32_t GetBookWordCount(TDataInterface& db, std::int32_t key) {
    const QVariant v = BookField(db, "wordnumber", key);
    // -1 when the book is missing, otherwise the capped count.
    return v.isValid() ? WordsStored(db, v.toInt(), GetBookStoreTable(db, key)) : -1;
}

QString GetBookStoreTable(TDataInterface& db, std::int32_t key) {
    return BookField(db, "storetablename", key).toString();
}

QString GetBookName(TDataInterface& db, std::int32_t key) {
    return BookField(db, "bookname", key).toString();
}

std::int32_t GetBookClass(TDataInterface& db, std::int32_t key) {
    const QVariant v = BookField(db, "bookclass", key);
    return v.isValid() ? v.toInt() : -1;
}

// The name must match exactly, with no trimming. The lowest id wins when several books match.
std::int32_t FindBookId(TDataInterface& db, const QString& name, std::int32_t bookType) {
    const QVariant v = FirstValue(
        db, QStringLiteral("SELECT id FROM bookinfo WHERE bookname = ? AND booktype = ? ORDER BY id"),
        {name, bookType});
    return v.isValid() ? v.toInt() : -1;
}

bool BookNameExists(TDataInterface& db, const QString& name) {
    // Both sides are trimmed, so "  Words " matches a stored "Words".
    return FirstValue(db,
                      QStringLiteral("SELECT 1 FROM bookinfo WHERE trim(bookname, %1) = ? LIMIT 1")
                          .arg(QLatin1String(NameBlanks)),
                      {TrimBookName(name)})
        .isValid();
}

// ---- book names ---------------------------------------------------------------------------------

QString TrimBookName(const QString& name) {
    qsizetype first = 0, last = name.size();
    while (first < last && IsNameBlank(name[first]))
        ++first;
    while (last > first && IsNameBlank(name[last - 1]))
        --last;
    return name.sliced(first, last - first);
}

QString BookNameProblem(const QString& name) {
    const QString trimmed = TrimBookName(name);
    if (trimmed.isEmpty()) return QStringLiteral("请设置导入后的词库文件名称！");
    // The check runs after trimming, so control characters at the ends are removed rather than
    // rejected. Only those inside the name, or line and paragraph separators, fail.
    for (QChar c : trimmed)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            return QStringLiteral("词库名称不能含有制表符、换行符等控制字符，请重新设置！");
    // The length counts UTF-16 units.
    if (trimmed.size() > 255) return QStringLiteral("词库名称太长（最多 255 个字符）");
    return QString();
}

QString InTitleMarks(const QString& name) {
    // A name that has only one of the two marks gets both added around it.
    if (name.startsWith(QChar(0x300A)) && name.endsWith(QChar(0x300B))) return name;
    return QChar(0x300A) + name + QChar(0x300B);
}

// ---- removed books ------------------------------------------------------------------------------

std::vector<TBookInfo> ReadRemovedBooks(TDataInterface& db) {
    // A removed book is a plain book whose isdefault is 0.
    QSqlQuery query = db.OpenQuery(
        QStringLiteral("SELECT %1 FROM bookinfo WHERE isdefault = 0 AND booktype = ? ORDER BY id")
            .arg(QLatin1String(BookColumns)),
        {BookTypeBook});
    return ReadCountedRows(db, query);
}

std::int32_t FindRemovedBook(TDataInterface& db, const QString& name) {
    const QVariant v =
        FirstValue(db,
                   QStringLiteral("SELECT id FROM bookinfo WHERE isdefault = 0 AND booktype = ? "
                                  "AND trim(bookname, %1) = ? ORDER BY id")
                       .arg(QLatin1String(NameBlanks)),
                   {BookTypeBook, TrimBookName(name)});
    return v.isValid() ? v.toInt() : -1;
}

bool RestoreBook(TDataInterface& db, std::int32_t key) {
    QSqlQuery query = db.OpenQuery(
        QStringLiteral("UPDATE bookinfo SET isdefault = 1 WHERE id = ? AND isdefault = 0 AND booktype = ?"),
        {key, BookTypeBook});
    // Exactly one changed row means success. An unknown id, a book already listed or a book of
    // another type all give false.
    return query.numRowsAffected() == 1;
}

bool IsListedBookTable(TDataInterface& db, const QString& table) {
    // A closed database, and below it a failed query, both answer true.
    if (!db.IsOpen()) return true;
    QSqlQuery query(db.Connection());
    // A table counts as listed when its plain book is listed, or when it belongs to a shuffled
    // entry whose same-named plain book is listed. Table names are compared case-insensitively.
    query.prepare(QStringLiteral("SELECT 1 FROM bookinfo b WHERE lower(b.storetablename) = lower(?) AND "
                                 "((b.booktype = ? AND b.isdefault = 1) OR (b.booktype = ? AND EXISTS "
                                 "(SELECT 1 FROM bookinfo o WHERE o.bookname = b.bookname AND "
                                 "o.booktype = ? AND o.isdefault = 1))) LIMIT 1"));
    // The bind order follows the placeholders: the table, the plain type, the shuffled type, then
    // the plain type again.
    for (const QVariant& value : QVariantList{table, BookTypeBook, BookTypeShuffled, BookTypeBook})
        query.addBindValue(value);
    if (!query.exec()) return true;
    return query.next();
}

void SetBookDefault(TDataInterface& db, std::int32_t key, std::int32_t value) {
    // Nothing checks whether a row changed.
    db.OpenQuery(QStringLiteral("UPDATE bookinfo SET isdefault = ? WHERE id = ?"), {value, key});
}

void SetBookClass(TDataInterface& db, std::int32_t key, std::int32_t bookClass) {
    db.OpenQuery(QStringLiteral("UPDATE bookinfo SET bookclass = ? WHERE id = ?"), {bookClass, key});
}

// ---- word lists ---------------------------------------------------------------------------------

bool LoadGateWords(TDataInterface& db, const QString& table, std::int32_t gate, std::int32_t pageSize,
                   TWordInfos& words) {
    words.clear();
    try {
        if (!IsPlainTableName(table)) return false;
        const QString t = QuoteTableName(table);
        const bool encrypt = IsEncrypt();
        // Gates are numbered from 1. Example: gate 3 with 20 words a page gives offset 40, and any
        // gate of 1 or less starts at 0. A negative pageSize gives LIMIT -1, which SQLite treats
        // as no limit.
        const qint64 offset = gate > 1 ? std::max<qint64>(0, qint64(gate - 1) * pageSize) : 0;
        const qint64 limit = pageSize < 0 ? -1 : pageSize;

        QSqlQuery bounds =
            db.OpenQuery(QStringLiteral("SELECT (SELECT min(id) FROM %1), (SELECT max(id) FROM %1)").arg(t));
        // A null min(id) means the table has no rows, which gives false with an empty list.
        if (!bounds.next() || bounds.value(0).isNull()) return false; // no rows
        const qint64 minId = bounds.value(0).toLongLong();
        const qint64 maxId = bounds.value(1).toLongLong();
        bounds = QSqlQuery();

        // A word table numbers its rows 1, 2, 3 ... in insertion order and never loses one, so the
        // toll gate starts at id offset + 1 and is found without reading the rows before it.
        if (minId == 1) {
            QSqlQuery rows = db.OpenQuery(
                QStringLiteral(
                    "SELECT id, spelling, pronunciation, meaning FROM %1 WHERE id > ? ORDER BY id LIMIT ?")
                    .arg(t),
                {offset, limit});
            // The ids are dense only if the first row returned is offset + 1. Example: offset 40
            // must give id 41. When no row comes back, the ids are dense only if the gate lies
            // past maxId, and that empty gate is a success.
            bool dense = true;
            if (rows.next()) {
                dense = rows.value(0).toLongLong() == offset + 1;
                if (dense) {
                    do
                        words.push_back(ReadWord(rows, 1, encrypt));
                    while (rows.next());
                }
            } else {
                dense = maxId <= offset;
            }
            if (dense) return true;
            words.clear();
        }

        // A table numbered otherwise (made by another program): count the rows in id order.
        QSqlQuery rows = db.OpenQuery(
            QStringLiteral("SELECT spelling, pronunciation, meaning FROM %1 ORDER BY id LIMIT ? OFFSET ?")
                .arg(t),
            {limit, offset});
        // OFFSET counts rows in id order, so gaps in the ids cannot shift the gate.
        while (rows.next())
            words.push_back(ReadWord(rows, 0, encrypt));
        return true;
    } catch (...) {
        // Any exception gives false, and words may still hold the rows read before it.
        return false;
    }
}

TGameSetup BookGameSetup(TDataInterface& db, std::int32_t key, std::int32_t gate, TGateKind kind) {
    TGameSetup setup;
    setup.BookName = GetBookName(db, key);
    setup.WordCount = GetBookWordCount(db, key);
    setup.StoreTableName = GetBookStoreTable(db, key);
    // The gate count rounds up, so a last partial gate counts. Example: 45 words at 20 per gate
    // give 3. The requested gate is then held between 1 and that count, and never below 1.
    setup.TollGateCount = CeilDiv(setup.WordCount, WordsPerTollGate);
    setup.TollGateIndex = std::clamp(gate, 1, std::max(setup.TollGateCount, 1));
    const QVariant type = BookField(db, "booktype", key);
    // Any type other than shuffled, or a missing row, counts as a plain book.
    setup.BookType = type.isValid() && type.toInt() == BookTypeShuffled ? BookTypeShuffled : BookTypeBook;
    setup.GateKind = kind;
    return setup;
}

// ---- leaderboard --------------------------------------------------------------------------------

namespace {
// The stored form of recordedat. LoadGameRecords parses it with the same format, so the two must
// stay in step.
const QString RecordedAtFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

bool AddGameRecord(TDataInterface& db, const TGameRecord& record, bool toClass) {
    // A record with no valid time is stamped with the current time.
    const QDateTime at = record.RecordedAt.isValid() ? record.RecordedAt : QDateTime::currentDateTime();
    // A null text is bound as an empty text rather than a null value.
    auto text = [](const QString& value) { return value.isNull() ? QString(QLatin1String("")) : value; };
    auto insert = [&] {
        // recoretime stores only the date, while recordedat stores the full time. A play time
        // below -1 is stored as -1.
        db.OpenQuery(QStringLiteral("INSERT INTO gamerecord (name, score, recoretime, bookname, booktable, "
                                    "difficulty, playseconds, recordedat, practice, gatekind) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {text(record.Name), record.Score, at.date().toString(QStringLiteral("yyyy-MM-dd")),
                      text(record.BookName), text(record.BookTable), record.Difficulty,
                      std::max(record.PlaySeconds, -1), at.toString(RecordedAtFormat),
                      record.Practice ? 1 : 0, GateKindToInt(record.GateKind)});
    };
    // Practice is the player's own: the class's leaderboards are of books played by matching.
    if (!toClass || record.Practice || record.GateKind != TGateKind::Pairing) {
        insert();
        return true;
    }
    // With a class server the entry also goes into the outbox, in the same transaction: both or neither.
    TTransaction transaction(db);
    insert();
    QJsonObject payload;
    payload.insert(QStringLiteral("book"), text(record.BookName));
    payload.insert(QStringLiteral("difficulty"), record.Difficulty);
    payload.insert(QStringLiteral("score"), record.Score);
    payload.insert(QStringLiteral("playseconds"), std::max(record.PlaySeconds, -1));
    // The class payload carries its time in UTC ISO form.
    payload.insert(QStringLiteral("playedat"), at.toUTC().toString(Qt::ISODate));
    QString error;
    if (!AddOutboxEntry(db, ClassOutboxScore, payload, &error)) throw TAppError(error);
    // A failed commit reports the database's storage failure when there is one, otherwise a
    // generic message with the last error.
    if (!transaction.Commit()) {
        const QString storage = db.StorageFailure();
        throw TAppError(storage.isEmpty() ? QStringLiteral("无法写入单词数据库：%1").arg(db.LastError())
                                          : storage);
    }
    return true;
}

std::vector<TGameRecord> LoadGameRecords(TDataInterface& db, std::int32_t count,
                                         const TRecordFilter& filter) {
    // The practice condition is always present. The other conditions and their values are added in
    // step, and the limit goes last, so the values follow the placeholders. A negative count gives
    // LIMIT 0 and no rows.
    QStringList conditions = {QStringLiteral("practice = ?")};
    QVariantList values = {filter.Practice ? 1 : 0};
    if (filter.BookName) {
        conditions << QStringLiteral("bookname = ?");
        values << *filter.BookName;
    }
    // A difficulty of 0 means any difficulty.
    if (filter.Difficulty != 0) {
        conditions << QStringLiteral("difficulty = ?");
        values << filter.Difficulty;
    }
    if (filter.GateKind) {
        conditions << QStringLiteral("gatekind = ?");
        values << GateKindToInt(*filter.GateKind);
    }
    values << std::max(count, 0);
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Equal scores keep the earlier record first, by id.
    QSqlQuery query = db.OpenQuery(
        QStringLiteral("SELECT name, score, bookname, booktable, difficulty, "
                       "playseconds, recordedat, recoretime, practice, gatekind FROM gamerecord") +
            where + QStringLiteral(" ORDER BY score DESC, id LIMIT ?"),
        values);
    std::vector<TGameRecord> records;
    while (query.next()) {
        TGameRecord record;
        record.Name = query.value(0).toString();
        record.Score = query.value(1).toInt();
        record.BookName = query.value(2).toString();
        record.BookTable = query.value(3).toString();
        record.Difficulty = query.value(4).toInt();
        record.PlaySeconds = query.value(5).toInt();
        // A stored time that does not parse gives an invalid QDateTime.
        record.RecordedAt = QDateTime::fromString(query.value(6).toString(), RecordedAtFormat);
        record.RecordTime = query.value(7).toString();
        record.Practice = query.value(8).toInt() != 0;
        record.GateKind = GateKindFromInt(query.value(9).toInt());
        records.push_back(record);
    }
    return records;
}

namespace {

QStringList LoadRecordNames(TDataInterface& db, bool practice) {
    // Each non-empty book name appears once, with the most recently recorded book first.
    QSqlQuery query = db.OpenQuery(QStringLiteral("SELECT bookname FROM gamerecord WHERE bookname <> '' AND "
                                                  "practice = ? GROUP BY bookname ORDER BY max(id) DESC"),
                                   {practice ? 1 : 0});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

} // namespace

// Books from plain games.
QStringList LoadRecordBooks(TDataInterface& db) {
    return LoadRecordNames(db, false);
}

// Books from practice games.
QStringList LoadPracticeNames(TDataInterface& db) {
    return LoadRecordNames(db, true);
}
