#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One command of badgerlink-lib. Output is UTF-8, one record per line, fields separated by tabs.
// A command returns the exit code: 0 on success, 1 after writing a one-line message to standard error.
struct TCliCommand {
    QString Name;
    QString Usage; // e.g. "import FILE NAME CLASS [--stop-on-error]"
    std::function<int(const QStringList& args)> Run;
};

// The word-library commands (database, books, toll gates).
std::vector<TCliCommand> StoreCommands();
// The sound and speech diagnostics.
std::vector<TCliCommand> MediaCommands();

// Writes one line to standard output / standard error, UTF-8.
void PrintLine(const QString& line);
void PrintError(const QString& line);
