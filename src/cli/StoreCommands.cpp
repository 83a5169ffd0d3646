// The word-library commands of badgerlink-lib: database, books, toll gates.
#include "cli/CliCommands.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/ProgramModules.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/DataInterface.h"
#include "store/LearnerRecord.h"
#include "store/LearnerStatistics.h"
#include "store/formats/FormatTable.h"
#include "store/formats/WordListPreview.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <optional>

namespace {

// Prefixes the tool's name, prints to standard error and returns exit code 1, so handlers can
// return its result directly.
int Fail(const QString& message) {
    PrintError(QStringLiteral("badgerlink-lib: ") + message);
    return 1;
}

int UsageError(const QString& usage) {
    return Fail(QStringLiteral("usage: badgerlink-lib ") + usage);
}

// On failure toInt sets value to 0 and false is returned; callers test the result before using the
// value.
bool ParseInt(const QString& text, std::int32_t& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// The database the configuration beside the tool names, as the game opens it.
bool OpenConfigured(TDataInterface& db) {
    // On failure the message names the database file and its last error, so the caller only needs
    // to return 1.
    if (db.OpenDatabase()) return true;
    Fail(QStringLiteral("无法打开单词数据库 %1：%2").arg(db.FileName(), db.LastError()));
    return false;
}

int CreateDb(const QStringList& args, const QString& usage) {
    if (args.size() != 1) return UsageError(usage);
    const QString& name = args[0];
    // Only a bare name is allowed, since it becomes data/NAME.db under the player's folder; a
    // blank name, one containing either slash, or "." or ".." is refused.
    if (name.trimmed().isEmpty() || name.contains('/') || name.contains('\\') || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return Fail(
            QStringLiteral("\"%1\" is not a database name (a name without folders, e.g. wordlib)").arg(name));
    const QString file = AppFile(QStringLiteral("data/") + name + QStringLiteral(".db"));
    QString error;
    // On success the full path of the created file is printed.
    if (!TDataInterface::CreateDatabase(file, &error)) return Fail(error);
    PrintLine(file);
    return 0;
}

int List(const QStringList& args, const QString& usage) {
    if (!args.isEmpty()) return UsageError(usage);
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    // One record per book: key, name, word count, table, type, class and default flag.
    for (const TBookInfo& b : ReadBookInfos(db)) {
        PrintRecord(QStringList{QString::number(b.Id), b.BookName, QString::number(b.WordNumber),
                                b.StoreTableName, QString::number(b.BookType), QString::number(b.BookClass),
                                QString::number(b.IsDefault)});
    }
    return 0;
}

// --format NAME and --swap, taken out of the arguments; false (after saying why) for an unknown format.
bool TakeListOptions(QStringList& args, TWordListOptions& options) {
    // Scans in place; when an option is removed, the next word moves into slot i, so i advances
    // only past words that are kept. A repeated --format is read again, so the last one wins.
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--swap")) {
            options.SwapColumns = true;
            args.removeAt(i);
        } else if (args[i] == QLatin1String("--format")) {
            // When --format is the last word, an empty name is looked up, and the list of known
            // names is printed if it is refused.
            const QString name = i + 1 < args.size() ? args[i + 1] : QString();
            const std::optional<TWordListFormat> format = WordListFormatByToolName(name);
            if (!format) {
                Fail(QStringLiteral("--format 后面应是以下格式之一：") +
                     WordListToolNames().join(QStringLiteral(", ")));
                return false;
            }
            options.Format = *format;
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    return true;
}

// Options may stand anywhere, and once they are taken out exactly FILE NAME CLASS must remain. For
// "import w.txt Book 3 --key 12 --swap", the list options set SwapColumns, --key gives 12, and the
// positional words are w.txt, Book and 3.
int Import(const QStringList& arguments, const QString& usage) {
    QStringList args = arguments;
    bool stopOnError = false;
    bool perLesson = false;
    // 0 means no --key was given; a key that is given must be a positive integer.
    std::int32_t key = 0;
    TWordListOptions list;
    if (!TakeListOptions(args, list)) return 1;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--per-lesson")) {
            perLesson = true;
            args.removeAt(i);
        } else if (args[i] == QLatin1String("--stop-on-error")) {
            stopOnError = true;
            args.removeAt(i);
        } else if (args[i] == QLatin1String("--key")) {
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], key) || key <= 0)
                return Fail(QStringLiteral("--key 后面应是一个正整数（新课本的编号）"));
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.size() != 3) return UsageError(usage);
    const QString& file = args[0];
    const QString& name = args[1];
    std::int32_t bookClass = 0;
    // The class must be an integer from 1 to 7.
    if (!ParseInt(args[2], bookClass) || bookClass < 1 || bookClass > 7)
        return Fail(QStringLiteral("课本类别 CLASS 应是 1 到 7 之间的整数，而不是“%1”").arg(args[2]));

    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    const TImportCheck check = CheckImportRequest(db, file, name);
    // A non-empty refusal is printed as it is; a removed key of 0 or more means a deleted book
    // already has this name, and the message offers the restore and purge commands with that key.
    if (!check.Refusal.isEmpty()) return Fail(check.Refusal);
    if (check.RemovedKey >= 0)
        return Fail(QStringLiteral("%1已被删除（编号 %2）；恢复它：badgerlink-lib restore %2，"
                                   "或彻底删除它：badgerlink-lib purge %2")
                        .arg(InTitleMarks(TrimBookName(name)), QString::number(check.RemovedKey)));

    TImportOptions options;
    options.Key = key;
    options.List = list;
    // Returning true skips the bad line and goes on, and false ends the import; the line is named
    // by its number and its unit, or "行" when the unit is empty, and "不是单词" is used when the
    // reason is empty.
    options.SkipBadLine = [stopOnError](const TBadLine& line) {
        const QString where =
            QStringLiteral("第 %1 %2")
                .arg(QString::number(line.Number), line.Unit.isEmpty() ? QStringLiteral("行") : line.Unit);
        const QString why = line.Reason.isEmpty() ? QStringLiteral("不是单词") : line.Reason;
        PrintError(stopOnError ? QStringLiteral("%1无法导入：%2；导入停止").arg(where, why)
                               : QStringLiteral("%1无法导入：%2；已跳过").arg(where, why));
        return !stopOnError;
    };
    if (perLesson) {
        // One book per lesson: every key on a line of its own.
        std::vector<TImportReport> reports;
        // On failure the last report's error is shown, or an empty one when no report was made.
        if (!ImportWordLibLessons(db, QFileInfo(file).absoluteFilePath(), name, bookClass, options, &reports))
            return Fail(
                QStringLiteral("导入词库失败了：%1").arg(reports.empty() ? QString() : reports.back().Error));
        // Prints one new key per line, in the order of the reports.
        for (const TImportReport& report : reports)
            PrintLine(QString::number(report.Key));
        return 0;
    }
    TImportReport report;
    if (!ImportWordLib(db, QFileInfo(file).absoluteFilePath(), name, bookClass, options, &report))
        return Fail(QStringLiteral("导入词库失败了：%1").arg(report.Error));
    // Prints only the new book's key, so a script can read it from standard output.
    PrintLine(QString::number(report.Key));
    return 0;
}

