#pragma once

// What the fuzz targets share: a check that stops the run with the failing input saved, and a scratch
// file for the readers that only take a file name.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

// Stops the run when an expectation does not hold; libFuzzer then saves the input as a crash.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: expectation failed: %s\n", __FILE__, __LINE__, #condition);         \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

// A file of this process in the temporary folder, removed when the process ends normally.
inline const QString& ScratchFile() {
    static const QString path = [] {
        const QString p = QDir::temp().filePath(QStringLiteral("badgerlink-fuzz-%1.txt").arg(getpid()));
        std::atexit([] { QFile::remove(ScratchFile()); });
        return p;
    }();
    return path;
}

// Replaces the scratch file's content by the input and answers its name.
inline const QString& WriteScratchFile(const std::uint8_t* data, std::size_t size) {
    const QString& path = ScratchFile();
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    return path;
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
