#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

// An SQLite file that the program ships and only reads (the dictionary), opened straight with SQLite,
// without Qt SQL: read-only, immutable (no locks, no journal looked for), and nothing created when the
// file is missing. Its statements are prepared once and kept. Not for a player's files.
class TSqliteReadOnlyFile {
public:
    using TValue = std::variant<std::int64_t, QByteArray>; // a whole number, or a UTF-8 text
    // One row of a result: columns from 0.
    class TRow {
    public:
        explicit TRow(sqlite3_stmt* statement) : FStatement(statement) {}
        QString Text(int column) const;
        // The column's UTF-8 bytes, valid until the next row.
        std::string_view Utf8(int column) const;
        std::int64_t Integer(int column) const;

    private:
        sqlite3_stmt* FStatement;
    };

    // Opens nothing yet; Open() does.
    explicit TSqliteReadOnlyFile(QString path) : FPath(std::move(path)) {}
    ~TSqliteReadOnlyFile();
    TSqliteReadOnlyFile(const TSqliteReadOnlyFile&) = delete;
    TSqliteReadOnlyFile& operator=(const TSqliteReadOnlyFile&) = delete;

    // Opens the file once; later calls answer what the first found. False (Error() says why) when the file
    // is missing, is not an SQLite database or cannot be read.
    bool Open();
    bool IsOpen() const { return FConnection != nullptr; }
    QString Error() const { return FError; }
    const QString& Path() const { return FPath; }

    // Runs `statement` (a literal: it is prepared once and kept under its address) with the values bound
    // to ?1, ?2 …, calling `row` for each row until it returns false. False (Error() says why) when the
    // statement could not be prepared or run.
    bool Select(const char* statement, std::initializer_list<TValue> values,
                const std::function<bool(const TRow&)>& row);

private:
    sqlite3_stmt* Prepared(const char* statement);

    QString FPath;
    QString FError;
    bool FTried = false;
    sqlite3* FConnection = nullptr;
    std::map<const char*, sqlite3_stmt*> FStatements;
};
