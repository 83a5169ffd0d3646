/*
 * Checks a game setup against the word database before play and corrects it in place.
 * BookTableProblem gives the reason a table cannot be played: blank, not a plain name, a catalogue
 * table, missing, empty or unreadable. CheckStartupGame tests the configured table and may fall
 * back to another book, then corrects the cipher flag, the word count and the toll gate in that
 * order, because each later check reads the table and count settled by the earlier ones.
 */
#include "store/StartupCheck.h"

#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"
#include "store/WordCipher.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const char* const DefaultBookTable = "lib109";

// A book's name in title marks, unless it brings its own (《最新TOEFL词汇》).
QString QuotedName(const QString& name) {
    return name.startsWith(QStringLiteral("《")) ? name : QStringLiteral("《") + name + QStringLiteral("》");
}

// The catalogue's own tables hold no words.
bool IsCatalogueTable(const QString& table) {
    return table.compare(QLatin1String("bookinfo"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("gamerecord"), Qt::CaseInsensitive) == 0;
}

// The first stored spelling of a table, or an empty text; raises when the table cannot be read.
QString FirstSpelling(TDataInterface& db, const QString& table, bool& hasRows) {
    QSqlQuery row =
        db.OpenQuery(QStringLiteral("SELECT spelling, pronunciation, meaning FROM %1 ORDER BY id LIMIT 1")
                         .arg(QuoteTableName(table)));
    hasRows = row.next();
    return hasRows ? row.value(0).toString() : QString();
}

bool TableExists(TDataInterface& db, const QString& table) {
    QSqlQuery query = db.OpenQuery(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
        {table});
    return query.next();
}

// Words stored enciphered are hexadecimal text that deciphers to something.
bool LooksEnciphered(const QString& stored) {
    // Text that is not valid hex, or hex that deciphers to nothing, counts as plain.
    return !stored.isEmpty() && !DecodeWordText(stored).isEmpty();
}

} // namespace

QString BookTableProblem(TDataInterface& db, const QString& table) {
    if (table.trimmed().isEmpty()) return QStringLiteral("没有指定课本的单词表");
    // These checks run before any query, so a blank or catalogue name never reaches the database.
    if (!IsPlainTableName(table) || IsCatalogueTable(table))
        return QStringLiteral("“%1”不是课本的单词表").arg(table);
    // A read failure raised as std::exception becomes the "无法读取" reason instead of leaving the
    // function.
    try {
        if (!TableExists(db, table)) return QStringLiteral("单词表“%1”不存在").arg(table);
        bool hasRows = false;
        FirstSpelling(db, table, hasRows);
        if (!hasRows) return QStringLiteral("单词表“%1”中没有单词").arg(table);
    } catch (const std::exception&) {
        return QStringLiteral("单词表“%1”无法读取（文件可能已损坏）").arg(table);
    }
    return QString();
}

QStringList CheckStartupGame(TDataInterface& db, TGameSetup& setup) {
    QStringList problems;
    const QString problem = BookTableProblem(db, setup.StoreTableName);
    if (!problem.isEmpty()) {
        // The default book, else the first listed book that can be played.
        std::vector<TBookInfo> books;
        // An unreadable catalogue leaves the list empty, so no fallback is found and the setup is
        // returned unchanged.
        try {
            books = ReadBookInfos(db);
        } catch (...) {
        }
        // The default table (in any case) moves to the front while the rest keep their catalogue
        // order, so the loop tries it first.
        std::stable_partition(books.begin(), books.end(), [](const TBookInfo& book) {
            return book.StoreTableName.compare(QLatin1String(DefaultBookTable), Qt::CaseInsensitive) == 0;
        });
        for (const TBookInfo& book : books) {
            // Skipped: books whose IsDefault is not 1, the 生词本 and shuffled copies.
            if (book.IsDefault != 1 || book.BookClass == NewWordsClass || book.BookType == BookTypeShuffled)
                continue;
            if (!BookTableProblem(db, book.StoreTableName).isEmpty()) continue;
            problems << QStringLiteral("课本%1：%2，改用课本%3。")
                            .arg(QuotedName(setup.BookName), problem, QuotedName(book.BookName));
            setup.StoreTableName = book.StoreTableName;
            setup.BookName = book.BookName;
            setup.WordCount = book.WordNumber;
            setup.BookType = book.BookType;
            // The new book starts at toll gate 1, since the old gate belongs to the old book.
            setup.TollGateIndex = 1;
            break;
        }
        // An empty list here means no book could replace the bad table; returning now skips the
        // later checks that would read it.
        if (problems.isEmpty())
            return problems; // nothing to fall back on: the game says the book is unreadable
    }

    // Enciphered words that are plain in the database show as blank cards.
    if (IsEncrypt()) {
        try {
            bool hasRows = false;
            const QString spelling = FirstSpelling(db, setup.StoreTableName, hasRows);
            if (hasRows && !LooksEnciphered(spelling)) {
                // Only the first row is sampled: when it is stored plain, enciphering is switched
                // off for this run.
                OverrideEncrypt(false);
                problems << QStringLiteral(
                    "配置文件指明单词是加密的（encrypt=1），但单词数据库中的单词没有加密，"
                    "现按不加密读取。");
            }
        } catch (...) {
        }
    }

    // A failed or empty count leaves count at -1, so WordCount keeps its value.
    if (setup.WordCount < 1) {
        std::int32_t count = -1;
        try {
            QSqlQuery query = db.OpenQuery(
                QStringLiteral("SELECT count(*) FROM %1").arg(QuoteTableName(setup.StoreTableName)));
            if (query.next()) count = query.value(0).toInt();
        } catch (...) {
        }
        if (count >= 1) {
            problems << QStringLiteral("单词数 WordCount=%1 不对，改用课本的 %2 个单词。")
                            .arg(setup.WordCount)
                            .arg(count);
            setup.WordCount = count;
        }
    }

    // CeilDiv rounds up so a partial last gate counts: at 10 words per gate, 25 words give 3
    // gates.
    const std::int32_t gates = CeilDiv(setup.WordCount, WordsPerTollGate);
    // Using max(gates, 1) keeps gate 1 valid even when the word count is still below 1.
    if (setup.TollGateIndex < 1 || setup.TollGateIndex > std::max(gates, 1)) {
        problems << QStringLiteral("关卡 TollGateIndex=%1 不在 1 到 %2 之间，从第1关开始。")
                        .arg(setup.TollGateIndex)
                        .arg(std::max(gates, 1));
        setup.TollGateIndex = 1;
    }
    return problems;
}
