/*
 * Creates, fills, copies and removes word tables and the bookinfo catalogue rows that name them. A
 * table name reaches SQL only after passing IsPlainTableName or QuoteTableName. CreateShuffledCopy
 * and PurgeBook each do their work inside one TTransaction and leave through a fail lambda that
 * sets *error. A TAppError thrown inside them is caught and becomes that message; a storage
 * failure's own words are chosen over the generic text, both by StorageFailureText and by
 * WriteFailure.
 */
#include "store/BookTables.h"

#include "common/AppError.h"
#include "common/Shuffle.h"
#include "store/BookCatalogue.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// Column pieces of a word table: the identity key and three text columns of limited width.
const char* const WordTableColumns =
    "(id INTEGER PRIMARY KEY, "
    "spelling VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(spelling) <= 255), "
    "pronunciation VARCHAR(200) NOT NULL DEFAULT '' CHECK (length(pronunciation) <= 200), "
    "meaning VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(meaning) <= 255))";

// A name that is not plain is refused without running SQL. Word tables and shuffled tables are
// made with the same columns.
bool CreateTable(TDataInterface& db, const QString& name) {
    if (!IsPlainTableName(name)) return false;
    return db.ExecuteCommand(QStringLiteral("CREATE TABLE ") + QuoteTableName(name) +
                             QLatin1String(WordTableColumns));
}

// Does nothing when no progress callback was given.
void Report(const TProgressProc& progress, qint64 position, qint64 maximum) {
    if (progress) progress(position, maximum);
}

} // namespace

// The insert statement is prepared once per inserter. Preparation failing throws, so any inserter
// that exists holds a valid statement.
TWordInserter::TWordInserter(TDataInterface& db, const QString& table)
    : FStatement(db.Connection(),
                 QStringLiteral("INSERT INTO %1 (spelling, pronunciation, meaning) VALUES (?, ?, ?)")
                     .arg(QuoteTableName(table))) {
    if (!FStatement.IsValid()) throw TAppError(FStatement.LastError());
}

// Throws only when the last code is a storage failure; any other failure returns here and is left
// to the caller.
void TWordInserter::RaiseStorageFailure() const {
    const QString storage = StorageFailureText(FStatement.LastCode(), FStatement.LastError());
    if (!storage.isEmpty()) throw TAppError(storage);
}

// The storage's words win when there are any; otherwise the result is "what：" followed by the
// connection's last error.
QString WriteFailure(TDataInterface& db, const QString& what) {
    const QString storage = db.StorageFailure();
    return storage.isEmpty() ? what + QStringLiteral("：") + db.LastError() : storage;
}

// The table is compared case-insensitively. `except` is a condition whose placeholders are bound
// after the table name: CreateShuffledCopy passes "bookname = ? AND booktype = ?" so that the copy
// rows it is about to replace do not count as users.
bool TableNamedByBook(TDataInterface& db, const QString& table, const QString& except,
                      const QVariantList& exceptValues) {
    QString statement = QStringLiteral("SELECT 1 FROM bookinfo WHERE lower(storetablename) = lower(?)");
    if (!except.isEmpty()) statement += QStringLiteral(" AND NOT (") + except + ')';
    QSqlQuery users =
        db.OpenQuery(statement + QStringLiteral(" LIMIT 1"), QVariantList{table} + exceptValues);
    return users.next();
}

// Turns GetNextBookId's -1 for exhausted keys into a TAppError.
std::int32_t NextKeyOrRaise(TDataInterface& db) {
    const std::int32_t key = GetNextBookId(db);
    if (key < 0)
        throw TAppError(QStringLiteral("课本编号已经用到最大值 %1，无法再添加课本")
                            .arg(std::numeric_limits<std::int32_t>::max()));
    return key;
}

// ---- schema -------------------------------------------------------------------------------------

std::int32_t GetNextBookId(TDataInterface& db) {
    // max(id) of an empty catalogue is NULL, which toLongLong reads as 0, so the first key is 1.
    QSqlQuery query = db.OpenQuery(QStringLiteral("SELECT max(id) AS id FROM bookinfo"));
    const qint64 next = (query.next() ? query.value(0).toLongLong() : 0) + 1;
    // Ids at or below 0 still give 1, since max(-5) + 1 = -4 is raised to 1. When the largest id
    // is the int32 maximum, the result is -1.
    return next > std::numeric_limits<std::int32_t>::max() ? -1 : std::int32_t(std::max<qint64>(next, 1));
}