// What an import of the file would store: format, columns, lessons, counts, then the first ten words.
int Preview(const QStringList& arguments, const QString& usage) {
    QStringList args = arguments;
    TWordListOptions list;
    if (!TakeListOptions(args, list)) return 1;
    // The list options are taken out first, and then exactly the file must remain.
    if (args.size() != 1) return UsageError(usage);
    TWordListPreview preview;
    QString error;
    if (!PreviewWordList(QFileInfo(args[0]).absoluteFilePath(), list, preview, &error)) return Fail(error);
    PrintLine(QStringLiteral("format\t") + preview.FormatName);
    PrintLine(QStringLiteral("columns\t") + preview.ColumnsText);
    // The lessons line is printed only when the file has lessons.
    if (!preview.Lessons.isEmpty()) PrintRecord(QStringList{QStringLiteral("lessons")} + preview.Lessons);
    PrintLine(QStringLiteral("words\t") + QString::number(preview.WordCount));
    PrintLine(QStringLiteral("skipped\t") + QString::number(preview.SkippedCount));
    for (const TWordInfo& w : preview.FirstWords)
        PrintRecord({w.Spelling, w.Pronunciation, w.Meaning});
    return 0;
}

int Shuffle(const QStringList& args, const QString& usage) {
    std::int32_t key = 0;
    // Usage errors are reported before the database is opened.
    if (args.size() != 1 || !ParseInt(args[0], key)) return UsageError(usage);
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    const std::vector<TBookInfo> books = ReadBookInfos(db);
    const auto book =
        std::find_if(books.begin(), books.end(), [key](const TBookInfo& b) { return b.Id == key; });
    if (book == books.end()) return Fail(QStringLiteral("there is no book with key %1").arg(key));
    // Only a book found by its key can be shuffled; a shuffled copy itself is refused.
    if (book->BookType == BookTypeShuffled)
        return Fail(QStringLiteral("%1 is the shuffled copy of a book, not a book").arg(key));
    QString reason;
    const std::int32_t copy = CreateShuffledCopy(db, key, book->BookName, &reason);
    // A negative key from CreateShuffledCopy means failure, with the reason filled in; otherwise
    // the copy's new key is printed.
    if (copy < 0) return Fail(QStringLiteral("创建打乱词库失败：%1").arg(reason));
    PrintLine(QString::number(copy));
    return 0;
}

