#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>
#include <vector>

namespace {

// GB18030 is byte-identical to GBK for every GBK character and loses nothing for the rest.
const char* const GbkCodec = "GB18030";
const QByteArray Utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

enum class TEncoding { Gbk, Utf8, Utf8WithMark };

// One line of the file as it is stored: its bytes without the line end, the line end itself, and the
// text the bytes stand for.
struct TLine {
    QByteArray Bytes;
    QByteArray End; // "\r\n", "\n", "\r" or empty for a last line without one
    QString Text;
};

// The file as read once: its lines, its encoding and an index of the values.
struct TParsed {
    bool Exists = false;
    bool Unreadable = false; // there, but could not be read: never replaced
    TEncoding Encoding = TEncoding::Gbk;
    QByteArray LineEnd = QByteArrayLiteral("\r\n"); // used for lines the program adds
    std::vector<TLine> Lines;
    // Folded section name -> folded key name -> value (quotes stripped); the first of duplicates wins.
    QHash<QString, QHash<QString, QString>> Values;
};

// What identifies one state of the file on disk.
struct TStamp {
    bool Exists = false;
    qint64 Size = -1;
    qint64 Modified = 0;
    qint64 Changed = 0;
    bool operator==(const TStamp&) const = default;
};

TStamp StampOf(const QString& path) {
    const QFileInfo info(path);
    TStamp stamp;
    stamp.Exists = info.exists();
    if (!stamp.Exists) return stamp;
    stamp.Size = info.size();
    stamp.Modified = info.lastModified().toMSecsSinceEpoch();
    stamp.Changed = info.metadataChangeTime().toMSecsSinceEpoch();
    return stamp;
}

// Well-formed UTF-8 (no overlong forms, surrogates or values beyond U+10FFFF) with at least one
// character beyond ASCII.
bool IsUtf8BeyondAscii(const QByteArray& bytes) {
    bool beyondAscii = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        int more = 0;
        unsigned lowest = 0x80, highest = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lowest = 0xA0;
            if (c == 0xED) highest = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lowest = 0x90;
            if (c == 0xF4) highest = 0x8F;
        } else
            return false;
        if (i + more >= n) return false;
        if (p[i + 1] < lowest || p[i + 1] > highest) return false;
        for (int k = 2; k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += more + 1;
    }
    return beyondAscii;
}

TEncoding DecideEncoding(const QByteArray& bytes) {
    if (bytes.startsWith(Utf8Mark)) return TEncoding::Utf8WithMark;
    // Plain ASCII reads the same either way; it stays the GBK file Windows expects.
    return IsUtf8BeyondAscii(bytes) ? TEncoding::Utf8 : TEncoding::Gbk;
}

QString Decode(TEncoding encoding, const QByteArray& bytes) {
    if (encoding == TEncoding::Gbk) return QStringDecoder(GbkCodec).decode(bytes);
    return QString::fromUtf8(bytes);
}

QByteArray Encode(TEncoding encoding, const QString& text) {
    if (encoding == TEncoding::Gbk) return QStringEncoder(GbkCodec).encode(text);
    return text.toUtf8();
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

QString Folded(const QString& name) {
    return name.trimmed().toCaseFolded();
}

QString StripQuotes(const QString& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

std::shared_ptr<TParsed> Parse(const QByteArray& fileBytes, bool exists) {
    auto parsed = std::make_shared<TParsed>();
    parsed->Exists = exists;
    parsed->Encoding = DecideEncoding(fileBytes);
    const QByteArray bytes =
        parsed->Encoding == TEncoding::Utf8WithMark ? fileBytes.mid(Utf8Mark.size()) : fileBytes;

    qsizetype start = 0;
    bool endSeen = false;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        TLine line;
        line.Bytes = bytes.mid(start, end - start);
        qsizetype next = end;
        if (end < bytes.size()) {
            next = end + 1;
            if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
            line.End = bytes.mid(end, next - end);
            // The first line end of the file is the one lines added later get.
            if (!endSeen) parsed->LineEnd = line.End;
            endSeen = true;
        }
        line.Text = Decode(parsed->Encoding, line.Bytes);
        parsed->Lines.push_back(std::move(line));
        start = next;
    }

    QHash<QString, QString>* section = nullptr;
    for (const TLine& line : parsed->Lines) {
        const QString name = SectionName(line.Text);
        if (!name.isNull()) {
            section = &parsed->Values[Folded(name)];
            continue;
        }
        if (!section || line.Text.trimmed().startsWith(';')) continue;
        QString k, v;
        if (!SplitKeyLine(line.Text, k, v)) continue;
        const QString key = Folded(k);
        if (!section->contains(key)) section->insert(key, StripQuotes(v));
    }
    return parsed;
}

struct TCacheEntry {
    TStamp Stamp;
    std::shared_ptr<const TParsed> Parsed;
};

QMutex CacheLock;
QHash<QString, TCacheEntry> Cache;

// The file parsed, from the cache while the file on disk is the one parsed.
std::shared_ptr<const TParsed> Load(const QString& path) {
    const TStamp stamp = StampOf(path);
    {
        QMutexLocker lock(&CacheLock);
        const auto it = Cache.constFind(path);
        if (it != Cache.constEnd() && it->Stamp == stamp) return it->Parsed;
    }
    QByteArray bytes;
    bool exists = false;
    QFile file(path);
    if (stamp.Exists && file.open(QIODevice::ReadOnly)) {
        exists = true;
        bytes = file.readAll();
    }
    const std::shared_ptr<TParsed> parsed = Parse(bytes, exists);
    parsed->Unreadable = stamp.Exists && !exists;
    // Kept only when the file did not change while it was read.
    if (exists && StampOf(path) == stamp) {
        QMutexLocker lock(&CacheLock);
        Cache.insert(path, TCacheEntry{stamp, parsed});
    }
    return parsed;
}

} // namespace

