/*
 * Streams zstd decompression through libzstd, loaded at run time with QLibrary into one shared
 * function table. LibZstd fills the table under a mutex once every symbol resolves, and tries
 * again on each call until then. A decoder must be started before Decompress, which uses the table
 * and the context without checking them. Start records a fault and error text, and the context is
 * freed when the decoder goes.
 */
#include "platform/ZstdDecoder.h"

#include <zstd.h>
#include <zstd_errors.h>

#include <QLibrary>

#include <mutex>
#include <type_traits>

namespace {

// Each pointer is typed from its declaration in zstd.h. Loaded marks a complete set.
struct TLibZstd {
    decltype(&ZSTD_createDCtx) CreateDCtx = nullptr;
    decltype(&ZSTD_freeDCtx) FreeDCtx = nullptr;
    decltype(&ZSTD_DCtx_setParameter) SetParameter = nullptr;
    decltype(&ZSTD_DStreamOutSize) DStreamOutSize = nullptr;
    decltype(&ZSTD_decompressStream) DecompressStream = nullptr;
    decltype(&ZSTD_isError) IsError = nullptr;
    decltype(&ZSTD_getErrorCode) GetErrorCode = nullptr;
    bool Loaded = false;
};

// The library once it could be opened; tried again on each call until then. Tests name another file in
// BADGERLINK_ZSTD_LIBRARY to see the program without it.
const TLibZstd* LibZstd(QString* error) {
    static std::mutex mutex;
    static TLibZstd lib;
    const std::lock_guard lock(mutex);
    // Even after loading, every call still takes the mutex before it returns the table.
    if (lib.Loaded) return &lib;
    QLibrary library;
    if (qEnvironmentVariableIsSet("BADGERLINK_ZSTD_LIBRARY"))
        library.setFileName(qEnvironmentVariable("BADGERLINK_ZSTD_LIBRARY"));
    else
        library.setFileNameAndVersion(QStringLiteral("zstd"), 1);
    if (!library.load()) {
        if (error) *error = QStringLiteral("缺少 libzstd（请安装软件包 libzstd1）");
        return nullptr;
    }
    // The symbols are resolved into a local copy, so a partial set never reaches the shared table.
    TLibZstd l;
    bool all = true;
    const auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function) all = false;
    };
    resolve(l.CreateDCtx, "ZSTD_createDCtx");
    resolve(l.FreeDCtx, "ZSTD_freeDCtx");
    resolve(l.SetParameter, "ZSTD_DCtx_setParameter");
    resolve(l.DStreamOutSize, "ZSTD_DStreamOutSize");
    resolve(l.DecompressStream, "ZSTD_decompressStream");
    resolve(l.IsError, "ZSTD_isError");
    resolve(l.GetErrorCode, "ZSTD_getErrorCode");
    if (!all) {
        // A missing symbol is reported as a library that is too old.
        if (error) *error = QStringLiteral("libzstd 的版本太旧（请安装软件包 libzstd1）");
        return nullptr;
    }
    l.Loaded = true;
    lib = l;
    return &lib;
}

} // namespace

TZstdDecoder::~TZstdDecoder() {
    if (FContext) LibZstd(nullptr)->FreeDCtx(FContext);
}

// windowLogMax becomes ZSTD_d_windowLogMax. If the library rejects the value, Fault() reports
// NoMemory just as it does for a failed allocation.
bool TZstdDecoder::Start(int windowLogMax) {
    const TLibZstd* lib = LibZstd(&FError);
    if (!lib) {
        FFault = TFault::NoLibrary;
        return false;
    }
    FContext = lib->CreateDCtx();
    if (!FContext || lib->IsError(lib->SetParameter(FContext, ZSTD_d_windowLogMax, windowLogMax))) {
        FFault = TFault::NoMemory;
        return false;
    }
    FFault = TFault::None;
    return true;
}

std::size_t TZstdDecoder::OutputSize() const {
    const TLibZstd* lib = LibZstd(nullptr);
    // 0 when the library cannot be loaded.
    return lib ? lib->DStreamOutSize() : 0;
}

TZstdDecoder::TStep TZstdDecoder::Decompress(const char* in, std::size_t inSize, std::size_t* inPos,
                                             char* out, std::size_t outSize, std::size_t* outPos,
                                             std::size_t* left) {
    const TLibZstd* lib = LibZstd(nullptr);
    // The positions are copied in and written back, even on an error, so a caller's loop continues
    // where the library stopped.
    ZSTD_inBuffer input{in, inSize, *inPos};
    ZSTD_outBuffer output{out, outSize, *outPos};
    const std::size_t result = lib->DecompressStream(FContext, &output, &input);
    *inPos = input.pos;
    *outPos = output.pos;
    if (lib->IsError(result)) {
        *left = 0;
        // Only a too-large window gets its own step. Every other library error counts as Corrupt.
        return lib->GetErrorCode(result) == ZSTD_error_frameParameter_windowTooLarge ? TStep::WindowTooLarge
                                                                                     : TStep::Corrupt;
    }
    *left = result;
    return TStep::Ok;
}
