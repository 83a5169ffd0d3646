// The configuration reader and writer on any file: reading keys never fails, and a written key reads
// back as written while the other keys keep their values.

#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString& path = WriteScratchFile(data, size);
    const QString section = QStringLiteral("system");
    const QString missing = QStringLiteral("\x01missing");
    const QStringList keys{QStringLiteral("data"), QStringLiteral("encrypt"), QStringLiteral("TollGateIndex"),
                           QStringLiteral("LevelInterval1"), QStringLiteral("StoreTableName")};
    QStringList before;
    for (const QString& key : keys)
        before << IniFile::ReadString(path, section, key, missing);

    const QString value = QStringLiteral("《最新TOEFL词汇》 a=b;c");
    FUZZ_CHECK(IniFile::WriteString(path, section, QStringLiteral("BookName"), value));
    FUZZ_CHECK(IniFile::ReadString(path, section, QStringLiteral("BookName"), missing) == value);
    for (qsizetype i = 0; i < keys.size(); ++i)
        FUZZ_CHECK(IniFile::ReadString(path, section, keys[i], missing) == before[i]);
    return 0;
}
