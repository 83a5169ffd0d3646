#pragma once

// The text of a word file, as every reader of text word lists takes it: UTF-8 with or without a
// byte-order mark, UTF-16 with one, or else GBK; lines end in CR LF, LF or CR.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

// The text of a word file as the import reads it (see ReadWordFile), given line by line; nothing of it is
// kept. Reading takes the same memory whatever the size of the file.
class TWordTextFile {
public:
    TWordTextFile();
    ~TWordTextFile();
    // False with the message for the player when the file cannot be read, is too large or is not text.
    bool Open(const QString& fileName, QString* error);
    qint64 LineCount() const;
    bool AnyText() const;
    // Calls f(number, line, damaged) for every line in order (numbered from 1; damaged: the line holds
    // bytes that are not text) until f answers false; false when f stopped or the file could no longer
    // be read (ReadFailed() then says so).
    using TLineProc = std::function<bool(qint64 number, QStringView line, bool damaged)>;
    bool ForEachLine(const TLineProc& f);
    bool ReadFailed() const;
    QString ReadFailure() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

// The text of an import file: UTF-8 (with or without byte-order mark), UTF-16 with byte-order mark, or
// else GBK (a file that is well-formed UTF-8 but for a few bytes is UTF-8; its lines holding those
// bytes are bad lines of an import); lines end in CR LF, LF or CR, a final line end opens no further line,
// and a byte-order mark is never part of a word. False with a message when the file cannot be read, is too
// large, or is not text.
bool ReadWordFile(const QString& fileName, QStringList& lines, QString* error);

// The text of a word file's bytes, as ReadWordFile takes them (badLines: the lines of UTF-8 text holding
// bytes that are not UTF-8); false when they are not text.
bool DecodeWordBytes(const QByteArray& bytes, QString& text, std::vector<qint64>* badLines = nullptr);

// True when the text is empty or holds only spaces and control characters.
bool IsBlank(QStringView text);
