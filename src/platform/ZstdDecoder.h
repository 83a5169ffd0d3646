#pragma once

#include <QString>

#include <cstddef>

struct ZSTD_DCtx_s;

// zstd decompression through libzstd (libzstd.so.1), opened when the first decoder is made. The library
// is looked for again after a failure, so one installed meanwhile is found.
class TZstdDecoder {
public:
    TZstdDecoder() = default;
    ~TZstdDecoder();
    TZstdDecoder(const TZstdDecoder&) = delete;
    TZstdDecoder& operator=(const TZstdDecoder&) = delete;

    enum class TFault {
        None,
        NoLibrary, // libzstd could not be opened (ErrorText() says what is missing)
        NoMemory,  // no decoder could be made
    };
    // Makes the decoder, refusing frames whose window is larger than 2^windowLogMax bytes.
    bool Start(int windowLogMax);
    TFault Fault() const { return FFault; }
    QString ErrorText() const { return FError; }

    // The size of output buffer that suits the decoder best.
    std::size_t OutputSize() const;

    enum class TStep {
        Ok,
        WindowTooLarge, // the frame needs a larger window than allowed
        Corrupt,
    };
    // One step of streaming decompression: takes input from in[*inPos, inSize) and writes output to
    // out[*outPos, outSize), moving both positions. `left` is 0 once a frame is complete and flushed.
    TStep Decompress(const char* in, std::size_t inSize, std::size_t* inPos, char* out, std::size_t outSize,
                     std::size_t* outPos, std::size_t* left);

private:
    ZSTD_DCtx_s* FContext = nullptr;
    TFault FFault = TFault::None;
    QString FError;
};
