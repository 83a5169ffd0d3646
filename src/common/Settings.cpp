/*
 * Decides once where the player's files and the shipped files live, caches that choice until
 * SetAppPath or SetExecutableFolder clears it, and reads and writes the game's INI configuration
 * below the player's folder. Most accessors go through ReadSysString and WriteSysString on the
 * "system" section of the file ConfigFileName names, so changing ConfigFileName or the folders
 * redirects all of them at once. Reads fall back to defaults and map out-of-range values to fixed
 * ones, while failed writes throw TAppError. In an installed layout, PreparePlayerFolder has to
 * run first so the template configuration and database are copied into place. The class and Window
 * sections call the INI file directly.
 */
#include "common/Settings.h"

#include "common/AppError.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

QString ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");

namespace {

// When not empty, the folder decision uses this folder for both player and shipped files, in
// portable mode.
QString AppPathOverride;

const QString SystemSection = QStringLiteral("system");
// The most UTF-16 units a text value read from the configuration keeps.
constexpr qsizetype MaxTextValue = 2047;

QString ConfigPath() {
    return AppFile(ConfigFileName);
}

} // namespace

// ---- the program's folders -----------------------------------------------------------------------

namespace {

// The outcome of the folder decision; both paths end with a native separator so that file names
// can be appended directly.
struct TFolders {
    TInstallKind Kind = TInstallKind::Portable;
    QString Player;  // with a trailing separator
    QString Shipped; // with a trailing separator
};

// Empty until the first Folders() call, and emptied again whenever an override changes, so the
// next call decides afresh.
std::optional<TFolders> ChosenFolders;
QString ExecutableFolderOverride;

// Converts to native separators and adds one at the end only when it is missing: "/opt/x" becomes
// "/opt/x/" on Linux, and "/opt/x/" stays as it is.
QString WithSeparator(QString folder) {
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
    return folder;
}

// The order of choice is: the app-path override; then the executable's folder when it holds a data
// folder, which makes a portable layout there; otherwise the installed layout, with player files
// under the user's data location and shipped files in share/badgerlink beside the executable's
// parent folder.
TFolders DecideFolders() {
    if (!AppPathOverride.isEmpty()) {
        const QString folder = WithSeparator(AppPathOverride);
        return {TInstallKind::Portable, folder, folder};
    }
    QString executable = ExecutableFolderOverride;
    if (executable.isEmpty())
        executable =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (QFileInfo(QDir(executable).filePath(QStringLiteral("data"))).isDir()) {
        const QString folder = WithSeparator(executable);
        return {TInstallKind::Portable, folder, folder};
    }
    // Installed: <prefix>/bin/badgerlink reads <prefix>/share/badgerlink/.
    const QString shipped = QDir::cleanPath(executable + QStringLiteral("/../share/badgerlink"));
    // QStandardPaths follows XDG_DATA_HOME, and ~/.local/share without it.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {TInstallKind::Installed, WithSeparator(dataHome + QStringLiteral("/badgerlink")),
            WithSeparator(shipped)};
}

const TFolders& Folders() {
    if (!ChosenFolders) ChosenFolders = DecideFolders();
    return *ChosenFolders;
}

// Backslashes in the relative part become slashes and then native separators; the folder already
// ends with a separator, so "data\\x.db" under "/home/u/b/" yields "/home/u/b/data/x.db" on Linux.
QString BelowFolder(const QString& folder, const QString& relative) {
    QString rel = relative;
    rel.replace('\\', '/');
    return folder + QDir::toNativeSeparators(rel);
}

// Copies a shipped file into the player's folder when it is not there yet: through a temporary file, so
// that an interrupted copy never leaves half a file under the real name.
bool CopyTemplate(const QString& from, const QString& to, QString* error) {
    // An existing destination is left as it is, so a player's own configuration or database is
    // never replaced.
    if (QFileInfo::exists(to)) return true;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法把“%1”复制到“%2”：%3")
                         .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), why);
        return false;
    };
    if (!QFileInfo(from).isFile()) return fail(QStringLiteral("程序的安装不完整，找不到这个文件"));
    const QString partial = to + QStringLiteral(".part");
    // A leftover partial file is removed first, because QFile::copy refuses to overwrite an
    // existing file.
    QFile::remove(partial);
    QFile source(from);
    if (!source.copy(partial)) return fail(source.errorString());
    // The copy of a read-only shipped file is the player's, to be changed.
    QFile::setPermissions(partial, QFile::permissions(partial) | QFileDevice::WriteOwner);
    // QFile::rename also fails when the target exists; in that case the partial copy is removed
    // and the copy is reported as failed.
    if (!QFile::rename(partial, to)) {
        QFile::remove(partial);
        return fail(QStringLiteral("无法写入这个文件夹"));
    }
    return true;
}

} // namespace

