#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// ---- the game ----------------------------------------------------------------------------------------

// The words of one toll gate: the board holds each of them and its meaning.
constexpr std::int32_t WordsPerTollGate = 10;

// The difficulty of the game; a cleared pair scores 100 × its number, and each has its own time.
enum class TDifficulty : std::int32_t {
    Easy = 1,   // 容易
    Harder = 2, // 较难
    Hard = 3,   // 困难
};
// The difficulty a stored number stands for: 1..3, anything else Easy.
TDifficulty DifficultyFromInt(std::int32_t value);
constexpr std::int32_t DifficultyToInt(TDifficulty difficulty) {
    return static_cast<std::int32_t>(difficulty);
}
// What the player reads for a stored difficulty 1..3: 容易, 较难, 困难; empty for any other number.
QString DifficultyCaption(std::int32_t difficulty);

// The kinds of toll gate a book can be played with. The numbers are stored (the configuration, the
// places kept for each book, the leaderboard): never renumber them.
enum class TGateKind : std::int32_t {
    Pairing = 0,   // 连连看: twenty cards, each English word and its Chinese meaning, matched pair by pair
    Spelling = 1,  // 拼写: the meaning is shown, the English word is typed
    Dictation = 2, // 听写: the word is heard and typed
    ListenChoose = 3, // 听音选义: the word is heard, its meaning chosen out of four
};
// The kind a stored number stands for: 0..3, anything else Pairing.
TGateKind GateKindFromInt(std::int32_t value);
constexpr std::int32_t GateKindToInt(TGateKind kind) {
    return static_cast<std::int32_t>(kind);
}
// What the player reads for a kind: 连连看, 拼写, 听写, 听音选义.
QString GateKindCaption(TGateKind kind);
// Every kind, in the order the menus list them.
constexpr TGateKind AllGateKinds[] = {TGateKind::Pairing, TGateKind::Spelling, TGateKind::Dictation,
                                      TGateKind::ListenChoose};

// Values of bookinfo.booktype, kept as they are in the configuration (BookType) and the recent games.
constexpr std::int32_t BookTypeBook = 0;     // the book's own (alphabetical) order
constexpr std::int32_t BookTypeShuffled = 2; // a shuffled copy of a book

// The parameters of the current game. The main window owns one, the book selection dialog another.
struct TGameSetup {
    std::int32_t TollGateIndex = 0; // current toll gate of the book, 1-based
    std::int32_t TollGateCount = 0; // CeilDiv(WordCount, WordsPerTollGate); computed, never stored
    QString StoreTableName;         // table holding the current book's words in the chosen order
    QString BookName;               // the book's name as the player sees it
    std::int32_t WordCount = 0;     // number of words of the book
    TDifficulty Difficulty = TDifficulty::Easy;
    // The stored book type, as read (a 1 is written back as 1): BookTypeShuffled for the shuffled copy,
    // anything else the book's own order.
    std::int32_t BookType = BookTypeBook;
    // How its toll gates are played.
    TGateKind GateKind = TGateKind::Pairing;

