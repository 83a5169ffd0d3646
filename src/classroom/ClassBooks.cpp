/*
 * Reads and writes the classbook table, which links a server's key for a published book to a local
 * book and the revision copied. Both lookups join classbook with bookinfo, so a copy counts only
 * while its local book row still exists. SaveClassBook first asks LocalClassBook what is already
 * there. It then does nothing, replaces the words of the earlier copy, or makes a new book, all
 * within one TTransaction. Every failure inside becomes a TAppError and comes back as false with
 * *error.
 */
#include "classroom/ClassBooks.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"
#include "store/WordCipher.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Format of the fetchedat column; the time written with it is local time, from
// QDateTime::currentDateTime.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

std::int32_t LocalClassBook(TDataInterface& local, std::int32_t serverKey, std::int32_t* revision) {
    QSqlQuery query(local.Connection());
    query.prepare(
        QStringLiteral("SELECT c.bookkey, c.revision FROM classbook c JOIN bookinfo b ON b.id = c.bookkey "
                       "WHERE c.serverkey = ?"));
    query.addBindValue(serverKey);
    // A failed query and a missing row both give -1, and *revision is then left as it was.
    if (!query.exec() || !query.next()) return -1;
    if (revision) *revision = query.value(1).toInt();
    return query.value(0).toInt();
}

std::vector<TLocalClassBook> LocalClassBooks(TDataInterface& local) {
    std::vector<TLocalClassBook> books;
    QSqlQuery query(local.Connection());
    // A failing query returns the same empty list as having no copies, so callers cannot tell the
    // two apart.
    if (!query.exec(
            QStringLiteral("SELECT c.serverkey, c.bookkey, c.revision, b.bookname, b.wordnumber "
                           "FROM classbook c JOIN bookinfo b ON b.id = c.bookkey ORDER BY b.bookname")))
        return books;
    while (query.next()) {
        TLocalClassBook b;
        b.ServerKey = query.value(0).toInt();
        b.BookKey = query.value(1).toInt();
        b.Revision = query.value(2).toInt();
        b.Name = query.value(3).toString();
        b.WordCount = query.value(4).toInt();
        books.push_back(b);
    }
    return books;
}

bool SaveClassBook(TDataInterface& local, std::int32_t serverKey, const QString& serverName,
                   std::int32_t bookClass, std::int32_t revision, const TWordInfos& words,
                   std::int32_t* localKey, QString* error) {
    const QString name = TrimBookName(serverName);
    // A class outside 1 to NewWordsClass - 1 falls back to 7, the same default as
    // TClassBook::BookClass; for example 0, or NewWordsClass itself, becomes 7.
    if (bookClass < 1 || bookClass >= NewWordsClass) bookClass = 7;
    const bool encrypt = IsEncrypt();
    // The server sends words in plain text; here they are enciphered only when the configuration
    // asks for it.
    auto stored = [encrypt](const QString& text) { return encrypt ? EncodeWordText(text) : text; };

    try {
        std::int32_t copiedRevision = 0;
        std::int32_t copy = LocalClassBook(local, serverKey, &copiedRevision);
        // When this revision is already copied, nothing is written and no transaction is opened,
        // yet *localKey is still set and the call succeeds.
        if (copy > 0 && copiedRevision == revision) {
            if (localKey) *localKey = copy;
            return true;
        }
        // Every write below belongs to this transaction, and it is committed only at the end; each
        // throw leaves before Commit.
        TTransaction transaction(local);
        QString table;
        if (copy > 0) {
            // A new revision: the words are replaced, the book keeps its key, name and place.
            table = GetBookStoreTable(local, copy);
            // The old word table is dropped and made again empty under the same name; bookinfo is
            // untouched here, so the key, name and place stay.
            if (!DropTable(local, table) || !CreateWordTable(local, table))
                throw TAppError(QStringLiteral("无法更新课本的单词表“%1”").arg(table));
        } else {
            copy = GetNextBookId(local);
            // A key of 0 or less means no book number is left.
            if (copy <= 0) throw TAppError(QStringLiteral("单词数据库里已经没有可用的课本编号"));
            // The word table is named after the new key; key 12, for example, gives lib12. An
            // existing table of that name is treated as a failure, not reused.
            table = QStringLiteral("lib%1").arg(copy);
            if (TableExists(local, table) || !CreateWordTable(local, table))
                throw TAppError(QStringLiteral("无法建立课本的单词表“%1”").arg(table));
            QString localName = name;
            // A name clash is resolved by suffixes: "X" taken gives "X（班级）", that one taken gives
            // "X（班级2）", then "X（班级3）", and so on.
            for (int n = 1; BookNameExists(local, localName); ++n)
                localName =
                    n == 1 ? name + QStringLiteral("（班级）") : name + QStringLiteral("（班级%1）").arg(n);
            if (!AddBookInfo(local, localName, 0, table, copy, BookTypeBook, bookClass, 1))
                throw TAppError(QStringLiteral("无法登记课本“%1”（%2）").arg(localName, local.LastError()));
        }
        // The error message quotes the plain spelling, so the player reads the word rather than
        // its enciphered form.
        for (const TWordInfo& plain : words) {
            TWordInfo word;
            word.Spelling = stored(plain.Spelling);
            word.Pronunciation = stored(plain.Pronunciation);
            word.Meaning = stored(plain.Meaning);
            if (!InsertWordInfo(local, word, table))
                throw TAppError(
                    QStringLiteral("无法保存课本的单词“%1”（%2）").arg(plain.Spelling, local.LastError()));
        }
        // The word count is set from the list just written, on a new book and a replaced one
        // alike. The classbook row records the revision now copied, so the same revision later
        // returns early at the check above.
        if (!local.ExecuteCommand(QStringLiteral("UPDATE bookinfo SET wordnumber = ? WHERE id = ?"),
                                  {static_cast<qlonglong>(words.size()), copy}) ||
            !local.ExecuteCommand(
                QStringLiteral("INSERT OR REPLACE INTO classbook (serverkey, bookkey, revision, "
                               "fetchedat) VALUES (?, ?, ?, ?)"),
                {serverKey, copy, revision, QDateTime::currentDateTime().toString(TimeFormat)}))
            throw TAppError(QStringLiteral("无法登记班级课本（%1）").arg(local.LastError()));
        // A storage failure the database reports is preferred over its last SQL error as the
        // message.
        if (!transaction.Commit()) {
            const QString storage = local.StorageFailure();
            throw TAppError(storage.isEmpty()
                                ? QStringLiteral("无法保存班级课本（%1）").arg(local.LastError())
                                : storage);
        }
        // *localKey is written only on success or an unchanged revision, never on failure.
        if (localKey) *localKey = copy;
        return true;
    } catch (const TAppError& e) {
        if (error) *error = e.Message();
        return false;
    }
}
