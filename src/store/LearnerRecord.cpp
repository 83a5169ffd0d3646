/*
 * Keeps the learner's record (each word's counts and review schedule, a log of reviews and of toll
 * gates, and the mistake list) in the word database's record tables. Every public call first
 * checks with CheckTables that the tables it touches have exactly the expected columns; a mismatch
 * ends the call with a Chinese message and nothing written. RecordTollGate writes a whole gate in
 * one TTransaction, so a failure anywhere leaves no part of it. Times are stored as fixed-width
 * "yyyy-MM-dd HH:mm:ss" text, so SQL compares them as strings in time order, and an empty text
 * stands for no time.
 */
#include "store/LearnerRecord.h"

#include "common/AppError.h"
#include "store/ClassOutbox.h"
#include "store/DataInterface.h"
#include "store/LearnerStatistics.h"
#include "store/RecordQuery.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace {

// Used only by TimeText, for years outside 0 to 9999 that its fixed four-digit form cannot hold.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Table names are placed straight into statements; they are fixed here and never come from the
// player.
const QString WordTable = QStringLiteral("wordrecord");
const QString LogTable = QStringLiteral("reviewlog");
const QString GateTable = QStringLiteral("gatelog");
const QString MistakeTable = QStringLiteral("wordmistake");

// The exact column set CheckTables demands of wordrecord: a column added to the table must be
// added here too, or the check reports it as unknown and the whole record becomes unusable.
const QStringList WordColumns = {
    QStringLiteral("id"),         QStringLiteral("wordkey"),    QStringLiteral("spelling"),
    QStringLiteral("meaning"),    QStringLiteral("phonetic"),   QStringLiteral("bookname"),
    QStringLiteral("booktable"),  QStringLiteral("seen"),       QStringLiteral("cleared"),
    QStringLiteral("wrongpairs"), QStringLiteral("agains"),     QStringLiteral("firstseen"),
    QStringLiteral("lastseen"),   QStringLiteral("stability"),  QStringLiteral("difficulty"),
    QStringLiteral("due"),        QStringLiteral("lastreview"), QStringLiteral("reps"),
    QStringLiteral("lapses")};
const QStringList LogColumns = {QStringLiteral("id"),        QStringLiteral("reviewedat"),
                                QStringLiteral("wordkey"),   QStringLiteral("bookname"),
                                QStringLiteral("booktable"), QStringLiteral("grade"),
                                QStringLiteral("seconds")};
const QStringList GateColumns = {QStringLiteral("id"),       QStringLiteral("playedat"),
                                 QStringLiteral("bookname"), QStringLiteral("booktable"),
                                 QStringLiteral("tollgate"), QStringLiteral("words"),
                                 QStringLiteral("cleared"),  QStringLiteral("seconds")};

const QStringList MistakeColumns = {QStringLiteral("wordkey"), QStringLiteral("mistakes"),
                                    QStringLiteral("lastmistake"), QStringLiteral("masteredat"),
                                    QStringLiteral("removedat")};

// The columns a TRecordedWord is read from, in the order ReadWord takes them.
const QString SelectWord =
    QStringLiteral("SELECT wordkey, spelling, meaning, phonetic, bookname, booktable, seen, cleared, "
                   "wrongpairs, agains, firstseen, lastseen, stability, difficulty, due, lastreview, reps, "
                   "lapses FROM wordrecord");
// The same with the word's place on the mistake lists, as ReadMistake takes them.
const QString SelectMistake = QStringLiteral(
    "SELECT w.wordkey, w.spelling, w.meaning, w.phonetic, w.bookname, w.booktable, w.seen, w.cleared, "
    "w.wrongpairs, w.agains, w.firstseen, w.lastseen, w.stability, w.difficulty, w.due, w.lastreview, "
    "w.reps, w.lapses, m.mistakes, m.lastmistake, m.masteredat, m.removedat "
    "FROM wordrecord w JOIN wordmistake m ON m.wordkey = w.wordkey");

