#pragma once

#include <QString>

#include <memory>
#include <optional>

struct zip;
struct zip_file;

// Reading zip files through libzip (libzip.so.4), which is opened when the first archive is: a player who
// never imports an Anki package never loads it, nor the compression and crypto libraries it brings. The
// library is looked for again after a failure, so one installed meanwhile is found.

// Whether libzip can be used; false with `error` naming what is missing, in words for the player's
// message ("libzip（请安装软件包 libzip4）").
bool ZipLibraryReady(QString* error = nullptr);

// One entry of an open archive, read from its start; closed when it goes.
class TZipEntry {
public:
    explicit TZipEntry(zip_file* file) : FFile(file) {}
    ~TZipEntry();
    TZipEntry(const TZipEntry&) = delete;
    TZipEntry& operator=(const TZipEntry&) = delete;

    // Reads up to `size` bytes (uncompressed) into `data`: how many, 0 at the end, -1 on an error
    // (ErrorText()).
    qint64 Read(char* data, qint64 size);
    QString ErrorText() const;

private:
    zip_file* FFile = nullptr;
};

// A zip file opened read-only; discarded (never written) when it goes.
class TZipArchive {
public:
    TZipArchive() = default;
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    enum class TFault {
        None,
        NoLibrary, // libzip could not be opened (ErrorText() says what is missing)
        NotAZip,   // the file is missing or no zip file
    };
    // Opens the file; false with Fault() set.
    bool Open(const QString& fileName);
    TFault Fault() const { return FFault; }
    QString ErrorText() const;

    // The index of the entry named exactly `name`, or -1.
    qint64 Locate(const char* name) const;
    // The entry's uncompressed size as its header declares it; empty when the header does not say.
    std::optional<qint64> DeclaredSize(qint64 index) const;
    // The entry opened for reading; null on a failure (ErrorText()).
    std::unique_ptr<TZipEntry> OpenEntry(qint64 index);

private:
    zip* FZip = nullptr;
    TFault FFault = TFault::None;
    QString FLibraryError;
};
