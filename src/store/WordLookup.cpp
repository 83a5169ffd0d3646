/*
 * Finds a typed word in the listed books. LookUpWordInBooks reads the book records and asks
 * MatchingWords for each eligible book's matching rows. Rows whose three texts agree are folded
 * into one hit that gathers the names of every book holding them. Plain tables are filtered by
 * SQLite. Enciphered tables are read and deciphered row by row, because their stored spelling
 * cannot be compared in SQL.
 */
#include "store/WordLookup.h"

#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"
#include "store/WordCipher.h"

#include <QSqlQuery>

namespace {

// Gives an empty string for text made only of blanks, so the enciphered branch leaves such
// pronunciations and meanings empty instead of deciphering them.
QString BlankIfSpaces(const QString& text) {
    return text.trimmed().isEmpty() ? QString() : text;
}

// The rows of one table whose spelling matches; plain tables are searched by the database, enciphered
// ones read and deciphered row by row.
TWordInfos MatchingWords(TDataInterface& db, const QString& table, const QString& wanted, bool encrypt) {
    TWordInfos found;
    // A name that fails IsPlainTableName is never put into the SQL; that book then contributes no
    // words.
    if (!IsPlainTableName(table)) return found;
    const QString t = QuoteTableName(table);
    if (!encrypt) {
        QSqlQuery rows = db.OpenQuery(QStringLiteral("SELECT spelling, pronunciation, meaning FROM %1 "
                                                     "WHERE lower(trim(spelling)) = lower(?) ORDER BY id")
                                          .arg(t),
                                      {wanted});
        while (rows.next()) {
            TWordInfo word;
            word.Spelling = rows.value(0).toString();
            word.Pronunciation = rows.value(1).toString();
            word.Meaning = rows.value(2).toString();
            // The row is kept only when it also passes the comparison the enciphered branch uses,
            // so both branches apply one rule.
            if (word.Spelling.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) found.push_back(word);
        }
        return found;
    }
    QSqlQuery rows =
        db.OpenQuery(QStringLiteral("SELECT spelling, pronunciation, meaning FROM %1 ORDER BY id").arg(t));
    while (rows.next()) {
        const QString spelling = DecodeWordText(rows.value(0).toString());
        if (spelling.trimmed().compare(wanted, Qt::CaseInsensitive) != 0) continue;
        TWordInfo word;
        word.Spelling = spelling;
        const QString pronunciation = rows.value(1).toString();
        const QString meaning = rows.value(2).toString();
        word.Pronunciation =
            BlankIfSpaces(pronunciation).isEmpty() ? QString() : DecodeWordText(pronunciation);
        word.Meaning = BlankIfSpaces(meaning).isEmpty() ? QString() : DecodeWordText(meaning);
        found.push_back(word);
    }
    return found;
}

} // namespace

std::vector<TWordLookupHit> LookUpWordInBooks(TDataInterface& db, const QString& typed) {
    std::vector<TWordLookupHit> hits;
    const QString wanted = typed.trimmed();
    if (wanted.isEmpty()) return hits;
    const bool encrypt = IsEncrypt();
    std::vector<TBookInfo> books;
    try {
        // If the book records cannot be read, the lookup returns no hits instead of raising.
        books = ReadBookInfos(db);
    } catch (...) {
        return hits;
    }
    for (const TBookInfo& book : books) {
        if (book.IsDefault != 1 || book.BookType == BookTypeShuffled) continue;
        TWordInfos words;
        try {
            words = MatchingWords(db, book.StoreTableName, wanted, encrypt);
        } catch (...) {
            continue; // a missing or broken table: the other books still answer
        }
        for (const TWordInfo& word : words) {
            auto same = std::find_if(hits.begin(), hits.end(), [&word](const TWordLookupHit& hit) {
                return hit.Word.Spelling == word.Spelling && hit.Word.Pronunciation == word.Pronunciation &&
                       hit.Word.Meaning == word.Meaning;
            });
            if (same == hits.end()) {
                hits.push_back(TWordLookupHit{word, {}});
                // push_back may reallocate, so the iterator is taken afresh from the end rather
                // than kept from before.
                same = hits.end() - 1;
            }
            // A book that holds the same texts twice is still named only once. Example: two books
            // that each hold "apple" with the same pronunciation and meaning give one hit naming
            // both books. A third book with another meaning gives a second hit.
            if (!same->Books.contains(book.BookName)) same->Books << book.BookName;
        }
    }
    return hits;
}
