#pragma once

#include <QString>

#include <vector>

// One word of a word book. The five spare fields are never filled or read; they are copied with the
// record.
struct TWordInfo {
    QString Spelling;      // the English word
    QString Pronunciation; // its phonetic text; may be empty
    QString Meaning;       // the Chinese meaning
    QString Extra1;
    QString Extra2;
    QString Extra3;
    QString Extra4;
    QString Extra5;

    friend bool operator==(const TWordInfo&, const TWordInfo&) = default;
};
using TWordInfos = std::vector<TWordInfo>;
