#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// ---- text ---------------------------------------------------------------------------------------

// Cuts a text into display units: two neighbouring ASCII characters form one unit, every other
// character (with any combining marks) is a unit of its own. A unit never splits a character.
void SplitTextUnits(const QString& text, QStringList& units);
// Breaks a text into lines narrower than width (pixels) where possible, between units.
void WrapText(const QString& text, std::int32_t width, const std::function<int(const QString&)>& textWidth,
              QStringList& lines);
// Splits at every occurrence of sep; an empty last field is left out.
void SplitStr(const QString& text, const QString& sep, QStringList& list);
// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4, -0.5 gives 0).
std::int32_t RoundToEven(double value);
// n div d rounded up for a positive remainder.
std::int32_t CeilDiv(std::int32_t n, std::int32_t d);
// The last part of a path up to its first dot; empty when that part has no dot.
QString GetFileTitle(const QString& path);
