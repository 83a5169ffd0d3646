#pragma once

// Makes the font names the program asks for ("Arial" for English cards, "黑体" for Chinese ones)
// resolve to fonts installed here, so Chinese text never shows as boxes.
void RegisterFontSubstitutes();
