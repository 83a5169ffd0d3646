/*
 * Decodes MPEG audio files into interleaved 32-bit float samples through a dynamically loaded
 * mpg123, reading the file through stdio callbacks rather than handing mpg123 a path. Open first
 * checks the start of the file with StartsWithMpegAudio and seeks back to 0. It then builds a
 * handle that may output only float at any supported rate in mono or stereo, and pins the format
 * of the first decoded frame. Read fills the caller's buffer until it is full or the stream ends,
 * and the end stays latched in Ended until Rewind seeks back to sample 0.
 */
#include "platform/Mp3Decoder.h"

#include "platform/MediaFunctions.h"
#include "platform/MediaLibraries.h"

#include <QFile>

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

// ---- the file, read through our own calls so that any file name (Chinese included) opens ----------

std::FILE* OpenForReading(const QString& fileName) {
#ifdef _WIN32
    // On Windows the UTF-16 QString is handed to the wide-character fopen so that names outside
    // the local code page open; elsewhere QFile::encodeName turns the name into the bytes the file
    // system expects.
    return _wfopen(reinterpret_cast<const wchar_t*>(fileName.utf16()), L"rb");
#else
    return std::fopen(QFile::encodeName(fileName).constData(), "rb");
#endif
}

// Uses the 64-bit seek of each platform so that offsets wider than a long still work; true only
// when the seek succeeded.
bool SeekTo(std::FILE* file, std::int64_t offset, int whence) {
#ifdef _WIN32
    return _fseeki64(file, offset, whence) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), whence) == 0;
#endif
}

std::int64_t Position(std::FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

// Follows mpg123's reader contract: the number of bytes read, 0 at the end of the file, -1 on a
// read error. A short read that hit an error still returns its bytes; the error flag stays set, so
// the next call reads nothing and returns -1.
mpg123_ssize_t ReadCallback(void* handle, void* buffer, size_t bytes) {
    auto* file = static_cast<std::FILE*>(handle);
    const size_t got = std::fread(buffer, 1, bytes, file);
    if (got == 0 && std::ferror(file)) return -1;
    return static_cast<mpg123_ssize_t>(got);
}

// Returns the new absolute position, as lseek does, or -1 when the seek failed.
off_t SeekCallback(void* handle, off_t offset, int whence) {
    auto* file = static_cast<std::FILE*>(handle);
    if (!SeekTo(file, offset, whence)) return -1;
    return static_cast<off_t>(Position(file));
}

// ---- recognising MPEG audio before handing a file to the decoder -----------------------------------
// The decoder itself skips any amount of junk looking for something frame-like, which turns random bytes
// or a WAV file's samples into noise. A file is accepted only when it starts, after an ID3v2 tag and a
// little padding, with two consecutive, consistent MPEG audio frame headers.

struct TFrameHeader {
    int Version = 0; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int Layer = 0;   // 1, 2 or 3
    int SampleRate = 0;
    int Length = 0; // bytes, header included
};

// Needs four readable bytes at b. Returns false on a bad sync pattern or on field values that the
// tables below cannot serve; otherwise fills h, including the frame's length in bytes.
bool ParseFrameHeader(const unsigned char* b, TFrameHeader& h) {
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
    const int version = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    const int padding = (b[2] >> 1) & 1;
    // Bitrate index 15 and rate index 3 would read past the 15-entry and 3-entry tables, and index
    // 0 would give a zero bitrate and so a frame length of only the padding; version value 1 is
    // refused outright.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    if ((b[3] & 3) == 2) return false; // reserved emphasis
    // The two layer bits count down: 3 gives layer 1 and 1 gives layer 3.
    const int layer = 4 - layerBits;

    static constexpr std::array<std::array<int, 15>, 5> Kbps{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2/2.5 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2/2.5 layer II, III
    }};
    static constexpr std::array<int, 3> Mpeg1Rates{44100, 48000, 32000};
    const int table = version == 3 ? layer - 1 : (layer == 1 ? 3 : 4);
    const int bitrate = Kbps[table][bitrateIndex] * 1000;
    int rate = Mpeg1Rates[rateIndex];
    // One rate index serves every version: index 0 gives 44100 Hz for MPEG-1, 22050 for version 2
    // and 11025 for version 0.
    if (version == 2) rate /= 2;
    if (version == 0) rate /= 4;

    h.Version = version;
    h.Layer = layer;
    h.SampleRate = rate;
    if (layer == 1)
        h.Length = (12 * bitrate / rate + padding) * 4;
    else if (layer == 3 && version != 3)
        h.Length = 72 * bitrate / rate + padding;
    else
        h.Length = 144 * bitrate / rate + padding;
    // A length below four would put the next header inside this one.
    return h.Length >= 4;
}

