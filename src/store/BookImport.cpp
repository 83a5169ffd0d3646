#include "store/BookImport.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "common/TextUtils.h"
#include "store/BookCatalogue.h"
#include "store/DataInterface.h"
#include "store/WordCipher.h"
#include "store/formats/FormatTable.h"
#include "store/formats/LineFormat.h"
#include "store/formats/WordFileText.h"
#include "store/formats/WordListReader.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// Inserts the rows of one word table.
class TBatchInserter {
public:
    TBatchInserter(TDataInterface& db, const QString& table) : FSingle(db, table) {}

    // Stores a row; false when the row cannot be stored. A failure of the storage raises TAppError.
    bool Add(QStringView spelling, QStringView pronunciation, QStringView meaning) {
        if (FSingle.Insert(spelling, pronunciation, meaning)) {
            ++Stored;
            return true;
        }
        FSingle.RaiseStorageFailure();
        return false;
    }
    // Nothing waits to be stored; kept so callers can say where their rows end.
    bool Flush() { return true; }

    qint64 Stored = 0;

private:
    TWordInserter FSingle;
};

// Asks about the lines that cannot be taken as the options say, and counts those skipped into the report.
class TLineSkipper {
public:
    TLineSkipper(const TImportOptions& options, TImportReport& report, const QString& unit)
        : FOptions(options), FReport(report), FUnit(unit) {
        FReport.SkippedUnit = unit;
    }
    // True when the line is skipped and the import goes on; false when the player stopped it there.
    bool operator()(qint64 number, QStringView text, const char16_t* reason) {
        bool skip = true;
        if (FOptions.SkipBadLine)
            skip = FOptions.SkipBadLine(
                {number, text.toString(), FUnit, reason ? QString::fromUtf16(reason) : QString()});
        else if (FOptions.SkipLine)
            skip = FOptions.SkipLine(number);
        if (!skip) {
            StoppedAt = number;
            return false;
        }
        ++FReport.SkippedCount;
        if (FReport.SkippedFirst.size() < SkippedListed) FReport.SkippedFirst << number;
        return true;
    }
    qint64 StoppedAt = 0;

private:
    const TImportOptions& FOptions;
    TImportReport& FReport;
    QString FUnit;
};

// The text of a word that is no line of the file (a KVTML entry, an Anki note): its parts between " | ".
QString ListWordText(const TListWord& word) {
    if (!word.Text.isNull()) return word.Text.toString();
    QStringList parts;
    for (QStringView part : {word.Spelling, word.Pronunciation, word.Meaning})
        if (!part.trimmed().isEmpty()) parts << part.trimmed().toString();
    return parts.join(QStringLiteral(" | "));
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

} // namespace

bool ImportWordLine(TDataInterface& db, const QString& line, const QString& table) {
    if (!IsPlainTableName(table)) return false;
    try {
        TWordInserter inserter(db, table);
        return StoreWordLine(inserter, line, IsEncrypt());
    } catch (const TAppError&) {
        return false;
    }
}

QString ImportLineQuestion(qint64 lineNumber) {
    return QStringLiteral("导入的词库中第%1条有错误，是否略过继续执行导入？").arg(lineNumber);
}

namespace {
// The longest text of a bad line a question shows; a longer one is shortened at its end.
constexpr int ShownLineLength = 80;
} // namespace

QString ImportLineQuestion(const TBadLine& line) {
    const QString unit = line.Unit.isEmpty() ? QStringLiteral("行") : line.Unit;
    QString text;
    for (QChar c : line.Text) {
        if (text.size() >= ShownLineLength) break;
        // A tab parts columns: it stays visible as blanks; other control characters show as one blank.
        if (c == u'\t')
            text += QStringLiteral("    ");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            text += u' ';
        else
            text += c;
    }
    if (text.size() > ShownLineLength || line.Text.size() > text.size()) {
        // Shortened: a character cut in two (a surrogate pair) is left out whole.
        text.truncate(std::min<qsizetype>(text.size(), ShownLineLength));
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
        text += QStringLiteral("……");
    }
    const QString shown = IsBlank(line.Text) ? (unit == QStringLiteral("行") ? QStringLiteral("（空行）")
                                                                             : QStringLiteral("（空）"))
                                             : QStringLiteral("“%1”").arg(text);
    // A blank line shows as such: its reason would only repeat it.
    const QString reason = line.Reason.isEmpty() || line.Reason == QStringView(BadBlank)
                               ? QString()
                               : QStringLiteral("（%1）").arg(line.Reason);
    return QStringLiteral("导入的词库中第 %1 %2有错误，不能作为单词导入%3：\n%4\n跳过它继续导入吗？")
        .arg(QString::number(line.Number), unit, reason, shown);
}

