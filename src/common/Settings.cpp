#include "common/Settings.h"

#include "common/AppError.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <limits>

QString ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");

namespace {

QString AppPathOverride;

const QString SystemSection = QStringLiteral("system");
constexpr qsizetype MaxTextValue = 2047;

QString ConfigPath() {
    return AppFile(ConfigFileName);
}

} // namespace

// ---- the application folder ---------------------------------------------------------------------

QString GetAppPath() {
    QString folder = AppPathOverride;
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
    return folder;
}

void SetAppPath(const QString& folder) {
    AppPathOverride = folder;
}

QString AppFile(const QString& relative) {
    QString rel = relative;
    rel.replace('\\', '/');
    return GetAppPath() + QDir::toNativeSeparators(rel);
}

// ---- configuration file -------------------------------------------------------------------------

QString ReadSysString(const QString& key, const QString& def) {
    QString value = IniFile::ReadString(ConfigPath(), SystemSection, key, def);
    if (value.size() > MaxTextValue) {
        qsizetype cut = MaxTextValue;
        if (value.at(cut - 1).isHighSurrogate()) --cut; // never keep half a character
        value.truncate(cut);
    }
    return value;
}

void WriteSysString(const QString& key, const QString& value) {
    const QString path = ConfigPath();
    if (!IniFile::WriteString(path, SystemSection, key, value))
        throw TAppError(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)));
}

std::int32_t ReadSysInteger(const QString& key, std::int32_t def) {
    const QString missing = QStringLiteral("\x01");
    const QString text = ReadSysString(key, missing);
    if (text == missing) return def;
    return StrToIntDef(text, def);
}

void WriteSysInteger(const QString& key, std::int32_t value) {
    WriteSysString(key, QString::number(value));
}

QString ReadDefaultUI() {
    return ReadSysString(QStringLiteral("DefaultUI"), QStringLiteral("WLM"));
}

void WriteDefaultUI(const QString& styleName) {
    WriteSysString(QStringLiteral("DefaultUI"), styleName);
}

void ReadSpeechSettings(TSpeechSettings& speechSettings) {
    speechSettings.EngineName = ReadSysString(QStringLiteral("EngineName"));
    speechSettings.SpeakName = ReadSysString(QStringLiteral("SpeakName"));
    speechSettings.SpeakSex = ReadSysInteger(QStringLiteral("SpeakSex"));
    speechSettings.Rate = ReadSysInteger(QStringLiteral("Rate"));
    speechSettings.Volume = ReadSysInteger(QStringLiteral("Volume"));
}

void WriteSpeechSettings(const TSpeechSettings& speechSettings) {
    WriteSysString(QStringLiteral("EngineName"), speechSettings.EngineName);
    WriteSysString(QStringLiteral("SpeakName"), speechSettings.SpeakName);
    WriteSysInteger(QStringLiteral("SpeakSex"), speechSettings.SpeakSex);
    WriteSysInteger(QStringLiteral("Rate"), speechSettings.Rate);
    WriteSysInteger(QStringLiteral("Volume"), speechSettings.Volume);
}

QString GetDBFileName() {
    try {
        return ReadSysString(QStringLiteral("data")) + QStringLiteral(".db");
    } catch (...) {
        return QString();
    }
}

bool IsEncrypt() {
    try {
        return ReadSysInteger(QStringLiteral("encrypt")) == 1;
    } catch (...) {
        return false;
    }
}

void CopyGameSetup(const TGameSetup& source, TGameSetup& dest) {
    const TDifficulty level = dest.Difficulty;
    dest = source;
    dest.Difficulty = level;
}

std::int32_t StrToIntDef(const QString& text, std::int32_t def) {
    QString s = text;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) s = '$' + s.mid(2);
    qsizetype i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const bool hex = i < s.size() && s[i] == '$';
    if (hex) ++i;
    if (i >= s.size()) return def;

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
    const auto result = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return result;
}