// Reads from the file's current position, which is 0 right after opening, and leaves the position
// wherever the scan stopped, so the caller must seek back before decoding.
bool StartsWithMpegAudio(std::FILE* file) {
    std::array<unsigned char, 10> tag{};
    std::int64_t start = 0;
    if (std::fread(tag.data(), 1, tag.size(), file) == tag.size() && tag[0] == 'I' && tag[1] == 'D' &&
        tag[2] == '3') {
        // The ID3v2 size is stored in four bytes of seven bits each: bytes 0, 0, 2, 1 give 2 << 7
        // | 1 = 257, so the audio is looked for from byte 267. Flag bit 0x10 marks a ten-byte
        // footer, which is skipped too. A file too short for a tag, or without one, is scanned
        // from 0.
        const std::int64_t size = (std::int64_t(tag[6] & 0x7F) << 21) | (std::int64_t(tag[7] & 0x7F) << 14) |
                                  (std::int64_t(tag[8] & 0x7F) << 7) | std::int64_t(tag[9] & 0x7F);
        start = 10 + size + ((tag[5] & 0x10) ? 10 : 0);
    }
    if (!SeekTo(file, start, SEEK_SET)) return false;

    // Junk or padding after the tag is tolerated only within this window; a first frame that
    // starts later is not found.
    constexpr size_t Window = 16384;
    std::array<unsigned char, Window> buf{};
    const size_t n = std::fread(buf.data(), 1, buf.size(), file);
    const bool atEnd = n < buf.size();
    // Every byte offset is tried as a frame start, so a false sync inside junk only matters if a
    // consistent second header follows at exactly the computed distance.
    for (size_t p = 0; p + 4 <= n; ++p) {
        TFrameHeader first;
        if (!ParseFrameHeader(&buf[p], first)) continue;
        const size_t next = p + static_cast<size_t>(first.Length);
        // The second header must lie wholly inside the window; otherwise the candidate counts only
        // if the window already reached the end of the file exactly where the frame ends.
        if (next + 4 <= n) {
            TFrameHeader second;
            if (ParseFrameHeader(&buf[next], second) && second.Version == first.Version &&
                second.Layer == first.Layer && second.SampleRate == first.SampleRate)
                return true;
        } else if (atEnd && next == n) {
            return true; // a file of a single frame
        }
    }
    return false;
}

} // namespace

// ---- the decoder ------------------------------------------------------------------------------------

struct TMp3Decoder::TImpl {
    // Owned here and closed after Handle, which reads from it through the callbacks.
    std::FILE* File = nullptr;
    mpg123_handle* Handle = nullptr;
    int Rate = 0;
    int ChannelCount = 0;
    // Set by Read at the end of the stream or on a format change, cleared only by Rewind; while it
    // is set Read returns 0.
    bool Ended = false;

    // The handle is closed and deleted before the file, because mpg123 may still touch the file
    // through the callbacks.
    ~TImpl() {
        if (Handle) {
            MediaLibraries::Mpg123().Close(Handle);
            MediaLibraries::Mpg123().Delete(Handle);
        }
        if (File) std::fclose(File);
    }
};

TMp3Decoder::TMp3Decoder(std::unique_ptr<TImpl> impl) : d(std::move(impl)) {}
TMp3Decoder::~TMp3Decoder() = default;

// The static local is initialised once, so mpg123's Init runs at most once per process, and a
// failed load or init is not retried.
bool TMp3Decoder::Available() {
    static const bool available =
        MediaLibraries::Mpg123().Loaded && MediaLibraries::Mpg123().Init() == MPG123_OK;
    return available;
}

