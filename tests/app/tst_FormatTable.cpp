// The table of word-list formats and what is made from it: the import dialog's file chooser and hint, the
// export dialog's choices, badgerlink-lib's --format names, and every written format reading back as itself.

#include "DialogDriver.h"
#include "StoreFixture.h"
#include "app/DialogParts.h"
#include "app/ImportDialog.h"
#include "platform/FileNameEdit.h"
#include "store/formats/FormatTable.h"
#include "store/formats/WordListPreview.h"

#include <QFileDialog>
#include <QLabel>
#include <QtTest>

#include <optional>

// Declaring the optional format types lets addColumn and QFETCH carry them as test data; an empty
// optional stands for a name that asks for no format.
Q_DECLARE_METATYPE(std::optional<TWordListFormat>)
Q_DECLARE_METATYPE(std::optional<TExportFormat>)

class TestFormatTable : public QObject {
    Q_OBJECT

private slots:
    // The import chooser's filter and the hint must match the table exactly, in table order, with
    // the first group gathering every readable ending.
    void theDialogsOfferEveryFormat() {
        TStoreFixture store;
        TImportDialog d(store.Db);
        QCOMPARE(d.sFileName->Filter(),
                 QString("词库文件 (*.txt *.tsv *.csv *.kvtml *.apkg *.colpkg);;嘟嘟獾词库 (*.txt);;"
                         "表格文本 (*.csv *.tsv *.txt);;KWordQuiz / Parley (*.kvtml);;"
                         "Anki 卡组 (*.apkg *.colpkg);;所有文件 (*)"));
        QCOMPARE(d.formatLabel->text(),
                 QString("请选择词库文件：嘟嘟獾词库、制表符或逗号分隔的文本（.txt .tsv .csv）、"
                         "KVTML（.kvtml）或 Anki 卡组（.apkg）。也可以把文件拖到这里。"));
        // Each ending is offered upper-cased, so this passes only if IsWordListFile ignores the
        // case of the ending; xlsx, which no format lists, must be refused.
        for (const QString& ending : WordListEndings())
            QVERIFY(TImportDialog::IsWordListFile("book." + ending.toUpper()));
        QVERIFY(!TImportDialog::IsWordListFile("book.xlsx"));

        QStringList filters;
        // The handler records the export chooser's filters and cancels it, so ChooseExportFile
        // gives back an empty name; only the three writable formats appear, in table order.
        WhenDialogOpens<QFileDialog>([&](QFileDialog* chooser) {
            filters = chooser->nameFilters();
            chooser->reject();
        });
        QCOMPARE(ChooseExportFile(nullptr, "导出", "book"), QString());
        QCOMPARE(filters, QStringList({"嘟嘟獾词库 (*.txt)", "CSV 表格 (*.csv)",
                                       "KVTML（KWordQuiz、Parley）(*.kvtml)"}));
    }

    void toolNamesAndEndingsComeFromTheTable() {
        // Reading and writing keep separate name lists: tsv and anki are only read, and writing
        // spells its line format "line" where reading uses "lines".
        QCOMPARE(WordListToolNames(), QStringList({"lines", "csv", "tsv", "kvtml", "anki"}));
        QCOMPARE(ExportToolNames(), QStringList({"line", "csv", "kvtml"}));
        QCOMPARE(WordListEndings(), QStringList({"txt", "tsv", "csv", "kvtml", "apkg", "colpkg"}));
    }

    // Each row gives a tool name with the format it reads and the format it writes; an empty
    // optional means that direction does not know the name.
    void aToolNameAsksForItsFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<TWordListFormat>>("read");
        QTest::addColumn<std::optional<TExportFormat>>("written");
        QTest::newRow("lines") << "lines" << std::optional(TWordListFormat::Lines)
                               << std::optional(TExportFormat::Lines);
        QTest::newRow("line") << "line" << std::optional(TWordListFormat::Lines)
                              << std::optional(TExportFormat::Lines);
        QTest::newRow("csv") << "csv" << std::optional(TWordListFormat::Delimited)
                             << std::optional(TExportFormat::Csv);
        QTest::newRow("tsv is only read")
            << "tsv" << std::optional(TWordListFormat::Delimited) << std::optional<TExportFormat>();
        QTest::newRow("kvtml") << "kvtml" << std::optional(TWordListFormat::Kvtml)
                               << std::optional(TExportFormat::Kvtml);
        QTest::newRow("anki is only read")
            << "anki" << std::optional(TWordListFormat::Anki) << std::optional<TExportFormat>();
        QTest::newRow("unknown") << "xlsx" << std::optional<TWordListFormat>()
                                 << std::optional<TExportFormat>();
        // "CSV" is refused in both directions, so tool names are matched case-sensitively, unlike
        // file endings.
        QTest::newRow("case counts") << "CSV" << std::optional<TWordListFormat>()
                                     << std::optional<TExportFormat>();
    }
    void aToolNameAsksForItsFormat() {
        QFETCH(QString, name);
        QFETCH(std::optional<TWordListFormat>, read);
        QFETCH(std::optional<TExportFormat>, written);
        QCOMPARE(WordListFormatByToolName(name), read);
        QCOMPARE(ExportFormatByToolName(name), written);
    }

    // Whatever a format writes is detected as that format and gives back the same words.
    void everyWrittenFormatReadsBackAsItself() {
        TStoreFixture store;
        // The second word has an empty pronunciation, so each round trip must also keep an empty
        // field intact.
        const TWordInfos words = {MakeWord("apple", "ˈæpl", "n. 苹果"), MakeWord("pear", "", "n. 梨")};
        int written = 0;
        // Every format must open files; only those with a writer are round-tripped, and each
        // writer must name an export format.
        for (const TWordListFormatInfo& format : WordListFormats()) {
            QVERIFY(format.Open);
            if (!format.Write) continue;
            ++written;
            QVERIFY(format.Export);
            // Comparing addresses requires ExportFormatInfo to return the very table entry, not an
            // equal copy.
            QCOMPARE(&ExportFormatInfo(*format.Export), &format);
            // The file is named with the writer's own ending, and ExportFormatForFile must map
            // that ending back to the same export format.
            const QString file = store.App.File("book." + QString::fromUtf8(format.WriteEnding));
            QCOMPARE(ExportFormatForFile(file), *format.Export);
            QString error;
            QVERIFY2(format.Write(words, file, &error), qPrintable(error));
            TWordListPreview preview;
            // With no options given, PreviewWordList detects the format by itself; it must detect
            // the writer's format and read back both words unchanged.
            QVERIFY2(PreviewWordList(file, {}, preview, &error), qPrintable(error));
            QCOMPARE(preview.Format, format.Id);
            QCOMPARE(preview.FirstWords, words);
        }
        // Three writers, matching the three choices the export chooser offers.
        QCOMPARE(written, 3);
    }
};

// The class is declared in this .cpp, so its moc output has to be included here for Q_OBJECT to
// link.
QTEST_MAIN(TestFormatTable)
#include "tst_FormatTable.moc"
