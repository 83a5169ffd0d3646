#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace {

// GB18030 is byte-identical to GBK for every GBK character and loses nothing for the rest.
const char* const FileCodec = "GB18030";

struct Lines {
    QStringList text;
    bool exists = false;
};

Lines ReadLines(const QString& path) {
    Lines result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return result;
    result.exists = true;
    QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else
        text = QStringDecoder(FileCodec).decode(bytes);
    result.text = text.split('\n');
    for (QString& line : result.text)
        if (line.endsWith('\r')) line.chop(1);
    // A final line end leaves one empty piece behind; it is not a line of the file.
    if (!result.text.isEmpty() && result.text.last().isEmpty()) result.text.removeLast();
    return result;
}

// "[name]" (with blanks around it allowed) gives name; anything else gives a null string.
QString SectionName(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[')) return {};
    const qsizetype close = t.indexOf(']');
    if (close < 0) return {};
    return t.mid(1, close - 1).trimmed();
}

bool SplitKeyLine(const QString& line, QString& key, QString& value) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString StripQuotes(const QString& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

namespace IniFile {

QString ReadString(const QString& path, const QString& section, const QString& key, const QString& def) {
    const Lines lines = ReadLines(path);
    bool inSection = false;
    for (const QString& line : lines.text) {
        const QString name = SectionName(line);
        if (!name.isNull()) {
            inSection = SameName(name, section);
            continue;
        }
        if (!inSection || line.trimmed().startsWith(';')) continue;
        QString k, v;
        if (SplitKeyLine(line, k, v) && SameName(k, key.trimmed())) return StripQuotes(v);
    }
    return def;
}

bool WriteString(const QString& path, const QString& section, const QString& key, const QString& value) {
    Lines lines = ReadLines(path);
    // A line break inside a value would split it into lines of its own.
    QString flat = value;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace('\r', ' ').replace('\n', ' ');
    const QString newLine = key.trimmed() + '=' + flat;

    qsizetype sectionAt = -1; // index of the section's header line
    qsizetype lastKeyAt = -1; // last key line of the section
    qsizetype keyAt = -1;     // the key's own line
    bool inSection = false;
    for (qsizetype i = 0; i < lines.text.size(); ++i) {
        const QString& line = lines.text[i];
        const QString name = SectionName(line);
        if (!name.isNull()) {
            if (inSection) break; // the first section of that name is the one read
            inSection = SameName(name, section);
            if (inSection) sectionAt = lastKeyAt = i;
            continue;
        }
        if (!inSection || line.trimmed().isEmpty()) continue;
        lastKeyAt = i;
        QString k, v;
        if (keyAt < 0 && !line.trimmed().startsWith(';') && SplitKeyLine(line, k, v) &&
            SameName(k, key.trimmed()))
            keyAt = i;
    }
    if (keyAt >= 0)
        lines.text[keyAt] = newLine;
    else if (sectionAt >= 0)
        lines.text.insert(lastKeyAt + 1, newLine);
    else {
        lines.text << '[' + section + ']' << newLine;
    }

    const QByteArray bytes =
        QStringEncoder(FileCodec).encode(lines.text.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
    return WriteFileAtomically(path, bytes);
}

} // namespace IniFile
