#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Breaks the text of a card into lines narrower than `width` (pixels, as textWidth measures them), by the
// rules of WrapText (common/TextUtils.h), and besides only at places a reader expects:
// - a part-of-speech mark stays whole and with the word it introduces: "vt. 滥用" never ends a line in
//   "vt" or "vt." nor starts one with "." ("n.", "vt.", "adj.", "prep.", also "sb." and "etc.": one to
//   five letters and a dot, not after a letter);
// - an English word stays whole when it fits on a line; a longer one is cut as WrapText cuts it;
// - a line neither starts nor ends with the blank it was broken at.
QStringList WrapCardText(const QString& text, int width, const std::function<int(const QString&)>& textWidth);