// SQLite's own sqlite_ tables never match, the comparison ignores case, and a query that fails
// reads as "no such table".
bool TableExists(TDataInterface& db, const QString& name) {
    if (name.isEmpty()) return false;
    try {
        QSqlQuery query = db.OpenQuery(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                      "AND lower(name) = lower(?)"),
                                       {name});
        return query.next();
    } catch (const TAppError&) {
        return false;
    }
}

bool CreateWordTable(TDataInterface& db, const QString& name) {
    return CreateTable(db, name);
}

bool CreateShuffledTable(TDataInterface& db, const QString& name) {
    return CreateTable(db, name);
}

bool DropTable(TDataInterface& db, const QString& name) {
    if (!IsPlainTableName(name)) return false;
    return db.ExecuteCommand(QStringLiteral("DROP TABLE ") + QuoteTableName(name));
}

// ---- catalogue rows -----------------------------------------------------------------------------

bool AddBookInfo(TDataInterface& db, const QString& name, std::int32_t wordCount, const QString& table,
                 std::int32_t key, std::int32_t bookType, std::int32_t bookClass, std::int32_t isDefault) {
    return db.ExecuteCommand(QStringLiteral("INSERT INTO bookinfo (bookname, wordnumber, storetablename, id, "
                                            "booktype, bookclass, isdefault) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {name, wordCount, table, key, bookType, bookClass, isDefault});
}

bool ReplaceShuffledBookInfo(TDataInterface& db, std::int32_t key, std::int32_t wordCount,
                             const QString& name, const QString& table, std::int32_t bookType,
                             std::int32_t sourceKey) {
    const std::int32_t bookClass = GetBookClass(db, sourceKey);
    // Every earlier shuffled row under this name goes, so the row inserted next replaces them. The
    // book class was read from the source first.
    db.ExecuteCommand(QStringLiteral("DELETE FROM bookinfo WHERE bookname = ? AND booktype = ?"),
                      {name, bookType});
    return db.ExecuteCommand(QStringLiteral("INSERT INTO bookinfo (id, bookname, wordnumber, storetablename, "
                                            "booktype, bookclass) VALUES (?, ?, ?, ?, ?, ?)"),
                             {key, name, wordCount, table, bookType, bookClass});
}

bool ShuffledCopyExists(TDataInterface& db, const QString& name) {
    return FindBookId(db, name, BookTypeShuffled) != -1;
}

// ---- word tables --------------------------------------------------------------------------------

bool InsertWordInfo(TDataInterface& db, const TWordInfo& word, const QString& table) {
    // A new statement is prepared for each word, and any thrown failure becomes false.
    if (!IsPlainTableName(table)) return false;
    try {
        TWordInserter inserter(db, table);
        return inserter.Insert(word);
    } catch (const TAppError&) {
        return false;
    }
}

// Returns the new copy's catalogue key, or -1 with *error set.
std::int32_t CreateShuffledCopy(TDataInterface& db, std::int32_t key, const QString& name, QString* error,
                                const TProgressProc& progress, const TDataInterface::TLockWaitProc& waiting) {
    const auto fail = [error](const QString& text) {
        if (error) *error = text;
        return -1;
    };
    try {
        const QString source = GetBookStoreTable(db, key);
        // A word count of -1 means the key names no book. Otherwise the book exists but its table
        // name cannot be used.
        if (!IsPlainTableName(source)) {
            if (GetBookWordCount(db, key) == -1) return fail(QStringLiteral("没有编号为 %1 的课本").arg(key));
            return fail(QStringLiteral("课本 %1 的单词表“%2”不存在").arg(key).arg(source));
        }
        // The copy's table is named after the source book's key, not after the new key.
        const QString copy = QStringLiteral("randomlib%1").arg(key);

        TTransaction transaction(db, waiting);
        // The old copy's table goes, unless a row other than the copies this one replaces names it (a
        // database edited by hand or by another tool): a table some book uses is never dropped.
        if (TableExists(db, copy)) {
            if (TableNamedByBook(db, copy, QStringLiteral("bookname = ? AND booktype = ?"),
                                 {name, BookTypeShuffled}))
                return fail(QStringLiteral("单词表 %1 已被另一本课本使用，无法创建打乱词库").arg(copy));
            if (!DropTable(db, copy))
                return fail(WriteFailure(db, QStringLiteral("无法删除单词表 %1").arg(copy)));
        }
        if (!CreateShuffledTable(db, copy))
            return fail(WriteFailure(db, QStringLiteral("无法创建单词表 %1").arg(copy)));

        // The keys of the book's rows, in stored order. When the source cannot be read the transaction
        // takes the new table back with it.
        std::vector<std::int64_t> rows;
        {
            // Rowids are read in id order, so rows[i] is the book's i-th word.
            TSqliteStatement ids(
                db.Connection(),
                QStringLiteral("SELECT rowid FROM %1 ORDER BY id").arg(QuoteTableName(source)));
            if (!ids.ReadIntegers(rows)) {
                const QString storage = StorageFailureText(ids.LastCode(), ids.LastError());
                return fail(storage.isEmpty() ? QStringLiteral("数据库操作失败：%1").arg(ids.LastError())
                                              : storage);
            }
        }
        const auto n = static_cast<std::int32_t>(rows.size());
        // Progress runs over 2n steps, and both halves are reported once the copy is done.
        const qint64 maximum = 2 * qint64(n);

        TIntAry order(std::size_t(n), 0);
        std::iota(order.begin(), order.end(), 0);
        // order becomes a random permutation of 0 .. n-1.
        ShuffleIntAry(order);
        // Row k of the copy is the book's row order[k]: each row of the book learns its place, found by
        // its rowid (rowids follow the ids in every table this program writes; others are sorted).
        struct TPlace {
            qint64 Row;
            qint64 Place;
            bool operator<(const TPlace& other) const { return Row < other.Row; }
        };
        std::vector<TPlace> places(std::size_t(n), TPlace{0, 0});
        // With rows {1,2,3} and order {2,0,1}: k=0 gives places[2]={3,1}, k=1 gives
        // places[0]={1,2}, k=2 gives places[1]={2,3}. Row 3 becomes the copy's id 1, row 1 id 2
        // and row 2 id 3.
        for (std::int32_t k = 0; k < n; ++k) {
            const auto i = std::size_t(order[std::size_t(k)]);
            places[i] = TPlace{rows[i], k + 1};
        }
        // The two vectors are emptied to free their memory before the copy; only places is needed
        // from here on.
        order = TIntAry();
        rows = std::vector<std::int64_t>();
        // places is indexed like rows, so it is already sorted by rowid whenever rowids rise with
        // ids. The sort is needed only otherwise.
        if (!std::is_sorted(places.begin(), places.end())) std::sort(places.begin(), places.end());

        // The rows are copied inside SQLite, as it copies a table in random order: the book is read in
        // stored order, sorted by the place of each row and written to the copy in that order. A row of
        // the book always fits the copy; a failure is the storage's.
        const auto placeOf = [](void* context, std::int64_t row) -> std::int64_t {
            const auto& sorted = *static_cast<const std::vector<TPlace>*>(context);
            // Rowids 1, 2, 3 ... (the usual book) are found at once.
            const std::int64_t at = row - sorted.front().Row;
            if (at >= 0 && at < std::int64_t(sorted.size()) && sorted[std::size_t(at)].Row == row)
                return sorted[std::size_t(at)].Place;
            const auto found = std::lower_bound(sorted.begin(), sorted.end(), TPlace{row, 0});
            return found != sorted.end() && found->Row == row ? found->Place : 0;
        };
        // The SQL function reads `places` through its context pointer, so `places` must outlive
        // every statement that calls it.
        const TSqliteIntegerFunction place(db.Connection(), "badgerlink_shuffled_place", placeOf, &places);
        if (!place.IsValid()) return fail(QStringLiteral("无法创建打乱词库"));
        {
            // Each copied row takes its place as its id, and ORDER BY place writes the rows in
            // that order. coalesce turns NULL texts into '' to suit the copy's NOT NULL columns.
            TSqliteStatement copyRows(
                db.Connection(),
                QStringLiteral("INSERT INTO %1 (id, spelling, pronunciation, meaning) "
                               "SELECT badgerlink_shuffled_place(rowid) AS place, coalesce(spelling, ''), "
                               "coalesce(pronunciation, ''), coalesce(meaning, '') FROM %2 ORDER BY place")
                    .arg(QuoteTableName(copy), QuoteTableName(source)));
            if (!copyRows.IsValid()) return fail(copyRows.LastError());
            if (!copyRows.RunUtf8({})) {
                const QString storage = StorageFailureText(copyRows.LastCode(), copyRows.LastError());
                return fail(storage.isEmpty() ? QStringLiteral("数据库操作失败：%1").arg(copyRows.LastError())
                                              : storage);
            }
        }
        // An empty book reports no progress at all.
        if (n > 0) {
            Report(progress, n, maximum);
            Report(progress, maximum, maximum);
        }

        // The key is taken inside the transaction; running out of keys throws and the transaction
        // undoes the copy.
        const std::int32_t newKey = NextKeyOrRaise(db);
        if (!ReplaceShuffledBookInfo(db, newKey, n, name, copy, BookTypeShuffled, key))
            return fail(WriteFailure(db, QStringLiteral("无法登记打乱词库")));
        if (!transaction.Commit()) return fail(WriteFailure(db, QStringLiteral("无法保存打乱词库")));
        return newKey;
    } catch (const TAppError& e) {
        // A failure of the storage or a lookup that could not be made: the transaction took it all back.
        return fail(e.Message());
    }
}

// Only a book in the removed list can be purged. Its row, its shuffled copies' rows, their places
// and their unshared tables all go in one transaction.
bool PurgeBook(TDataInterface& db, std::int32_t key, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    try {
        TTransaction transaction(db);
        const std::vector<TBookInfo> removed = ReadRemovedBooks(db);
        const auto book =
            std::find_if(removed.begin(), removed.end(), [key](const TBookInfo& b) { return b.Id == key; });
        if (book == removed.end()) return fail(QStringLiteral("编号为 %1 的课本不是已删除的课本").arg(key));

        // The rows that go: the book's own and those of its shuffled copies.
        QSqlQuery rows = db.OpenQuery(
            QStringLiteral(
                "SELECT id, storetablename FROM bookinfo WHERE id = ? OR (bookname = ? AND booktype = ?)"),
            {key, book->BookName, BookTypeShuffled});
        // Keys and tables are all gathered first, and the query is released before any row is
        // deleted.
        QList<std::int32_t> keys;
        QStringList tables;
        while (rows.next()) {
            keys << rows.value(0).toInt();
            tables << rows.value(1).toString();
        }
        rows = QSqlQuery();
        // The first delete that fails stops the purge and the transaction takes back what was
        // done.
        for (std::int32_t k : keys)
            if (!db.ExecuteCommand(QStringLiteral("DELETE FROM bookinfo WHERE id = ?"), {k}))
                return fail(WriteFailure(db, QStringLiteral("无法删除课本")));
        // A table goes only when no row left names it (a database edited by hand may share tables).
        for (const QString& table : tables) {
            // Its place goes with the book: a book imported later may get the same table name.
            if (!TableNamedByBook(db, table) &&
                !db.ExecuteCommand(QStringLiteral("DELETE FROM bookplace WHERE booktable = ?"), {table}))
                return fail(WriteFailure(db, QStringLiteral("无法删除课本的进度")));
            // A table is dropped only when it is plain, exists and is still named by no catalogue
            // row after the deletes above.
            if (!IsPlainTableName(table) || !TableExists(db, table) || TableNamedByBook(db, table)) continue;
            if (!DropTable(db, table))
                return fail(WriteFailure(db, QStringLiteral("无法删除单词表 %1").arg(table)));
        }
        // Nothing is kept unless this commit succeeds.
        if (!transaction.Commit()) return fail(WriteFailure(db, QStringLiteral("无法删除课本")));
        return true;
    } catch (const TAppError& e) {
        return fail(e.Message());
    }
}
