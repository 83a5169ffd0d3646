#include "store/formats/WordFileText.h"

#include "common/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

namespace {

// A word file of a million lines is a few tens of megabytes; anything far larger is not one.
constexpr qint64 MaxWordFileSize = 256ll * 1024 * 1024;

QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What a scan of a file's bytes as UTF-8 found: well-formed sequences beyond ASCII, bytes that are
// not UTF-8, and the lines (numbered from 1; lines end in CR LF, LF or CR) holding such bytes.
struct TUtf8Evidence {
    qint64 Valid = 0;
    qint64 Invalid = 0;
    std::vector<qint64> BadLines;
};

// Scans bytes that go on from line `line` and adds what it finds to the evidence; `line` is then the
// number of the line the bytes end in. Bytes cut after a line end scan as they do in one piece.
void ScanUtf8(QByteArrayView bytes, TUtf8Evidence& evidence, qint64& line) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const auto in = [&](qsizetype i, unsigned lo, unsigned hi) { return i < n && b[i] >= lo && b[i] <= hi; };
    for (qsizetype i = 0; i < n;) {
        const unsigned c = b[i];
        if (c < 0x80) {
            if (c == '\r' && i + 1 < n && b[i + 1] == '\n') ++i;
            if (c == '\r' || c == '\n') ++line;
            ++i;
            continue;
        }
        qsizetype length = 0;
        if (c >= 0xC2 && c <= 0xDF)
            length = in(i + 1, 0x80, 0xBF) ? 2 : 0;
        else if (c >= 0xE0 && c <= 0xEF)
            length =
                in(i + 1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
        else if (c >= 0xF0 && c <= 0xF4)
            length = in(i + 1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) && in(i + 2, 0x80, 0xBF) &&
                             in(i + 3, 0x80, 0xBF)
                         ? 4
                         : 0;
        if (length > 0) {
            ++evidence.Valid;
            i += length;
        } else {
            ++evidence.Invalid;
            if (evidence.BadLines.empty() || evidence.BadLines.back() != line)
                evidence.BadLines.push_back(line);
            ++i;
        }
    }
}

TUtf8Evidence ScanUtf8(QByteArrayView bytes) {
    TUtf8Evidence evidence;
    qint64 line = 1;
    ScanUtf8(bytes, evidence, line);
    return evidence;
}

// ---- reading a word file ------------------------------------------------------------------------

// A word file is read in pieces of about this size, so reading takes the same memory whatever the size
// of the file (a line longer than a piece makes its piece longer).
constexpr qsizetype WordFileChunk = 64 * 1024;

enum class TWordEncoding {
    Utf8Marked, // UTF-8 after a byte-order mark
    Utf16LE,    // UTF-16 after its byte-order mark
    Utf16BE,
    Utf8,        // UTF-8 without a mark
    Utf8Damaged, // UTF-8 without a mark, with a few lines of bytes that are not UTF-8
    Gbk,
};

bool IsUtf16(TWordEncoding encoding) {
    return encoding == TWordEncoding::Utf16LE || encoding == TWordEncoding::Utf16BE;
}

// Where a piece of the first `size` bytes may end so that it decodes as it does within the whole file;
// 0 when it may not end in them. UTF-8 and GBK pieces end after a line end, never between the CR and
// the LF of one (no character of theirs holds the bytes of CR or LF); UTF-16 pieces after a whole unit
// that does not begin a surrogate pair.
qsizetype PieceEnd(const char* bytes, qsizetype size, TWordEncoding encoding) {
    if (IsUtf16(encoding)) {
        qsizetype end = size & ~qsizetype(1);
        if (end >= 2) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes);
            const unsigned high = encoding == TWordEncoding::Utf16LE ? b[end - 1] : b[end - 2];
            if (high >= 0xD8 && high <= 0xDB) end -= 2;
        }
        return end;
    }
    for (qsizetype i = size; i > 0; --i) {
        const char c = bytes[i - 1];
        // A CR is a whole line end only when the byte after it is known (and is not LF, found first).
        if (c == '\n' || (c == '\r' && i < size)) return i;
    }
    return 0;
}