    bool IsShuffled() const { return BookType == BookTypeShuffled; }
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

// The program runs in one of two ways, decided when a folder is first asked for:
//   portable   a data/ folder lies beside the executable: everything, shipped or the player's, is in the
//              executable's folder (the application folder), as the build lays it out;
//   installed  no data/ beside it: the shipped files (sounds, pictures, music, help, the template
//              configuration and word database) are read from <prefix>/share/badgerlink/, and the player's
//              files (configuration, word databases, recent games, added pictures and music) live in
//              $XDG_DATA_HOME/badgerlink/ (~/.local/share/badgerlink/), in the same layout. Nothing is
//              ever written below the prefix.
enum class TInstallKind { Portable, Installed };
TInstallKind InstallKind();

// The player's folder, ending in the platform's separator: the application folder of a portable program,
// the data folder of an installed one.
QString GetAppPath();
// Points both folders at one folder, as a portable program (tests, tools); an empty text decides again from
// the executable's folder.
void SetAppPath(const QString& folder);
// Decides the way the program runs as if its executable lay in executableFolder (tests; the program uses
// its own folder).
void SetExecutableFolder(const QString& executableFolder);
// A file below the player's folder; "sound\oksel.mp3" and "sound/oksel.mp3" both work.
QString AppFile(const QString& relative);
// The folder of the shipped files, ending in the platform's separator, and a file below it.
QString ShippedPath();
QString ShippedFile(const QString& relative);
// Makes the player's folder of an installed program and, the first time, copies the template
// configuration and the template word database into it; never replaces what is there. A portable program
// has nothing to prepare. False, with a message for the player, when the folder cannot be made or a
// template cannot be copied.
bool PreparePlayerFolder(QString* error);

// ---- configuration file, section "system" ---------------------------------------------------------
// The file is parsed once per change (see IniFile). A write that fails raises
// TAppError("无法写入配置文件“<full path>”。") and leaves the old file intact.

QString ReadSysString(const QString& key, const QString& def = QString());
void WriteSysString(const QString& key, const QString& value);
std::int32_t ReadSysInteger(const QString& key, std::int32_t def = 0);
void WriteSysInteger(const QString& key, std::int32_t value);

// ---- the keys of the configuration, one accessor each --------------------------------------------------
// A read gives the default named here when the key is missing. A flag is on only when stored as 1 and
// is written as 1 or 0.

// data: the word database's name; "data/" + name + ".db" is its file. Empty by default.
QString ReadDatabaseName();
void WriteDatabaseName(const QString& name);
// The database name + ".db"; empty when the configuration cannot be read.
QString GetDBFileName();
// encrypt: the word texts of the database are enciphered. False also when the file cannot be read.
bool IsEncrypt();
// Makes IsEncrypt answer `encrypt` for the current configuration file for the rest of the run, without
// changing the file (a flag that does not match the database's words).
void OverrideEncrypt(bool encrypt);
void WriteEncrypt(bool encrypt);
// version: the version the about box shows; empty by default.
QString ReadVersion();
// DuduLoadCiKu and Speek: where more word books and more voices can be downloaded; empty by default.
QString ReadBookDownloadAddress();
QString ReadVoiceDownloadAddress();
// DefaultUI: the interface style; "WLM" (默认风格) by default.
QString ReadDefaultUI();
void WriteDefaultUI(const QString& styleName);
// EngineName, SpeakName, SpeakSex, Rate, Volume: the speech settings, read and written together.
void ReadSpeechSettings(TSpeechSettings& speechSettings);
void WriteSpeechSettings(const TSpeechSettings& speechSettings);
// Photo and Mp3: the chosen background picture and music, as entries of their collections; empty by
// default.
QString ReadPhoto();
void WritePhoto(const QString& entry);
QString ReadMusic();
void WriteMusic(const QString& entry);
// Mp3Voice: the music volume 0..100; 0 by default.
std::int32_t ReadMusicVolume();
void WriteMusicVolume(std::int32_t volume);
// PlayMp3: the background music plays; off by default.
bool ReadPlayMusic();
void WritePlayMusic(bool play);
// PlaySound: cleared words are read aloud; off by default.
bool ReadSpeakWords();
void WriteSpeakWords(bool speak);
// ListenMode: the English cards show a speaker symbol and are heard instead of read; off by default.
bool ReadListenMode();
void WriteListenMode(bool on);
// ShowPhonetic: the English cards show their phonetic under the word; off by default.
bool ReadShowPhonetic();
void WriteShowPhonetic(bool on);
// ShowSummary: a cleared toll gate (and a finished word list) is summed up before the game goes on; on
// unless the key says 0.
bool ReadShowSummary();
void WriteShowSummary(bool on);
// PlayerName: the name a score was last recorded under, offered the next time; empty by default.
QString ReadPlayerName();
void WritePlayerName(const QString& name);
// LastImportClass: the class (1..7) the last book was imported under, chosen again the next time;
// 4 (研究生英语) when the key is missing or holds no class.
std::int32_t ReadLastImportClass();
void WriteLastImportClass(std::int32_t bookClass);
// LayoutSeed: the seed the boards are dealt from at program start, so that every run (every player of
// a class) gets the same boards; nothing when the key is missing or empty, and the clock seeds them.
// A whole number 0..4294967295, decimal or hexadecimal after "$", "0x" or "0X"; for a value that is
// there but not such a number, nothing, and *problem says so (in Chinese, naming the key and the value).
std::optional<std::uint32_t> ReadLayoutSeed(QString* problem = nullptr);
// LevelInterval1..3: the seconds of a toll gate at each difficulty; 0 by default.
std::int32_t ReadLevelInterval(TDifficulty difficulty);
void WriteLevelInterval(TDifficulty difficulty, std::int32_t seconds);
// The same, or def when the key is missing or holds no whole number of at least one second; for a value
// that is there but unusable, *problem says so (in Chinese, naming the key and the value).
std::int32_t ReadLevelIntervalOr(TDifficulty difficulty, std::int32_t def, QString* problem = nullptr);
// The current game: StoreTableName, WordCount, BookName, TollGateIndex, Level and BookType. By default
// toll gate 1 of 《最新TOEFL词汇》 (lib109, 3480 words), easy, book type 1 (the book's own order).
QString ReadStoreTableName();
void WriteStoreTableName(const QString& table);
std::int32_t ReadWordCount();
void WriteWordCount(std::int32_t words);
QString ReadBookName();
void WriteBookName(const QString& name);
std::int32_t ReadTollGateIndex();
void WriteTollGateIndex(std::int32_t gate);
// Level: 1 容易, 2 较难, 3 困难; a stored number outside 1..3 reads as Easy.
TDifficulty ReadDifficulty();
void WriteDifficulty(TDifficulty difficulty);
std::int32_t ReadBookType();
void WriteBookType(std::int32_t bookType);
// GateKind: how the current game's toll gates are played, 0..3 (TGateKind); matching by default and for
// any other number.
TGateKind ReadGateKind();
void WriteGateKind(TGateKind kind);
// ReviewGateKind: how the day's review and the mistake list are played: -1 自动 (the default, and for
// any number that is no kind), else a kind's number.
constexpr std::int32_t ReviewGateKindAuto = -1;
std::int32_t ReadReviewGateKind();
void WriteReviewGateKind(std::int32_t kind);

// ---- configuration file, section "class" ---------------------------------------------------------------

// Server: the class server, as a libpq connection string ("host=... port=... dbname=... user=...");
// empty when the game plays on its own. The password is never kept here: libpq reads it from its own
// password file (~/.pgpass, PGPASSFILE) or its environment.
QString ReadClassServer();
void WriteClassServer(const QString& connInfo);

// ---- configuration file, section "Window" --------------------------------------------------------------

// Where the main window was when it last closed: Left, Top, Width and Height (its place and size when
// neither maximised nor full screen, the frame not counted) and Maximized (1 or 0).
struct TWindowPlacement {
    QRect Geometry;
    bool Maximized = false;
};
// Nothing until a window has been kept, nor when a key is missing or not a whole number or the size is
// not positive.
std::optional<TWindowPlacement> ReadWindowPlacement();
void WriteWindowPlacement(const TWindowPlacement& placement);

// Copies every field but Difficulty.
void CopyGameSetup(const TGameSetup& source, TGameSetup& dest);

// Integer text as the configuration reads it: decimal, or hexadecimal after "$", "0x" or "0X";
// def when empty, malformed or outside 32 bits.
std::int32_t StrToIntDef(const QString& text, std::int32_t def);
