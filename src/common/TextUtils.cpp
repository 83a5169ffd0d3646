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

void WrapText(const QString& text, std::int32_t width, const std::function<int(const QString&)>& textWidth,
              QStringList& lines) {
    QStringList units;
    SplitTextUnits(text, units);
    QString line;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (textWidth(line + units[i]) >= width) {
            lines << line;
            line.clear();
        }
        line += units[i];
        if (i == units.size() - 1) lines << line;
    }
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