QString SkippedLinesText(const std::vector<TImportReport>& reports) {
    qint64 count = 0;
    QList<qint64> numbers;
    QString unit;
    for (const TImportReport& report : reports) {
        count += report.SkippedCount;
        numbers << report.SkippedFirst;
        if (unit.isEmpty()) unit = report.SkippedUnit;
    }
    if (count == 0) return QString();
    if (unit.isEmpty()) unit = QStringLiteral("行");
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QStringList named;
    for (qint64 number : numbers.first(std::min<qsizetype>(numbers.size(), SkippedListed)))
        named << QString::number(number);
    return QStringLiteral("有 %1 %2无法导入，已跳过：第 %3 %2%4。")
        .arg(QString::number(count), unit, named.join(QStringLiteral("、")),
             count > qint64(named.size()) ? QStringLiteral("等") : QString());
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

namespace {

// Within the import's transaction: the key (`wanted`, or the next free one) and the empty word table of a
// new book named `name`. False with the reason.
bool PrepareBook(TDataInterface& db, const QString& name, std::int32_t wanted, std::int32_t& key,
                 QString& table, QString* error) {
    if (FindRemovedBook(db, name) >= 0) {
        *error = QStringLiteral("%1已被删除；可以在“选择课本”中恢复它，或彻底删除后再导入")
                     .arg(InTitleMarks(name));
        return false;
    }
    if (BookNameExists(db, name)) {
        *error = QStringLiteral("您设置的词库已经存在，请重新设置！");
        return false;
    }
    key = wanted;
    if (key > 0) {
        if (GetBookWordCount(db, key) != -1) {
            *error = QStringLiteral("编号 %1 已被占用").arg(key);
            return false;
        }
        if (TableNamedByBook(db, QStringLiteral("lib%1").arg(key))) {
            *error = QStringLiteral("单词表 lib%1 已被另一本课本使用，请换一个编号").arg(key);
            return false;
        }
    } else {
        // A catalogue edited by hand may have a book using the table of the next key: that key is
        // passed over, for a table some book uses is never dropped.
        key = NextKeyOrRaise(db);
        while (TableNamedByBook(db, QStringLiteral("lib%1").arg(key))) {
            if (key == std::numeric_limits<std::int32_t>::max()) {
                *error = QStringLiteral("课本编号已经用到最大值 %1，无法再添加课本")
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
        *error = WriteFailure(db, QStringLiteral("无法删除单词表 %1").arg(table));
        return false;
    }
    if (!CreateWordTable(db, table)) {
        *error = WriteFailure(db, QStringLiteral("无法创建单词表 %1").arg(table));
        return false;
    }
    return true;
}

// Stores the words `each` gives (a word list of any format) into `table`, asking about each bad one;
// false when the player stopped it (stoppedAt says where) or the list could not be read.
bool StoreListWords(TDataInterface& db, const QString& table,
                    const std::function<bool(const TListWordProc&)>& each, const TImportOptions& options,
                    qint64 total, const QString& unit, TImportReport& result, qint64& stoppedAt) {
    TLineSkipper skipLine(options, result, unit);
    TBatchInserter inserter(db, table);
    const bool encrypt = IsEncrypt();
    const bool read = each([&](const TListWord& word) {
        bool stored = false;
        if (!word.Bad)
            stored = encrypt ? inserter.Add(EncodeWordText(word.Spelling.toString()),
                                            EncodeWordText(word.Pronunciation.toString()),
                                            EncodeWordText(word.Meaning.toString()))
                             : inserter.Add(word.Spelling, word.Pronunciation, word.Meaning);
        if (!stored && !skipLine(word.Number, ListWordText(word), word.Bad ? word.Reason : BadTooLong)) {
            stoppedAt = skipLine.StoppedAt;
            return false;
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
            if (!PrepareBook(db, book.Name, done.empty() ? options.Key : 0, result.Key, table, &error))
                return fail(error);
            failed.Key = result.Key;
            qint64 stoppedAt = 0;
            const bool read = StoreListWords(db, table, book.Each, options, list.Total(), list.NumberUnit(),
                                             result, stoppedAt);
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
    TWordTextFile& reader = *list.LinesText();
    const qint64 total = reader.LineCount();
    if (!reader.AnyText())
        return finish(false, QStringLiteral("文件“%1”中没有单词").arg(NativePath(fileName)));

    try {
        TTransaction transaction(db, options.Waiting);
        QString table;
        if (!PrepareBook(db, name, options.Key, result.Key, table, &error)) return finish(false, error);
        const std::int32_t key = result.Key;

        TLineSkipper skipLine(options, result, list.NumberUnit());
        const auto stopped = [&] {
            return finish(false, QStringLiteral("导入在第 %1 行停止").arg(skipLine.StoppedAt));
        };
        TBatchInserter inserter(db, table);
        const bool encrypt = IsEncrypt();
        QString pronunciation;
        const bool read = reader.ForEachLine([&](qint64 n, QStringView line, bool damaged) {
            // A line with bytes that are not text is a bad line, whatever it looks like decoded.
            const TLineParts parts = damaged ? TLineParts() : SplitLineParts(line);
            bool added = false;
            if (!damaged && !IsBlank(parts.Spelling)) {
                if (encrypt) {
                    added = inserter.Add(EncodeWordText(parts.Spelling.toString()),
                                         EncodeWordText(ConvertPhonetic(parts.Pronunciation.toString())),
                                         EncodeWordText(parts.Meaning.toString()));
                } else {
                    QStringView spoken = parts.Pronunciation;
                    if (HasPhoneticCodes(spoken)) {
                        pronunciation = ConvertPhonetic(spoken.toString());
                        spoken = pronunciation;
                    }
                    added = inserter.Add(parts.Spelling, spoken, parts.Meaning);
                }
            }
            // The lines before it are stored (or asked about) first, so questions come in file order.
            if (!added) {
                // A line that is no word, or one the word table refuses (only a text too long: the
                // storage failing ends the import).
                const char16_t* reason =
                    damaged || IsBlank(parts.Spelling) ? LineFault(line, damaged) : BadTooLong;
                if (!inserter.Flush() || !skipLine(n, line, reason)) return false;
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

bool ExportWords(const TWordInfos& words, const QString& fileName, QString* error) {
    return ExportWords(words, fileName, error, TExportFormat::Lines);
}

bool ExportWords(const TWordInfos& words, const QString& fileName, QString* error, TExportFormat format) {
    return ExportFormatInfo(format).Write(words, fileName, error);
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
