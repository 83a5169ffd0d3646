#pragma once

#include <QString>

#include <memory>

// Decodes an MP3 file piece by piece (a file is never read whole) into 32-bit float samples. The encoder's
// delay and padding are removed when the file records them, so a piece that is played again from its start
// joins its last sample to its first one without a gap.
class TMp3Decoder {
public:
    ~TMp3Decoder();
    TMp3Decoder(const TMp3Decoder&) = delete;
    TMp3Decoder& operator=(const TMp3Decoder&) = delete;

    // Whether the decoder library works at all; decided once per process.
    static bool Available();
    // Opens an MP3 file (MPEG audio layer I, II or III). nullptr when the file is missing or unreadable,
    // empty, or does not begin (after an ID3v2 tag and a little padding) with MPEG audio frames.
    static std::unique_ptr<TMp3Decoder> Open(const QString& fileName);

    int SampleRate() const;
    int Channels() const;
    // Decodes up to maxFrames frames (one sample per channel) into out, interleaved. Fewer than asked only
    // at the end of the stream; 0 when it has ended, or on data that cannot be decoded.
    int Read(float* out, int maxFrames);
    // Goes back to the first sample; false when the file cannot be read again.
    bool Rewind();

private:
    struct TImpl;
    explicit TMp3Decoder(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> d;
};
