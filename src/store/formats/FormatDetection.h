#pragma once

// How the format of a word list is told: each format of the table (FormatTable.h) claims a file by its
// start or its ending, or else by its first lines; the strongest claim wins.

#include "store/formats/WordListFormat.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TWordTextFile;

// How strongly a file looks like one format. Claims by the file (its first bytes, its ending) are heard
// first; only when no format makes one is the file read as text and the claims by its lines heard. The
// strongest claim wins, on a tie the format earlier in the table.
enum class TFormatClaim {
    None,
    Likely,    // most of the file's first lines read as the format's
    Marked,    // the text begins with the format's own header lines
    Named,     // the file's ending is the format's
    Content,   // the file's first bytes are the format's
    Container, // the file is an archive of the format, by its first bytes or its ending (taken at its word)
};

// The first lines of a text file (number, text), and which of them hold bytes that are not text.
struct TTextSample {
    std::vector<std::pair<qint64, QString>> Lines;
    std::vector<bool> Damaged;
};

// What detection and the readers learn of a file, each thing once: its name, its first bytes and, when
// asked, its text with its first lines.
class TWordListProbe {
public:
    explicit TWordListProbe(const QString& fileName);
    ~TWordListProbe();

    const QString& FileName() const { return FName; }
    // The ending, in lower case and without the dot ("csv").
    const QString& Suffix() const { return FSuffix; }
    // The file's first 4 KB (empty when it cannot be read).
    const QByteArray& Head();

    // Opens the file as text and reads its first lines; false with the message for the player when it
    // cannot be read or is not text.
    bool OpenText(QString* error);
    // After OpenText: the first lines, and the text for a reader to keep.
    const TTextSample& Sample() const { return FSample; }
    std::unique_ptr<TWordTextFile> TakeText();

private:
    QString FName;
    QString FSuffix;
    std::optional<QByteArray> FHead;
    std::unique_ptr<TWordTextFile> FText;
    TTextSample FSample;
    bool FTextOpened = false;
};

// The format of the file (never Detect) by the formats' claims; the game's own when none claims it. False
// with the message for the player when the file had to be read as text and could not.
bool DetectWordListFormat(TWordListProbe& probe, TWordListFormat& format, QString* error);