std::unique_ptr<TMp3Decoder> TMp3Decoder::Open(const QString& fileName) {
    if (!Available() || fileName.isEmpty()) return nullptr;
    auto impl = std::make_unique<TImpl>();
    impl->File = OpenForReading(fileName);
    if (!impl->File) return nullptr;
    // Rewinding to 0 after the check lets mpg123 see any ID3 tag itself. Each early return
    // destroys impl, which closes the file and any handle.
    if (!StartsWithMpegAudio(impl->File) || !SeekTo(impl->File, 0, SEEK_SET)) return nullptr;

    const TMpg123Functions& mpg123 = MediaLibraries::Mpg123();
    int error = MPG123_OK;
    impl->Handle = mpg123.New(nullptr, &error);
    if (!impl->Handle) return nullptr;
    mpg123_handle* mh = impl->Handle;
    // Gapless decoding removes the encoder delay and padding when the file records them.
    mpg123.Param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Clearing every format and then allowing each supported rate with mono or stereo, float only,
    // makes mpg123 convert its output to float rather than leave it in its default encoding.
    mpg123.FormatNone(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123.Rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123.Format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    // The callbacks receive impl->File as their handle, the value passed to OpenHandle below.
    if (mpg123.ReplaceReaderHandle(mh, ReadCallback, SeekCallback, nullptr) != MPG123_OK) return nullptr;
    if (mpg123.OpenHandle(mh, impl->File) != MPG123_OK) return nullptr;

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // GetFormat has to decode up to the first frame to learn its format, so a file that passed the
    // header check can still fail here.
    if (mpg123.GetFormat(mh, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
    if (encoding != MPG123_ENC_FLOAT_32 || rate <= 0 || channels < 1 || channels > 2) return nullptr;
    // From here on the stream keeps this format; a frame of another one ends it.
    mpg123.FormatNone(mh);
    mpg123.Format(mh, rate, channels, MPG123_ENC_FLOAT_32);
    impl->Rate = static_cast<int>(rate);
    impl->ChannelCount = channels;
    return std::unique_ptr<TMp3Decoder>(new TMp3Decoder(std::move(impl)));
}

int TMp3Decoder::SampleRate() const {
    return d->Rate;
}
int TMp3Decoder::Channels() const {
    return d->ChannelCount;
}

// out must hold maxFrames * Channels() floats. mpg123 reports bytes, turned into frames here: in
// stereo a frame is 8 bytes, so 4096 bytes are 512 frames. The loop keeps asking until the buffer
// is full or the stream has ended.
int TMp3Decoder::Read(float* out, int maxFrames) {
    const TMpg123Functions& mpg123 = MediaLibraries::Mpg123();
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(d->ChannelCount);
    int frames = 0;
    while (!d->Ended && frames < maxFrames) {
        size_t done = 0;
        const int rc =
            mpg123.Read(d->Handle, reinterpret_cast<unsigned char*>(out + frames * d->ChannelCount),
                        static_cast<size_t>(maxFrames - frames) * frameBytes, &done);
        frames += static_cast<int>(done / frameBytes);
        // A format message that repeats the pinned rate, channel count and encoding is passed
        // over; any other one ends the stream.
        if (rc == MPG123_OK || rc == MPG123_NEW_FORMAT) {
            if (rc == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123.GetFormat(d->Handle, &rate, &channels, &encoding);
                if (rate != d->Rate || channels != d->ChannelCount || encoding != MPG123_ENC_FLOAT_32)
                    d->Ended = true;
            } else if (done == 0) {
                d->Ended = true; // no progress: treat as the end rather than spin
            }
            continue;
        }
        // Every other return code ends the stream, so samples decoded before an error are kept and
        // the next call returns 0.
        d->Ended = true; // MPG123_DONE, or data that cannot be decoded
    }
    return frames;
}

// Seeks to sample 0 through the seek callback; on success Ended is cleared so Read decodes from
// the start again.
bool TMp3Decoder::Rewind() {
    const TMpg123Functions& mpg123 = MediaLibraries::Mpg123();
    if (mpg123.Seek(d->Handle, 0, SEEK_SET) < 0) return false;
    d->Ended = false;
    return true;
}
