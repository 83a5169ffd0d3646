#include "common/TextUtils.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

// ---- text ---------------------------------------------------------------------------------------

void SplitTextUnits(const QString& text, QStringList& units) {
    // Whole characters first (a character with its combining marks, or a surrogate pair) ...
    QStringList chars;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        chars << text.mid(start, end - start);
        start = end;
    }
    // ... then neighbouring single ASCII characters are paired.
    const auto isAscii = [](const QString& c) { return c.size() == 1 && c.at(0).unicode() < 128; };
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (isAscii(chars[i]) && i + 1 < chars.size() && isAscii(chars[i + 1])) {
            units << chars[i] + chars[i + 1];
            ++i;
        } else {
            units << chars[i];
        }
    }
}

namespace {

bool IsCjk(QChar c) {
    return c.unicode() >= 0x2E80;
}

// A unit that must not begin a line: a closing mark, full-width, or half-width after a Chinese character.
bool MayNotStartLine(const QStringList& units, qsizetype i) {
    static const QString fullWidth = QStringLiteral("，。；：、）」』》！？”’〉】");
    static const QString halfWidth = QStringLiteral(",.;:)!?");
    const QChar first = units[i].at(0);
    if (fullWidth.contains(first)) return true;
    return halfWidth.contains(first) && i > 0 && IsCjk(units[i - 1].back());
}

// A unit that must not end a line: an opening mark.
bool MayNotEndLine(const QString& unit) {
    static const QString opening = QStringLiteral("（「『《“‘〈【(");
    return opening.contains(unit.back());
}

} // namespace

void WrapText(const QString& text, std::int32_t width, const std::function<int(const QString&)>& textWidth,
              QStringList& lines) {
    QStringList units;
    SplitTextUnits(text, units);
    QStringList line; // the units of the line being filled
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (textWidth(line.join(QString()) + units[i]) >= width) {
            // A closing mark takes the character before it to the next line; an opening mark goes
            // there with what it opens.
            QStringList carried;
            if (MayNotStartLine(units, i) && line.size() > 1) carried.prepend(line.takeLast());
            while (line.size() > 1 && MayNotEndLine(line.last()))
                carried.prepend(line.takeLast());
            lines << line.join(QString());
            line = carried;
        }
        line << units[i];
        if (i == units.size() - 1) lines << line.join(QString());
    }
}

QString BookTitle(const QString& name) {
    if (name.startsWith(QChar(u'《')) && name.endsWith(QChar(u'》'))) return name;
    return QChar(u'《') + name + QChar(u'》');
}

void SplitStr(const QString& text, const QString& sep, QStringList& list) {
    if (sep.isEmpty()) {
        if (!text.isEmpty()) list << text;
        return;
    }
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(sep, from); at >= 0; at = text.indexOf(sep, from)) {
        list << text.mid(from, at - from);
        from = at + sep.size();
    }
    if (from < text.size()) list << text.mid(from);
}

std::int32_t RoundToEven(double value) {
    const double r = std::nearbyint(value); // the default rounding mode rounds halves to even
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::int32_t CeilDiv(std::int32_t n, std::int32_t d) {
    if (d == 0) return 0;
    return n / d + (n % d > 0 ? 1 : 0);
}

QString GetFileTitle(const QString& path) {
    QString name = path;
    const qsizetype slash = std::max(name.lastIndexOf('\\'), name.lastIndexOf('/'));
    if (slash >= 0) name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf('.');
    return dot < 0 ? QString() : name.left(dot);
}
