#pragma once

#include "TempAppFolder.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

// A word with the three texts given, the spare fields empty.
inline TWordInfo MakeWord(const QString& spelling, const QString& pronunciation = {},
                          const QString& meaning = {}) {
    TWordInfo word;
    word.Spelling = spelling;
    word.Pronunciation = pronunciation;
    word.Meaning = meaning;
    return word;
}

// A temporary application folder whose configuration names a fresh, empty word database "test"
// (data/test.db), open in Db.
class TStoreFixture {
public:
    explicit TStoreFixture(bool encrypt = false);

    TTempAppFolder App;
    TDataInterface Db;

    // Writes a file below the application folder and answers its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    // An import file in GBK with CR LF line ends.
    QString WriteWordFile(const QString& name, const QStringList& lines) const;
    // Imports the lines as a new book (every line must be good); the new key, or -1.
    std::int32_t ImportBook(const QString& name, const QStringList& lines, std::int32_t bookClass = 3);
    // "w1[p]m1" ... "wN[p]mN".
    static QStringList NumberedLines(int count);

    // One value of a statement; an invalid value when it fails or gives no row.
    QVariant Scalar(const QString& statement);
    // A column of a table as stored, in id order.
    QStringList Column(const QString& table, const QString& column);
    // The rows of a word table as "spelling|pronunciation|meaning", in order.
    QStringList WordRows(const QString& table);
};
