/*
 * Finds files under the application folder, reads and writes the system section of the
 * configuration file through IniFile, and parses integers from text; it also holds the shared
 * random generator and the text helpers. Every configuration access resolves
 * AppFile(ConfigFileName) anew, so an override set by SetAppPath applies to every later lookup.
 * Integer settings pass through ReadSysString and then StrToIntDef, so a missing, malformed or
 * out-of-range value yields the caller's default. A failed write throws TAppError.
 */
#include "common/UCommonFun.h"

#include "common/UAppError.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>
#include <limits>

// Relative to the application folder; AppFile accepts either slash, so the native separator used
// here is harmless.
QString ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");
std::uint32_t RandSeed = 0;

namespace {

// Empty means no override, and GetAppPath falls back to the executable's folder or the current
// directory.
QString AppPathOverride;

const QString SystemSection = QStringLiteral("system");
// Longer values are cut to this many UTF-16 units on reading.
constexpr qsizetype MaxTextValue = 2047;

QString ConfigPath() {
    return AppFile(ConfigFileName);
}

} // namespace

// ---- the application folder ---------------------------------------------------------------------

QString GetAppPath() {
    QString folder = AppPathOverride;
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    folder = QDir::toNativeSeparators(folder);
    // The trailing separator lets callers append a file name directly: "C:\game" becomes
    // "C:\game\".
    if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
    return folder;
}

void SetAppPath(const QString& folder) {
    AppPathOverride = folder;
}

QString AppFile(const QString& relative) {
    QString rel = relative;
    // "data\x.ini" and "data/x.ini" resolve to the same file on every platform.
    rel.replace('\\', '/');
    return GetAppPath() + QDir::toNativeSeparators(rel);
}

// ---- configuration file -------------------------------------------------------------------------

QString ReadSysString(const QString& key, const QString& def) {
    QString value = IniFile::ReadString(ConfigPath(), SystemSection, key, def);
    if (value.size() > MaxTextValue) {
        qsizetype cut = MaxTextValue;
        // A high surrogate at the cut would lose its low half, so the cut moves back one unit and
        // leaves 2046.
        if (value.at(cut - 1).isHighSurrogate()) --cut; // never keep half a character
        value.truncate(cut);
    }
    return value;
}

void WriteSysString(const QString& key, const QString& value) {
    const QString path = ConfigPath();
    if (!IniFile::WriteString(path, SystemSection, key, value))
        throw TAppError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
}

std::int32_t ReadSysInteger(const QString& key, std::int32_t def) {
    // A marker that tells a missing key from a stored value. A present but empty value still
    // reaches StrToIntDef, which returns def for it.
    const QString missing = QStringLiteral("\x01");
    const QString text = ReadSysString(key, missing);
    if (text == missing) return def;
    // For example, "0x1F" gives 31, " -12" gives -12 and "12a" gives def.
    return StrToIntDef(text, def);
}

void WriteSysInteger(const QString& key, std::int32_t value) {
    WriteSysString(key, QString::number(value));
}

QString ReadDefaultUI() {
    return ReadSysString(QStringLiteral("DefaultUI"), QStringLiteral("WLM"));
}

void WriteDefaultUI(const QString& styleName) {
    WriteSysString(QStringLiteral("DefaultUI"), styleName);
}

void ReadSpeechSet(TSpeechSet& speechSet) {
    speechSet.EngineName = ReadSysString(QStringLiteral("EngineName"));
    speechSet.SpeakName = ReadSysString(QStringLiteral("SpeakName"));
    speechSet.SpeakSex = ReadSysInteger(QStringLiteral("SpeakSex"));
    speechSet.Rate = ReadSysInteger(QStringLiteral("Rate"));
    speechSet.Volume = ReadSysInteger(QStringLiteral("Volume"));
}

void WriteSpeechSet(const TSpeechSet& speechSet) {
    WriteSysString(QStringLiteral("EngineName"), speechSet.EngineName);
    WriteSysString(QStringLiteral("SpeakName"), speechSet.SpeakName);
    WriteSysInteger(QStringLiteral("SpeakSex"), speechSet.SpeakSex);
    WriteSysInteger(QStringLiteral("Rate"), speechSet.Rate);
    WriteSysInteger(QStringLiteral("Volume"), speechSet.Volume);
}

QString GetDBFileName() {
    try {
        // The "data" setting names the database without its extension; any exception while reading
        // yields an empty name.
        return ReadSysString(QStringLiteral("data")) + QStringLiteral(".db");
    } catch (...) {
        return QString();
    }
}

bool IsEncrypt() {
    try {
        return ReadSysInteger(QStringLiteral("encrypt")) == 1;
    } catch (...) {
        return false;
    }
}

void CopyGamePara(const TGamePara& source, TGamePara& dest) {
    // Every field comes from source except Level, which dest keeps.
    const std::int32_t level = dest.Level;
    dest = source;
    dest.Level = level;
}

