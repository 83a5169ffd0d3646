#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// ---- shared records -----------------------------------------------------------------------------

constexpr std::int32_t WordsPerTollGate = 10;
enum class TDifficulty : std::int32_t { Easy = 1, Harder = 2, Hard = 3 };
// The parameters of the current game. The main window owns one, the book selection dialog another.
struct TGameSetup {
    std::int32_t TollGateIndex = 0; // current toll gate of the book, 1-based
    std::int32_t TollGateCount = 0; // CeilDiv(WordCount, GateWordCount); computed, never stored
    QString StoreTableName;         // table holding the current book's words in the chosen order
    QString BookName;               // the book's name as the player sees it
    std::int32_t WordCount = 0;     // number of words of the book
    TDifficulty Difficulty = TDifficulty::Easy;
    std::int32_t BookType = 0;      // 2: the shuffled copy; anything else: the book's own order
    bool IsShuffled() const { return BookType == 2; }
};

// The speech settings.
struct TSpeechSettings {
    QString EngineName;
    QString SpeakName;
    std::int32_t SpeakSex = 0; // 0 female, 1 male
    std::int32_t Rate = 0;     // -10..10
    std::int32_t Volume = 0;   // 0..100
};

// ---- the application folder ---------------------------------------------------------------------

// The configuration file relative to the application folder; set by the program entry before anything
// else runs.
extern QString ConfigFileName;

// The folder of the program's executable, ending in the platform's separator.
QString GetAppPath();
// Points GetAppPath at another folder (tests, tools); an empty text returns to the executable's folder.
void SetAppPath(const QString& folder);
// A file below the application folder; "sound\oksel.mp3" and "sound/oksel.mp3" both work.
QString AppFile(const QString& relative);

// ---- configuration file, section "system" ---------------------------------------------------------
// Each operation reads or writes the file itself; nothing is cached. A write that fails raises
// TAppError("Unable to write to <full path>") and leaves the old file intact.

QString ReadSysString(const QString& key, const QString& def = QString());
void WriteSysString(const QString& key, const QString& value);
std::int32_t ReadSysInteger(const QString& key, std::int32_t def = 0);
void WriteSysInteger(const QString& key, std::int32_t value);
QString ReadDefaultUI();
void WriteDefaultUI(const QString& styleName);
void ReadSpeechSettings(TSpeechSettings& speechSettings);
void WriteSpeechSettings(const TSpeechSettings& speechSettings);
// "data/" + value of key data + ".db" is the database; this gives the value + ".db", empty on failure.
QString GetDBFileName();
bool IsEncrypt();
// Copies every field but Level.
void CopyGameSetup(const TGameSetup& source, TGameSetup& dest);

// Integer text as the configuration reads it: decimal, or hexadecimal after "$", "0x" or "0X";
// def when empty, malformed or outside 32 bits.
std::int32_t StrToIntDef(const QString& text, std::int32_t def);
