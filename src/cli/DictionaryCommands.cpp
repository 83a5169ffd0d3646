// The offline dictionary's commands of badgerlink-lib: look a word up, keep it in 我的生词本.
#include "cli/CliCommands.h"
#include "store/DataInterface.h"
#include "store/Dictionary.h"
#include "store/NewWordsBook.h"
#include "store/WordLookup.h"

namespace {

int Fail(const QString& message) {
    PrintError(QStringLiteral("badgerlink-lib: ") + message);
    return 1;
}

// "找不到“wrod”。您要找的是不是：word、world？" (the second sentence only when there are near words).
QString NotFound(TDictionary& dictionary, const QString& typed) {
    const QString shown = DictionaryKey(typed).isEmpty() ? QStringLiteral("这个词") : typed.simplified();
    QString text = QStringLiteral("词典里找不到%1。")
                       .arg(shown == QStringLiteral("这个词") ? shown : QStringLiteral("“%1”").arg(shown));
    const QStringList near = dictionary.Nearest(typed);
    if (!near.isEmpty()) text += QStringLiteral("您要找的是不是：%1？").arg(near.join(QStringLiteral("、")));
    return text;
}

// The entry, one field a line: 单词, 音标, 释义 (a line per part of speech), 考试, 词频, 词形 (kind, form),
// 例句 (part of speech, sentence), 课本 (the installed books holding the word); entries apart by a blank
// line. An inflected form first says what it is a form of: 原形, head word, kind.
int LookUp(const QStringList& args, const QString& usage) {
    if (args.size() != 1) return Fail(QStringLiteral("用法：badgerlink-lib ") + usage);
    TDictionary dictionary;
    if (!dictionary.Available()) return Fail(dictionary.Problem());
    const TDictionaryAnswer answer = dictionary.LookUp(args[0]);
    if (!answer.Found()) return Fail(NotFound(dictionary, args[0]));
    for (const TFormOf& form : answer.FormOf)
        PrintRecord({QStringLiteral("原形"), form.HeadWord, form.Kind});
    // The books come from the player's database when it can be opened; the dictionary answers without.
    TDataInterface db;
    const bool books = db.OpenDatabase();
    bool first = true;
    for (const TDictionaryEntry& entry : answer.Entries) {
        if (!first) PrintLine(QString());
        first = false;
        PrintRecord({QStringLiteral("单词"), entry.Word});
        if (!entry.Phonetic.isEmpty()) PrintRecord({QStringLiteral("音标"), entry.Phonetic});
        for (const QString& meaning : entry.Meanings)
            PrintRecord({QStringLiteral("释义"), meaning});
        if (!entry.ExamTags.isEmpty()) PrintRecord({QStringLiteral("考试"), entry.ExamTags.join(u' ')});
        if (entry.Rank > 0) PrintRecord({QStringLiteral("词频"), QString::number(entry.Rank)});
        for (const TWordForm& form : entry.Forms)
            PrintRecord({QStringLiteral("词形"), form.Kind, form.Form});
        for (const TDictionaryExample& example : entry.Examples)
            PrintRecord({QStringLiteral("例句"), example.PartOfSpeech, example.Sentence});
        if (!books) continue;
        QStringList names;
        for (const TWordLookupHit& hit : LookUpWordInBooks(db, entry.Word))
            for (const QString& name : hit.Books)
                if (!names.contains(name)) names << name;
        for (const QString& name : names)
            PrintRecord({QStringLiteral("课本"), name});
    }
    return 0;
}

// Puts the dictionary's entry of the word (of its head word for an inflected form: went keeps go) into
// 我的生词本 with its phonetic and card-sized meaning, and says so: "已加入生词本：go", or
// "“go”已在生词本中" (both exit 0).
int AddWord(const QStringList& args, const QString& usage) {
    if (args.size() != 1) return Fail(QStringLiteral("用法：badgerlink-lib ") + usage);
    TDictionary dictionary;
    if (!dictionary.Available()) return Fail(dictionary.Problem());
    const TDictionaryAnswer answer = dictionary.LookUp(args[0]);
    if (!answer.Found()) return Fail(NotFound(dictionary, args[0]));
    const TDictionaryEntry& entry = answer.Entries.front();
    TDataInterface db;
    if (!db.OpenDatabase())
        return Fail(QStringLiteral("无法打开单词数据库 %1：%2").arg(db.FileName(), db.LastError()));
    TWordInfo word;
    word.Spelling = entry.Word;
    word.Pronunciation = entry.Phonetic;
    word.Meaning = entry.CardMeaning;
    const TNewWordOutcome outcome = AddNewWord(db, word);
    if (outcome.Result == TNewWordResult::Failed) return Fail(NewWordOutcomeText(outcome));
    PrintLine(NewWordOutcomeText(outcome));
    return 0;
}

TCliCommand Command(const char* name, const char* usage, int (*run)(const QStringList&, const QString&)) {
    const QString text = QString::fromUtf8(usage);
    return {QString::fromUtf8(name), text, [run, text](const QStringList& args) { return run(args, text); }};
}

} // namespace

std::vector<TCliCommand> DictionaryCommands() {
    return {
        Command("lookup", "lookup WORD", LookUp),
        Command("add-word", "add-word WORD", AddWord),
    };
}