// Cuts decoded text into lines, the text coming in pieces: lines end in CR LF, LF or CR, a line end at
// the very end opens no further line, and a line may span pieces, as may the CR LF that ends it.
class TLineSplitter {
public:
    // Calls f with every line that ends in the piece; false when f answered false.
    template <class F> bool Feed(QStringView text, F&& f) {
        const char16_t* chars = text.utf16();
        const qsizetype size = text.size();
        qsizetype start = 0;
        if (FAfterCr && size > 0) {
            if (chars[0] == '\n') start = 1;
            FAfterCr = false;
        }
        for (qsizetype i = start; i < size; ++i) {
            const char16_t u = chars[i];
            if (u != '\r' && u != '\n') continue;
            bool go;
            if (FCarry.isEmpty()) {
                go = f(text.sliced(start, i - start));
            } else {
                FCarry.append(text.sliced(start, i - start));
                go = f(QStringView(FCarry));
                FCarry.resize(0);
            }
            if (!go) return false;
            if (u == '\r') {
                if (i + 1 == size)
                    FAfterCr = true;
                else if (chars[i + 1] == '\n')
                    ++i;
            }
            start = i + 1;
        }
        if (start < size) FCarry.append(text.sliced(start));
        return true;
    }
    // Calls f with the last line when no line end closed it.
    template <class F> bool Finish(F&& f) {
        if (FCarry.isEmpty()) return true;
        const bool go = f(QStringView(FCarry));
        FCarry.resize(0);
        return go;
    }

private:
    QString FCarry;
    bool FAfterCr = false;
};

// What a pass over the decoded text found.
struct TTextCensus {
    bool Utf8Error = false;  // bytes that are not UTF-8 (for a file read as UTF-8)
    bool HasNul = false;     // a NUL character
    qint64 Controls = 0;     // control characters that text does not hold
    qint64 Replacements = 0; // U+FFFD, the character of bytes that decode to nothing
    qint64 Size = 0;         // UTF-16 units
    qint64 Lines = 0;
    bool AnyText = false; // a line that is not blank

    // Binary files (pictures, programs, documents) hold NULs, or many control characters and bytes
    // that decode to nothing. In UTF-8 with damaged lines those bytes are the damaged lines' own.
    bool IsText(bool damagedUtf8) const {
        if (HasNul) return false;
        const qint64 strange = Controls + (damagedUtf8 ? 0 : Replacements);
        return strange == 0 || strange * 100 <= Size;
    }
};

// Reads a word file (see ReadWordFile) in pieces: Open judges it (its encoding, whether it is text,
// how many lines it has) in passes that keep no text, ForEachLine then gives its lines.
class TWordFileReader {
public:
    // False with the message for the player when the file cannot be read or is not text.
    bool Open(const QString& fileName, QString* error) {
        auto fail = [&](const QString& text) {
            if (error) *error = text;
            return false;
        };
        FName = fileName;
        const QFileInfo info(fileName);
        if (info.isDir())
            return fail(QStringLiteral("“%1”是一个文件夹，请选择词库文件（.txt）").arg(NativePath(fileName)));
        if (!info.exists()) return fail(QStringLiteral("文件“%1”不存在").arg(NativePath(fileName)));
        if (!info.isFile())
            return fail(
                QStringLiteral("“%1”不是普通文件（可能是设备），不能作为词库文件").arg(NativePath(fileName)));
        FFile.setFileName(fileName);
        if (!FFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return fail(ReadFailure());
        if (FFile.size() > MaxWordFileSize)
            return fail(QStringLiteral("文件“%1”太大，不是词库文件").arg(NativePath(fileName)));

        char head[3] = {};
        const qint64 got = FFile.read(head, 3);
        if (got < 0) return fail(ReadFailure());
        const QByteArrayView start(head, got);
        if (start.startsWith("\xEF\xBB\xBF")) {
            FEncoding = TWordEncoding::Utf8Marked;
            FStart = 3;
        } else if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
            FEncoding = start.startsWith("\xFF\xFE") ? TWordEncoding::Utf16LE : TWordEncoding::Utf16BE;
            FStart = 2;
        } else {
            FEncoding = TWordEncoding::Utf8;
            FStart = 0;
        }

        TTextCensus census;
        if (!Survey(census)) return fail(ReadFailure());
        if (FEncoding == TWordEncoding::Utf8 && census.Utf8Error) {
            // Decided on the evidence: GBK text forms few well-formed UTF-8 sequences (about one for
            // every four bytes that are not UTF-8), so a file that is mostly well-formed UTF-8 is
            // UTF-8 with a few damaged lines, which are reported by number.
            TUtf8Evidence evidence;
            qint64 line = 1;
            if (!ForEachPiece([&](QByteArrayView bytes) {
                    ScanUtf8(bytes, evidence, line);
                    evidence.BadLines.clear(); // only the counts decide
                    return true;
                }))
                return fail(ReadFailure());
            if (evidence.Valid >= 4 * evidence.Invalid) {
                FEncoding = TWordEncoding::Utf8Damaged;
            } else {
                FEncoding = TWordEncoding::Gbk;
                census = TTextCensus();
                if (!Survey(census)) return fail(ReadFailure());
            }
        }
        if (!census.IsText(FEncoding == TWordEncoding::Utf8Damaged)) {
            // A UTF-8 mark before text in another encoding (a GBK file some editor marked): the mark is
            // wrong, not the text.
            if (FEncoding == TWordEncoding::Utf8Marked && !census.HasNul) {
                FEncoding = TWordEncoding::Gbk;
                TTextCensus gbk;
                if (Survey(gbk) && gbk.IsText(false))
                    return fail(
                        QStringLiteral("文件“%1”开头的标记说它是 UTF-8 编码，但内容是另一种编码（可能是 "
                                       "GBK）的文本；请把它另存为 UTF-8 编码后再导入")
                            .arg(NativePath(fileName)));
            }
            return fail(QStringLiteral("文件“%1”不是文本文件").arg(NativePath(fileName)));
        }
        LineCount = census.Lines;
        AnyText = census.AnyText;
        return true;
    }