int Restore(const QStringList& args, const QString& usage) {
    std::int32_t key = 0;
    if (args.size() != 1 || !ParseInt(args[0], key)) return UsageError(usage);
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    // A false result is reported as the key not being a deleted book.
    if (!RestoreBook(db, key)) return Fail(QStringLiteral("编号为 %1 的课本不是已删除的课本").arg(key));
    return 0;
}

int Purge(const QStringList& args, const QString& usage) {
    std::int32_t key = 0;
    if (args.size() != 1 || !ParseInt(args[0], key)) return UsageError(usage);
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    QString error;
    if (!PurgeBook(db, key, &error)) return Fail(error);
    return 0;
}

int Gate(const QStringList& args, const QString& usage) {
    std::int32_t gate = 0;
    // The argument checks come first: two words with an integer second, then GATE of at least 1,
    // all before the database is opened.
    if (args.size() != 2 || !ParseInt(args[1], gate)) return UsageError(usage);
    const QString& table = args[0];
    if (gate < 1) return Fail(QStringLiteral("GATE counts from 1"));
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    // The table name must pass the plain-name test before it is looked up, and failing either
    // check gives the same message.
    if (!IsPlainTableName(table) || !TableExists(db, table))
        return Fail(QStringLiteral("there is no word table \"%1\"").arg(table));
    TWordInfos words;
    // Loads the words of the given gate, WordsPerTollGate to a gate, and prints each one as
    // spelling, pronunciation and meaning.
    LoadGateWords(db, table, gate, WordsPerTollGate, words);
    for (const TWordInfo& w : words)
        PrintRecord({w.Spelling, w.Pronunciation, w.Meaning});
    return 0;
}

int Export(const QStringList& arguments, const QString& usage) {
    QStringList args = arguments;
    std::optional<TExportFormat> format;
    // Only the first --format is taken; without one, the format is chosen from the output file's
    // name.
    const qsizetype at = args.indexOf(QStringLiteral("--format"));
    if (at >= 0) {
        const QString name = at + 1 < args.size() ? args[at + 1] : QString();
        format = ExportFormatByToolName(name);
        if (!format)
            return Fail(QStringLiteral("--format needs one of ") +
                        ExportToolNames().join(QStringLiteral(", ")));
        args.remove(at, 2);
    }
    std::int32_t key = 0;
    if (args.size() != 2 || !ParseInt(args[0], key)) return UsageError(usage);
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    QString error;
    const QString file = QFileInfo(args[1]).absoluteFilePath();
    if (!ExportWordLib(db, key, file, &error, format.value_or(ExportFormatForFile(file)))) return Fail(error);
    return 0;
}

// Binds a handler's own usage string into the command, so its usage errors repeat the exact line
// that the general usage shows.
TCliCommand Command(const char* name, const QString& usage, int (*run)(const QStringList&, const QString&)) {
    return {QString::fromUtf8(name), usage,
            [run, usage](const QStringList& args) { return run(args, usage); }};
}
TCliCommand Command(const char* name, const char* usage, int (*run)(const QStringList&, const QString&)) {
    return Command(name, QString::fromUtf8(usage), run);
}

// The words of the learner's record that are due at the end of a day (today, or --at YYYY-MM-DD), most
// overdue first: spelling, meaning, due time, stability in days.
int Due(const QStringList& args, const QString& usage) {
    // The day ends at 23:59:59 local time, and words due by then are listed.
    QDateTime at = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    // Only "--at DATE" or no arguments at all are accepted, and the date must be in ISO form.
    if (args.size() == 2 && args[0] == QLatin1String("--at")) {
        const QDate day = QDate::fromString(args[1], Qt::ISODate);
        if (!day.isValid()) return Fail(QStringLiteral("\"%1\" is not a date (YYYY-MM-DD)").arg(args[1]));
        at = QDateTime(day, QTime(23, 59, 59));
    } else if (!args.isEmpty()) {
        return UsageError(usage);
    }
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    QString error;
    const std::vector<TRecordedWord> words =
        LoadDueWords(db, at, std::numeric_limits<std::int32_t>::max(), &error);
    if (!error.isEmpty()) return Fail(error);
    for (const TRecordedWord& word : words)
        PrintRecord(QStringList{word.Spelling, word.Meaning,
                                word.Due.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                QString::number(word.Stability, 'f', 2)});
    return 0;
}

