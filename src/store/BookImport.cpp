#include "store/BookImport.h"

#include "platform/SqliteStatement.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextCodec.h"
#include "common/TextUtils.h"
#include "store/DataInterface.h"
#include "store/WordCipher.h"
#include "store/WordListReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <numeric>
#include <optional>

// The text of a word file's bytes, as ReadWordFile takes them; false when they are not text.
static bool DecodeWordBytes(const QByteArray& bytes, QString& text, std::vector<qint64>* badLines = nullptr);

namespace {

// A word file of a million lines is a few tens of megabytes; anything far larger is not one.
constexpr qint64 MaxWordFileSize = 256ll * 1024 * 1024;

// Column pieces of a word table: the identity key and three text columns of limited width.
const char* const WordTableColumns =
    "(id INTEGER PRIMARY KEY, "
    "spelling VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(spelling) <= 255), "
    "pronunciation VARCHAR(200) NOT NULL DEFAULT '' CHECK (length(pronunciation) <= 200), "
    "meaning VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(meaning) <= 255))";

bool CreateTable(TDataInterface& db, const QString& name) {
    if (!IsPlainTableName(name)) return false;
    return db.ExecuteCommand(QStringLiteral("CREATE TABLE ") + QuoteTableName(name) +
                             QLatin1String(WordTableColumns));
}

// Inserts rows into one word table with one prepared statement, run on the connection itself: an
// import of a large book spends its time storing rows, not binding values.
class TWordInserter {
public:
    TWordInserter(TDataInterface& db, const QString& table)
        : FStatement(db.Connection(),
                     QStringLiteral("INSERT INTO %1 (spelling, pronunciation, meaning) VALUES (?, ?, ?)")
                         .arg(QuoteTableName(table))) {
        if (!FStatement.IsValid()) throw TAppError(FStatement.LastError());
    }

    bool Insert(QStringView spelling, QStringView pronunciation, QStringView meaning) {
        return FStatement.Run({spelling, pronunciation, meaning});
    }
    bool Insert(const TWordInfo& word) { return Insert(word.Spelling, word.Pronunciation, word.Meaning); }
    // Raises TAppError when the last insert failed for the storage (a full disk, a lock, a read-only
    // file): that is never the row's fault, and nothing after it could be stored either.
    void RaiseStorageFailure() const {
        const QString storage = StorageFailureText(FStatement.LastCode(), FStatement.LastError());
        if (!storage.isEmpty()) throw TAppError(storage);
    }

private:
    TSqliteStatement FStatement;
};

// Inserts the rows of one word table and reports each row that cannot be stored, in order.
class TBatchInserter {
public:
    // Told the number of a row that cannot be stored; true goes on without it, false stops.
    using TFailure = std::function<bool(qint64 number)>;

    TBatchInserter(TDataInterface& db, const QString& table, TFailure onFailure)
        : FOnFailure(std::move(onFailure)), FSingle(db, table) {}

    // Stores a row; false when a failure stopped the work.
    bool Add(qint64 number, QStringView spelling, QStringView pronunciation, QStringView meaning) {
        if (FSingle.Insert(spelling, pronunciation, meaning)) {
            ++Stored;
            return true;
        }
        FSingle.RaiseStorageFailure();
        return FOnFailure(number);
    }
    // Nothing waits to be stored; kept so callers can say where their rows end.
    bool Flush() { return true; }

    qint64 Stored = 0;

private:
    TFailure FOnFailure;
    TWordInserter FSingle;
};

bool IsBlank(QStringView text) {
    for (QChar c : text)
        if (!(c.unicode() < 0x20 || c.isSpace())) return false;
    return true;
}

// True when the text holds a digit or "=", which ConvertPhonetic changes.
bool HasPhoneticCodes(QStringView text) {
    for (QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'=') return true;
    return false;
}

// The pieces of a line of an import file (see SplitWordLine), the pronunciation as written.
struct TLineParts {
    QStringView Spelling;
    QStringView Pronunciation;
    QStringView Meaning;
};

TLineParts SplitLineParts(QStringView line) {
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']');
    TLineParts parts;
    if (open >= 0) parts.Spelling = line.first(open);
    if (close < 0) {
        parts.Meaning = line;
    } else {
        if (open >= 0 && open < close) parts.Pronunciation = line.sliced(open + 1, close - open - 1);
        parts.Meaning = line.sliced(close + 1);
    }
    return parts;
}

