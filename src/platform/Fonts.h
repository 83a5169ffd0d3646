#pragma once

#include <QFont>

// Makes the font names the program asks for ("Arial" for English cards, "黑体" for Chinese ones)
// resolve to fonts installed here, so Chinese text never shows as boxes.
void RegisterFontSubstitutes();

// The font of a card's text in points: "Arial" for an English spelling, "黑体" for a Chinese meaning,
// each followed by the installed faces that stand in for it. A meaning's Latin letters and digits come
// from the same Chinese face as its characters, whether or not the substitutes above are registered.
QFont CardFont(bool meaning, int points);

// A face with the IPA letters phonetics are written in, whatever the English cards use.
QFont PhoneticFont(double points);
