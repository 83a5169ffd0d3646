/*
 * Keeps and reads where the player stands in each listed book. SaveBookPlace writes one bookplace
 * row per word table, stamped with a playorder one above the largest so far. LoadBookStandings
 * first gathers the listed books, with the learner's progress from LoadBookProgress or, failing
 * that, from the catalogue alone. It then reads every place joined to its catalogue row in one
 * query and hands each book its own-order place (matched by lower-cased table name) and its
 * shuffled-copy place (matched by book name). ResumeGate turns a kept place into a toll gate that
 * lies within the book.
 */
#include "store/BookPlaces.h"

#include "common/AppError.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"
#include "store/LearnerStatistics.h"
#include "store/RecordQuery.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A default TPlace (Gate 0, Played 0, Pairing) is what QHash::value returns for a table with no
// row, so it stands for "never played".
struct TPlace {
    std::int32_t Gate = 0;
    std::int64_t Played = 0; // playorder: higher is later
    TGateKind Kind = TGateKind::Pairing;
};

// The listed books without the record's numbers, for a record that cannot be read.
bool ReadListedStandings(TDataInterface& db, std::vector<TBookStanding>& books, QString* error) {
    try {
        // Books with no words are left out. TollGates is rounded up, so a last gate that is only
        // partly filled still counts: with 10 words a gate, 25 words make 3 gates.
        for (std::int32_t bookClass = 1; bookClass <= NewWordsClass; ++bookClass)
            for (const TBookInfo& info : ReadListedBooks(db, bookClass)) {
                if (info.WordNumber <= 0) continue;
                TBookStanding book;
                book.Key = info.Id;
                book.Name = info.BookName;
                book.Table = info.StoreTableName;
                book.TollGates = CeilDiv(info.WordNumber, WordsPerTollGate);
                books.push_back(book);
            }
    } catch (const TAppError& e) {
        // The list is emptied so the caller never sees a half-read catalogue.
        books.clear();
        SetError(error, e.Message());
        return false;
    }
    return true;
}

} // namespace

std::int32_t TBookStanding::ResumeGate(std::int32_t order) const {
    // The shuffled order reads CopyGate and any other order reads Gate.
    const std::int32_t gate = order == BookTypeShuffled ? CopyGate : Gate;
    // The upper bound is never below 1, which std::clamp needs. Gate 0 gives 1; Gate 12 in a
    // 10-gate book gives 10; a book with 0 gates still gives 1.
    return std::clamp(gate, 1, std::max(TollGates, 1));
}

bool SaveBookPlace(TDataInterface& db, const QString& table, std::int32_t tollGate, TGateKind kind,
                   QString* error) {
    // Refused before any statement runs, so a bad call writes nothing.
    if (table.isEmpty() || tollGate < 1) {
        SetError(error, QStringLiteral("无法记住课本的进度：没有单词表或关卡。"));
        return false;
    }
    QSqlQuery query(db.Connection());
    // The subquery is evaluated before the row is written, so the saved table always gets the
    // newest playorder: with places stamped 3 and 7, this one gets 8. ON CONFLICT needs a
    // uniqueness constraint on booktable and replaces that table's single row.
    return RunRecordQuery(
        db, query,
        QStringLiteral("INSERT INTO bookplace (booktable, tollgate, playorder, gatekind) "
                       "VALUES (?, ?, (SELECT coalesce(max(playorder), 0) + 1 FROM bookplace), ?) "
                       "ON CONFLICT (booktable) DO UPDATE SET tollgate = excluded.tollgate, "
                       "playorder = excluded.playorder, gatekind = excluded.gatekind"),
        {table, tollGate, GateKindToInt(kind)}, error);
}

bool LoadBookStandings(TDataInterface& db, std::vector<TBookStanding>& books, QString* error) {
    books.clear();
    if (error) error->clear();
    std::vector<TBookProgress> progress;
    // Its own error is discarded. When it fails, ReadListedStandings supplies the books instead,
    // and WordsMet and WordsMastered stay 0.
    if (LoadBookProgress(db, progress, nullptr)) {
        for (const TBookProgress& p : progress) {
            TBookStanding book;
            book.Key = p.Key;
            book.Name = p.Name;
            book.Table = p.Table;
            book.TollGates = p.TollGates;
            book.WordsMet = p.WordsMet;
            book.WordsMastered = p.WordsMastered;
            books.push_back(book);
        }
    } else if (!ReadListedStandings(db, books, error)) {
        return false;
    }

    // Every place with the catalogue row naming its table, in one statement: a book's own table by its
    // name, a shuffled copy by the name of its book.
    QSqlQuery query(db.Connection());
    // With an inner join, a place whose table no catalogue row names is never read. NOCASE lets a
    // place match however the table name is cased.
    if (!RunRecordQuery(
            db, query,
            QStringLiteral("SELECT p.booktable, p.tollgate, p.playorder, b.bookname, b.booktype, p.gatekind "
                           "FROM bookplace p JOIN bookinfo b "
                           "ON b.storetablename = p.booktable COLLATE NOCASE"),
            {}, error))
        return false;
    // The keys are lower-cased to agree with the NOCASE join. When several rows share a key, the
    // one read last wins.
    QHash<QString, TPlace> own;    // by the table, in lower case
    QHash<QString, TPlace> copies; // by the book's name
    while (query.next()) {
        const TPlace place{query.value(1).toInt(), query.value(2).toLongLong(),
                           GateKindFromInt(query.value(5).toInt())};
        if (query.value(4).toInt() == BookTypeShuffled)
            copies.insert(query.value(3).toString(), place);
        else
            own.insert(query.value(0).toString().toLower(), place);
    }
    for (TBookStanding& book : books) {
        const TPlace mine = own.value(book.Table.toLower());
        const TPlace copy = copies.value(book.Name);
        book.Gate = mine.Gate;
        book.CopyGate = copy.Gate;
        book.GateKind = mine.Kind;
        book.CopyGateKind = copy.Kind;
        // The shuffled copy counts as played last only when it has a place and a strictly higher
        // playorder. A tie, or a copy never played, gives the book's own order.
        book.LastOrder = copy.Gate > 0 && copy.Played > mine.Played ? BookTypeShuffled : BookTypeBook;
    }
    return true;
}