TInstallKind InstallKind() {
    return Folders().Kind;
}

QString GetAppPath() {
    return Folders().Player;
}

// Clears the cached decision so the next folder query uses the new override.
void SetAppPath(const QString& folder) {
    AppPathOverride = folder;
    ChosenFolders.reset();
}

void SetExecutableFolder(const QString& executableFolder) {
    ExecutableFolderOverride = executableFolder;
    ChosenFolders.reset();
}

QString AppFile(const QString& relative) {
    return BelowFolder(GetAppPath(), relative);
}

QString ShippedPath() {
    return Folders().Shipped;
}

QString ShippedFile(const QString& relative) {
    return BelowFolder(ShippedPath(), relative);
}

bool PreparePlayerFolder(QString* error) {
    // A portable layout needs nothing prepared; an installed one gets its three folders, then the
    // configuration, then the database that configuration names.
    if (InstallKind() == TInstallKind::Portable) return true;
    for (const char* folder : {"data", "source/photo", "source/mp3"}) {
        const QString path = AppFile(QLatin1String(folder));
        if (!QDir().mkpath(path)) {
            if (error)
                *error = QStringLiteral("无法创建文件夹“%1”，请检查主文件夹的写入权限。")
                             .arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    if (!CopyTemplate(ShippedFile(ConfigFileName), AppFile(ConfigFileName), error)) return false;
    // The database the configuration names, when the template is that one; a configuration naming another
    // database is the player's own choice and is left to report a missing file.
    const QString name = GetDBFileName();
    // An empty data value gives ".db", a failed read gives an empty string, and a name with a
    // folder in it is not a shipped database; none of these is copied.
    if (name.isEmpty() || name == QLatin1String(".db") || name.contains('/') || name.contains('\\'))
        return true;
    const QString database = QStringLiteral("data/") + name;
    // Nothing is shipped under that name, so there is nothing to copy and preparation succeeds.
    if (!QFileInfo(ShippedFile(database)).isFile()) return true;
    return CopyTemplate(ShippedFile(database), AppFile(database), error);
}

// ---- configuration file -------------------------------------------------------------------------

QString ReadSysString(const QString& key, const QString& def) {
    QString value = IniFile::ReadString(ConfigPath(), SystemSection, key, def);
    // Over-long values are cut to MaxTextValue units; if the last kept unit is a high surrogate,
    // the cut moves back one, so a pair at positions 2046 and 2047 is dropped whole and 2046 units
    // remain.
    if (value.size() > MaxTextValue) {
        qsizetype cut = MaxTextValue;
        if (value.at(cut - 1).isHighSurrogate()) --cut; // never keep half a character
        value.truncate(cut);
    }
    return value;
}

void WriteSysString(const QString& key, const QString& value) {
    const QString path = ConfigPath();
    // Any write failure ends the current action with a TAppError naming the file.
    if (!IniFile::WriteString(path, SystemSection, key, value))
        throw TAppError(QStringLiteral("无法写入配置文件“%1”。").arg(QDir::toNativeSeparators(path)));
}

std::int32_t ReadSysInteger(const QString& key, std::int32_t def) {
    // A one-character control string is the default, so an absent key can be told apart from a
    // present one; an absent key and one whose text fails to parse both give def.
    const QString missing = QStringLiteral("\x01");
    const QString text = ReadSysString(key, missing);
    if (text == missing) return def;
    return StrToIntDef(text, def);
}

void WriteSysInteger(const QString& key, std::int32_t value) {
    WriteSysString(key, QString::number(value));
}

// ---- the keys of the configuration ----------------------------------------------------------------

namespace {

const QString DataKey = QStringLiteral("data");
const QString EncryptKey = QStringLiteral("encrypt");
const QString VersionKey = QStringLiteral("version");
const QString BookDownloadKey = QStringLiteral("DuduLoadCiKu");
const QString VoiceDownloadKey = QStringLiteral("Speek");
const QString DefaultUIKey = QStringLiteral("DefaultUI");
const QString EngineNameKey = QStringLiteral("EngineName");
const QString SpeakNameKey = QStringLiteral("SpeakName");
const QString SpeakSexKey = QStringLiteral("SpeakSex");
const QString RateKey = QStringLiteral("Rate");
const QString VolumeKey = QStringLiteral("Volume");
const QString PhotoKey = QStringLiteral("Photo");
const QString MusicKey = QStringLiteral("Mp3");
const QString MusicVolumeKey = QStringLiteral("Mp3Voice");
const QString PlayMusicKey = QStringLiteral("PlayMp3");
const QString SpeakWordsKey = QStringLiteral("PlaySound");
const QString ListenModeKey = QStringLiteral("ListenMode");
const QString ShowPhoneticKey = QStringLiteral("ShowPhonetic");
const QString ShowSummaryKey = QStringLiteral("ShowSummary");
const QString PlayerNameKey = QStringLiteral("PlayerName");
const QString LastImportClassKey = QStringLiteral("LastImportClass");
const QString LayoutSeedKey = QStringLiteral("LayoutSeed");
const QString StoreTableNameKey = QStringLiteral("StoreTableName");
const QString WordCountKey = QStringLiteral("WordCount");
const QString BookNameKey = QStringLiteral("BookName");
const QString TollGateIndexKey = QStringLiteral("TollGateIndex");
const QString LevelKey = QStringLiteral("Level");
const QString BookTypeKey = QStringLiteral("BookType");
const QString GateKindKey = QStringLiteral("GateKind");
const QString ReviewGateKindKey = QStringLiteral("ReviewGateKind");

QString LevelIntervalKey(TDifficulty difficulty) {
    return QStringLiteral("LevelInterval%1").arg(DifficultyToInt(difficulty));
}

// Only the value 1 counts as on; 0, other numbers and unparsable text are all off.
bool ReadFlag(const QString& key) {
    return ReadSysInteger(key) == 1;
}

void WriteFlag(const QString& key, bool on) {
    WriteSysInteger(key, on ? 1 : 0);
}

} // namespace

// Only 1 to 3 have captions; any other value gives an empty string.
QString DifficultyCaption(std::int32_t difficulty) {
    switch (difficulty) {
    case 1:
        return QStringLiteral("容易");
    case 2:
        return QStringLiteral("较难");
    case 3:
        return QStringLiteral("困难");
    default:
        return QString();
    }
}

// Any value other than 1, 2 or 3 reads as Pairing.
TGateKind GateKindFromInt(std::int32_t value) {
    switch (value) {
    case 1:
        return TGateKind::Spelling;
    case 2:
        return TGateKind::Dictation;
    case 3:
        return TGateKind::ListenChoose;
    default:
        return TGateKind::Pairing;
    }
}

QString GateKindCaption(TGateKind kind) {
    switch (kind) {
    case TGateKind::Spelling:
        return QStringLiteral("拼写");
    case TGateKind::Dictation:
        return QStringLiteral("听写");
    case TGateKind::ListenChoose:
        return QStringLiteral("听音选义");
    case TGateKind::Pairing:
        break;
    }
    return QStringLiteral("连连看");
}

// Any value other than 2 or 3 reads as Easy.
TDifficulty DifficultyFromInt(std::int32_t value) {
    switch (value) {
    case 2:
        return TDifficulty::Harder;
    case 3:
        return TDifficulty::Hard;
    default:
        return TDifficulty::Easy;
    }
}

QString ReadDatabaseName() {
    return ReadSysString(DataKey);
}

void WriteDatabaseName(const QString& name) {
    WriteSysString(DataKey, name);
}

// Any exception from reading becomes an empty name, while a present but empty data value gives
// ".db".
QString GetDBFileName() {
    try {
        return ReadDatabaseName() + QStringLiteral(".db");
    } catch (...) {
        return QString();
    }
}

namespace {
// The configuration file whose encrypt flag is overridden for this run, and the value in force.
QString EncryptOverridePath;
bool EncryptOverride = false;
} // namespace

// Ties the override to the configuration path in force now, so if ConfigFileName or the folders
// change later the override lapses.
void OverrideEncrypt(bool encrypt) {
    EncryptOverridePath = ConfigPath();
    EncryptOverride = encrypt;
}

bool IsEncrypt() {
    try {
        // The override replaces the file's flag only while the configuration path is still the one
        // recorded; any read exception gives false.
        if (!EncryptOverridePath.isEmpty() && EncryptOverridePath == ConfigPath()) return EncryptOverride;
        return ReadFlag(EncryptKey);
    } catch (...) {
        return false;
    }
}

void WriteEncrypt(bool encrypt) {
    WriteFlag(EncryptKey, encrypt);
}

QString ReadVersion() {
    return ReadSysString(VersionKey);
}

QString ReadBookDownloadAddress() {
    return ReadSysString(BookDownloadKey);
}

QString ReadVoiceDownloadAddress() {
    return ReadSysString(VoiceDownloadKey);
}

QString ReadDefaultUI() {
    return ReadSysString(DefaultUIKey, QStringLiteral("WLM"));
}

void WriteDefaultUI(const QString& styleName) {
    WriteSysString(DefaultUIKey, styleName);
}

void ReadSpeechSettings(TSpeechSettings& speechSettings) {
    speechSettings.EngineName = ReadSysString(EngineNameKey);
    speechSettings.SpeakName = ReadSysString(SpeakNameKey);
    speechSettings.SpeakSex = ReadSysInteger(SpeakSexKey);
    speechSettings.Rate = ReadSysInteger(RateKey);
    speechSettings.Volume = ReadSysInteger(VolumeKey);
}

void WriteSpeechSettings(const TSpeechSettings& speechSettings) {
    WriteSysString(EngineNameKey, speechSettings.EngineName);
    WriteSysString(SpeakNameKey, speechSettings.SpeakName);
    WriteSysInteger(SpeakSexKey, speechSettings.SpeakSex);
    WriteSysInteger(RateKey, speechSettings.Rate);
    WriteSysInteger(VolumeKey, speechSettings.Volume);
}

QString ReadPhoto() {
    return ReadSysString(PhotoKey);
}

void WritePhoto(const QString& entry) {
    WriteSysString(PhotoKey, entry);
}

QString ReadMusic() {
    return ReadSysString(MusicKey);
}

void WriteMusic(const QString& entry) {
    WriteSysString(MusicKey, entry);
}

std::int32_t ReadMusicVolume() {
    return ReadSysInteger(MusicVolumeKey);
}

void WriteMusicVolume(std::int32_t volume) {
    WriteSysInteger(MusicVolumeKey, volume);
}

bool ReadPlayMusic() {
    return ReadFlag(PlayMusicKey);
}

void WritePlayMusic(bool play) {
    WriteFlag(PlayMusicKey, play);
}

bool ReadSpeakWords() {
    return ReadFlag(SpeakWordsKey);
}

void WriteSpeakWords(bool speak) {
    WriteFlag(SpeakWordsKey, speak);
}

bool ReadListenMode() {
    return ReadFlag(ListenModeKey);
}

void WriteListenMode(bool on) {
    WriteFlag(ListenModeKey, on);
}

bool ReadShowPhonetic() {
    return ReadFlag(ShowPhoneticKey);
}

void WriteShowPhonetic(bool on) {
    WriteFlag(ShowPhoneticKey, on);
}

// Unlike the flags, a missing key reads as on and any non-zero value counts as on; writing stores
// 1 or 0.
bool ReadShowSummary() {
    return ReadSysInteger(ShowSummaryKey, 1) != 0;
}

void WriteShowSummary(bool on) {
    WriteFlag(ShowSummaryKey, on);
}

QString ReadPlayerName() {
    return ReadSysString(PlayerNameKey, QString());
}

void WritePlayerName(const QString& name) {
    WriteSysString(PlayerNameKey, name);
}

std::int32_t ReadLastImportClass() {
    constexpr std::int32_t postgraduate = 4;
    // Defaults to 4, and any value outside 1 to 7, the range import accepts, also falls back to 4.
    const std::int32_t bookClass = ReadSysInteger(LastImportClassKey, postgraduate);
    return bookClass >= 1 && bookClass <= 7 ? bookClass : postgraduate;
}

void WriteLastImportClass(std::int32_t bookClass) {
    WriteSysInteger(LastImportClassKey, bookClass);
}

// Accepts decimal, or hexadecimal after "$" or a "0x" in either case, so "$FF" gives 255. Empty
// text gives no seed and no problem, while any other text that is not a 32-bit unsigned number
// gives no seed and a problem message.
std::optional<std::uint32_t> ReadLayoutSeed(QString* problem) {
    const QString text = ReadSysString(LayoutSeedKey).trimmed();
    if (text.isEmpty()) return std::nullopt;
    int base = 10;
    QString digits = text;
    if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits = text.mid(1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = text.mid(2);
    }
    // Digits only: no sign, no blanks inside, which the number conversion would let through.
    bool ok = !digits.isEmpty() && digits.size() <= 20;
    for (const QChar c : digits)
        ok = ok && (c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))) &&
             c.unicode() < 128;
    // toULongLong clears ok on overflow, and the range check then rejects anything above
    // 4294967295, such as "0x100000000".
    const std::uint64_t value = ok ? digits.toULongLong(&ok, base) : 0;
    if (ok && value <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(value);
    if (problem)
        *problem = QStringLiteral("关卡布局种子 %1=%2 不是 0 到 4294967295 之间的整数，改用时钟。")
                       .arg(LayoutSeedKey, text);
    return std::nullopt;
}

std::int32_t ReadLevelInterval(TDifficulty difficulty) {
    return ReadSysInteger(LevelIntervalKey(difficulty));
}

std::int32_t ReadLevelIntervalOr(TDifficulty difficulty, std::int32_t def, QString* problem) {
    const QString key = LevelIntervalKey(difficulty);
    const QString text = ReadSysString(key).trimmed();
    // Empty text gives def without a problem; only text that is not a whole number of at least 1
    // is reported, and StrToIntDef's default of 0 turns unparsable text into such a case.
    if (text.isEmpty()) return def;
    const std::int32_t seconds = StrToIntDef(text, 0);
    if (seconds >= 1) return seconds;
    if (problem)
        *problem = QStringLiteral("难度时间 %1=%2 不是有效的秒数，改用 %3 秒。").arg(key, text).arg(def);
    return def;
}

void WriteLevelInterval(TDifficulty difficulty, std::int32_t seconds) {
    WriteSysInteger(LevelIntervalKey(difficulty), seconds);
}

QString ReadStoreTableName() {
    return ReadSysString(StoreTableNameKey, QStringLiteral("lib109"));
}

void WriteStoreTableName(const QString& table) {
    WriteSysString(StoreTableNameKey, table);
}

std::int32_t ReadWordCount() {
    return ReadSysInteger(WordCountKey, 3480);
}

void WriteWordCount(std::int32_t words) {
    WriteSysInteger(WordCountKey, words);
}

QString ReadBookName() {
    return ReadSysString(BookNameKey, QStringLiteral("《最新TOEFL词汇》"));
}

void WriteBookName(const QString& name) {
    WriteSysString(BookNameKey, name);
}

std::int32_t ReadTollGateIndex() {
    return ReadSysInteger(TollGateIndexKey, 1);
}

void WriteTollGateIndex(std::int32_t gate) {
    WriteSysInteger(TollGateIndexKey, gate);
}

TDifficulty ReadDifficulty() {
    return DifficultyFromInt(ReadSysInteger(LevelKey, DifficultyToInt(TDifficulty::Easy)));
}

void WriteDifficulty(TDifficulty difficulty) {
    WriteSysInteger(LevelKey, DifficultyToInt(difficulty));
}

std::int32_t ReadBookType() {
    return ReadSysInteger(BookTypeKey, 1);
}

void WriteBookType(std::int32_t bookType) {
    WriteSysInteger(BookTypeKey, bookType);
}

TGateKind ReadGateKind() {
    return GateKindFromInt(ReadSysInteger(GateKindKey, GateKindToInt(TGateKind::Pairing)));
}

void WriteGateKind(TGateKind kind) {
    WriteSysInteger(GateKindKey, GateKindToInt(kind));
}

std::int32_t ReadReviewGateKind() {
    // Values outside 0 to 3 read as ReviewGateKindAuto, and writing maps such values the same way.
    const std::int32_t kind = ReadSysInteger(ReviewGateKindKey, ReviewGateKindAuto);
    return kind >= 0 && kind <= 3 ? kind : ReviewGateKindAuto;
}

void WriteReviewGateKind(std::int32_t kind) {
    WriteSysInteger(ReviewGateKindKey, kind >= 0 && kind <= 3 ? kind : ReviewGateKindAuto);
}

// Copies everything except the destination's own difficulty, which is kept.
void CopyGameSetup(const TGameSetup& source, TGameSetup& dest) {
    const TDifficulty difficulty = dest.Difficulty;
    dest = source;
    dest.Difficulty = difficulty;
}

// Parses optional leading spaces, a sign, and then decimal digits or hexadecimal digits after "$";
// any other character, including trailing blanks, gives def, and so does text with no digits.
std::int32_t StrToIntDef(const QString& text, std::int32_t def) {
    QString s = text;
    // Only a "0x" at the very start is rewritten, so " 0x10" stops at the 'x' and gives def.
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) s = '$' + s.mid(2);
    qsizetype i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const bool hex = i < s.size() && s[i] == '$';
    if (hex) ++i;
    if (i >= s.size()) return def;

    // Decimal stops at 2147483647, or at 2147483648 when negative, while hexadecimal allows the
    // full 32 bits; checking after each digit keeps the value far below 64 bits.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return def;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (value > limit) return def;
    }
    // Hexadecimal covers the full 32 bits and wraps into the signed range, as the decimal form cannot.
    const auto bits = static_cast<std::uint32_t>(value);
    // Negation wraps in unsigned arithmetic: "-2147483648" gives INT32_MIN, "$FFFFFFFF" gives -1,
    // and "-$10" gives -16.
    const auto result = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return result;
}

