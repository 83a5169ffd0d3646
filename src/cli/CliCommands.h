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
// The offline dictionary's commands (lookup, add-word).
std::vector<TCliCommand> DictionaryCommands();
// The class server's commands (one command "class" with its own subcommands).
std::vector<TCliCommand> ClassCommands();
// The class command's usage, the same in both programs.
inline const char* const ClassUsage = "class init|add-student NAME|publish KEY|unpublish "
                                      "KEY|books|sync|scores [BOOK]|report [--server CONNINFO]";
// The same command in badgerlink-lib: it runs badgerlink-class, which lies beside the tool, in its place.
std::vector<TCliCommand> ClassCommandsElsewhere();
// The sound and speech diagnostics (badgerlink-media).
std::vector<TCliCommand> MediaCommands();
// The same commands in badgerlink-lib: each runs badgerlink-media, which lies beside the tool, in its place.
std::vector<TCliCommand> MediaCommandsElsewhere();

// Runs the command args[0] names with the rest of args, or prints the usage of every command (to standard
// error; exit code 0 for --help, 1 for no or an unknown command). Returns the exit code.
int RunCommand(const std::vector<TCliCommand>& commands, QStringList args);

// Writes one line to standard output / standard error, UTF-8.
void PrintLine(const QString& line);
void PrintError(const QString& line);
// Writes one record: the fields separated by tabs. A tab or a line break inside a field (a meaning written
// on two lines in a spreadsheet) becomes a space, so every record stays one line of as many fields.
void PrintRecord(const QStringList& fields);
