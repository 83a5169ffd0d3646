#pragma once

// What the readers of the word-list formats share: the words they give, the source each format's reader
// makes of a file, and the helpers more than one format uses. For the formats and the import engine only;
// the layers above the store use FormatTable.h, WordListPreview.h and the import.

#include "store/formats/WordListFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// One word of a list as read: Bad when the line (or entry, or note) cannot be taken; Number is the line
// of the file it starts on (for KVTML the entry, for Anki the note, counted from 1). The texts are valid
// only while the word is being told. Text is the line as the file has it (a record's first line), for
// telling the player which line is bad; empty where a word is no line (KVTML, Anki packages).
struct TListWord {
    qint64 Number = 0;
    bool Bad = false;
    QStringView Spelling;
    QStringView Pronunciation;
    QStringView Meaning;
    QStringView Text;
    // Why the word is Bad, as the player is told (one of the texts below).
    const char16_t* Reason = nullptr;
};

// Why a line (entry, note) cannot be taken as a word.
inline constexpr char16_t BadNotText[] = u"含有不是文本的字节（文件的这一处已损坏或不是所认定的编码）";
inline constexpr char16_t BadBlank[] = u"是空行";
inline constexpr char16_t BadNoWord[] = u"没有单词";
inline constexpr char16_t BadNoBracket[] = u"没有“[”（每行应是“单词[音标]释义”）";
inline constexpr char16_t BadOneColumn[] = u"只有一列，缺少释义";
inline constexpr char16_t BadTooLong[] = u"太长（单词和释义最多 255 个字符，音标最多 200 个字符）";
// Told every word in order; false stops the reading.
using TListWordProc = std::function<bool(const TListWord&)>;

class TWordTextFile;

// A word list opened by its format's reader.
class TListSource {
public:
    virtual ~TListSource() = default;
    // Every word in file order; false when f stopped or the file failed (Failure then says why).
    virtual bool ForEach(const TListWordProc& f) = 0;
    // KVTML: the words of a lesson (-1: those in no lesson); other formats have no lessons.
    virtual bool ForEachInLesson(int, const TListWordProc&) { return true; }
    virtual bool HasWordsOutsideLessons() const { return true; }
    // The game's own line format: the text file behind it, for the import engine to read its lines.
    virtual TWordTextFile* LinesText() { return nullptr; }

    TWordListFormat Format = TWordListFormat::Lines;
    QString FormatName;  // as the preview shows it
    QString ColumnsText; // which column (or field, or language) became what
    // Set when the columns as decided contradict what they hold (the words' column mostly Chinese, the
    // meanings' mostly English): a sentence for the player.
    QString ColumnsWarning;
    bool CanSwap = false;
    // The list's own name (a KVTML title, an Anki deck), trimmed; empty when it has none.
    QString Title;
    // What a word's Number counts, for the player: "行", "个条目" (KVTML), "条笔记" (Anki packages).
    QString NumberUnit = QStringLiteral("行");
    QStringList Lessons;
    qint64 Total = 0; // the largest Number a word can have, for progress bars
    QString Failure;
};

// ---- helpers of the formats -------------------------------------------------------------------

// The widths of a word table's columns (see CreateWordTable).
constexpr int MaxSpelling = 255, MaxPronunciation = 200, MaxMeaning = 255;
// The widest book name the catalogue takes.
constexpr int MaxBookTitle = 255;

// The path as the player's system writes it, for messages.
QString NativePath(const QString& path);

// What a column's or a field's name says it holds.
enum class TRole { None, Term, Meaning, Phonetic };
TRole RoleOfName(QString name);

// "[ˈæpl]" or "/ˈæpl/": a value that is a pronunciation by its look.
bool IsBracketed(QStringView text);
// The pronunciation inside such brackets; any other text as it is.
QStringView Unbracketed(QStringView text);

// True when the text holds a Chinese (CJK) character.
bool HasCjk(QStringView text);

// What a column of a list holds, judged from sample cells: English when most of its cells that are not
// blank are Latin letters (letters, none of them CJK), Chinese when most hold CJK; Unknown otherwise.
enum class TColumnLanguage { Unknown, English, Chinese };
TColumnLanguage ColumnLanguage(const QStringList& cells);
// The warning for columns taken the wrong way round: the words' cells mostly Chinese and the meanings'
// mostly English. The columns are named for the player ("第1列", "字段“Front”"); `header` says that a
// header row named them so. Empty when they agree.
QString SwappedColumnsWarning(const QStringList& termCells, const QStringList& meaningCells,
                              const QString& termName, const QString& meaningName, bool header);

// A name the list gives itself, fit to name a book: blanks made one, trimmed, at most 255 characters.
QString ListTitle(QStringView text);

// Anki's field text as a plain word: tags removed (<br> as a space), entities decoded, [sound:…] and
// pictures removed, runs of blanks made one, trimmed.
QString StripAnkiHtml(QStringView html);

// Writes the bytes as the whole file (replaced only once they are all written); false with a message.
bool WriteWordListBytes(const QByteArray& bytes, const QString& fileName, QString* error);
