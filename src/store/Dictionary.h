#pragma once

#include "platform/SqliteReadOnly.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// ---- the offline dictionary ---------------------------------------------------------------------
// The English–Chinese dictionary shipped with the game (dictionary.db, made by tools/make-dictionary.py
// from ECDICT, with example sentences from WordNet): about 150,000 words and phrases a learner may look
// up, their phonetic, meanings, exam tags, inflections and up to three example sentences. Read-only.

// An example sentence, with the part of speech of the sense it shows ("n", "v", "adj", "adv").
struct TDictionaryExample {
    QString PartOfSpeech;
    QString Sentence;
};

// An inflection: its kind ("过去式", "复数" …) and the form ("went", "children").
struct TWordForm {
    QString Kind;
    QString Form;
};

struct TDictionaryEntry {
    QString Word;
    QString Phonetic;     // the textbooks' IPA without slashes; empty when the dictionary has none
    QStringList Meanings; // one part of speech a line, "n. 书，书籍"
    QString CardMeaning;  // the meaning cut to fit a card, as the word books have it
    QStringList ExamTags; // "中考", "高考", "四级", "六级", "考研", "托福", "雅思", "GRE", in that order
    std::int32_t Rank = 0; // frequency rank, 1 the most frequent; 0 when it has none
    std::vector<TWordForm> Forms;
    std::vector<TDictionaryExample> Examples;
};

// The typed text is an inflected form of a head word: "went" is the 过去式 of "go".
struct TFormOf {
    QString Form;
    QString Kind;
    QString HeadWord;
};

struct TDictionaryAnswer {
    QString Key;                           // what was looked up (see DictionaryKey)
    std::vector<TDictionaryEntry> Entries; // the word's own entries, then those of its head words
    std::vector<TFormOf> FormOf;           // what it is a form of
    bool Found() const { return !Entries.empty(); }
};

// The typed text as the dictionary compares it: full-width letters made plain, typographic apostrophes
// and dashes made ASCII, the blanks around it dropped and those inside made one. Empty when it cannot be
// an entry: nothing typed, longer than MaxLookupLength, or a character other than a letter, an
// apostrophe, a hyphen, a dot or a blank (control characters, Chinese, SQL's quotes and semicolons …).
QString DictionaryKey(const QString& typed);
constexpr qsizetype MaxLookupLength = 40;

// The caption of an exam tag as ECDICT writes it ("cet4" → "四级"); empty for an unknown one.
QString ExamTagCaption(const QString& tag);
// The caption of an inflection's kind ('p' → "过去式"); empty for an unknown one.
QString WordFormCaption(QChar kind);

// The dictionary file in the shipped files (dictionary.db beside the help).
QString ShippedDictionaryFile();

class TDictionary {
public:
    // Opens nothing: the file is opened by the first question, so a start of the game never pays for it.
    explicit TDictionary(const QString& file = ShippedDictionaryFile());

    // Opens the file if that was not tried yet; false when it is missing or unreadable (Problem() says
    // so, in Chinese, for the player).
    bool Available();
    QString Problem() const;

    // The entries of a word, case ignored; an inflected form ("went", "children") finds its head word
    // too. Nothing is found for text DictionaryKey refuses, nor when the file is unavailable.
    TDictionaryAnswer LookUp(const QString& typed);
    // The `count` most frequent words beginning with the typed text, case ignored, the most frequent
    // first (words without a rank last, in alphabetical order).
    QStringList Suggestions(const QString& typed, int count = 10);
    // For a misspelling: up to `count` words at the smallest edit distance (at most 2; a swap of two
    // neighbouring letters counts 1), the more frequent first. Empty for a word the dictionary has.
    QStringList Nearest(const QString& typed, int count = 5);

private:
    bool ReadEntry(std::int64_t id, TDictionaryEntry& entry);
    void LoadSpellings();

    TSqliteReadOnlyFile FFile;
    // Every spelling with its rank, read by the first Nearest (about 1.5 MB).
    std::string FSpellings;             // the spellings as written, one after another
    std::vector<std::uint32_t> FStarts; // where each begins in FSpellings; one more at the end
    std::vector<std::int32_t> FRanks;   // rank of each (0: none)
    bool FSpellingsLoaded = false;
};
