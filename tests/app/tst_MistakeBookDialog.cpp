// The mistake book on a real learner's record: its rows and columns in the record's order, the words
// handed to practice, an export that the game's own import reads back, removal asked for and failing,
// an empty record and a damaged one.
#include "DialogDriver.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/MistakeBookDialog.h"
#include "common/TextCodec.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/LearnerRecord.h"

#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// The fixed gate time for the recorded toll gates; the last-mistake column shows its day for ant
// and bee, and the following day for cow and Fly.
const QDateTime Monday(QDate(2026, 3, 2), QTime(8, 0));

// In these fixtures every wrong pair a word took part in was its own mistake (its card taken up first),
// and so was every toll gate it was left unpaired in.
TGradedWord Graded(const QString& spelling, int grade, int wrongPairs = 0, const QString& meaning = {},
                   const QString& phonetic = {}) {
    TGradedWord word;
    word.Spelling = spelling;
    // isNull tells the defaulted argument from an explicit empty string, so a caller passing ""
    // keeps an empty meaning or phonetic (naïve in the export data), while omitting it gives
    // "/spelling/" and a derived meaning.
    word.Meaning = meaning.isNull() ? QStringLiteral("释义 ") + spelling : meaning;
    word.Phonetic = phonetic.isNull() ? QStringLiteral("/") + spelling + QStringLiteral("/") : phonetic;
    word.BookName = QStringLiteral("四级");
    word.BookTable = QStringLiteral("lib1");
    word.Grade = grade;
    word.Seconds = 3;
    // Only an Again (grade 1) leaves the word uncleared.
    word.Cleared = grade != 1;
    word.WrongPairs = wrongPairs;
    // Errors for this gate: the wrong pairs plus one for an Again. For example, cow scores 2 on
    // Monday and then an Again the next day, and the list shows its 3.
    word.Mistakes = wrongPairs + (grade == 1 ? 1 : 0);
    word.Stability = 2;
    word.Difficulty = 5;
    // A month ahead of the real clock, so the due column shows that date (the test's `later`) for
    // every word not given another due.
    word.Due = QDateTime::currentDateTime().addDays(30);
    word.Reps = 1;
    return word;
}

// Errors: cow 2 wrong pairs and an Again; Fly 1 wrong pair, seen on Tuesday; ant 1 wrong pair and bee an
// Again, both seen on Monday; doe none.
void RecordFourMistakes(TStoreFixture& store) {
    QString error;
    // doe is graded 4 with no wrong pairs, so it enters the record without ever being a mistake;
    // that is why wordrecord holds five rows and the list four.
    QVERIFY2(RecordTollGate(store.Db,
                            {Graded("ant", 2, 1), Graded("bee", 1), Graded("cow", 2, 2), Graded("doe", 4)},
                            Monday, &error),
             qPrintable(error));
    // cow is wrong again a day later and overdue, so it shows the overdue text and, with 3 errors,
    // heads the list.
    TGradedWord cow = Graded("cow", 1);
    cow.Due = QDateTime(QDate(2020, 1, 6), QTime(9, 0)); // long overdue
    // Fly first appears on the second day, so with 1 error it ranks above ant and bee, whose last
    // mistake is Monday.
    QVERIFY2(RecordTollGate(store.Db, {cow, Graded("Fly", 2, 1)}, Monday.addDays(1), &error),
             qPrintable(error));
}

void Open(TMistakeBookDialog& d) {
    // Waiting for exposure makes the isVisible checks and mouse clicks act on a window that is
    // really shown.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
}

QStringList Column(const TMistakeBookDialog& d, int column) {
    QStringList texts;
    for (int row = 0; row < d.mistakeTable->rowCount(); ++row)
        texts << d.mistakeTable->item(row, column)->text();
    return texts;
}