std::int32_t StrToIntDef(const QString& text, std::int32_t def) {
    QString s = text;
    // "0x" becomes "$" so both hex prefixes take one path. It is recognised only at the very
    // start, so "-0x10" fails on the x and gives def.
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) s = '$' + s.mid(2);
    qsizetype i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const bool hex = i < s.size() && s[i] == '$';
    if (hex) ++i;
    if (i >= s.size()) return def;

    // Decimal allows one more on the negative side so "-2147483648" parses; hex allows the full 32
    // bits.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return def;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // Checked after every digit, so value never exceeds limit*16+15 and cannot wrap the 64
        // bits.
        if (value > limit) return def;
    }
    // Hexadecimal covers the full 32 bits and wraps into the signed range, as the decimal form cannot.
    const auto bits = static_cast<std::uint32_t>(value);
    // "$FFFFFFFF" gives -1, "-$1" gives 0u-1, which is also -1, and "-2147483648" negates
    // 0x80000000 to itself, giving INT_MIN.
    const auto result = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return result;
}

// ---- shuffle ------------------------------------------------------------------------------------

std::int32_t RandomInt(std::int32_t n) {
    // A linear congruential step; the product wraps modulo 2^32.
    RandSeed = RandSeed * 134775813u + 1u;
    const std::uint64_t product = static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(n);
    // The high 32 bits of seed*n scale the seed into 0..n-1: with a seed of 0x80000000 and n = 10,
    // the result is 5.
    return static_cast<std::int32_t>(product >> 32);
}

void ShuffleIntAry(TIntAry& ary) {
    if (ary.size() < 2) return;
    const auto high = static_cast<std::int32_t>(ary.size() - 1);
    for (std::int32_t pass = 0; pass <= high; ++pass) {
        // Indices 1..high; index 0 is untouched during the passes.
        const std::int32_t a = RandomInt(high) + 1;
        const std::int32_t b = RandomInt(high) + 1;
        std::swap(ary[a], ary[b]);
    }
    // The element from index 0 moves last, and the one that ended at high takes its place.
    std::swap(ary[0], ary[high]);
}

// ---- text ---------------------------------------------------------------------------------------

void SplitTextUnits(const QString& text, QStringList& units) {
    // Whole characters first (a character with its combining marks, or a surrogate pair) ...
    QStringList chars;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each boundary closes one grapheme from the previous position.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        chars << text.mid(start, end - start);
        start = end;
    }
    // ... then neighbouring single ASCII characters are paired.
    const auto isAscii = [](const QString& c) { return c.size() == 1 && c.at(0).unicode() < 128; };
    for (qsizetype i = 0; i < chars.size(); ++i) {
        // "abc" becomes "ab" and "c"; an ASCII character next to a Chinese one stays alone.
        if (isAscii(chars[i]) && i + 1 < chars.size() && isAscii(chars[i + 1])) {
            units << chars[i] + chars[i + 1];
            ++i;
        } else {
            units << chars[i];
        }
    }
}

void WrapText(const QString& text, std::int32_t width, const std::function<int(const QString&)>& textWidth,
              QStringList& lines) {
    QStringList units;
    SplitTextUnits(text, units);
    QString line;
    for (qsizetype i = 0; i < units.size(); ++i) {
        // A unit that would make the line reach width starts a new line; the line filled so far is
        // stored first.
        if (textWidth(line + units[i]) >= width) {
            lines << line;
            line.clear();
        }
        line += units[i];
        // The last unit flushes the open line; empty text yields no lines.
        if (i == units.size() - 1) lines << line;
    }
}

void WrapText(const QString& text, std::int32_t width, const QPainter& canvas, QStringList& lines) {
    // Uses the painter's font at the time of the call.
    const QFontMetrics metrics = canvas.fontMetrics();
    WrapText(
        text, width, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }, lines);
}

void SplitStr(const QString& text, const QString& sep, QStringList& list) {
    if (sep.isEmpty()) {
        // With an empty separator the whole text is one field, and empty text adds nothing.
        if (!text.isEmpty()) list << text;
        return;
    }
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(sep, from); at >= 0; at = text.indexOf(sep, from)) {
        list << text.mid(from, at - from);
        from = at + sep.size();
    }
    // A trailing empty field is dropped: "a,b," gives a and b, while ",a" gives an empty field and
    // a.
    if (from < text.size()) list << text.mid(from);
}

std::int32_t RoundToEven(double value) {
    const double r = std::nearbyint(value); // the default rounding mode rounds halves to even
    // Out-of-range results, including infinities, saturate to the int32 limits.
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::int32_t CeilDiv(std::int32_t n, std::int32_t d) {
    if (d == 0) return 0;
    // The remainder adds one only when positive: 7/2 gives 3+1 = 4, 8/2 gives 4, and d = 0 gives
    // 0.
    return n / d + (n % d > 0 ? 1 : 0);
}

QString GetFileTitle(const QString& path) {
    QString name = path;
    // The later of either separator marks where the name starts.
    const qsizetype slash = std::max(name.lastIndexOf('\\'), name.lastIndexOf('/'));
    if (slash >= 0) name = name.mid(slash + 1);
    // The first dot counts: "a.b.txt" gives "a".
    const qsizetype dot = name.indexOf('.');
    return dot < 0 ? QString() : name.left(dot);
}
