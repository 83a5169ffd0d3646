#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// ---- text ---------------------------------------------------------------------------------------

// Cuts a text into display units: two neighbouring ASCII characters form one unit, every other
// character (with any combining marks) is a unit of its own. A unit never splits a character.
void SplitTextUnits(const QString& text, QStringList& units);
// Breaks a text into lines narrower than width (pixels) where possible, between units. As usual in
// Chinese, a line never starts with a closing mark (，。；：、）」』, or , . ; : ) after a Chinese character)
// nor ends with an opening one (（「『): the character before the closing mark goes to the next line
// with it, and an opening mark goes there with what follows it.
void WrapText(const QString& text, std::int32_t width, const std::function<int(const QString&)>& textWidth,
              QStringList& lines);
// The width (pixels) a line of text on a card stays narrower than: the 128-pixel card less a margin
// on either side, so no line touches its edge.
constexpr std::int32_t CardTextWidth = 116;
// A book's name as a message quotes it: in 《》 unless it has them already ("《最新TOEFL词汇》").
QString BookTitle(const QString& name);
// Splits at every occurrence of sep; an empty last field is left out.
void SplitStr(const QString& text, const QString& sep, QStringList& list);
// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4, -0.5 gives 0).
std::int32_t RoundToEven(double value);
// n div d rounded up for a positive remainder.
std::int32_t CeilDiv(std::int32_t n, std::int32_t d);
// The last part of a path up to its first dot; empty when that part has no dot.
QString GetFileTitle(const QString& path);