// Clearing first makes each data row's selection replace the previous one. Selecting through the
// model with the Rows flag picks whole rows without modifier keys, whatever the selection mode is.
void Select(TMistakeBookDialog& d, const QList<int>& rows) {
    d.mistakeTable->clearSelection();
    for (int row : rows)
        d.mistakeTable->selectionModel()->select(d.mistakeTable->model()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QStringList Spellings(const TWordInfos& words) {
    QStringList spellings;
    for (const TWordInfo& word : words)
        spellings << word.Spelling;
    return spellings;
}

// Presses the export button and types the file's name into the file dialog, as a player would.
void ExportThroughChooser(TMistakeBookDialog& d, const QString& file) {
    bool typed = false;
    // The handler is registered before the click that opens the chooser, so it acts on the dialog
    // as soon as it appears.
    WhenDialogOpens<QFileDialog>([&](QFileDialog* chooser) {
        auto* nameBox = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // typed is set only for a save-mode chooser whose name box is found by its object name, so
        // any other dialog fails the check after the click.
        typed = nameBox && chooser->acceptMode() == QFileDialog::AcceptSave;
        if (typed) nameBox->setText(file);
        // The chooser is accepted only when it resolves the typed name to exactly this file;
        // otherwise it is rejected, so nothing is written elsewhere.
        if (typed && chooser->selectedFiles() == QStringList{file})
            static_cast<QDialog*>(chooser)->accept(); // as the Save button does
        else
            chooser->reject();
    });
    QTest::mouseClick(d.exportButton, Qt::LeftButton);
    QVERIFY(typed);
}

QByteArray Bytes(const QString& file) {
    QFile f(file);
    // A failed read returns a marker instead of empty bytes, so comparing two unreadable files
    // cannot pass by accident.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool ActionsEnabled(const TMistakeBookDialog& d) {
    // True only when all three buttons are enabled; the damaged-record test relies on its negation
    // meaning at least one is off.
    return d.playButton->isEnabled() && d.exportButton->isEnabled() && d.removeButton->isEnabled();
}

} // namespace

class TestMistakeBookDialog : public QObject {
    Q_OBJECT
private slots:
    void theRowsComeMostErrorsFirst() {
        TStoreFixture store;
        RecordFourMistakes(store);
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        Open(d);
        QCOMPARE(d.windowTitle(), QStringLiteral("我的错词"));
        QCOMPARE(d.findChild<QTableWidget*>("mistakeTable"), d.mistakeTable);
        QStringList headers;
        for (int column = 0; column < d.mistakeTable->columnCount(); ++column)
            headers << d.mistakeTable->horizontalHeaderItem(column)->text();
        QCOMPARE(headers, (QStringList{"单词", "音标", "释义", "错误次数", "最近配错", "下次复习", "移出"}));
        // The column giving why and when a word left is shown only on the past tab, as checked
        // after switching tabs below.
        QVERIFY(d.mistakeTable->isColumnHidden(TMistakeBookDialog::ColLeft)); // only among past mistakes

        // Order is most errors first, then most recent mistake: cow (3), Fly (1, second day), then
        // ant and bee (1, Monday).
        QCOMPARE(Column(d, TMistakeBookDialog::ColSpelling), (QStringList{"cow", "Fly", "ant", "bee"}));
        QCOMPARE(Column(d, TMistakeBookDialog::ColPhonetic),
                 (QStringList{"/cow/", "/Fly/", "/ant/", "/bee/"}));
        QCOMPARE(Column(d, TMistakeBookDialog::ColMeaning),
                 (QStringList{"释义 cow", "释义 Fly", "释义 ant", "释义 bee"}));
        QCOMPARE(Column(d, TMistakeBookDialog::ColErrors), (QStringList{"3", "1", "1", "1"}));
        QCOMPARE(Column(d, TMistakeBookDialog::ColLastMistake),
                 (QStringList{"2026-03-03", "2026-03-03", "2026-03-02", "2026-03-02"}));
        const QString later = QDate::currentDate().addDays(30).toString("yyyy-MM-dd");
        // cow's due was set years back, so it reads as overdue; the others show the date a month
        // from now.
        QCOMPARE(Column(d, TMistakeBookDialog::ColDue), (QStringList{"已到期", later, later, later}));
        QCOMPARE(d.countLabel->text(), QStringLiteral("共 4 个错词 · 再次掌握后自动移出"));
        // With rows present, the stacked area shows the table, not the empty label.
        QCOMPARE(d.listArea->currentWidget(), d.mistakeTable);
        QVERIFY(ActionsEnabled(d));
        QVERIFY(messages.Shown.isEmpty());

        // Read-only, whole rows, several at once.
        QCOMPARE(d.mistakeTable->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The item's own flags are checked as well, since editTriggers only governs how the view
        // starts editing.
        QVERIFY(!(d.mistakeTable->item(0, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(d.mistakeTable->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(d.mistakeTable->selectionMode() == QAbstractItemView::ExtendedSelection ||
                d.mistakeTable->selectionMode() == QAbstractItemView::MultiSelection);
    }

    void theNextReviewIsShownByDay_data() {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QString>("shown");
        // Against noon on a fixed day: a null due shows a dash, any earlier day shows overdue, and
        // the next midnight shows its date.
        QTest::newRow("none") << QDateTime() << "—";
        QTest::newRow("days ago") << QDateTime(QDate(2026, 3, 1), QTime(23, 59)) << "已到期";
        // 00:05 is already before "now", yet it still reads as today, so the comparison is by
        // calendar day rather than by time.
        QTest::newRow("earlier today") << QDateTime(QDate(2026, 3, 5), QTime(0, 5)) << "今天";
        QTest::newRow("later today") << QDateTime(QDate(2026, 3, 5), QTime(23, 0)) << "今天";
        QTest::newRow("tomorrow") << QDateTime(QDate(2026, 3, 6), QTime(0, 0)) << "2026-03-06";
    }
    void theNextReviewIsShownByDay() {
        QFETCH(QDateTime, due);
        QFETCH(QString, shown);
        QCOMPARE(TMistakeBookDialog::DueText(due, QDateTime(QDate(2026, 3, 5), QTime(12, 0))), shown);
    }

    void theWordsToPlay_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("played");
        const QStringList all{"cow", "Fly", "ant", "bee"};
        QTest::newRow("none selected: all") << QList<int>{} << all;
        // A single selected row plays the whole list, just like no selection; only two or more
        // rows narrow it.
        QTest::newRow("one selected: all") << QList<int>{2} << all;
        // Rows {3, 0, 2} come back in table order (rows 0, 2, 3, giving cow, ant, bee), not in the
        // order they were selected.
        QTest::newRow("several selected: those, in the table's order")
            << QList<int>{3, 0, 2} << QStringList{"cow", "ant", "bee"};
        QTest::newRow("two selected") << QList<int>{1, 3} << QStringList{"Fly", "bee"};
    }
    void theWordsToPlay() {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, played);
        TStoreFixture store;
        RecordFourMistakes(store);
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        Open(d);
        Select(d, selected);
        // Play closes the dialog as accepted; WordsToPlay is read from it afterwards.
        QTest::mouseClick(d.playButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const TWordInfos words = d.WordsToPlay();
        QCOMPARE(Spellings(words), played);
        for (const TWordInfo& word : words) {
            // The pronunciation handed to practice is the stored phonetic, here Graded's default
            // "/spelling/".
            QCOMPARE(word.Pronunciation, '/' + word.Spelling + '/');
            QCOMPARE(word.Meaning, QStringLiteral("释义 ") + word.Spelling);
        }
        QVERIFY(messages.Shown.isEmpty());
    }

    void theWordsPlayedAreTheBooksOwn() {
        // Words met in a book (equal in errors and time, so listed by spelling): the record keeps the
        // phonetic as the book stored it, and the board gets the same words back.
        TStoreFixture store;
        // Importing into an empty store yields key 1, which the next line uses to find the book's
        // table.
        QCOMPARE(store.ImportBook("书", {"apple[0pl]n. 苹果", "banana[b4n2n4]n. 香蕉"}), 1);
        TWordInfos book;
        QVERIFY(LoadGateWords(store.Db, GetBookStoreTable(store.Db, 1), 1, 10, book));
        std::vector<TGradedWord> gate;
        for (const TWordInfo& word : book)
            gate.push_back(Graded(word.Spelling, 1, 0, word.Meaning, word.Pronunciation));
        QString error;
        QVERIFY2(RecordTollGate(store.Db, gate, Monday, &error), qPrintable(error));
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        // A whole-value comparison, so every field, the pronunciation included, must come back
        // exactly as the book loaded it.
        QCOMPARE(d.WordsToPlay(), book);
    }

    void theExportImportsBackAsTheSameWords_data() {
        QTest::addColumn<QList<QStringList>>("words"); // spelling, phonetic as stored, meaning
        // Brackets, semicolons, ampersands, curly quotes and an empty phonetic all have to survive
        // the line format.
        QTest::newRow("Chinese and phonetic symbols")
            << QList<QStringList>{{"banana", "b0n3n0", "n. 香蕉；芭蕉"},
                                  {"Apple pie", "ˈæp(ə)l [paɪ/=;6", "苹果派 & “甜点”"},
                                  {"naïve", "", "adj. 天真的 [口] a]b"}};
        // Reading this back depends on the file being taken as GBK even though its bytes also read
        // as UTF-8.
        QTest::newRow("a meaning whose GBK bytes are also UTF-8")
            << QList<QStringList>{{"umbrella", "", "n. 伞"}};
    }
    void theExportImportsBackAsTheSameWords() {
        QFETCH(QList<QStringList>, words);
        TStoreFixture store;
        std::vector<TGradedWord> gate;
        for (const QStringList& word : words)
            gate.push_back(Graded(word[0], 1, 0, word[2], word[1]));
        QString error;
        QVERIFY2(RecordTollGate(store.Db, gate, Monday, &error), qPrintable(error));
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        Open(d);
        // Row 0 alone is selected, yet the whole list is still expected back.
        Select(d, {0}); // the whole list is written whatever is selected
        const QString file = store.App.File("错词.txt");
        ExportThroughChooser(d, file);
        QCOMPARE(messages.Shown.size(), 1);
        QVERIFY2(messages.Shown[0].Kind == TMessageKind::Information, qPrintable(messages.Texts()[0]));
        // The single information message states how many words were written.
        QVERIFY2(messages.Shown[0].Text.contains(QString::number(words.size())),
                 qPrintable(messages.Texts()[0]));
        QVERIFY(QFile::exists(file));
        // The last line also ends with CR LF.
        QVERIFY(Bytes(file).endsWith("\r\n"));

        TImportReport report;
        // The export is imported as a new book; report.Key names it so its table can be looked up.
        QVERIFY2(ImportWordLib(store.Db, file, "导回来", 3, {}, &report), qPrintable(report.Error));
        TWordInfos back;
        QVERIFY(LoadGateWords(store.Db, GetBookStoreTable(store.Db, report.Key), 1, -1, back));
        // What comes back equals what the dialog would hand to practice, so the export loses
        // nothing the game reads.
        QCOMPARE(back, d.WordsToPlay());
    }

    void theExportIsTheGameOwnFile() {
        // GBK with CR LF line ends, the phonetic written as the phonetic font's digits.
        TStoreFixture store;
        QString error;
        QVERIFY(RecordTollGate(store.Db, {Graded("banana", 1, 0, "n. 香蕉", "b0n3n0")}, Monday, &error));
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        const QString file = store.App.File("out.txt");
        // ExportTo bypasses the chooser; the .txt name gives the line format: spelling, phonetic
        // in brackets, meaning, in GBK with CR LF.
        QVERIFY(d.ExportTo(file));
        QCOMPARE(Bytes(file), ToGbk(QStringLiteral("banana[b4n2n4]n. 香蕉\r\n")));
    }

    void aSpreadsheetOrKvtmlExportImportsBackToTheSameWords_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("start");
        // The format follows the file name's extension; each format is told apart by its leading
        // bytes.
        QTest::newRow("csv") << "错词.csv" << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("kvtml") << "错词.kvtml" << QByteArray("<?xml");
    }
    void aSpreadsheetOrKvtmlExportImportsBackToTheSameWords() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, start);
        TStoreFixture store;
        QString error;
        // A comma in a meaning and quotes in a spelling exercise the spreadsheet's quoting. say
        // "hi" has 3 errors to banana's 1, so it is written and imported first.
        QVERIFY(RecordTollGate(
            store.Db,
            {Graded("banana", 1, 0, "n. 香蕉, 芭蕉", "b0n3n0"), Graded("say \"hi\"", 1, 2, "打招呼")}, Monday,
            &error));
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        const QString file = store.App.File(fileName);
        QVERIFY(d.ExportTo(file));
        QVERIFY(Bytes(file).startsWith(start));
        TImportReport report;
        QVERIFY2(ImportWordLib(store.Db, file, QStringLiteral("错词回来"), 1, {}, &report),
                 qPrintable(report.Error));
        const QString table = GetBookStoreTable(store.Db, report.Key);
        QCOMPARE(store.Column(table, "spelling"), (QStringList{"say \"hi\"", "banana"}));
        QCOMPARE(store.Column(table, "meaning"), (QStringList{"打招呼", "n. 香蕉, 芭蕉"}));
    }

    void aWordThatCannotBeWrittenIsRefused_data() {
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<QString>("phonetic");
        // In the line format, brackets mark off the phonetic, so a [ in a spelling or a ] in a
        // phonetic cannot be written as one line.
        QTest::newRow("a spelling holding [") << "a[b"
                                              << "";
        QTest::newRow("a phonetic holding ]") << "word"
                                              << "wɜː]d";
    }
    void aWordThatCannotBeWrittenIsRefused() {
        QFETCH(QString, spelling);
        QFETCH(QString, phonetic);
        TStoreFixture store;
        QString error;
        // fine could be written, but one unwritable word refuses the whole export: one warning
        // naming that word, no file, and the table unchanged.
        QVERIFY(RecordTollGate(store.Db, {Graded("fine", 1), Graded(spelling, 2, 1, "义", phonetic)}, Monday,
                               &error));
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        Open(d);
        const QString file = store.App.File("错词.txt");
        ExportThroughChooser(d, file);
        QCOMPARE(messages.Texts(),
                 QStringList{QStringLiteral("单词“%1”不能写成词库文件的一行").arg(spelling)});
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Exclamation);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(d.mistakeTable->rowCount(), 2);
    }

    void anExportThatCannotBeWrittenIsReported() {
        TStoreFixture store;
        QString error;
        QVERIFY(RecordTollGate(store.Db, {Graded("fine", 1)}, Monday, &error));
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        // The folder does not exist, so opening the file fails and ExportTo returns false after
        // one message.
        const QString file = store.App.File("no such folder/错词.txt");
        QVERIFY(!d.ExportTo(file));
        QCOMPARE(messages.Shown.size(), 1);
        QVERIFY2(messages.Shown[0].Text.startsWith(QStringLiteral("无法写入文件")),
                 qPrintable(messages.Texts()[0]));
        QVERIFY(!QFile::exists(file));
    }

    void removalIsAsked_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        // One selected word gets a question naming it, several get one giving their count;
        // answering no leaves all four.
        QTest::newRow("one, yes") << QList<int>{1} << true << "把“Fly”移出错词本吗？"
                                  << QStringList{"cow", "ant", "bee"};
        QTest::newRow("one, no") << QList<int>{1} << false << "把“Fly”移出错词本吗？"
                                 << QStringList{"cow", "Fly", "ant", "bee"};
        // Rows 3 and 0 are bee and cow, leaving Fly and ant in their original order.
        QTest::newRow("several, yes")
            << QList<int>{3, 0} << true << "把选中的 2 个单词移出错词本吗？" << QStringList{"Fly", "ant"};
        QTest::newRow("several, no") << QList<int>{0, 1, 2} << false << "把选中的 3 个单词移出错词本吗？"
                                     << QStringList{"cow", "Fly", "ant", "bee"};
    }
    void removalIsAsked() {
        QFETCH(QList<int>, selected);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        TStoreFixture store;
        RecordFourMistakes(store);
        TScriptedMessages messages;
        // The scripted reply to the one question the removal asks.
        messages.Answers = {answer};
        TMistakeBookDialog d(store.Db);
        Open(d);
        Select(d, selected);
        QTest::mouseClick(d.removeButton, Qt::LeftButton);
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Question);
        // Only the start is compared, because the question goes on; the past-mistakes test checks
        // a later part of it.
        QVERIFY2(messages.Shown[0].Text.startsWith(question), qPrintable(messages.Texts()[0]));
        QCOMPARE(Column(d, TMistakeBookDialog::ColSpelling), left);
        QCOMPARE(d.countLabel->text(), QStringLiteral("共 %1 个错词 · 再次掌握后自动移出").arg(left.size()));
        QStringList recorded;
        for (const TRecordedWord& word : LoadMistakes(store.Db))
            recorded << word.Spelling;
        QCOMPARE(recorded, left);
        // The words stay in the record with their review schedule; only the list lets them go.
        QCOMPARE(store.Scalar("SELECT count(*) FROM wordrecord").toInt(), 5);
        QCOMPARE(store.Scalar("SELECT count(*) FROM wordrecord WHERE due > ''").toInt(), 5);
        // Each removed word moves to the past mistakes: four minus those left.
        QCOMPARE(LoadPastMistakes(store.Db).size(), std::size_t(4 - left.size()));
    }

    // A word mastered again, and one taken off by hand, are among the past mistakes with why and when
    // they left; from there they can be practised and put back.
    void pastMistakesAreKeptApart() {
        TStoreFixture store;
        RecordFourMistakes(store);
        // Two seconds before now, so ant is mastered before bee is taken off, which happens at the
        // current time; the past list shows bee first.
        const QDateTime later = QDateTime::currentDateTime().addSecs(-2); // before bee is taken off
        TGradedWord ant = Graded("ant", 3);
        // No error in this gate and a high stability count as mastered again, so ant leaves the
        // current list without being asked about.
        ant.Mistakes = 0;
        ant.Stability = 30; // mastered again
        QString error;
        QVERIFY2(RecordTollGate(store.Db, {ant}, later, &error), qPrintable(error));
        TScriptedMessages messages;
        messages.Answers = {true};
        TMistakeBookDialog d(store.Db);
        Open(d);
        QCOMPARE(Column(d, TMistakeBookDialog::ColSpelling), (QStringList{"cow", "Fly", "bee"}));
        // With ant gone, row 2 is bee.
        Select(d, {2});
        QTest::mouseClick(d.removeButton, Qt::LeftButton);
        QVERIFY2(messages.Texts().at(0).contains("复习安排不变"), qPrintable(messages.Texts().at(0)));
        QCOMPARE(Column(d, TMistakeBookDialog::ColSpelling), (QStringList{"cow", "Fly"}));

        // Switching through the tab widget itself; Tab() must follow it.
        d.listTabs->setCurrentIndex(TMistakeBookDialog::PastTab);
        QCOMPARE(d.Tab(), TMistakeBookDialog::PastTab);
        QCOMPARE(Column(d, TMistakeBookDialog::ColSpelling), (QStringList{"bee", "ant"}));
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // Each past word shows why and on which day it left.
        QCOMPARE(Column(d, TMistakeBookDialog::ColLeft), (QStringList{"已移出 " + today, "已掌握 " + today}));
        QVERIFY(!d.mistakeTable->isColumnHidden(TMistakeBookDialog::ColLeft));
        QVERIFY2(d.countLabel->text().startsWith("共 2 个以往错词"), qPrintable(d.countLabel->text()));
        // On the past tab, restore replaces remove.
        QVERIFY(!d.removeButton->isVisible() && d.restoreButton->isVisible());
        QVERIFY(d.playButton->isEnabled() && d.exportButton->isEnabled());
        QCOMPARE(Spellings(d.WordsToPlay()), (QStringList{"bee", "ant"}));

        // Every word gone from the list: the empty list says where they are.
        TStoreFixture alone;
        QVERIFY(RecordTollGate(alone.Db, {Graded("elk", 2, 1)}, Monday, &error));
        QVERIFY(RemoveMistakes(alone.Db, {"elk"}, later, &error));
        TMistakeBookDialog emptied(alone.Db);
        QCOMPARE(emptied.listArea->currentWidget(), emptied.emptyLabel);
        QCOMPARE(emptied.emptyLabel->text(),
                 QStringLiteral("错词都已再次掌握或移出，可以在“以往错词”中查看。"));

        // Still on d's past tab: row 0 is bee, and restoring asks nothing.
        Select(d, {0});
        QTest::mouseClick(d.restoreButton, Qt::LeftButton);
        QCOMPARE(Column(d, TMistakeBookDialog::ColSpelling), QStringList{"ant"});
        d.ShowTab(TMistakeBookDialog::CurrentTab);
        // bee is back in the current list, in its error order after cow and Fly.
        QCOMPARE(Column(d, TMistakeBookDialog::ColSpelling), (QStringList{"cow", "Fly", "bee"}));
        QVERIFY(d.removeButton->isVisible() && !d.restoreButton->isVisible());
        // The only message shown was the removal question.
        QCOMPARE(messages.Shown.size(), 1);
    }

    void removingNothingSelectedAsksNothing() {
        TStoreFixture store;
        RecordFourMistakes(store);
        TScriptedMessages messages;
        messages.Answers = {true};
        TMistakeBookDialog d(store.Db);
        Open(d);
        // With nothing selected, one information message is shown and no question, so the scripted
        // yes is never used and nothing is removed.
        QTest::mouseClick(d.removeButton, Qt::LeftButton);
        QCOMPARE(messages.Shown.size(), 1);
        QVERIFY2(messages.Shown[0].Kind == TMessageKind::Information, qPrintable(messages.Texts()[0]));
        QCOMPARE(d.mistakeTable->rowCount(), 4);
        QCOMPARE(LoadMistakes(store.Db).size(), std::size_t(4));
    }

    void aRemovalThatFailsIsReported() {
        TStoreFixture store;
        RecordFourMistakes(store);
        // Another program's rule keeps ant on the list.
        QVERIFY(
            store.Db.ExecuteCommand("CREATE TRIGGER keepant BEFORE UPDATE ON wordmistake "
                                    "WHEN old.wordkey = 'ant' BEGIN SELECT RAISE(ABORT, 'ant stays'); END"));
        TScriptedMessages messages;
        messages.Answers = {true};
        TMistakeBookDialog d(store.Db);
        Open(d);
        Select(d, {0, 2, 3}); // cow, ant, bee
        QTest::mouseClick(d.removeButton, Qt::LeftButton);
        // The question, then a warning carrying the database's own error text.
        QCOMPARE(messages.Shown.size(), 2);
        QCOMPARE(messages.Shown[1].Kind, TMessageKind::Exclamation);
        QVERIFY2(messages.Shown[1].Text.contains("ant stays"), qPrintable(messages.Texts()[1]));
        // The words chosen together leave together or not at all; the list shows the record as it is.
        QCOMPARE(Column(d, TMistakeBookDialog::ColSpelling), (QStringList{"cow", "Fly", "ant", "bee"}));
        QVERIFY(ActionsEnabled(d));
    }

    void anEmptyRecord() {
        TStoreFixture store;
        QString error;
        // doe has a record but no errors, so the list is empty from the start.
        QVERIFY(RecordTollGate(store.Db, {Graded("doe", 4)}, Monday, &error)); // met, never wrong
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        Open(d);
        QCOMPARE(d.mistakeTable->rowCount(), 0);
        QCOMPARE(d.listArea->currentWidget(), d.emptyLabel);
        QVERIFY(d.emptyLabel->isVisible());
        QCOMPARE(d.emptyLabel->text(),
                 QStringLiteral("还没有错词。配错的单词会记在这里，再次掌握后自动移出。"));
        QCOMPARE(d.countLabel->text(), QStringLiteral("共 0 个错词 · 再次掌握后自动移出"));
        // Play, export and remove are off with nothing to act on; close stays on and rejects the
        // dialog.
        QVERIFY(!d.playButton->isEnabled());
        QVERIFY(!d.exportButton->isEnabled());
        QVERIFY(!d.removeButton->isEnabled());
        QVERIFY(d.closeButton->isEnabled());
        QVERIFY(d.WordsToPlay().empty());
        QVERIFY(messages.Shown.isEmpty());
        QTest::mouseClick(d.closeButton, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void aDamagedRecordIsReportedOnce() {
        TStoreFixture store;
        QCOMPARE(store.ImportBook("书", TStoreFixture::NumberedLines(12)), 1);
        RecordFourMistakes(store);
        // wordrecord is swapped for a table without its columns, so reading the mistakes fails.
        QVERIFY(store.Db.ExecuteCommand("DROP TABLE wordrecord"));
        QVERIFY(store.Db.ExecuteCommand("CREATE TABLE wordrecord (x)"));
        const QString file = store.App.File("data/test.db");
        // The database file's bytes before opening; comparing them afterwards proves opening the
        // dialog wrote nothing to it.
        const QByteArray before = Bytes(file);
        TScriptedMessages messages;
        TMistakeBookDialog d(store.Db);
        Open(d);
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Exclamation);
        QVERIFY2(messages.Shown[0].Text.contains("已损坏"), qPrintable(messages.Texts()[0]));
        // The same text as the single warning is shown in place of the list.
        QCOMPARE(d.emptyLabel->text(), messages.Shown[0].Text);
        QCOMPARE(d.listArea->currentWidget(), d.emptyLabel);
        QCOMPARE(d.mistakeTable->rowCount(), 0);
        QVERIFY(!ActionsEnabled(d));
        QVERIFY(d.WordsToPlay().empty());
        QCOMPARE(Bytes(file), before);
        TWordInfos words;
        // The books are untouched by the damage: all 12 imported words still load.
        QVERIFY(LoadGateWords(store.Db, GetBookStoreTable(store.Db, 1), 1, -1, words));
        QCOMPARE(words.size(), std::size_t(12));
    }
};

QTEST_MAIN(TestMistakeBookDialog)
#include "tst_MistakeBookDialog.moc"