    // Calls f(number, line, damaged) for every line in order (numbered from 1; damaged: the line holds
    // bytes that are not text) until f answers false. False when f stopped or the file could no longer
    // be read (ReadError() then says so).
    template <class F> bool ForEachLine(F&& f) {
        FReadFailed = false;
        std::deque<qint64> badLines;
        TUtf8Evidence evidence;
        qint64 scanLine = 1;
        qint64 number = 0;
        const auto line = [&](QStringView text) {
            ++number;
            bool damaged = false;
            while (!badLines.empty() && badLines.front() <= number) {
                damaged = damaged || badLines.front() == number;
                badLines.pop_front();
            }
            return f(number, text, damaged);
        };
        TLineSplitter splitter;
        bool stopped = false;
        const bool read = ForEachDecodedPiece([&](QByteArrayView bytes, QStringView text) {
            if (FEncoding == TWordEncoding::Utf8Damaged) {
                ScanUtf8(bytes, evidence, scanLine);
                badLines.insert(badLines.end(), evidence.BadLines.begin(), evidence.BadLines.end());
                evidence.BadLines.clear();
            }
            stopped = !splitter.Feed(text, line);
            return !stopped;
        });
        if (!read) {
            if (!stopped) FReadFailed = true;
            return false;
        }
        return splitter.Finish(line);
    }

    qint64 LineCount = 0;
    bool AnyText = false;
    bool ReadFailed() const { return FReadFailed; }
    QString ReadFailure() const {
        return QStringLiteral("无法读取文件“%1”：%2").arg(NativePath(FName), FFile.errorString());
    }

private:
    // Calls f with the file's bytes after the byte-order mark, in pieces that end where PieceEnd allows;
    // false when f answered false or the file could not be read.
    template <class F> bool ForEachPiece(F&& f) {
        if (!FFile.seek(FStart)) return false;
        QByteArray buffer;
        qsizetype used = 0;
        bool atEnd = false;
        while (!(atEnd && used == 0)) {
            if (!atEnd) {
                if (buffer.size() < used + WordFileChunk) buffer.resize(used + WordFileChunk);
                const qint64 got = FFile.read(buffer.data() + used, WordFileChunk);
                if (got < 0) return false;
                atEnd = got == 0;
                used += qsizetype(got);
            }
            const qsizetype end = atEnd ? used : PieceEnd(buffer.constData(), used, FEncoding);
            if (end == 0) continue;
            if (!f(QByteArrayView(buffer.constData(), end))) return false;
            std::memmove(buffer.data(), buffer.constData() + end, std::size_t(used - end));
            used -= end;
        }
        return true;
    }

    // Calls f(bytes, text) with every piece and its text. A byte-order mark that begins the text is no
    // part of it (UTF-16 decoding takes one more mark after the file's, as it always did).
    template <class F> bool ForEachDecodedPiece(F&& f) {
        using Flag = QStringConverter::Flag;
        QString text;
        bool first = true;
        return ForEachPiece([&](QByteArrayView bytes) {
            std::optional<QStringDecoder> decoder;
            switch (FEncoding) {
            case TWordEncoding::Gbk:
                decoder.emplace("GB18030", first ? Flag::Default : Flag::ConvertInitialBom);
                break;
            case TWordEncoding::Utf16LE:
            case TWordEncoding::Utf16BE:
                decoder.emplace(FEncoding == TWordEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                    : QStringConverter::Utf16BE,
                                first ? Flag::Default : Flag::ConvertInitialBom);
                break;
            default:
                decoder.emplace(QStringConverter::Utf8, Flag::Stateless | Flag::ConvertInitialBom);
                break;
            }
            // Room for the most any of these encodings makes of the bytes, whatever the decoder claims.
            const qsizetype space = std::max(decoder->requiredSpace(bytes.size()), 2 * bytes.size() + 4);
            if (text.size() < space) text.resize(space);
            QChar* const begin = text.data();
            const QChar* const end = decoder->appendToBuffer(begin, bytes);
            QStringView decoded(begin, end - begin);
            if (first && decoded.startsWith(QChar(0xFEFF))) decoded = decoded.sliced(1);
            first = false;
            if (decoder->hasError()) FUtf8Error = true;
            return f(bytes, decoded);
        });
    }

