#include "app/CardLines.h"

#include "common/TextUtils.h"

#include <QHash>

namespace {

bool IsLatinLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// A character of an English word: letters, digits and the apostrophe of "don't".
bool IsWordCharacter(QChar c) {
    return IsLatinLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('\'');
}

// The longest part-of-speech mark, in letters ("conj.", "prep.", "abbr.").
constexpr qsizetype LongestMark = 5;

// The characters standing in for the runs kept whole: the private use area, which no meaning uses
// and which WrapText takes for units of their own, as it takes Chinese characters.
constexpr char16_t FirstStandIn = 0xE000;
constexpr char16_t LastStandIn = 0xF8FF;

} // namespace

QStringList WrapCardText(const QString& text, int width,
                         const std::function<int(const QString&)>& textWidth) {
    QHash<QChar, QString> runs; // what each stand-in stands for
    char16_t next = FirstStandIn;
    QString coded;
    const auto keepWhole = [&](const QString& run) {
        while (next <= LastStandIn && text.contains(QChar(next)))
            ++next;
        if (next > LastStandIn) { // never in practice: the run is cut as any other text
            coded += run;
            return;
        }
        runs.insert(QChar(next), run);
        coded += QChar(next++);
    };
    const auto fits = [&](const QString& run) { return textWidth(run) < width; };
    const qsizetype n = text.size();
    const auto wordEnd = [&](qsizetype from) {
        while (from < n && IsWordCharacter(text[from]))
            ++from;
        return from;
    };

    qsizetype i = 0;
    while (i < n) {
        if (!IsWordCharacter(text[i])) {
            coded += text[i++];
            continue;
        }
        const qsizetype end = wordEnd(i);
        bool letters = end - i <= LongestMark;
        for (qsizetype k = i; k < end && letters; ++k)
            letters = IsLatinLetter(text[k]);
        if (letters && end < n && text[end] == QLatin1Char('.')) {
            // A part-of-speech mark, the blanks after it and the first piece of what it introduces: a
            // word when it fits with it, else a character.
            qsizetype stop = end + 1;
            while (stop < n && text[stop] == QLatin1Char(' '))
                ++stop;
            QString run = text.mid(i, stop - i);
            if (stop < n) {
                qsizetype after = stop + 1;
                if (IsWordCharacter(text[stop]))
                    after = wordEnd(stop);
                else if (text[stop].isHighSurrogate() && after < n)
                    ++after;
                const QString piece = text.mid(stop, after - stop);
                if (fits(run + piece)) {
                    run += piece;
                    stop = after;
                }
            }
            if (fits(run))
                keepWhole(run);
            else
                coded += run;
            i = stop;
            continue;
        }
        const QString word = text.mid(i, end - i);
        if (word.size() > 1 && fits(word))
            keepWhole(word);
        else
            coded += word;
        i = end;
    }

    const auto decode = [&runs](const QString& s) {
        QString plain;
        for (const QChar c : s) {
            const auto found = runs.constFind(c);
            if (found == runs.constEnd())
                plain += c;
            else
                plain += *found;
        }
        return plain;
    };
    QStringList codedLines;
    WrapText(
        coded, width, [&](const QString& s) { return textWidth(decode(s)); }, codedLines);
    QStringList lines;
    for (const QString& line : codedLines) {
        // A break at a blank takes the blank away.
        const QString plain = decode(line).trimmed();
        if (!plain.isEmpty()) lines << plain;
    }
    return lines;
}