// Takes a line and stores it, enciphered when asked.
bool StoreWordLine(TWordInserter& inserter, const QString& line, bool encrypt) {
    TWordInfo word;
    if (!SplitWordLine(line, word)) return false;
    if (encrypt)
        return inserter.Insert(EncodeWordText(word.Spelling), EncodeWordText(word.Pronunciation),
                               EncodeWordText(word.Meaning));
    return inserter.Insert(word);
}

void Report(const TProgressProc& progress, qint64 position, qint64 maximum) {
    if (progress) progress(position, maximum);
}

QString NativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Why a statement of the store failed: the storage's reason when it was the storage, else `what` with
// SQLite's text.
QString WriteFailure(TDataInterface& db, const QString& what) {
    const QString storage = db.StorageFailure();
    return storage.isEmpty() ? what + QStringLiteral("：") + db.LastError() : storage;
}

// A catalogue row names the table (whatever the case of its letters), other than the rows that
// `except` matches (a condition on bookinfo, its values in exceptValues).
bool TableNamedByBook(TDataInterface& db, const QString& table, const QString& except = {},
                      const QVariantList& exceptValues = {}) {
    QString statement = QStringLiteral("SELECT 1 FROM bookinfo WHERE lower(storetablename) = lower(?)");
    if (!except.isEmpty()) statement += QStringLiteral(" AND NOT (") + except + ')';
    QSqlQuery users =
        db.OpenQuery(statement + QStringLiteral(" LIMIT 1"), QVariantList{table} + exceptValues);
    return users.next();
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
        if (!census.IsText(FEncoding == TWordEncoding::Utf8Damaged))
            return fail(QStringLiteral("文件“%1”不是文本文件").arg(NativePath(fileName)));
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

namespace {

// The next free key, or an error when the catalogue has used the last one.
std::int32_t NextKeyOrRaise(TDataInterface& db) {
    const std::int32_t key = GetNextBookId(db);
    if (key < 0)
        throw TAppError(QStringLiteral("课本编号已经用到最大值 %1，无法再添加课本")
                            .arg(std::numeric_limits<std::int32_t>::max()));
    return key;
}

} // namespace

// ---- schema -------------------------------------------------------------------------------------

std::int32_t GetNextBookId(TDataInterface& db) {
    QSqlQuery query = db.OpenQuery(QStringLiteral("SELECT max(id) AS id FROM bookinfo"));
    const qint64 next = (query.next() ? query.value(0).toLongLong() : 0) + 1;
    return next > std::numeric_limits<std::int32_t>::max() ? -1 : std::int32_t(std::max<qint64>(next, 1));
}

bool TableExists(TDataInterface& db, const QString& name) {
    if (name.isEmpty()) return false;
    try {
        QSqlQuery query = db.OpenQuery(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                      "AND lower(name) = lower(?)"),
                                       {name});
        return query.next();
    } catch (const TAppError&) {
        return false;
    }
}

bool CreateWordTable(TDataInterface& db, const QString& name) {
    return CreateTable(db, name);
}

bool CreateShuffledTable(TDataInterface& db, const QString& name) {
    return CreateTable(db, name);
}

bool DropTable(TDataInterface& db, const QString& name) {
    if (!IsPlainTableName(name)) return false;
    return db.ExecuteCommand(QStringLiteral("DROP TABLE ") + QuoteTableName(name));
}

// ---- catalogue rows -----------------------------------------------------------------------------

