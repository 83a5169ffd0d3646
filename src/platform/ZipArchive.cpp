/*
 * Wraps the parts of libzip's C API that reading needs, loaded at run time through QLibrary into
 * one shared table of function pointers. LibZip fills the table under a mutex once every symbol
 * resolves, and until then each call tries the load again. TZipArchive opens a file read-only and
 * hands out TZipEntry objects that own a libzip file handle and close it when they go. Once an
 * archive or entry exists, the table is already loaded, so the methods call LibZip with no error
 * string and use its result directly.
 */
#include "platform/ZipArchive.h"

#include <zip.h>

#include <QFile>
#include <QLibrary>

#include <limits>
#include <mutex>
#include <type_traits>

namespace {

// Each pointer is typed from its declaration in zip.h, so a mismatch with the header shows at
// compile time. Loaded marks a complete set.
struct TLibZip {
    decltype(&zip_open) Open = nullptr;
    decltype(&zip_discard) Discard = nullptr;
    decltype(&zip_name_locate) NameLocate = nullptr;
    decltype(&zip_stat_init) StatInit = nullptr;
    decltype(&zip_stat_index) StatIndex = nullptr;
    decltype(&zip_fopen_index) FopenIndex = nullptr;
    decltype(&zip_fread) Fread = nullptr;
    decltype(&zip_fclose) Fclose = nullptr;
    decltype(&zip_strerror) StrError = nullptr;
    decltype(&zip_file_strerror) FileStrError = nullptr;
    bool Loaded = false;
};

// The library once it could be opened; tried again on each call until then. Tests name another file in
// BADGERLINK_ZIP_LIBRARY to see the program without it.
const TLibZip* LibZip(QString* error) {
    // The mutex makes concurrent first calls load only once. The static table outlives every call
    // once filled.
    static std::mutex mutex;
    static TLibZip lib;
    const std::lock_guard lock(mutex);
    if (lib.Loaded) return &lib;
    const QString missing = QStringLiteral("缺少 libzip（请安装软件包 libzip4）");
    // QLibrary's destructor does not unload the library, so the resolved pointers stay valid after
    // this function returns.
    QLibrary library;
    if (qEnvironmentVariableIsSet("BADGERLINK_ZIP_LIBRARY"))
        library.setFileName(qEnvironmentVariable("BADGERLINK_ZIP_LIBRARY"));
    else
        library.setFileNameAndVersion(QStringLiteral("zip"), 4);
    if (!library.load()) {
        if (error) *error = missing;
        return nullptr;
    }
    // Symbols are resolved into a local copy. The shared table is replaced only when all ten
    // resolve, so a partial set is never marked Loaded.
    TLibZip l;
    bool all = true;
    // The generic lambda casts the untyped pointer from resolve to the type of the field it fills.
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function) all = false;
    };
    resolve(l.Open, "zip_open");
    resolve(l.Discard, "zip_discard");
    resolve(l.NameLocate, "zip_name_locate");
    resolve(l.StatInit, "zip_stat_init");
    resolve(l.StatIndex, "zip_stat_index");
    resolve(l.FopenIndex, "zip_fopen_index");
    resolve(l.Fread, "zip_fread");
    resolve(l.Fclose, "zip_fclose");
    resolve(l.StrError, "zip_strerror");
    resolve(l.FileStrError, "zip_file_strerror");
    if (!all) {
        if (error) *error = QStringLiteral("libzip 的版本不对（请安装软件包 libzip4）");
        return nullptr;
    }
    l.Loaded = true;
    lib = l;
    return &lib;
}

} // namespace

bool ZipLibraryReady(QString* error) {
    return LibZip(error) != nullptr;
}

// The handle comes from FopenIndex. Fclose runs only when it is not null.
TZipEntry::~TZipEntry() {
    if (FFile) LibZip(nullptr)->Fclose(FFile);
}

qint64 TZipEntry::Read(char* data, qint64 size) {
    return LibZip(nullptr)->Fread(FFile, data, zip_uint64_t(size));
}

QString TZipEntry::ErrorText() const {
    return QString::fromUtf8(LibZip(nullptr)->FileStrError(FFile));
}

TZipArchive::~TZipArchive() {
    if (FZip) LibZip(nullptr)->Discard(FZip);
}

bool TZipArchive::Open(const QString& fileName) {
    const TLibZip* lib = LibZip(&FLibraryError);
    if (!lib) {
        FFault = TFault::NoLibrary;
        return false;
    }
    int code = 0;
    // encodeName gives the path in the local 8-bit file-system encoding that the C call expects.
    FZip = lib->Open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    // Any null from zip_open counts as NotAZip, a missing file included.
    FFault = FZip ? TFault::None : TFault::NotAZip;
    return FZip != nullptr;
}

QString TZipArchive::ErrorText() const {
    if (FFault == TFault::NoLibrary) return FLibraryError;
    // Empty when no archive is open, as after NotAZip.
    return FZip ? QString::fromUtf8(LibZip(nullptr)->StrError(FZip)) : QString();
}

qint64 TZipArchive::Locate(const char* name) const {
    // Flags 0 match the whole stored name as given.
    return FZip ? LibZip(nullptr)->NameLocate(FZip, name, 0) : -1;
}

std::optional<qint64> TZipArchive::DeclaredSize(qint64 index) const {
    if (!FZip || index < 0) return std::nullopt;
    const TLibZip* lib = LibZip(nullptr);
    zip_stat_t stat;
    lib->StatInit(&stat);
    // StatInit clears valid, so only fields that libzip fills count. A size not marked valid, or
    // one above qint64's maximum, gives empty rather than a wrong number.
    if (lib->StatIndex(FZip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(stat.size);
}

std::unique_ptr<TZipEntry> TZipArchive::OpenEntry(qint64 index) {
    if (!FZip || index < 0) return nullptr;
    // The entry is opened at its start with flags 0.
    zip_file_t* file = LibZip(nullptr)->FopenIndex(FZip, zip_uint64_t(index), 0);
    return file ? std::make_unique<TZipEntry>(file) : nullptr;
}