// The mistake list of the learner's record: spelling, meaning, times paired wrongly, the last time.
int Mistakes(const QStringList& args, const QString& usage) {
    if (!args.isEmpty()) return UsageError(usage);
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    QString error;
    const std::vector<TRecordedWord> words = LoadMistakes(db, &error);
    if (!error.isEmpty()) return Fail(error);
    // One record per word: spelling, meaning, count of mistakes and the time of the last one.
    for (const TRecordedWord& word : words)
        PrintRecord(QStringList{word.Spelling, word.Meaning, QString::number(word.Mistakes),
                                word.LastMistake.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
    return 0;
}

// The player's progress in each listed book: key, name, words, words met, words mastered, toll gates
// cleared (see store/LearnerStatistics.h for how they are counted).
int Stats(const QStringList& args, const QString& usage) {
    if (!args.isEmpty()) return UsageError(usage);
    TDataInterface db;
    if (!OpenConfigured(db)) return 1;
    QString error;
    std::vector<TBookProgress> books;
    // The read reports failure through its result, with the reason in error.
    if (!LoadBookProgress(db, books, &error)) return Fail(error);
    for (const TBookProgress& book : books)
        PrintRecord(QStringList{QString::number(book.Key), book.Name, QString::number(book.Words),
                                QString::number(book.WordsMet), QString::number(book.WordsMastered),
                                QString::number(book.GatesCleared)});
    return 0;
}

} // namespace

// Where the tool (and the game beside it) keeps the player's files and finds the shipped ones.
int Where(const QStringList& args, const QString& usage) {
    if (!args.isEmpty()) return UsageError(usage);
    // Portable or installed, as the folder decision in Settings made it.
    const bool installed = InstallKind() == TInstallKind::Installed;
    PrintLine(QStringLiteral("mode\t") +
              (installed ? QStringLiteral("installed") : QStringLiteral("portable")));
    // Each path is cleaned, which drops the trailing separator that the folders keep.
    PrintLine(QStringLiteral("data\t") + QDir::cleanPath(GetAppPath()));
    PrintLine(QStringLiteral("shipped\t") + QDir::cleanPath(ShippedPath()));
    PrintLine(QStringLiteral("config\t") + QDir::cleanPath(AppFile(ConfigFileName)));
    // The charts module 学习统计 opens (only looked for here, not opened), or nothing when it is missing.
    PrintLine(QStringLiteral("charts\t") +
              QDir::cleanPath(FindProgramModule(QLatin1String(ChartsModuleName), ChartsModuleVariable)));
    return 0;
}

// Builds every word-library command; the usages of import, preview and export carry the format
// names that the format tables give at run time.
std::vector<TCliCommand> StoreCommands() {
    // The formats' names, as the table of formats gives them: lines|csv|tsv|kvtml|anki, line|csv|kvtml.
    const QString readNames = QStringLiteral("[--format ") + WordListToolNames().join(u'|') + u']';
    const QString writeNames = QStringLiteral("[--format ") + ExportToolNames().join(u'|') + u']';
    return {
        Command("where", "where", Where),
        Command("create-db", "create-db NAME", CreateDb),
        Command("list", "list", List),
        Command("import",
                QStringLiteral("import FILE NAME CLASS [--stop-on-error] [--key KEY] ") + readNames +
                    QStringLiteral(" [--swap] [--per-lesson]"),
                Import),
        Command("preview", QStringLiteral("preview FILE ") + readNames + QStringLiteral(" [--swap]"),
                Preview),
        Command("shuffle", "shuffle KEY", Shuffle),
        Command("restore", "restore KEY", Restore),
        Command("purge", "purge KEY", Purge),
        Command("gate", "gate TABLE GATE", Gate),
        Command("export", QStringLiteral("export KEY FILE ") + writeNames, Export),
        Command("due", "due [--at YYYY-MM-DD]", Due),
        Command("mistakes", "mistakes", Mistakes),
        Command("stats", "stats", Stats),
    };
}