    // Counts what the text holds, decoding it as FEncoding says.
    bool Survey(TTextCensus& census) {
        FUtf8Error = false;
        TLineSplitter splitter;
        const auto line = [&census](QStringView text) {
            ++census.Lines;
            if (!census.AnyText && !IsBlank(text)) census.AnyText = true;
            return true;
        };
        const bool read = ForEachDecodedPiece([&](QByteArrayView, QStringView text) {
            const char16_t* chars = text.utf16();
            const qsizetype size = text.size();
            for (qsizetype i = 0; i < size; ++i) {
                const char16_t u = chars[i];
                if (u >= 0x20 && u != 0xFFFD) continue;
                if (u == 0)
                    census.HasNul = true;
                else if (u == 0xFFFD)
                    ++census.Replacements;
                else if (u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v' && u != 0x1A)
                    ++census.Controls;
            }
            census.Size += size;
            return splitter.Feed(text, line);
        });
        splitter.Finish(line);
        census.Utf8Error = FUtf8Error;
        return read;
    }

    QString FName;
    QFile FFile;
    TWordEncoding FEncoding = TWordEncoding::Utf8;
    qint64 FStart = 0;
    bool FUtf8Error = false;
    bool FReadFailed = false;
};

} // namespace

bool IsBlank(QStringView text) {
    for (QChar c : text)
        if (!(c.unicode() < 0x20 || c.isSpace())) return false;
    return true;
}

// ---- the word file's text for the other readers of word lists -------------------------------------

struct TWordTextFile::TImpl {
    TWordFileReader Reader;
};

TWordTextFile::TWordTextFile() : F(std::make_unique<TImpl>()) {}
TWordTextFile::~TWordTextFile() = default;
bool TWordTextFile::Open(const QString& fileName, QString* error) {
    return F->Reader.Open(fileName, error);
}
qint64 TWordTextFile::LineCount() const {
    return F->Reader.LineCount;
}
bool TWordTextFile::AnyText() const {
    return F->Reader.AnyText;
}
bool TWordTextFile::ForEachLine(const TLineProc& f) {
    return F->Reader.ForEachLine(f);
}
bool TWordTextFile::ReadFailed() const {
    return F->Reader.ReadFailed();
}
QString TWordTextFile::ReadFailure() const {
    return F->Reader.ReadFailure();
}

bool DecodeWordBytes(const QByteArray& bytes, QString& text, std::vector<qint64>* badLines) {
    text.clear();
    if (badLines) badLines->clear();
    bool fromUtf8WithBadLines = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        text = decoder.decode(QByteArrayView(bytes.constData() + 2, bytes.size() - 2));
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            // Decided on the evidence: GBK text forms few well-formed UTF-8 sequences (about one for
            // every four bytes that are not UTF-8), so a file that is mostly well-formed UTF-8 is UTF-8
            // with a few damaged lines, which are reported by number.
            TUtf8Evidence evidence = ScanUtf8(bytes);
            if (evidence.Valid >= 4 * evidence.Invalid) {
                fromUtf8WithBadLines = true;
                if (badLines) *badLines = std::move(evidence.BadLines);
            } else {
                text = FromGbk(bytes);
            }
        }
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

    // Binary files (pictures, programs, documents) hold NULs, or many control characters and bytes
    // that decode to nothing.
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype strange = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = chars[i];
        if (u >= 0x20 && (u != 0xFFFD || fromUtf8WithBadLines)) continue;
        if (u == 0) return false;
        if (u == 0xFFFD || (u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v' && u != 0x1A))
            ++strange;
    }
    return strange == 0 || strange * 100 <= size;
}

bool ReadWordFile(const QString& fileName, QStringList& lines, QString* error) {
    lines.clear();
    TWordFileReader reader;
    if (!reader.Open(fileName, error)) return false;
    lines.reserve(reader.LineCount);
    reader.ForEachLine([&lines](qint64, QStringView line, bool) {
        lines << line.toString();
        return true;
    });
    if (reader.ReadFailed()) {
        lines.clear();
        if (error) *error = reader.ReadFailure();
        return false;
    }
    return true;
}