namespace IniFile {

QString ReadString(const QString& path, const QString& section, const QString& key, const QString& def) {
    const std::shared_ptr<const TParsed> parsed = Load(path);
    const auto s = parsed->Values.constFind(Folded(section));
    if (s == parsed->Values.constEnd()) return def;
    const auto k = s->constFind(Folded(key));
    return k == s->constEnd() ? def : *k;
}

bool WriteString(const QString& path, const QString& section, const QString& key, const QString& value) {
    const std::shared_ptr<const TParsed> parsed = Load(path);
    // A file that is there but cannot be read would lose every other line.
    if (parsed->Unreadable) return false;
    // A line break inside a value would split it into lines of its own.
    QString flat = value;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace('\r', ' ').replace('\n', ' ');

    const QString wantedSection = Folded(section);
    const QString wantedKey = Folded(key);
    qsizetype sectionAt = -1; // index of the section's header line
    qsizetype lastKeyAt = -1; // last key line of the section
    qsizetype keyAt = -1;     // the key's own line
    bool inSection = false;
    const std::vector<TLine>& lines = parsed->Lines;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const QString& line = lines[std::size_t(i)].Text;
        const QString name = SectionName(line);
        if (!name.isNull()) {
            if (inSection) break; // the first section of that name is the one read
            inSection = Folded(name) == wantedSection;
            if (inSection) sectionAt = lastKeyAt = i;
            continue;
        }
        if (!inSection || line.trimmed().isEmpty()) continue;
        lastKeyAt = i;
        QString k, v;
        if (keyAt < 0 && !line.trimmed().startsWith(';') && SplitKeyLine(line, k, v) &&
            Folded(k) == wantedKey) {
            keyAt = i;
            // The value stored already: the line stays exactly as it is, and so does the file.
            if (StripQuotes(v) == flat) return true;
        }
    }

    const TEncoding encoding = parsed->Exists ? parsed->Encoding : TEncoding::Gbk;
    const QByteArray& lineEnd = parsed->LineEnd;
    const QByteArray newLine = Encode(encoding, key.trimmed() + '=' + flat);

    QByteArray bytes;
    if (encoding == TEncoding::Utf8WithMark) bytes += Utf8Mark;
    // Every line the write does not replace keeps its bytes; a last line without an end gets one when
    // something follows it.
    const auto append = [&bytes, &lineEnd](const QByteArray& content, const QByteArray& end) {
        bytes += content;
        bytes += end.isEmpty() ? lineEnd : end;
    };
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const TLine& line = lines[std::size_t(i)];
        if (i == keyAt) {
            append(newLine, line.End);
            continue;
        }
        const bool last = i + 1 == qsizetype(lines.size());
        const bool followed = !last || (keyAt < 0 && sectionAt < 0) || i == lastKeyAt;
        if (line.End.isEmpty() && !followed)
            bytes += line.Bytes;
        else
            append(line.Bytes, line.End);
        if (keyAt < 0 && sectionAt >= 0 && i == lastKeyAt) append(newLine, {});
    }
    if (keyAt < 0 && sectionAt < 0) {
        append(Encode(encoding, '[' + section + ']'), {});
        append(newLine, {});
    }

    if (!WriteFileAtomically(path, bytes)) return false;
    // The program's own write is parsed from what it wrote, not read back.
    const TStamp stamp = StampOf(path);
    std::shared_ptr<const TParsed> written = Parse(bytes, true);
    QMutexLocker lock(&CacheLock);
    if (stamp.Exists && stamp.Size == bytes.size())
        Cache.insert(path, TCacheEntry{stamp, written});
    else
        Cache.remove(path);
    return true;
}

} // namespace IniFile
