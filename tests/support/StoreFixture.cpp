/*
 * Provides a word database in a temporary application folder. The constructor writes settings that
 * name database "test" and set the encryption flag, creates data/test.db, then opens it in Db. App
 * is declared before Db, so the folder is already in place when Db is constructed. The helpers
 * write import files, import books, and read tables back for assertions.
 */
#include "StoreFixture.h"

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextCodec.h"
#include "common/TextUtils.h"
#include "store/BookImport.h"

#include <QFile>
#include <QSqlQuery>

TStoreFixture::TStoreFixture(bool encrypt) {
    // The settings are written before the database is created and opened.
    WriteSysString(QStringLiteral("data"), QStringLiteral("test"));
    WriteSysInteger(QStringLiteral("encrypt"), encrypt ? 1 : 0);
    TDataInterface::CreateDatabase(App.File(QStringLiteral("data/test.db")));
    Db.OpenDatabase();
}

QString TStoreFixture::WriteFile(const QString& name, const QByteArray& bytes) const {
    const QString path = App.File(name);
    QFile f(path);
    // If the file cannot be opened, nothing is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

QString TStoreFixture::WriteWordFile(const QString& name, const QStringList& lines) const {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ToGbk(line) + "\r\n";
    return WriteFile(name, bytes);
}

std::int32_t TStoreFixture::ImportBook(const QString& name, const QStringList& lines,
                                       std::int32_t bookClass) {
    TImportOptions options;
    // No line is skipped.
    options.SkipLine = [](qint64) { return false; };
    TImportReport report;
    if (!ImportWordLib(Db, WriteWordFile(name + QStringLiteral(".txt"), lines), name, bookClass, options,
                       &report))
        return -1;
    return report.Key;
}

QStringList TStoreFixture::NumberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("w%1[p]m%1").arg(i);
    return lines;
}

QVariant TStoreFixture::Scalar(const QString& statement) {
    QSqlQuery query(Db.Connection());
    // A failed statement and an empty result both give an invalid QVariant.
    if (!query.exec(statement) || !query.next()) return QVariant();
    return query.value(0);
}

QStringList TStoreFixture::Column(const QString& table, const QString& column) {
    QStringList values;
    QSqlQuery query(Db.Connection());
    // The table and column names go into the SQL text as is.
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(column, table))) return values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

QStringList TStoreFixture::WordRows(const QString& table) {
    QStringList rows;
    const QStringList s = Column(table, "spelling"), p = Column(table, "pronunciation"),
                      m = Column(table, "meaning");
    for (qsizetype i = 0; i < s.size(); ++i)
        rows << s[i] + '|' + p[i] + '|' + m[i];
    return rows;
}