// "yyyy-MM-dd HH:mm:ss", written by hand for the same reason ParseTime reads it so.
QString TimeText(const QDateTime& time) {
    // An invalid time becomes an empty, non-null text, which the queries read as no time; the due
    // > '' tests rely on it.
    if (!time.isValid()) return QString(QLatin1String(""));
    const QDate date = time.date();
    const QTime clock = time.time();
    // snprintf's %04d would give five digits or a sign for such years and break the fixed width
    // that string comparison in SQL needs.
    if (date.year() < 0 || date.year() > 9999) return time.toString(TimeFormat);
    // Nineteen characters and the terminating zero.
    char text[20];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                  clock.hour(), clock.minute(), clock.second());
    return QString::fromLatin1(text, 19);
}

// Reads "yyyy-MM-dd HH:mm:ss" by hand: QDateTime::fromString with a format costs tens of microseconds a
// call, which made a list of due words slow. Anything else is an invalid time.
QDateTime ParseTime(const QVariant& value) {
    const QString text = value.toString();
    // The separators sit at 4, 7, 10, 13 and 16, so the digits are 0-3 (year), 5-6, 8-9, 11-12,
    // 14-15 and 17-18; a NULL or empty column fails the length test here.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return {};
    const auto number = [&text](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const char16_t c = text[i].unicode();
            // A non-digit makes the field -1, which QDate or QTime::isValid then refuses, so the
            // whole text becomes an invalid time.
            if (c < u'0' || c > u'9') return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (!date.isValid() || !QTime::isValid(hour, minute, second)) return {};
    return QDateTime(date, QTime(hour, minute, second));
}

QString NotNull(const QString& text) {
    // Null texts become empty ones before they are bound, so a word without meaning, phonetic or
    // book is stored with ''.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Indices follow SelectWord; SelectMistake begins with the same 18 columns, so this also reads the
// word part of a mistake row.
TRecordedWord ReadWord(const QSqlQuery& query) {
    TRecordedWord word;
    word.Key = query.value(0).toString();
    word.Spelling = query.value(1).toString();
    word.Meaning = query.value(2).toString();
    word.Phonetic = query.value(3).toString();
    word.BookName = query.value(4).toString();
    word.BookTable = query.value(5).toString();
    word.Seen = query.value(6).toInt();
    word.Cleared = query.value(7).toInt();
    word.WrongPairs = query.value(8).toInt();
    word.Agains = query.value(9).toInt();
    word.FirstSeen = ParseTime(query.value(10));
    word.LastSeen = ParseTime(query.value(11));
    word.Stability = query.value(12).toDouble();
    word.Difficulty = query.value(13).toDouble();
    word.Due = ParseTime(query.value(14));
    word.LastReview = ParseTime(query.value(15));
    word.Reps = query.value(16).toInt();
    word.Lapses = query.value(17).toInt();
    return word;
}

// The record tables as this program made them: tables (not views) with exactly these columns, read
// in one statement.
bool CheckTables(TDataInterface& db, const std::vector<std::pair<QString, QStringList>>& tables,
                 QString* error) {
    // %1 is the table, %2 the reason; the message tells the player the word books are untouched.
    const QString damaged = QStringLiteral("学习记录（表 %1）已损坏：%2。单词书没有改变，学习记录暂不能使用");
    // The fixed table names are quoted as SQL texts for the IN list, so all tables and their
    // columns come back in one statement.
    QStringList names;
    for (const auto& table : tables)
        names << QStringLiteral("'%1'").arg(table.first);
    // The LEFT JOIN gives one row per column, and a single row with a NULL column name for an
    // object that has no columns.
    QSqlQuery query(db.Connection());
    if (!RunRecordQuery(db, query,
                        QStringLiteral("SELECT lower(m.name), m.type, lower(p.name) FROM sqlite_master m "
                                       "LEFT JOIN pragma_table_info(m.name) p WHERE lower(m.name) IN (%1)")
                            .arg(names.join(',')),
                        {}, error))
        return false;
    // Names are lowered in the query, and the expected names are lowercase, so the comparison
    // ignores case.
    std::map<QString, std::pair<QString, QStringList>> found; // name -> type, columns
    while (query.next()) {
        auto& entry = found[query.value(0).toString()];
        entry.first = query.value(1).toString();
        // A NULL column name comes from the LEFT JOIN finding no column; the object is still
        // recorded with its type.
        if (!query.value(2).isNull()) entry.second << query.value(2).toString();
    }
    for (const auto& [table, columns] : tables) {
        const auto it = found.find(table);
        // The checks run in order: missing object, wrong type (a view, say), missing columns, then
        // extra columns; the first failure is reported.
        if (it == found.end()) return SetError(error, damaged.arg(table, QStringLiteral("表不存在"))), false;
        const QString& type = it->second.first;
        if (type != QLatin1String("table"))
            return SetError(error, damaged.arg(table, QStringLiteral("它不是表而是 %1").arg(type))), false;
        QStringList missing, unknown;
        for (const QString& column : columns)
            if (!it->second.second.contains(column)) missing << column;
        for (const QString& column : it->second.second)
            if (!columns.contains(column)) unknown << column;
        if (!missing.isEmpty())
            return SetError(error,
                            damaged.arg(table,
                                        QStringLiteral("缺少列 %1").arg(missing.join(QStringLiteral("、"))))),
                   false;
        if (!unknown.isEmpty())
            return SetError(
                       error,
                       damaged.arg(
                           table, QStringLiteral("有不认识的列 %1").arg(unknown.join(QStringLiteral("、"))))),
                   false;
    }
    return true;
}

bool CheckWordTable(TDataInterface& db, QString* error) {
    return CheckTables(db, {{WordTable, WordColumns}}, error);
}

bool CheckMistakeTables(TDataInterface& db, QString* error) {
    return CheckTables(db, {{WordTable, WordColumns}, {MistakeTable, MistakeColumns}}, error);
}

// Column 18 onwards come from wordmistake in SelectMistake's order: mistakes, lastmistake,
// masteredat, removedat.
std::vector<TRecordedWord> LoadMistakeWords(TDataInterface& db, const QString& statement, QString* error) {
    std::vector<TRecordedWord> words;
    if (!CheckMistakeTables(db, error)) return words;
    QSqlQuery query(db.Connection());
    if (!RunRecordQuery(db, query, statement, {}, error)) return words;
    while (query.next()) {
        TRecordedWord word = ReadWord(query);
        word.Mistakes = query.value(18).toInt();
        word.LastMistake = ParseTime(query.value(19));
        word.MasteredAt = ParseTime(query.value(20));
        word.RemovedAt = ParseTime(query.value(21));
        words.push_back(std::move(word));
    }
    return words;
}

// The keys of the spellings, each once, as "?" marks and values of a statement.
QString KeyMarks(const QStringList& spellings, QVariantList& values) {
    QStringList marks;
    QSet<QString> keys;
    for (const QString& spelling : spellings) {
        const QString key = RecordKey(spelling);
        if (key.isEmpty() || keys.contains(key)) continue;
        keys.insert(key);
        marks << QStringLiteral("?");
        values << key;
    }
    return marks.join(',');
}

// An empty list is the answer both when no row matches and on failure; only `error` tells them
// apart.
std::vector<TRecordedWord> LoadWords(TDataInterface& db, const QString& statement, const QVariantList& values,
                                     QString* error) {
    std::vector<TRecordedWord> words;
    if (!CheckWordTable(db, error)) return words;
    QSqlQuery query(db.Connection());
    if (!RunRecordQuery(db, query, statement, values, error)) return words;
    while (query.next())
        words.push_back(ReadWord(query));
    return words;
}

} // namespace

// " Apple " and "APPLE" share the key "apple"; this key is wordrecord's conflict column and the
// join key of wordmistake.
QString RecordKey(const QString& spelling) {
    return spelling.trimmed().toLower();
}

// Checks all four record tables; the error is cleared first so an empty error after true means
// success.
bool CheckLearnerRecord(TDataInterface& db, QString* error) {
    if (error) error->clear();
    return CheckTables(db,
                       {{WordTable, WordColumns},
                        {LogTable, LogColumns},
                        {GateTable, GateColumns},
                        {MistakeTable, MistakeColumns}},
                       error);
}

namespace {

// What the class server learns of a toll gate: the gate (its book, number, whether it was cleared) and
// each word's grade and wrong pairs.
QJsonObject GatePayload(const std::vector<TGradedWord>& words, const QDateTime& at, const TPlayedGate* gate) {
    // Only called with a non-empty `words`, since RecordTollGate returns before this for an empty
    // list, so front() is valid.
    QJsonObject payload;
    const QDateTime when = at.isValid() ? at : QDateTime::currentDateTime();
    // The server gets UTC in ISO form, while the database keeps local time in TimeText's form.
    payload.insert(QStringLiteral("playedat"), when.toUTC().toString(Qt::ISODate));
    // Without a gate the first word's book stands in, with gate number 0, not cleared and zero
    // seconds; negative counts and seconds are sent as 0.
    payload.insert(QStringLiteral("book"), gate ? NotNull(gate->BookName) : NotNull(words.front().BookName));
    payload.insert(QStringLiteral("tollgate"), gate ? std::max(gate->TollGate, 0) : 0);
    payload.insert(QStringLiteral("cleared"), gate && gate->Cleared);
    payload.insert(QStringLiteral("seconds"), gate ? std::max(gate->Seconds, 0.0) : 0.0);
    QJsonArray list;
    for (const TGradedWord& word : words) {
        QJsonObject w;
        w.insert(QStringLiteral("word"), RecordKey(word.Spelling));
        w.insert(QStringLiteral("grade"), word.Grade);
        w.insert(QStringLiteral("wrongpairs"), std::max(word.WrongPairs, 0));
        w.insert(QStringLiteral("seconds"), std::max(word.Seconds, 0.0));
        list.append(w);
    }
    payload.insert(QStringLiteral("words"), list);
    return payload;
}

} // namespace

bool RecordTollGate(TDataInterface& db, const std::vector<TGradedWord>& words, const QDateTime& at,
                    QString* error, const TPlayedGate* gate, bool toClass) {
    if (error) error->clear();
    // Every word is checked before anything is written, so one bad spelling or grade refuses the
    // whole gate and nothing is recorded.
    for (const TGradedWord& word : words) {
        if (RecordKey(word.Spelling).isEmpty())
            return SetError(error, QStringLiteral("学习记录不收没有拼写的单词")), false;
        if (word.Grade < 1 || word.Grade > 4)
            return SetError(error, QStringLiteral("单词“%1”的评分 %2 不在 1 到 4 之间")
                                       .arg(word.Spelling, QString::number(word.Grade))),
                   false;
    }
    // An empty gate records nothing, not even its gatelog row, and needs no table check.
    if (words.empty()) return true;
    if (!CheckLearnerRecord(db, error)) return false;

    // One time for the whole gate, so the reviewlog, wordrecord and wordmistake rows of a gate all
    // carry the same text.
    const QString now = TimeText(at.isValid() ? at : QDateTime::currentDateTime());
    try {
        // Raises TAppError when another program keeps the lock; the catch below turns that into
        // the error text. Each early return below destroys the transaction, which rolls it back.
        TTransaction transaction(db);
        QSqlQuery upsert(db.Connection());
        QSqlQuery log(db.Connection());
        // A new word starts with seen = 1 and firstseen = now; an existing one keeps its
        // firstseen, adds to its counts and takes the new schedule. The 17 marks take the 17
        // values bound below in the same order.
        const QString upsertStatement = QStringLiteral(
            "INSERT INTO wordrecord (wordkey, spelling, meaning, phonetic, bookname, booktable, seen, "
            "cleared, "
            "wrongpairs, agains, firstseen, lastseen, stability, difficulty, due, lastreview, reps, lapses) "
            "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (wordkey) DO UPDATE SET spelling = excluded.spelling, meaning = excluded.meaning, "
            "phonetic = excluded.phonetic, bookname = excluded.bookname, booktable = excluded.booktable, "
            "seen = seen + 1, cleared = cleared + excluded.cleared, "
            "wrongpairs = wrongpairs + excluded.wrongpairs, agains = agains + excluded.agains, "
            "lastseen = excluded.lastseen, stability = excluded.stability, "
            "difficulty = excluded.difficulty, due = excluded.due, lastreview = excluded.lastreview, "
            "reps = excluded.reps, lapses = excluded.lapses");
        const QString logStatement = QStringLiteral("INSERT INTO reviewlog (reviewedat, wordkey, bookname, "
                                                    "booktable, grade, seconds) VALUES (?, ?, ?, ?, ?, ?)");
        // A mistake puts the word on the mistake list (back, when it had left it); a toll gate that
        // clears it without one and leaves it mastered takes it off by itself.
        const QString mistakeStatement =
            QStringLiteral("INSERT INTO wordmistake (wordkey, mistakes, lastmistake) VALUES (?, ?, ?) "
                           "ON CONFLICT (wordkey) DO UPDATE SET mistakes = mistakes + excluded.mistakes, "
                           "lastmistake = excluded.lastmistake, masteredat = '', removedat = ''");
        // Leaves a word already mastered untouched; lastmistake < now keeps a mistake made at this
        // same second from counting as mastered, and a word with no mistake row is not touched at
        // all.
        const QString masteredStatement =
            QStringLiteral("UPDATE wordmistake SET masteredat = ? WHERE wordkey = ? AND masteredat = '' AND "
                           "lastmistake < ?");
        QSqlQuery mistake(db.Connection());
        QSqlQuery mastered(db.Connection());
        // Each statement is prepared once and run per word.
        if (!PrepareRecordQuery(db, upsert, upsertStatement, error) ||
            !PrepareRecordQuery(db, log, logStatement, error) ||
            !PrepareRecordQuery(db, mistake, mistakeStatement, error) ||
            !PrepareRecordQuery(db, mastered, masteredStatement, error))
            return false;
        for (const TGradedWord& word : words) {
            const QString key = RecordKey(word.Spelling);
            // Grade 1 counts as an "again": a word graded 1 adds 1 to agains, any other grade adds
            // 0.
            if (!RunPreparedRecordQuery(db, upsert,
                                        {key, word.Spelling.trimmed(), NotNull(word.Meaning),
                                         NotNull(word.Phonetic), NotNull(word.BookName),
                                         NotNull(word.BookTable), word.Cleared ? 1 : 0,
                                         std::max(word.WrongPairs, 0), word.Grade == 1 ? 1 : 0, now, now,
                                         std::max(word.Stability, 0.0), word.Difficulty, TimeText(word.Due),
                                         now, std::max(word.Reps, 0), std::max(word.Lapses, 0)},
                                        error))
                return false; // the transaction rolls back
            if (!RunPreparedRecordQuery(db, log,
                                        {now, key, NotNull(word.BookName), NotNull(word.BookTable),
                                         word.Grade, std::max(word.Seconds, 0.0)},
                                        error))
                return false;
            // A word with mistakes in this gate goes on the list even when it was cleared; only a
            // word without any can be marked mastered.
            if (word.Mistakes > 0) {
                if (!RunPreparedRecordQuery(db, mistake, {key, word.Mistakes, now}, error)) return false;
            } else if (word.Cleared && word.Stability >= MasteredStability) {
                if (!RunPreparedRecordQuery(db, mastered, {now, key, now}, error)) return false;
            }
        }
        if (gate) {
            QSqlQuery played(db.Connection());
            if (!RunRecordQuery(
                    db, played,
                    QStringLiteral("INSERT INTO gatelog (playedat, bookname, booktable, tollgate, words, "
                                   "cleared, seconds) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {now, NotNull(gate->BookName), NotNull(gate->BookTable), std::max(gate->TollGate, 0),
                     static_cast<qlonglong>(words.size()), gate->Cleared ? 1 : 0,
                     std::max(gate->Seconds, 0.0)},
                    error))
                return false;
        }
        // Queued in the same transaction, so the class server is told of a gate only if its record
        // is saved.
        if (toClass && !AddOutboxEntry(db, ClassOutboxGate, GatePayload(words, at, gate), error))
            return false;
        // The prepared queries are released before the commit so no statement of this connection
        // is still held open when COMMIT runs.
        upsert = QSqlQuery();
        log = QSqlQuery();
        mistake = QSqlQuery();
        mastered = QSqlQuery();
        // A storage failure (full disk, read-only file and the like) gives the player's
        // explanation; any other gives the generic message with SQLite's text.
        if (!transaction.Commit()) {
            const QString storage = db.StorageFailure();
            SetError(error, storage.isEmpty()
                                ? QStringLiteral("无法保存本关的学习记录（%1）").arg(db.LastError())
                                : storage);
            return false;
        }
    } catch (const TAppError& e) {
        SetError(error, e.Message());
        return false;
    }
    return true;
}

// std::nullopt both for an unrecorded word and for a failure; a non-empty `error` marks the
// failure.
std::optional<TRecordedWord> FindRecordedWord(TDataInterface& db, const QString& spelling, QString* error) {
    if (error) error->clear();
    const std::vector<TRecordedWord> words =
        LoadWords(db, SelectWord + QStringLiteral(" WHERE wordkey = ?"), {RecordKey(spelling)}, error);
    if (words.empty()) return std::nullopt;
    return words.front();
}

// One mark per spelling, duplicates included; the words come back in the database's order, not the
// order asked, and unrecorded ones are simply absent.
std::vector<TRecordedWord> FindRecordedWords(TDataInterface& db, const QStringList& spellings,
                                             QString* error) {
    if (error) error->clear();
    if (spellings.isEmpty()) return {};
    QStringList marks;
    QVariantList keys;
    for (const QString& spelling : spellings) {
        marks << QStringLiteral("?");
        keys << RecordKey(spelling);
    }
    return LoadWords(db, SelectWord + QStringLiteral(" WHERE wordkey IN (%1)").arg(marks.join(',')), keys,
                     error);
}

TWordInfos RecordedWordInfos(const std::vector<TRecordedWord>& words) {
    TWordInfos infos;
    infos.reserve(words.size());
    for (const TRecordedWord& word : words)
        infos.push_back(word.Word());
    return infos;
}

// due > '' leaves out words without a schedule; the fixed-width texts make due <= ? a time
// comparison. The oldest due comes first, ties in insertion order; a negative limit becomes 0 and
// finds nothing.
std::vector<TRecordedWord> LoadDueWords(TDataInterface& db, const QDateTime& at, std::int32_t limit,
                                        QString* error) {
    if (error) error->clear();
    return LoadWords(db, SelectWord + QStringLiteral(" WHERE due > '' AND due <= ? ORDER BY due, id LIMIT ?"),
                     {TimeText(at), std::max(limit, 0)}, error);
}

// -1 on failure, so 0 always means that nothing is due.
std::int64_t CountDueWords(TDataInterface& db, const QDateTime& at, QString* error) {
    if (error) error->clear();
    if (!CheckWordTable(db, error)) return -1;
    QSqlQuery query(db.Connection());
    if (!RunRecordQuery(db, query,
                        QStringLiteral("SELECT count(*) FROM wordrecord WHERE due > '' AND due <= ?"),
                        {TimeText(at)}, error) ||
        !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// min(due) is NULL when nothing is due later, which ParseTime turns into an invalid time, as it is
// after a failure.
QDateTime NextDueTime(TDataInterface& db, const QDateTime& at, QString* error) {
    if (error) error->clear();
    if (!CheckWordTable(db, error)) return {};
    QSqlQuery query(db.Connection());
    if (!RunRecordQuery(db, query, QStringLiteral("SELECT min(due) FROM wordrecord WHERE due > ?"),
                        {TimeText(at)}, error) ||
        !query.next())
        return {};
    return ParseTime(query.value(0));
}

// The current list: words with mistakes not yet mastered or removed, most mistakes first, then the
// latest mistake, then the latest seen.
std::vector<TRecordedWord> LoadMistakes(TDataInterface& db, QString* error) {
    if (error) error->clear();
    return LoadMistakeWords(db,
                            SelectMistake + QStringLiteral(" WHERE m.mistakes > 0 AND m.masteredat = '' AND "
                                                           "m.removedat = '' ORDER BY m.mistakes DESC, "
                                                           "m.lastmistake DESC, w.lastseen DESC, w.wordkey"),
                            error);
}

// Words that left the list, latest first: max of the two texts picks the set time, since '' sorts
// before any time text.
std::vector<TRecordedWord> LoadPastMistakes(TDataInterface& db, QString* error) {
    if (error) error->clear();
    return LoadMistakeWords(
        db,
        SelectMistake + QStringLiteral(" WHERE m.mistakes > 0 AND (m.masteredat <> '' OR m.removedat <> '') "
                                       "ORDER BY max(m.masteredat, m.removedat) DESC, w.wordkey"),
        error);
}

namespace {

// Sets `assignments` (with `values` for its marks) on the mistake rows of these spellings that `condition`
// picks.
bool UpdateMistakes(TDataInterface& db, const QStringList& spellings, const QString& assignments,
                    const QString& condition, QVariantList values, QString* error) {
    // `values` is taken by copy because KeyMarks appends the keys after the values of the marks in
    // `assignments`.
    if (error) error->clear();
    if (!CheckLearnerRecord(db, error)) return false;
    const QString marks = KeyMarks(spellings, values);
    // No usable key means nothing to change, and it avoids an IN () that SQLite would refuse.
    if (marks.isEmpty()) return true;
    QSqlQuery query(db.Connection());
    // `condition` is either empty or ends in " AND ", so it joins the key test into one WHERE
    // clause.
    return RunRecordQuery(db, query,
                          QStringLiteral("UPDATE wordmistake SET %1 WHERE %2wordkey IN (%3)")
                              .arg(assignments, condition, marks),
                          values, error);
}

} // namespace

// Only rows not yet removed are stamped, so a word removed twice keeps its first removal time.
bool RemoveMistakes(TDataInterface& db, const QStringList& spellings, const QDateTime& at, QString* error) {
    return UpdateMistakes(db, spellings, QStringLiteral("removedat = ?"),
                          QStringLiteral("removedat = '' AND "),
                          {TimeText(at.isValid() ? at : QDateTime::currentDateTime())}, error);
}

// Clears both marks, so the words return to LoadMistakes as long as their mistakes count is above
// 0.
bool RestoreMistakes(TDataInterface& db, const QStringList& spellings, QString* error) {
    return UpdateMistakes(db, spellings, QStringLiteral("masteredat = '', removedat = ''"), QString(), {},
                          error);
}

// Deletes the word's mistake row, then its record row, in one transaction; its reviewlog and
// gatelog rows stay. A word that was never recorded deletes nothing and still succeeds.
bool RemoveRecordedWord(TDataInterface& db, const QString& spelling, QString* error) {
    if (error) error->clear();
    if (!CheckLearnerRecord(db, error)) return false;
    try {
        TTransaction transaction(db);
        QSqlQuery query(db.Connection());
        if (!RunRecordQuery(db, query, QStringLiteral("DELETE FROM wordmistake WHERE wordkey = ?"),
                            {RecordKey(spelling)}, error) ||
            !RunRecordQuery(db, query, QStringLiteral("DELETE FROM wordrecord WHERE wordkey = ?"),
                            {RecordKey(spelling)}, error))
            return false;
        // Released before the commit, as in RecordTollGate.
        query = QSqlQuery();
        if (!transaction.Commit()) {
            const QString storage = db.StorageFailure();
            SetError(error, storage.isEmpty() ? QStringLiteral("无法修改学习记录（%1）").arg(db.LastError())
                                              : storage);
            return false;
        }
    } catch (const TAppError& e) {
        SetError(error, e.Message());
        return false;
    }
    return true;
}