// ---- section "class" --------------------------------------------------------------------------------

namespace {
const QString ClassSection = QStringLiteral("class");
const QString ClassServerKey = QStringLiteral("Server");
} // namespace

// Read from the "class" section with surrounding blanks removed; a missing entry gives an empty
// string.
QString ReadClassServer() {
    return IniFile::ReadString(ConfigPath(), ClassSection, ClassServerKey, QString()).trimmed();
}

// Trimmed before writing so that reads and writes agree; a failed write throws TAppError.
void WriteClassServer(const QString& connInfo) {
    const QString path = ConfigPath();
    if (!IniFile::WriteString(path, ClassSection, ClassServerKey, connInfo.trimmed()))
        throw TAppError(QStringLiteral("无法写入配置文件“%1”。").arg(QDir::toNativeSeparators(path)));
}

// ---- section "Window" -------------------------------------------------------------------------------

namespace {
const QString WindowSection = QStringLiteral("Window");
const QString WindowLeftKey = QStringLiteral("Left");
const QString WindowTopKey = QStringLiteral("Top");
const QString WindowWidthKey = QStringLiteral("Width");
const QString WindowHeightKey = QStringLiteral("Height");
const QString WindowMaximizedKey = QStringLiteral("Maximized");
} // namespace

// All four numbers must parse and the width and height must be positive, otherwise no placement is
// returned; Maximized is true only for exactly "1".
std::optional<TWindowPlacement> ReadWindowPlacement() {
    const QString path = ConfigPath();
    std::int32_t values[4] = {};
    const QString* keys[4] = {&WindowLeftKey, &WindowTopKey, &WindowWidthKey, &WindowHeightKey};
    for (int k = 0; k < 4; ++k) {
        const QString text = IniFile::ReadString(path, WindowSection, *keys[k], QString()).trimmed();
        bool ok = false;
        values[k] = text.toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
    TWindowPlacement placement;
    placement.Geometry = QRect(values[0], values[1], values[2], values[3]);
    placement.Maximized = IniFile::ReadString(path, WindowSection, WindowMaximizedKey, QString()).trimmed() ==
                          QLatin1String("1");
    return placement;
}

void WriteWindowPlacement(const TWindowPlacement& placement) {
    const QString path = ConfigPath();
    const QRect& g = placement.Geometry;
    const std::pair<const QString*, QString> entries[] = {
        {&WindowLeftKey, QString::number(g.x())},
        {&WindowTopKey, QString::number(g.y())},
        {&WindowWidthKey, QString::number(g.width())},
        {&WindowHeightKey, QString::number(g.height())},
        {&WindowMaximizedKey, placement.Maximized ? QStringLiteral("1") : QStringLiteral("0")}};
    // Keys are written one at a time, so a failure part-way throws after the earlier keys have
    // already been written.
    for (const auto& [key, value] : entries)
        if (!IniFile::WriteString(path, WindowSection, *key, value))
            throw TAppError(QStringLiteral("无法写入配置文件“%1”。").arg(QDir::toNativeSeparators(path)));
}
