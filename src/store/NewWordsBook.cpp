/*
 * Keeps the player's own word book (我的生词本), a catalogue row in NewWordsClass over a word table,
 * and mirrors each change into that book's shuffled copy when one exists. NewWordOf first flattens
 * a typed word to one line and trims it to fit the columns. AddNewWord then finds or creates the
 * book inside one transaction, compares case-folded deciphered spellings to reject duplicates, and
 * rewrites the whole table numbered from 1. Removing and moving words also read every row, change
 * the list in memory and write it back through RewriteRows. Failures are raised as TAppError
 * inside the helpers, and each public function catches them and turns them into a message or a -1.
 */
#include "store/NewWordsBook.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/BookTables.h"
#include "store/DataInterface.h"
#include "store/WordCipher.h"
#include "store/formats/WordListSource.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <set>

namespace {

// The most characters of a meaning kept: about what a card shows in its four lines.
constexpr int CardMeaningLength = 80;

// One row of a word table as stored (enciphered or not) and its spelling as the player reads it.
struct TStoredRow {
    // The first three hold the texts exactly as the table holds them, enciphered when IsEncrypt()
    // is on, and RewriteRows writes them back as they are, so a row that is only moved or kept is
    // never enciphered again.
    QString Spelling;
    QString Pronunciation;
    QString Meaning;
    QString Plain; // the spelling deciphered, for comparisons
};

// Trimmed and case-folded, so "  Apple" and "apple" give the same key; both the duplicate test of
// AddNewWord and the matching of RemoveNewWords compare these keys.
QString SpellingKey(const QString& spelling) {
    return spelling.trimmed().toCaseFolded();
}

// True for an empty text as well, since all_of over no characters holds.
bool IsBlankOfSpaces(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

// Line breaks, tabs and other control characters as `blank`, runs of blanks made one.
QString OneLine(const QString& text, const QString& blank) {
    // Example with blank "；": for "a\r\n  b", the break characters only set pendingBreak, the
    // first space then adds "；" after "a", the spaces after it are skipped, and the result is
    // "a；b". Breaks before any text, or after the last text, add no blank.
    QString line;
    bool pendingBreak = false;
    for (QChar c : text) {
        const bool control = c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                             c == QChar::ParagraphSeparator;
        if (control) {
            pendingBreak = true;
            continue;
        }
        if (pendingBreak && !line.isEmpty()) {
            while (line.endsWith(u' '))
                line.chop(1);
            if (!line.endsWith(blank)) line += blank;
        }
        pendingBreak = false;
        if (c == u' ' && (line.isEmpty() || line.endsWith(u' ') || line.endsWith(blank))) continue;
        line += c;
    }
    return line.trimmed();
}

// The text cut to at most `maxLength` characters that `fits` (a test of a candidate) takes: at the last
// sense separator that fits when there is one, else at a character; a character made of two halves is
// never cut in two.
template <typename TFits> QString CutToFit(const QString& text, qsizetype maxLength, TFits fits) {
    // The length drops one character at a time until `fits` accepts the prefix, so each step runs
    // the test again, enciphering the candidate when FitsColumn is used; when no prefix fits, the
    // result is empty.
    if (text.size() <= maxLength && fits(text)) return text;
    qsizetype length = std::min(text.size(), maxLength);
    while (length > 0 && !fits(text.left(length)))
        --length;
    if (length > 0 && text[length - 1].isHighSurrogate()) --length;
    QString cut = text.left(length);
    // Example: with maxLength 5, "ab；cdefg" is first cut to "ab；cd", then at the separator (index
    // 2) to "ab". A separator at index 0 is not used, because that would leave nothing.
    const qsizetype separator = std::max(
        {cut.lastIndexOf(u'；'), cut.lastIndexOf(u';'), cut.lastIndexOf(u'，'), cut.lastIndexOf(u',')});
    if (separator > 0) cut.truncate(separator);
    return cut.trimmed();
}

// The text as the word table keeps it.
QString Stored(const QString& text, bool encrypt) {
    return encrypt ? EncodeWordText(text) : text;
}

// A stored text made only of spaces, or an empty one, reads back as empty instead of being
// deciphered.
QString Plain(const QString& stored, bool encrypt) {
    if (!encrypt) return stored;
    return IsBlankOfSpaces(stored) ? QString() : DecodeWordText(stored);
}

// Fits a column of `width` characters once stored.
auto FitsColumn(int width, bool encrypt) {
    // The width is checked on the text as the table would hold it, not on the text as the player
    // reads it.
    return [width, encrypt](const QString& text) { return Stored(text, encrypt).size() <= width; };
}

// ORDER BY id gives the book's word order; only the spelling is deciphered here, into Plain, while
// the pronunciation and meaning stay in their stored form.
std::vector<TStoredRow> ReadRows(TDataInterface& db, const QString& table, bool encrypt) {
    std::vector<TStoredRow> rows;
    QSqlQuery query =
        db.OpenQuery(QStringLiteral("SELECT spelling, pronunciation, meaning FROM %1 ORDER BY id")
                         .arg(QuoteTableName(table)));
    while (query.next()) {
        TStoredRow row;
        row.Spelling = query.value(0).toString();
        row.Pronunciation = query.value(1).toString();
        row.Meaning = query.value(2).toString();
        row.Plain = encrypt ? DecodeWordText(row.Spelling) : row.Spelling;
        rows.push_back(row);
    }
    return rows;
}

// An empty text as the columns take it: the empty string, never NULL.
QString NotNull(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// Writes the rows anew as the table's only rows, numbered 1, 2, 3 ... in this order, and the count
// into the catalogue row `key`. Within the caller's transaction; raises TAppError.
void RewriteRows(TDataInterface& db, const QString& table, std::int32_t key,
                 const std::vector<TStoredRow>& rows) {
    // Every row is deleted, then the rows are inserted with ids 1..n; after the loop, id equals
    // the number of rows and becomes wordnumber. For example, 3 rows give ids 1, 2, 3 and
    // wordnumber 3, and an empty list empties the table and writes 0. A failing statement throws,
    // which leaves the caller's transaction uncommitted.
    const QString t = QuoteTableName(table);
    if (!db.ExecuteCommand(QStringLiteral("DELETE FROM %1").arg(t)))
        throw TAppError(WriteFailure(db, QStringLiteral("无法修改单词表 %1").arg(table)));
    qint64 id = 0;
    for (const TStoredRow& row : rows)
        if (!db.ExecuteCommand(
                QStringLiteral("INSERT INTO %1 (id, spelling, pronunciation, meaning) VALUES (?, ?, ?, ?)")
                    .arg(t),
                {++id, NotNull(row.Spelling), NotNull(row.Pronunciation), NotNull(row.Meaning)}))
            throw TAppError(WriteFailure(db, QStringLiteral("无法修改单词表 %1").arg(table)));
    if (!db.ExecuteCommand(QStringLiteral("UPDATE bookinfo SET wordnumber = ? WHERE id = ?"), {id, key}))
        throw TAppError(WriteFailure(db, QStringLiteral("无法修改课本的单词数")));
}

// The 生词本's row, or the first row of type book carrying its name (`ours` false) when another book
// has taken the name; Id -1 when neither.
struct TFound {
    std::int32_t Id = -1;
    QString Table;
    std::int32_t IsDefault = 0;
    std::int32_t BookClass = 0;
};
TFound FindByName(TDataInterface& db) {
    TFound found;
    // ORDER BY bookclass <> ? puts a row in NewWordsClass first (the comparison gives 0 for it),
    // then the lowest id, so a book of that name in another class is returned only when the class
    // has none.
    QSqlQuery query = db.OpenQuery(
        QStringLiteral("SELECT id, storetablename, isdefault, bookclass FROM bookinfo WHERE bookname = ? AND "
                       "booktype = ? ORDER BY bookclass <> ?, id LIMIT 1"),
        {NewWordsBookName(), BookTypeBook, NewWordsClass});
    if (query.next()) {
        found.Id = query.value(0).toInt();
        found.Table = query.value(1).toString();
        found.IsDefault = query.value(2).toInt();
        found.BookClass = query.value(3).toInt();
    }
    return found;
}

// The shuffled copy's key and table, -1 when the book has none.
std::int32_t ShuffledCopy(TDataInterface& db, QString& table) {
    // A copy whose table name is not plain, or whose table is missing, answers -1, so callers skip
    // the copy instead of failing.
    const std::int32_t key = FindBookId(db, NewWordsBookName(), BookTypeShuffled);
    table = key >= 0 ? GetBookStoreTable(db, key) : QString();
    if (key >= 0 && (!IsPlainTableName(table) || !TableExists(db, table))) return -1;
    return key;
}

void CommitOrRaise(TDataInterface& db, TTransaction& transaction) {
    if (!transaction.Commit()) throw TAppError(WriteFailure(db, QStringLiteral("无法保存生词本")));
}

// The 生词本 that can be changed: its key and table; raises TAppError with the reason when the book
// exists but its table cannot be used.
std::int32_t OwnBook(TDataInterface& db, QString& table) {
    // Answers -1 both when there is no such book and when the name belongs to a book in another
    // class, so reading, removing and moving leave such a book alone.
    const TFound found = FindByName(db);
    if (found.Id < 0 || found.BookClass != NewWordsClass) return -1;
    if (!IsPlainTableName(found.Table) || !TableExists(db, found.Table))
        throw TAppError(QStringLiteral("生词本的单词表“%1”不存在").arg(found.Table));
    table = found.Table;
    return found.Id;
}

} // namespace

QString NewWordsBookName() {
    return QStringLiteral("我的生词本");
}

// -1 when the name is missing, when it belongs to another class, or when the lookup raises
// TAppError.
std::int32_t FindNewWordsBook(TDataInterface& db) {
    try {
        const TFound found = FindByName(db);
        return found.BookClass == NewWordsClass ? found.Id : -1;
    } catch (const TAppError&) {
        return -1;
    }
}

// Example: the pronunciation "[ˈæpl]" or "/ˈæpl/" becomes "ˈæpl". The size check keeps a lone "/"
// from being taken for both delimiters. The spelling is not shortened here; AddNewWord rejects one
// that does not fit.
TWordInfo NewWordOf(const TWordInfo& word) {
    const bool encrypt = IsEncrypt();
    TWordInfo fit;
    fit.Spelling = OneLine(word.Spelling, QStringLiteral(" "));
    QString phonetic = OneLine(word.Pronunciation, QStringLiteral(" "));
    if ((phonetic.startsWith(u'[') && phonetic.endsWith(u']')) ||
        (phonetic.startsWith(u'/') && phonetic.endsWith(u'/') && phonetic.size() > 1))
        phonetic = phonetic.mid(1, phonetic.size() - 2).trimmed();
    // A bracket inside would end the phonetic of an exported line early.
    phonetic.remove(u'[');
    phonetic.remove(u']');
    // A pronunciation too wide for its column is dropped whole, not cut.
    fit.Pronunciation = FitsColumn(MaxPronunciation, encrypt)(phonetic) ? phonetic : QString();
    const QString meaning = OneLine(word.Meaning, QStringLiteral("；"));
    // The meaning's lines are joined with "；", so CutToFit can then end it at a sense boundary
    // within 80 characters and the column width.
    fit.Meaning = CutToFit(meaning, CardMeaningLength, FitsColumn(MaxMeaning, encrypt));
    return fit;
}

TNewWordOutcome AddNewWord(TDataInterface& db, const TWordInfo& typed) {
    TNewWordOutcome outcome;
    const TWordInfo word = NewWordOf(typed);
    outcome.Spelling = word.Spelling;
    // Both of these checks return before any transaction is opened, so an empty or overlong
    // spelling touches nothing.
    if (word.Spelling.isEmpty()) {
        outcome.Error = QStringLiteral("没有要加入生词本的单词");
        return outcome;
    }
    const bool encrypt = IsEncrypt();
    if (!FitsColumn(MaxSpelling, encrypt)(word.Spelling)) {
        outcome.Error = QStringLiteral("单词“%1”太长，无法加入生词本").arg(word.Spelling.left(40));
        return outcome;
    }
    try {
        // The lookup, the creation of the book and the rewriting of both tables share this
        // transaction, so the book and its copy change together or not at all; the early return
        // for a foreign book comes before any write.
        TTransaction transaction(db);
        TFound found = FindByName(db);
        if (found.Id >= 0 && found.BookClass != NewWordsClass) {
            outcome.Error = QStringLiteral("已有一本名为《%1》的课本不在“生词本”分类中，它是您自己的课本，"
                                           "不会被改动，生词无法加入。可以在“选择课本”中把它删除并彻底删除"
                                           "（需要时先导出它的单词），生词本就会重新建立。")
                                .arg(NewWordsBookName());
            return outcome;
        }
        if (found.Id < 0) {
            // Example: if the next key is 12 but some book already names lib12, 13 is tried next,
            // and so on. The check before each increment stops at the largest int32 instead of
            // overflowing.
            found.Id = NextKeyOrRaise(db);
            while (TableNamedByBook(db, QStringLiteral("lib%1").arg(found.Id))) {
                if (found.Id == std::numeric_limits<std::int32_t>::max())
                    throw TAppError(QStringLiteral("课本编号已经用到最大值，无法建立生词本"));
                ++found.Id;
            }
            found.Table = QStringLiteral("lib%1").arg(found.Id);
            // A table no book names (left by an import that never finished) makes way.
            if (TableExists(db, found.Table) && !DropTable(db, found.Table))
                throw TAppError(WriteFailure(db, QStringLiteral("无法删除单词表 %1").arg(found.Table)));
            if (!CreateWordTable(db, found.Table))
                throw TAppError(WriteFailure(db, QStringLiteral("无法创建单词表 %1").arg(found.Table)));
            if (!AddBookInfo(db, NewWordsBookName(), 0, found.Table, found.Id, BookTypeBook, NewWordsClass,
                             1))
                throw TAppError(WriteFailure(db, QStringLiteral("无法登记生词本")));
            // Matches the 1 given to AddBookInfo, so the SetBookDefault calls below are skipped
            // for a new book.
            found.IsDefault = 1;
        } else if (!IsPlainTableName(found.Table) || !TableExists(db, found.Table)) {
            throw TAppError(QStringLiteral("生词本的单词表“%1”不存在").arg(found.Table));
        }
        outcome.Key = found.Id;

        std::vector<TStoredRow> rows = ReadRows(db, found.Table, encrypt);
        const QString key = SpellingKey(word.Spelling);
        // Example: typing "APPLE" when "apple" is stored gives AlreadyThere with Spelling "apple",
        // the stored form. Nothing is written unless the book still has to be marked default; only
        // then is the transaction committed.
        for (const TStoredRow& row : rows)
            if (SpellingKey(row.Plain) == key) {
                outcome.Result = TNewWordResult::AlreadyThere;
                outcome.Spelling = row.Plain.trimmed();
                if (found.IsDefault != 1) {
                    SetBookDefault(db, found.Id, 1);
                    CommitOrRaise(db, transaction);
                }
                return outcome;
            }

        // The enciphered row is appended as it is to the copy too, so the new word ends up last in
        // both tables.
        const TStoredRow added{Stored(word.Spelling, encrypt), Stored(word.Pronunciation, encrypt),
                               Stored(word.Meaning, encrypt), word.Spelling};
        rows.push_back(added);
        // Written anew, so that the rows stay numbered 1, 2, 3 ... whatever another program did to them.
        RewriteRows(db, found.Table, found.Id, rows);
        if (found.IsDefault != 1) SetBookDefault(db, found.Id, 1);

        QString copyTable;
        const std::int32_t copy = ShuffledCopy(db, copyTable);
        if (copy >= 0) {
            std::vector<TStoredRow> copyRows = ReadRows(db, copyTable, encrypt);
            copyRows.push_back(added);
            RewriteRows(db, copyTable, copy, copyRows);
        }
        CommitOrRaise(db, transaction);
        outcome.Result = TNewWordResult::Added;
        return outcome;
    } catch (const TAppError& e) {
        outcome.Result = TNewWordResult::Failed;
        outcome.Error = QStringLiteral("无法加入生词本：") + e.Message();
        return outcome;
    } catch (...) {
        outcome.Result = TNewWordResult::Failed;
        outcome.Error = QStringLiteral("无法加入生词本");
        return outcome;
    }
}

// Failed, and any value not listed, falls through to Error, or to the generic text when Error is
// empty.
QString NewWordOutcomeText(const TNewWordOutcome& outcome) {
    switch (outcome.Result) {
    case TNewWordResult::Added:
        return QStringLiteral("已加入生词本：%1").arg(outcome.Spelling);
    case TNewWordResult::AlreadyThere:
        return QStringLiteral("“%1”已在生词本中").arg(outcome.Spelling);
    case TNewWordResult::Failed:
        break;
    }
    return outcome.Error.isEmpty() ? QStringLiteral("无法加入生词本") : outcome.Error;
}

// A missing or foreign book is not a failure: the answer is true with an empty list. On a failure
// the list is cleared, so the caller never gets part of it.
bool ReadNewWords(TDataInterface& db, TWordInfos& words, QString* error) {
    words.clear();
    try {
        QString table;
        if (OwnBook(db, table) < 0) return true;
        const bool encrypt = IsEncrypt();
        for (const TStoredRow& row : ReadRows(db, table, encrypt)) {
            TWordInfo word;
            word.Spelling = row.Plain;
            word.Pronunciation = Plain(row.Pronunciation, encrypt);
            word.Meaning = Plain(row.Meaning, encrypt);
            words.push_back(word);
        }
        return true;
    } catch (const TAppError& e) {
        words.clear();
        if (error) *error = QStringLiteral("无法读取生词本：") + e.Message();
        return false;
    }
}

bool RemoveNewWords(TDataInterface& db, const QStringList& spellings, QString* error) {
    std::set<QString> gone;
    for (const QString& spelling : spellings)
        gone.insert(SpellingKey(spelling));
    // Answers whether any row was removed; the table is rewritten only then.
    const auto keep = [&](std::vector<TStoredRow>& rows) {
        const auto before = rows.size();
        std::erase_if(rows, [&](const TStoredRow& row) { return gone.count(SpellingKey(row.Plain)) > 0; });
        return rows.size() != before;
    };
    try {
        TTransaction transaction(db);
        QString table;
        const std::int32_t key = OwnBook(db, table);
        if (key < 0) return true;
        const bool encrypt = IsEncrypt();
        std::vector<TStoredRow> rows = ReadRows(db, table, encrypt);
        // When the book's own table loses nothing, the function returns without writing or
        // committing, and the copy is not looked at.
        if (!keep(rows)) return true;
        RewriteRows(db, table, key, rows);
        QString copyTable;
        if (const std::int32_t copy = ShuffledCopy(db, copyTable); copy >= 0) {
            std::vector<TStoredRow> copyRows = ReadRows(db, copyTable, encrypt);
            if (keep(copyRows)) RewriteRows(db, copyTable, copy, copyRows);
        }
        CommitOrRaise(db, transaction);
        return true;
    } catch (const TAppError& e) {
        if (error) *error = QStringLiteral("无法从生词本中移出单词：") + e.Message();
        return false;
    }
}

// Only the sign of step counts, and 0 moves nothing. Positions out of range are ignored, and
// repeated ones are harmless. Only the book's own table is rewritten; the shuffled copy keeps its
// order.
bool MoveNewWords(TDataInterface& db, const std::vector<int>& positions, int step, std::vector<int>* moved,
                  QString* error) {
    if (moved) moved->clear();
    try {
        TTransaction transaction(db);
        QString table;
        const std::int32_t key = OwnBook(db, table);
        if (key < 0) return true;
        std::vector<TStoredRow> rows = ReadRows(db, table, IsEncrypt());
        const int count = static_cast<int>(rows.size());
        std::vector<char> chosen(rows.size(), 0);
        for (int position : positions)
            if (position >= 0 && position < count) chosen[static_cast<std::size_t>(position)] = 1;
        // Each chosen word trades places with the word beside it unless that one is chosen too or it is
        // at the edge: a block moves as one, and the order of the chosen words among themselves stays.
        bool changed = false;
        // Example with step < 0 and positions {1, 2, 4} among 5 words: i=1 swaps with 0, leaving
        // chosen {0, 2, 4}; i=2 now swaps with the freed 1, leaving {0, 1}; i=4 swaps with 3. The
        // block moves up as one, and the result is {0, 1, 3}. Walking from the far end when step >
        // 0 works the same way the other way.
        if (step < 0) {
            for (int i = 1; i < count; ++i)
                if (chosen[std::size_t(i)] && !chosen[std::size_t(i - 1)]) {
                    std::swap(rows[std::size_t(i)], rows[std::size_t(i - 1)]);
                    std::swap(chosen[std::size_t(i)], chosen[std::size_t(i - 1)]);
                    changed = true;
                }
        } else if (step > 0) {
            for (int i = count - 2; i >= 0; --i)
                if (chosen[std::size_t(i)] && !chosen[std::size_t(i + 1)]) {
                    std::swap(rows[std::size_t(i)], rows[std::size_t(i + 1)]);
                    std::swap(chosen[std::size_t(i)], chosen[std::size_t(i + 1)]);
                    changed = true;
                }
        }
        if (changed) {
            RewriteRows(db, table, key, rows);
            CommitOrRaise(db, transaction);
        }
        // The chosen words' positions after the move, reported even when nothing changed, for
        // example when the block already touches the edge.
        if (moved)
            for (int i = 0; i < count; ++i)
                if (chosen[std::size_t(i)]) moved->push_back(i);
        return true;
    } catch (const TAppError& e) {
        if (moved) moved->clear();
        if (error) *error = QStringLiteral("无法调整生词本的顺序：") + e.Message();
        return false;
    }
}

// Any catalogue row in NewWordsClass that names the table counts, whatever its name or type. An
// empty name answers false without a query, and any exception also gives false.
bool IsNewWordsTable(TDataInterface& db, const QString& table) {
    if (table.isEmpty()) return false;
    try {
        QSqlQuery rows = db.OpenQuery(
            QStringLiteral("SELECT 1 FROM bookinfo WHERE storetablename = ? AND bookclass = ? LIMIT 1"),
            {table, NewWordsClass});
        return rows.next();
    } catch (...) {
        return false;
    }
}