bool AddBookInfo(TDataInterface& db, const QString& name, std::int32_t wordCount, const QString& table,
                 std::int32_t key, std::int32_t bookType, std::int32_t bookClass, std::int32_t isDefault) {
    return db.ExecuteCommand(QStringLiteral("INSERT INTO bookinfo (bookname, wordnumber, storetablename, id, "
                                            "booktype, bookclass, isdefault) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {name, wordCount, table, key, bookType, bookClass, isDefault});
}

bool ReplaceShuffledBookInfo(TDataInterface& db, std::int32_t key, std::int32_t wordCount,
                             const QString& name, const QString& table, std::int32_t bookType,
                             std::int32_t sourceKey) {
    const std::int32_t bookClass = GetBookClass(db, sourceKey);
    db.ExecuteCommand(QStringLiteral("DELETE FROM bookinfo WHERE bookname = ? AND booktype = ?"),
                      {name, bookType});
    return db.ExecuteCommand(QStringLiteral("INSERT INTO bookinfo (id, bookname, wordnumber, storetablename, "
                                            "booktype, bookclass) VALUES (?, ?, ?, ?, ?, ?)"),
                             {key, name, wordCount, table, bookType, bookClass});
}

bool ShuffledCopyExists(TDataInterface& db, const QString& name) {
    return FindBookId(db, name, BookTypeShuffled) != -1;
}

// ---- word tables --------------------------------------------------------------------------------

bool InsertWordInfo(TDataInterface& db, const TWordInfo& word, const QString& table) {
    if (!IsPlainTableName(table)) return false;
    try {
        TWordInserter inserter(db, table);
        return inserter.Insert(word);
    } catch (const TAppError&) {
        return false;
    }
}

std::int32_t CreateShuffledCopy(TDataInterface& db, std::int32_t key, const QString& name,
                                const TProgressProc& progress, const TDataInterface::TLockWaitProc& waiting) {
    const QString source = GetBookStoreTable(db, key);
    if (!IsPlainTableName(source)) return -1;
    const QString copy = QStringLiteral("randomlib%1").arg(key);

    TTransaction transaction(db, waiting);
    // The old copy's table goes, unless a row other than the copies this one replaces names it (a
    // database edited by hand or by another tool): a table some book uses is never dropped.
    if (TableExists(db, copy)) {
        if (TableNamedByBook(db, copy, QStringLiteral("bookname = ? AND booktype = ?"),
                             {name, BookTypeShuffled}))
            throw TAppError(QStringLiteral("单词表 %1 已被另一本课本使用，无法创建打乱词库").arg(copy));
        if (!DropTable(db, copy))
            throw TAppError(WriteFailure(db, QStringLiteral("无法删除单词表 %1").arg(copy)));
    }
    if (!CreateShuffledTable(db, copy)) {
        if (const QString storage = db.StorageFailure(); !storage.isEmpty()) throw TAppError(storage);
        return -1;
    }

    // The keys of the book's rows, in stored order. A source that cannot be read raises; the
    // transaction then takes the new table back with it.
    std::vector<std::int64_t> rows;
    {
        TSqliteStatement ids(db.Connection(),
                             QStringLiteral("SELECT rowid FROM %1 ORDER BY id").arg(QuoteTableName(source)));
        if (!ids.ReadIntegers(rows)) {
            const QString storage = StorageFailureText(ids.LastCode(), ids.LastError());
            throw TAppError(storage.isEmpty() ? QStringLiteral("数据库操作失败：%1").arg(ids.LastError())
                                              : storage);
        }
    }
    const auto n = static_cast<std::int32_t>(rows.size());
    const qint64 maximum = 2 * qint64(n);

    TIntAry order(std::size_t(n), 0);
    std::iota(order.begin(), order.end(), 0);
    ShuffleIntAry(order);
    // Row k of the copy is the book's row order[k]: each row of the book learns its place, found by
    // its rowid (rowids follow the ids in every table this program writes; others are sorted).
    struct TPlace {
        qint64 Row;
        qint64 Place;
        bool operator<(const TPlace& other) const { return Row < other.Row; }
    };
    std::vector<TPlace> places(std::size_t(n), TPlace{0, 0});
    for (std::int32_t k = 0; k < n; ++k) {
        const auto i = std::size_t(order[std::size_t(k)]);
        places[i] = TPlace{rows[i], k + 1};
    }
    order = TIntAry();
    rows = std::vector<std::int64_t>();
    if (!std::is_sorted(places.begin(), places.end())) std::sort(places.begin(), places.end());

    // The rows are copied inside SQLite, as it copies a table in random order: the book is read in
    // stored order, sorted by the place of each row and written to the copy in that order. A row of
    // the book always fits the copy; a failure is the storage's.
    const auto placeOf = [](void* context, std::int64_t row) -> std::int64_t {
        const auto& sorted = *static_cast<const std::vector<TPlace>*>(context);
        // Rowids 1, 2, 3 ... (the usual book) are found at once.
        const std::int64_t at = row - sorted.front().Row;
        if (at >= 0 && at < std::int64_t(sorted.size()) && sorted[std::size_t(at)].Row == row)
            return sorted[std::size_t(at)].Place;
        const auto found = std::lower_bound(sorted.begin(), sorted.end(), TPlace{row, 0});
        return found != sorted.end() && found->Row == row ? found->Place : 0;
    };
    const TSqliteIntegerFunction place(db.Connection(), "badgerlink_shuffled_place", placeOf, &places);
    if (!place.IsValid()) throw TAppError(QStringLiteral("无法创建打乱词库"));
    {
        TSqliteStatement copyRows(
            db.Connection(),
            QStringLiteral("INSERT INTO %1 (id, spelling, pronunciation, meaning) "
                           "SELECT badgerlink_shuffled_place(rowid) AS place, coalesce(spelling, ''), "
                           "coalesce(pronunciation, ''), coalesce(meaning, '') FROM %2 ORDER BY place")
                .arg(QuoteTableName(copy), QuoteTableName(source)));
        if (!copyRows.IsValid()) throw TAppError(copyRows.LastError());
        if (!copyRows.RunUtf8({})) {
            const QString storage = StorageFailureText(copyRows.LastCode(), copyRows.LastError());
            if (!storage.isEmpty()) throw TAppError(storage);
            return -1;
        }
    }
    if (n > 0) {
        Report(progress, n, maximum);
        Report(progress, maximum, maximum);
    }

    const std::int32_t newKey = NextKeyOrRaise(db);
    if (!ReplaceShuffledBookInfo(db, newKey, n, name, copy, BookTypeShuffled, key)) {
        if (const QString storage = db.StorageFailure(); !storage.isEmpty()) throw TAppError(storage);
        return -1;
    }
    if (!transaction.Commit()) {
        if (const QString storage = db.StorageFailure(); !storage.isEmpty()) throw TAppError(storage);
        return -1;
    }
    return newKey;
}

// ---- import -------------------------------------------------------------------------------------

QString ConvertPhonetic(const QString& text) {
    static const char16_t from[] = u"0123456789=";
    static const char16_t to[] = u"6134087=954";
    const auto isCode = [](QChar c) { return (c >= '0' && c <= '9') || c == '='; };
    if (std::none_of(text.cbegin(), text.cend(), isCode)) return text; // the usual case: nothing to do
    QString result = text;
    for (QChar& c : result)
        if (isCode(c)) c = QChar(to[std::find(from, from + 11, c.unicode()) - from]);
    return result;
}

QString RevertPhonetic(const QString& text) {
    static const char16_t from[] = u"6134087=95";
    static const char16_t to[] = u"0123456789";
    QString result = text;
    for (QChar& c : result)
        for (int i = 0; i < 10; ++i)
            if (c.unicode() == from[i]) {
                c = QChar(to[i]);
                break;
            }
    return result;
}

bool SplitWordLine(const QString& line, TWordInfo& word) {
    return SplitWordLine(QStringView(line), word);
}

bool SplitWordLine(QStringView line, TWordInfo& word) {
    const TLineParts parts = SplitLineParts(line);
    word.Spelling = parts.Spelling.toString();
    word.Pronunciation =
        parts.Pronunciation.isNull() ? QString() : ConvertPhonetic(parts.Pronunciation.toString());
    word.Meaning = parts.Meaning.toString();
    for (QString* spare : {&word.Extra1, &word.Extra2, &word.Extra3, &word.Extra4, &word.Extra5})
        spare->clear();
    return !IsBlank(parts.Spelling);
}

bool ImportWordLine(TDataInterface& db, const QString& line, const QString& table) {
    if (!IsPlainTableName(table)) return false;
    try {
        TWordInserter inserter(db, table);
        return StoreWordLine(inserter, line, IsEncrypt());
    } catch (const TAppError&) {
        return false;
    }
}

static bool DecodeWordBytes(const QByteArray& bytes, QString& text, std::vector<qint64>* badLines) {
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

QString ImportLineQuestion(qint64 lineNumber) {
    return QStringLiteral("导入的词库中第%1条有错误，是否略过继续执行导入？").arg(lineNumber);
}

TImportCheck CheckImportRequest(TDataInterface& db, const QString& fileName, const QString& bookName) {
    TImportCheck check;
    if (fileName.trimmed().isEmpty()) {
        check.Refusal = QStringLiteral("请选择要导入的词库文件！");
    } else if (const QString problem = BookNameProblem(bookName); !problem.isEmpty()) {
        check.Refusal = problem;
    } else if (const std::int32_t removed = FindRemovedBook(db, bookName); removed >= 0) {
        check.RemovedKey = removed;
        check.RestoreQuestion =
            QStringLiteral("%1已被删除，是否恢复？").arg(InTitleMarks(TrimBookName(bookName)));
    } else if (BookNameExists(db, bookName)) {
        check.Refusal = QStringLiteral("您设置的词库已经存在，请重新设置！");
    }
    return check;
}

QString ImportRefusal(TDataInterface& db, const QString& fileName, const QString& bookName) {
    const TImportCheck check = CheckImportRequest(db, fileName, bookName);
    return check.RemovedKey >= 0 ? check.RestoreQuestion : check.Refusal;
}

bool PurgeBook(TDataInterface& db, std::int32_t key, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    try {
        TTransaction transaction(db);
        const std::vector<TBookInfo> removed = ReadRemovedBooks(db);
        const auto book =
            std::find_if(removed.begin(), removed.end(), [key](const TBookInfo& b) { return b.Id == key; });
        if (book == removed.end()) return fail(QStringLiteral("编号为 %1 的课本不是已删除的课本").arg(key));

        // The rows that go: the book's own and those of its shuffled copies.
        QSqlQuery rows = db.OpenQuery(
            QStringLiteral(
                "SELECT id, storetablename FROM bookinfo WHERE id = ? OR (bookname = ? AND booktype = ?)"),
            {key, book->BookName, BookTypeShuffled});
        QList<std::int32_t> keys;
        QStringList tables;
        while (rows.next()) {
            keys << rows.value(0).toInt();
            tables << rows.value(1).toString();
        }
        rows = QSqlQuery();
        for (std::int32_t k : keys)
            if (!db.ExecuteCommand(QStringLiteral("DELETE FROM bookinfo WHERE id = ?"), {k}))
                return fail(WriteFailure(db, QStringLiteral("无法删除课本")));
        // A table goes only when no row left names it (a database edited by hand may share tables).
        for (const QString& table : tables) {
            if (!IsPlainTableName(table) || !TableExists(db, table) || TableNamedByBook(db, table)) continue;
            if (!DropTable(db, table))
                return fail(WriteFailure(db, QStringLiteral("无法删除单词表 %1").arg(table)));
        }
        if (!transaction.Commit()) return fail(WriteFailure(db, QStringLiteral("无法删除课本")));
        return true;
    } catch (const TAppError& e) {
        return fail(e.Message());
    }
}

namespace {

// Within the import's transaction: the key (`wanted`, or the next free one) and the empty word table of a
// new book named `name`. False with the reason.
bool PrepareBook(TDataInterface& db, const QString& name, std::int32_t wanted, std::int32_t& key,
                 QString& table, QString& error) {
    if (FindRemovedBook(db, name) >= 0) {
        error = QStringLiteral("%1已被删除；可以在“选择课本”中恢复它，或彻底删除后再导入")
                    .arg(InTitleMarks(name));
        return false;
    }
    if (BookNameExists(db, name)) {
        error = QStringLiteral("您设置的词库已经存在，请重新设置！");
        return false;
    }
    key = wanted;
    if (key > 0) {
        if (GetBookWordCount(db, key) != -1) {
            error = QStringLiteral("编号 %1 已被占用").arg(key);
            return false;
        }
        if (TableNamedByBook(db, QStringLiteral("lib%1").arg(key))) {
            error = QStringLiteral("单词表 lib%1 已被另一本课本使用，请换一个编号").arg(key);
            return false;
        }
    } else {
        // A catalogue edited by hand may have a book using the table of the next key: that key is
        // passed over, for a table some book uses is never dropped.
        key = NextKeyOrRaise(db);
        while (TableNamedByBook(db, QStringLiteral("lib%1").arg(key))) {
            if (key == std::numeric_limits<std::int32_t>::max()) {
                error = QStringLiteral("课本编号已经用到最大值 %1，无法再添加课本")
                            .arg(std::numeric_limits<std::int32_t>::max());
                return false;
            }
            ++key;
        }
    }
    table = QStringLiteral("lib%1").arg(key);
    // A table left behind by an import that never finished (older programs did not use one
    // transaction) takes the key of the next book; no row names it, so it goes first.
    if (TableExists(db, table) && !DropTable(db, table)) {
        error = WriteFailure(db, QStringLiteral("无法删除单词表 %1").arg(table));
        return false;
    }
    if (!CreateWordTable(db, table)) {
        error = WriteFailure(db, QStringLiteral("无法创建单词表 %1").arg(table));
        return false;
    }
    return true;
}

// Stores the words `each` gives (a word list of any format) into `table`, asking about each bad one;
// false when the player stopped it (stoppedAt says where) or the list could not be read.
bool StoreListWords(TDataInterface& db, const QString& table,
                    const std::function<bool(const TListWordProc&)>& each, const TImportOptions& options,
                    qint64 total, TImportReport& result, qint64& stoppedAt) {
    const auto skipLine = [&](qint64 number) {
        const bool skip = options.SkipLine ? options.SkipLine(number) : true;
        if (!skip) stoppedAt = number;
        return skip;
    };
    TBatchInserter inserter(db, table, skipLine);
    const bool encrypt = IsEncrypt();
    const bool read = each([&](const TListWord& word) {
        if (word.Bad) {
            if (!skipLine(word.Number)) return false;
        } else {
            const bool added =
                encrypt ? inserter.Add(word.Number, EncodeWordText(word.Spelling.toString()),
                                       EncodeWordText(word.Pronunciation.toString()),
                                       EncodeWordText(word.Meaning.toString()))
                        : inserter.Add(word.Number, word.Spelling, word.Pronunciation, word.Meaning);
            if (!added) return false;
        }
        ++result.LineCount;
        Report(options.Progress, word.Number, std::max(total, word.Number));
        return true;
    });
    result.WordCount = inserter.Stored;
    return read;
}

// A book to store from a word list: its name and the words that make it.
struct TListBook {
    QString Name;
    std::function<bool(const TListWordProc&)> Each;
};

// Stores the books in one transaction: all or nothing. A book that would get no word is left out; when
// none gets one, the import fails.
bool ImportListBooks(TDataInterface& db, TWordListReader& list, const QString& fileName,
                     const std::vector<TListBook>& books, std::int32_t bookClass,
                     const TImportOptions& options, std::vector<TImportReport>& reports) {
    TImportReport failed;
    const auto fail = [&](const QString& error) {
        failed.Error = error;
        reports.push_back(failed);
        return false;
    };
    for (const TListBook& book : books)
        if (const QString problem = BookNameProblem(book.Name); !problem.isEmpty())
            return fail(InTitleMarks(book.Name) + QStringLiteral("：") + problem);
    std::vector<TImportReport> done;
    try {
        TTransaction transaction(db, options.Waiting);
        for (const TListBook& book : books) {
            TImportReport result;
            QString table, error;
            if (!PrepareBook(db, book.Name, done.empty() ? options.Key : 0, result.Key, table, error))
                return fail(error);
            failed.Key = result.Key;
            qint64 stoppedAt = 0;
            const bool read = StoreListWords(db, table, book.Each, options, list.Total(), result, stoppedAt);
            if (!read) {
                if (!list.Failure().isEmpty()) return fail(list.Failure());
                return fail(QStringLiteral("导入在第 %1 行停止").arg(stoppedAt));
            }
            if (result.WordCount == 0) {
                if (!DropTable(db, table))
                    return fail(WriteFailure(db, QStringLiteral("无法删除单词表 %1").arg(table)));
                continue;
            }
            if (result.WordCount > std::numeric_limits<std::int32_t>::max())
                return fail(QStringLiteral("文件“%1”的单词太多").arg(NativePath(fileName)));
            if (!AddBookInfo(db, book.Name, std::int32_t(result.WordCount), table, result.Key, BookTypeBook,
                             bookClass, 1))
                return fail(WriteFailure(db, QStringLiteral("无法登记课本")));
            done.push_back(result);
        }
        if (done.empty()) {
            failed.Key = -1;
            return fail(QStringLiteral("文件“%1”中没有可以导入的单词").arg(NativePath(fileName)));
        }
        if (!transaction.Commit()) return fail(WriteFailure(db, QStringLiteral("无法保存课本")));
    } catch (const TAppError& e) {
        return fail(e.Message());
    }
    reports.insert(reports.end(), done.begin(), done.end());
    return true;
}

// The books a KVTML file with lessons makes: one per lesson, then the words in no lesson.
std::vector<TListBook> LessonBooks(TWordListReader& list, const QString& name) {
    std::vector<TListBook> books;
    const QStringList lessons = list.Lessons();
    for (int i = 0; i < lessons.size(); ++i)
        books.push_back({name + QStringLiteral(" - ") + lessons[i],
                         [&list, i](const TListWordProc& f) { return list.ForEachInLesson(i, f); }});
    if (list.HasWordsOutsideLessons())
        books.push_back({name, [&list](const TListWordProc& f) { return list.ForEachInLesson(-1, f); }});
    return books;
}

} // namespace

bool ImportWordLibLessons(TDataInterface& db, const QString& fileName, const QString& bookName,
                          std::int32_t bookClass, const TImportOptions& options,
                          std::vector<TImportReport>* reports) {
    std::vector<TImportReport> results;
    auto finish = [&](bool ok) {
        if (reports) *reports = results;
        return ok;
    };
    auto fail = [&](const QString& error) {
        TImportReport r;
        r.Error = error;
        results.push_back(r);
        return finish(false);
    };
    if (bookClass < 1 || bookClass > 7) return fail(QStringLiteral("词库类别必须是 1 到 7"));
    if (const QString problem = BookNameProblem(bookName); !problem.isEmpty()) return fail(problem);
    const QString name = TrimBookName(bookName);
    TWordListReader list;
    QString error;
    if (!list.Open(fileName, options.List, &error)) return fail(error);
    if (list.Format() != TWordListFormat::Kvtml || list.Lessons().isEmpty()) {
        TImportOptions single = options;
        single.List.BookPerLesson = false;
        TImportReport report;
        const bool ok = ImportWordLib(db, fileName, bookName, bookClass, single, &report);
        results.push_back(report);
        return finish(ok);
    }
    return finish(ImportListBooks(db, list, fileName, LessonBooks(list, name), bookClass, options, results));
}

bool ImportWordLib(TDataInterface& db, const QString& fileName, const QString& bookName,
                   std::int32_t bookClass, const TImportOptions& options, TImportReport* report) {
    TImportReport result;
    auto finish = [&](bool ok, const QString& error = QString()) {
        result.Error = error;
        if (report) *report = result;
        return ok;
    };
    if (bookClass < 1 || bookClass > 7) return finish(false, QStringLiteral("词库类别必须是 1 到 7"));
    if (const QString problem = BookNameProblem(bookName); !problem.isEmpty()) return finish(false, problem);
    // Stored without the blanks around it, as it is compared.
    const QString name = TrimBookName(bookName);

    TWordListReader list;
    QString error;
    if (!list.Open(fileName, options.List, &error)) return finish(false, error);
    if (list.Format() != TWordListFormat::Lines) {
        std::vector<TImportReport> reports;
        bool ok;
        if (options.List.BookPerLesson && list.Format() == TWordListFormat::Kvtml &&
            !list.Lessons().isEmpty())
            ok = ImportListBooks(db, list, fileName, LessonBooks(list, name), bookClass, options, reports);
        else
            ok = ImportListBooks(db, list, fileName,
                                 {{name, [&list](const TListWordProc& f) { return list.ForEach(f); }}},
                                 bookClass, options, reports);
        result = ok ? reports.front() : reports.back();
        if (report) *report = result;
        return ok;
    }

    // The game's own lines. The file was judged in passes that keep none of its text, and is read again
    // line by line as the rows are stored.
    TWordFileReader& reader = list.LinesText()->Impl().Reader;
    const qint64 total = reader.LineCount;
    if (!reader.AnyText) return finish(false, QStringLiteral("文件“%1”中没有单词").arg(NativePath(fileName)));

    try {
        TTransaction transaction(db, options.Waiting);
        QString table;
        if (!PrepareBook(db, name, options.Key, result.Key, table, error)) return finish(false, error);
        const std::int32_t key = result.Key;

        qint64 stoppedAt = 0;
        const auto skipLine = [&](qint64 number) {
            const bool skip = options.SkipLine ? options.SkipLine(number) : true;
            if (!skip) stoppedAt = number;
            return skip;
        };
        const auto stopped = [&] {
            return finish(false, QStringLiteral("导入在第 %1 行停止").arg(stoppedAt));
        };
        TBatchInserter inserter(db, table, skipLine);
        const bool encrypt = IsEncrypt();
        QString pronunciation;
        const bool read = reader.ForEachLine([&](qint64 n, QStringView line, bool damaged) {
            // A line with bytes that are not text is a bad line, whatever it looks like decoded.
            const TLineParts parts = damaged ? TLineParts() : SplitLineParts(line);
            if (!damaged && !IsBlank(parts.Spelling)) {
                bool added;
                if (encrypt) {
                    added = inserter.Add(n, EncodeWordText(parts.Spelling.toString()),
                                         EncodeWordText(ConvertPhonetic(parts.Pronunciation.toString())),
                                         EncodeWordText(parts.Meaning.toString()));
                } else {
                    QStringView spoken = parts.Pronunciation;
                    if (HasPhoneticCodes(spoken)) {
                        pronunciation = ConvertPhonetic(spoken.toString());
                        spoken = pronunciation;
                    }
                    added = inserter.Add(n, parts.Spelling, spoken, parts.Meaning);
                }
                if (!added) return false;
            } else {
                // The lines before it are stored (or asked about) first, so questions come in file order.
                if (!inserter.Flush() || !skipLine(n)) return false;
            }
            result.LineCount = n;
            Report(options.Progress, n, total);
            return true;
        });
        if (reader.ReadFailed()) return finish(false, reader.ReadFailure());
        if (!read) return stopped();
        if (!inserter.Flush()) return stopped();
        result.WordCount = inserter.Stored;
        if (result.WordCount == 0)
            return finish(false, QStringLiteral("文件“%1”中没有可以导入的单词").arg(NativePath(fileName)));
        if (result.LineCount > std::numeric_limits<std::int32_t>::max())
            return finish(false, QStringLiteral("文件“%1”的行数太多").arg(NativePath(fileName)));
        // The book's count is the number of words stored: skipped lines are no words.
        if (!AddBookInfo(db, name, std::int32_t(result.WordCount), table, key, BookTypeBook, bookClass, 1))
            return finish(false, WriteFailure(db, QStringLiteral("无法登记课本")));
        if (!transaction.Commit()) return finish(false, WriteFailure(db, QStringLiteral("无法保存课本")));
        return finish(true);
    } catch (const TAppError& e) {
        return finish(false, e.Message());
    }
}

namespace {

// True when the bytes, read as an import file, give back exactly this text.
bool ReadsBackAs(const QByteArray& bytes, const QString& text) {
    QString read;
    std::vector<qint64> badLines;
    return DecodeWordBytes(bytes, read, &badLines) && badLines.empty() && read == text;
}

QByteArray Utf8WithMark(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

bool ExportWords(const TWordInfos& words, const QString& fileName, QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const auto refuse = [&](const TWordInfo& word) {
        return fail(QStringLiteral("单词“%1”不能写成词库文件的一行").arg(word.Spelling));
    };
    QString text;
    for (const TWordInfo& word : words) {
        const QString line = word.Spelling + '[' + RevertPhonetic(word.Pronunciation) + ']' + word.Meaning;
        TWordInfo back;
        if (line.contains('\r') || line.contains('\n') || !SplitWordLine(line, back) ||
            back.Spelling != word.Spelling || back.Pronunciation != word.Pronunciation ||
            back.Meaning != word.Meaning)
            return refuse(word);
        text += line;
        text += QStringLiteral("\r\n");
    }
    // A file without a byte-order mark whose bytes are well-formed UTF-8 is read as UTF-8, and a few
    // short texts in GBK happen to be ("n. 伞" is "n. ɡ"): such a file is written in UTF-8 with the mark,
    // which reads back the same. What reads back from neither (control characters enough to make the
    // text look binary, a broken character) is the fault of a word that would not read back alone.
    QByteArray bytes = ToGbk(text);
    if (!ReadsBackAs(bytes, text)) {
        bytes = Utf8WithMark(text);
        if (!ReadsBackAs(bytes, text)) {
            for (const TWordInfo& word : words) {
                const QString line =
                    word.Spelling + '[' + RevertPhonetic(word.Pronunciation) + ']' + word.Meaning + "\r\n";
                if (!ReadsBackAs(Utf8WithMark(line), line)) return refuse(word);
            }
            return refuse(words.front());
        }
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("无法写入文件“%1”：%2").arg(NativePath(fileName), file.errorString()));
    return true;
}

bool ExportWords(const TWordInfos& words, const QString& fileName, QString* error, TExportFormat format) {
    if (format == TExportFormat::Lines) return ExportWords(words, fileName, error);
    return ExportWordsAs(words, fileName, error, format);
}

bool ExportWordLib(TDataInterface& db, std::int32_t key, const QString& fileName, QString* error) {
    return ExportWordLib(db, key, fileName, error, TExportFormat::Lines);
}

bool ExportWordLib(TDataInterface& db, std::int32_t key, const QString& fileName, QString* error,
                   TExportFormat format) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const QString table = GetBookStoreTable(db, key);
    if (GetBookWordCount(db, key) == -1) return fail(QStringLiteral("没有编号为 %1 的课本").arg(key));
    if (!IsPlainTableName(table) || !TableExists(db, table))
        return fail(QStringLiteral("课本 %1 的单词表“%2”不存在").arg(key).arg(table));
    TWordInfos words;
    if (!LoadGateWords(db, table, 1, -1, words)) return fail(QStringLiteral("课本 %1 没有单词").arg(key));
    return ExportWords(words, fileName, error, format);
}
