// The import dialog driven through its controls: refusals, an import that shows up in the book tree, a
// bad line answered Yes or No, failures, and a UTF-8 file chosen with the browse button.
#include "DialogDriver.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/BookTree.h"
#include "app/DialogParts.h"
#include "app/ImportDialog.h"
#include "app/MainWindow.h"
#include "common/Settings.h"
#include "game/GameSession.h"
#include "platform/FileNameEdit.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

namespace {

// The clicks and keys below go to visible widgets, so the dialog has to be exposed first; a
// failing QVERIFY returns from this helper only, and the failure is still recorded for the test.
void Open(TImportDialog& d) {
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
}

// Types into an edit as a player would (Chinese as an input method delivers it): everything there is
// replaced.
void Type(QLineEdit* edit, const QString& text) {
    // Select-all followed by Delete empties the edit first, so the typed text replaces what was
    // there; an empty text just leaves the edit empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar c : text) {
        // ASCII goes out as key clicks; anything else goes as a text-carrying event with no key
        // code, the way an input method delivers it; "旧书 " thus sends two text events and then a
        // space click.
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Rows of removed books count too, which is why the refusal test expects 2 with one listed and one
// removed book.
int CatalogueRows(TStoreFixture& store) {
    return store.Scalar("SELECT COUNT(*) FROM bookinfo").toInt();
}

// True only while all five controls are enabled, the dialog's idle state after a refusal, an
// import or a failure.
bool ControlsEnabled(const TImportDialog& d) {
    return d.sFileName->isEnabled() && d.libraryNameEdit->isEnabled() && d.bookClassCombo->isEnabled() &&
           d.importButton->isEnabled() && d.closeButton->isEnabled();
}

// The book nodes of the tree as "class/book".
QStringList TreeBooks(TDataInterface& db) {
    // A fresh tree is built on every call, so it always reflects the database as it is now;
    // FreeBookTreeData runs before the tree goes out of scope.
    QTreeWidget tree;
    BuildBookTree(db, &tree, false);
    QStringList books;
    // Only two levels are read, class nodes and their book children; removed books never show up
    // here (see the restore test).
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        for (int j = 0; j < tree.topLevelItem(i)->childCount(); ++j)
            books << tree.topLevelItem(i)->text(0) + '/' + tree.topLevelItem(i)->child(j)->text(0);
    FreeBookTreeData(&tree);
    return books;
}

// The end of a good import: the congratulation, what was skipped, and the offer to play the new book.
QString Imported(const QString& book, const QString& more = QString()) {
    // The extra text sits between the congratulation and the blank line before the question, e.g.
    // Imported("bad", "\n有 1 行无法导入，已跳过：第 3 行。") yields four lines of text followed by the offer.
    return QStringLiteral("恭喜您，导入词库成功了！") + more +
           QStringLiteral("\n\n是否现在开始学习《%1》？").arg(book);
}

} // namespace

class TestImportDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // the file chooser keeps its history away from the player's
    }

    // Each row is a refusal; withFile types the real word file's path, otherwise fileText is typed
    // into the file box instead.
    void refusalsChangeNothing_data() {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << false << ""
                                 << "四级"
                                 << "请选择要导入的词库文件！";
        QTest::newRow("only blanks for a file") << false << "   "
                                                << "四级"
                                                << "请选择要导入的词库文件！";
        QTest::newRow("no name") << true << ""
                                 << ""
                                 << "请设置导入后的词库文件名称！";
        QTest::newRow("only blanks for a name") << true << ""
                                                << "  "
                                                << "请设置导入后的词库文件名称！";
        QTest::newRow("a listed book's name") << true << ""
                                              << "考研"
                                              << "您设置的词库已经存在，请重新设置！";
        // The name is padded with an ideographic space and an ordinary one, so the existing-name
        // check must trim both before comparing.
        QTest::newRow("a listed book's name between blanks") << true << ""
                                                             << "\u3000考研 "
                                                             << "您设置的词库已经存在，请重新设置！";
    }
    void refusalsChangeNothing() {
        QFETCH(bool, withFile);
        QFETCH(QString, fileText);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TStoreFixture store;
        // 考研 is listed (lib1) and 旧书 is removed but still keeps lib2, so a new import would create
        // lib3; the absence of lib3 afterwards shows nothing was written.
        QVERIFY(store.ImportBook(QStringLiteral("考研"), TStoreFixture::NumberedLines(3)) > 0);
        const std::int32_t removed =
            store.ImportBook(QStringLiteral("旧书"), TStoreFixture::NumberedLines(3));
        // Setting the default flag to 0 takes the book out of the listing while leaving its
        // catalogue row.
        SetBookDefault(store.Db, removed, 0);
        const QString file = store.WriteWordFile(QStringLiteral("new.txt"), TStoreFixture::NumberedLines(5));
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);

        Type(d.sFileName->Edit, withFile ? file : fileText);
        Type(d.libraryNameEdit, name);
        QTest::mouseClick(d.importButton, Qt::LeftButton);

        // A refusal shows exactly one message, and it is informational, not a question or a
        // warning.
        QCOMPARE(messages.Texts(), QStringList{message});
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Information);
        QCOMPARE(CatalogueRows(store), 2);
        QVERIFY(!TableExists(store.Db, QStringLiteral("lib3")));
        // The bar never moved, so the refusal came before any reading.
        QCOMPARE(d.importProgress->value(), 0);
        QVERIFY(d.isVisible());
        QVERIFY(ControlsEnabled(d));
    }

    void anImportedBookShowsInTheTree() {
        TStoreFixture store;
        const QString file =
            store.WriteWordFile(QStringLiteral("cet4.list.txt"), TStoreFixture::NumberedLines(25));
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        QCOMPARE(d.windowTitle(), QString("导入嘟嘟獾词库"));
        QVERIFY(d.sFileName->Filter().startsWith("词库文件 (*.txt *.tsv *.csv *.kvtml *.apkg *.colpkg)"));
        // Seven classes are offered; 研究生英语 is chosen when no earlier import class has been stored.
        QCOMPARE(d.bookClassCombo->count(), 7);
        QCOMPARE(d.bookClassCombo->currentText(), QString("研究生英语"));

        Type(d.sFileName->Edit, file);
        // The name is cut at the first dot: "cet4.list.txt" proposes "cet4", not "cet4.list".
        QCOMPARE(d.libraryNameEdit->text(), QString("cet4")); // proposed from the file's name
        // Two steps down from 研究生英语 reach 出国留学, stored as class 6, while 研究生英语 itself is stored as
        // 4 (see the browse test).
        QTest::keyClick(d.bookClassCombo, Qt::Key_Down);
        QTest::keyClick(d.bookClassCombo, Qt::Key_Down);
        QCOMPARE(d.bookClassCombo->currentText(), QString("出国留学"));
        // The bar is full while the end is told, and empty again afterwards.
        int barWhileTold = -1, barMaximum = 0;
        // OnShow runs while the message is on screen, so it samples the bar at that moment: 25 of
        // 25 for a 25-word file.
        messages.OnShow = [&] {
            barWhileTold = d.importProgress->value();
            barMaximum = d.importProgress->maximum();
        };
        QTest::mouseClick(d.importButton, Qt::LeftButton);

        QCOMPARE(messages.Texts(), QStringList{Imported("cet4")});
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Question);
        QCOMPARE(barMaximum, 25);
        QCOMPARE(barWhileTold, 25);
        // Once the message is answered, the bar is back at its minimum, ready for the next file.
        QCOMPARE(d.importProgress->value(), d.importProgress->minimum());
        messages.OnShow = nullptr;
        const std::int32_t key = FindBookId(store.Db, QStringLiteral("cet4"), BookTypeBook);
        QVERIFY(key > 0);
        QCOMPARE(GetBookWordCount(store.Db, key), 25);
        QCOMPARE(GetBookClass(store.Db, key), 6);
        QCOMPARE(GetBookStoreTable(store.Db, key), QStringLiteral("lib%1").arg(key));
        // isdefault 1 marks a listed book, as opposed to the removed books the other tests use.
        QCOMPARE(
            store.Scalar(QStringLiteral("SELECT isdefault FROM bookinfo WHERE id = %1").arg(key)).toInt(), 1);
        QCOMPARE(store.Column(GetBookStoreTable(store.Db, key), "spelling").first(), QString("w1"));
        QCOMPARE(TreeBooks(store.Db), QStringList{"出国留学/cet4"});
        TWordInfos gate3;
        // With 25 words, a third gate of 10 words holds only the last 5.
        QVERIFY(LoadGateWords(store.Db, GetBookStoreTable(store.Db, key), 3, 10, gate3));
        QCOMPARE(gate3.size(), size_t(5));

        // The dialog stays open for the next file; the same name again is refused.
        QVERIFY(d.isVisible());
        QVERIFY(ControlsEnabled(d));
        // Clearing the recorded messages lets Texts() below show only what this click produces.
        messages.Clear();
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        // The same file under the name just imported is refused before anything is read, so the
        // bar stays at 0.
        QCOMPARE(messages.Texts(), QStringList{"您设置的词库已经存在，请重新设置！"});
        QCOMPARE(d.importProgress->value(), 0);
        Type(d.libraryNameEdit, QStringLiteral("cet4 第二本"));
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Texts().last(), Imported("cet4 第二本"));
        // Both books land under the class still chosen in the combo.
        QCOMPARE(TreeBooks(store.Db), (QStringList{"出国留学/cet4", "出国留学/cet4 第二本"}));

        QTest::mouseClick(d.closeButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
    }

    void aBadLineIsAskedAboutWhileTheDialogWaits_data() {
        QTest::addColumn<bool>("skip");
        QTest::newRow("跳过此行 skips the line") << true;
        QTest::newRow("取消导入 stops the import") << false;
    }
    // The empty third line is the only bad one; "don't[dount]助动词" and "x[0=7]m" must be taken as
    // words, or there would be more than two messages.
    void aBadLineIsAskedAboutWhileTheDialogWaits() {
        QFETCH(bool, skip);
        TStoreFixture store;
        const QString file =
            store.WriteWordFile(QStringLiteral("bad.txt"),
                                {"book[buk]n.书", "don't[dount]助动词", "", "x[0=7]m", "pen[pen]n.笔"});
        TScriptedMessages messages;
        // Choices are button indices for the questions in order: 0 is 跳过此行, 2 is 取消导入.
        messages.Choices = {skip ? 0 : 2};
        TImportDialog d(store.Db);
        Open(d);
        bool enabledWhileAsked = true;
        bool closedWhileAsked = true;
        // Only the question carries buttons; the final message has none and is ignored. While the
        // question is open, reject and close are tried and must both leave the dialog visible and
        // busy.
        messages.OnShow = [&] {
            if (messages.Shown.last().Buttons.isEmpty()) return;
            enabledWhileAsked =
                d.importButton->isEnabled() || d.closeButton->isEnabled() || d.libraryNameEdit->isEnabled();
            QVERIFY(d.Importing());
            d.reject(); // Esc and the window's close button wait for the import
            d.close();
            closedWhileAsked = !d.isVisible();
        };
        Type(d.sFileName->Edit, file);
        QTest::mouseClick(d.importButton, Qt::LeftButton);

        // The question names the file's third line and shows an empty line as （空行） rather than as
        // blank text.
        QCOMPARE(messages.Texts().first(), QString("导入的词库中第 3 行有错误，不能作为单词导入：\n（空行）\n"
                                                   "跳过它继续导入吗？"));
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Question);
        QCOMPARE(messages.Shown[0].Buttons, (QStringList{"跳过此行", "跳过全部错误行", "取消导入"}));
        QVERIFY(!enabledWhileAsked);
        QVERIFY(!closedWhileAsked);
        QCOMPARE(messages.Shown.size(), 2);
        // Skipping ends in the congratulation (a question that offers play); cancelling ends in an
        // exclamation.
        QCOMPARE(messages.Shown[1].Kind, skip ? TMessageKind::Question : TMessageKind::Exclamation);
        QVERIFY(!d.Importing());
        QVERIFY(ControlsEnabled(d));
        QVERIFY(d.isVisible());
        const std::int32_t key = FindBookId(store.Db, QStringLiteral("bad"), BookTypeBook);
        if (skip) {
            QCOMPARE(messages.Shown[1].Text, Imported("bad", "\n有 1 行无法导入，已跳过：第 3 行。"));
            // Five lines, one skipped: four words are stored, in file order.
            QCOMPARE(GetBookWordCount(store.Db, key), 4); // the words stored: the skipped line is none
            const QString table = GetBookStoreTable(store.Db, key);
            QCOMPARE(store.Column(table, "spelling"), (QStringList{"book", "don't", "x", "pen"}));
            // The bracket text of x is stored in its converted form, not as typed.
            QCOMPARE(store.Column(table, "pronunciation")[2], QString("64="));
        } else {
            QVERIFY(messages.Shown[1].Text.startsWith("导入词库失败了！"));
            // A cancelled import leaves no book id, no catalogue row and no store table: nothing
            // stays half-written.
            QCOMPARE(key, -1);
            QCOMPARE(CatalogueRows(store), 0);
            QVERIFY(!TableExists(store.Db, QStringLiteral("lib1")));
        }
    }

    // Every bad line is shown with its number and text; "跳过全部错误行" skips it and the rest without
    // asking, and the end names the lines skipped.
    void badLinesAreShownAndCanAllBeSkipped_data() {
        QTest::addColumn<QList<int>>("choices"); // 0 跳过此行, 1 跳过全部错误行, 2 取消导入
        QTest::addColumn<QStringList>("asked");  // the middle lines of the questions
        QTest::addColumn<QStringList>("stored"); // empty: the import failed
        // 306 characters long: the question shows its first 80 followed by an ellipsis.
        const QString tooLong = "long[]" + QString(300, 'x');
        // The three bad lines as the questions quote them, in file order: a line with no word, the
        // long line cut short, an empty line.
        const QStringList all = {"“[buk]n. 书”", "“" + tooLong.left(80) + "……”", "（空行）"};
        const QStringList good = {"apple", "pen", "cat", "dog"};
        // Choice 1 skips the current line and every later bad line without asking, so the
        // questions stop there; the words stored are the same in each skipping case.
        QTest::newRow("each line skipped") << QList<int>{0, 0, 0} << all << good;
        QTest::newRow("all skipped at the first") << QList<int>{1} << all.mid(0, 1) << good;
        QTest::newRow("all skipped at the second") << QList<int>{0, 1} << all.mid(0, 2) << good;
        QTest::newRow("cancelled at the second") << QList<int>{0, 2} << all.mid(0, 2) << QStringList{};
    }
    void badLinesAreShownAndCanAllBeSkipped() {
        QFETCH(QList<int>, choices);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, stored);
        TStoreFixture store;
        // Seven lines, of which the second, fourth and sixth are bad.
        const QString file =
            store.WriteWordFile(QStringLiteral("mixed.txt"),
                                {"apple[ˈæpl]n. 苹果", "[buk]n. 书", "pen[pen]n. 笔",
                                 "long[]" + QString(300, 'x'), "cat[kæt]n. 猫", "", "dog[dɒɡ]n. 狗"});
        TScriptedMessages messages;
        messages.Choices = choices;
        TImportDialog d(store.Db);
        Open(d);
        Type(d.sFileName->Edit, file);
        // The preview already counts the bad lines before anything is imported.
        QVERIFY2(d.countLabel->text().contains("3 行不是单词，导入时会询问是否跳过"),
                 qPrintable(d.countLabel->text()));
        QTest::mouseClick(d.importButton, Qt::LeftButton);

        QStringList shown;
        for (const TScriptedMessages::Entry& e : messages.Shown)
            if (!e.Buttons.isEmpty()) shown << e.Text.split('\n').value(1);
        QCOMPARE(shown, asked);
        QCOMPARE(messages.Shown.first().Text.split('\n').first(),
                 QString("导入的词库中第 2 行有错误，不能作为单词导入（没有单词）："));
        const std::int32_t key = FindBookId(store.Db, QStringLiteral("mixed"), BookTypeBook);
        if (stored.isEmpty()) {
            QCOMPARE(messages.Shown.last().Kind, TMessageKind::Exclamation);
            // Cancelling at the second question stops at the fourth line of the file, the second
            // bad one.
            QCOMPARE(messages.Shown.last().Text, QString("导入词库失败了！\n导入在第 4 行停止"));
            QCOMPARE(key, -1);
            QCOMPARE(CatalogueRows(store), 0);
        } else {
            QCOMPARE(messages.Shown.last().Text,
                     Imported("mixed", "\n有 3 行无法导入，已跳过：第 2、4、6 行。"));
            QCOMPARE(store.Column(GetBookStoreTable(store.Db, key), "spelling"), stored);
        }
        // The bar waits empty for the next file either way.
        QCOMPARE(d.importProgress->value(), d.importProgress->minimum());
        QVERIFY(ControlsEnabled(d));

        // A choice holds for one import only: the next asks again.
        messages.Clear();
        // Cancelling at the first question gives exactly two messages, the question and the
        // failure; a question with three buttons shows the earlier skip-all choice was not carried
        // over.
        messages.Choices = {2};
        // A fresh name avoids the existing-name refusal after the rows whose import succeeded.
        Type(d.libraryNameEdit, QStringLiteral("again"));
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Shown.size(), 2);
        QCOMPARE(messages.Shown[0].Buttons.size(), 3);
    }

    // The class of the last import is chosen the next time (研究生英语 the first time, and when the
    // configuration names no class); an import that fails leaves it.
    void theClassOfTheLastImportIsChosenAgain() {
        TStoreFixture store;
        const QString file = store.WriteWordFile(QStringLiteral("a.txt"), TStoreFixture::NumberedLines(3));
        TScriptedMessages messages;
        {
            TImportDialog d(store.Db);
            QCOMPARE(d.bookClassCombo->currentText(), QString("研究生英语"));
            Open(d);
            Type(d.sFileName->Edit, file);
            d.bookClassCombo->setCurrentIndex(d.bookClassCombo->findText(QStringLiteral("中学英语")));
            QTest::mouseClick(d.importButton, Qt::LeftButton);
            QCOMPARE(messages.Shown.size(), 1);
            // 中学英语 is stored as class 2.
            QCOMPARE(GetBookClass(store.Db, FindBookId(store.Db, QStringLiteral("a"), BookTypeBook)), 2);
        }
        // The class is kept in the settings as its number written as text.
        QCOMPARE(ReadSysString(QStringLiteral("LastImportClass")), QString("2"));
        {
            TImportDialog d(store.Db);
            QCOMPARE(d.bookClassCombo->currentText(), QString("中学英语"));
            // The same name again fails: the class chosen is not remembered.
            Open(d);
            Type(d.sFileName->Edit, file);
            // Choosing the first class and then re-importing the name "a" is refused, so the
            // refused choice must not be stored.
            d.bookClassCombo->setCurrentIndex(0);
            QTest::mouseClick(d.importButton, Qt::LeftButton);
        }
        // A temporary dialog is enough here: the class is chosen as the dialog is constructed.
        QCOMPARE(TImportDialog(store.Db).bookClassCombo->currentText(), QString("中学英语"));
        // A number beyond the classes, zero, non-digits and an empty value all fall back to 研究生英语.
        for (const char* stored : {"9", "0", "x", ""}) {
            WriteSysString(QStringLiteral("LastImportClass"), QString::fromLatin1(stored));
            QCOMPARE(TImportDialog(store.Db).bookClassCombo->currentText(), QString("研究生英语"));
        }
    }

    // A list's own title names the book, else the file does; a name the player typed stays when another
    // file is chosen, until it has been imported.
    void aListsOwnTitleNamesTheBook() {
        TStoreFixture store;
        // The title is padded with blanks, which the proposed name must drop; the file name
        // animals-2024 loses to the title.
        const QByteArray kvtml = R"(<?xml version="1.0" encoding="UTF-8"?>
<kvtml version="2.0">
 <information><generator>kwordquiz</generator><title> 动物 </title></information>
 <identifiers>
  <identifier id="0"><name>English</name><locale>en</locale></identifier>
  <identifier id="1"><name>中文</name><locale>zh_CN</locale></identifier>
 </identifiers>
 <entries>
  <entry id="0"><translation id="0"><text>cat</text></translation><translation id="1"><text>猫</text></translation></entry>
 </entries>
</kvtml>
)";
        const QString titled = store.WriteFile(QStringLiteral("animals-2024.kvtml"), kvtml);
        // The same list with its title removed, so its name must come from the file name.
        const QString untitled = store.WriteFile(QStringLiteral("无题.kvtml"),
                                                 QByteArray(kvtml).replace("<title> 动物 </title>", ""));
        const QString lines =
            store.WriteWordFile(QStringLiteral("四级.txt"), TStoreFixture::NumberedLines(3));
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        Type(d.sFileName->Edit, titled);
        // While the player has typed nothing, each newly chosen file proposes its own name, back
        // and forth.
        QCOMPARE(d.libraryNameEdit->text(), QString("动物"));
        Type(d.sFileName->Edit, untitled);
        QCOMPARE(d.libraryNameEdit->text(), QString("无题"));
        Type(d.sFileName->Edit, titled);
        QCOMPARE(d.libraryNameEdit->text(), QString("动物"));
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Texts(), QStringList{Imported("动物")});
        QCOMPARE(TreeBooks(store.Db), QStringList{"研究生英语/动物"});

        // The player's own name is kept while files change.
        Type(d.libraryNameEdit, QStringLiteral("我的单词"));
        Type(d.sFileName->Edit, lines);
        // A typed name survives changes of file, whether the new file has a title or not.
        QCOMPARE(d.libraryNameEdit->text(), QString("我的单词"));
        Type(d.sFileName->Edit, untitled);
        QCOMPARE(d.libraryNameEdit->text(), QString("我的单词"));
        // Once imported under it, the next file proposes its own again.
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Texts().last(), Imported("我的单词"));
        Type(d.sFileName->Edit, lines);
        // After an import under the typed name, the next file proposes its own name again.
        QCOMPARE(d.libraryNameEdit->text(), QString("四级"));
        // An emptied name is proposed again too.
        Type(d.libraryNameEdit, QString());
        // Emptying the name counts as not having typed one.
        Type(d.sFileName->Edit, titled);
        QCOMPARE(d.libraryNameEdit->text(), QString("动物"));
    }

    // Accepting the offer closes the dialog and asks for the new book at its first toll gate; declining
    // keeps the dialog open for the next file.
    void theNewBookCanBePlayedAtOnce_data() {
        QTest::addColumn<bool>("play");
        QTest::newRow("是 plays it") << true;
        QTest::newRow("否 stays") << false;
    }
    void theNewBookCanBePlayedAtOnce() {
        QFETCH(bool, play);
        TStoreFixture store;
        QVERIFY(store.ImportBook(QStringLiteral("旧书"), TStoreFixture::NumberedLines(3)) > 0);
        const QString file =
            store.WriteWordFile(QStringLiteral("新书.txt"), TStoreFixture::NumberedLines(25));
        TScriptedMessages messages;
        // Answers give Yes or No to the offer to play the new book.
        messages.Answers = {play};
        TImportDialog d(store.Db);
        QList<TGameSetup> requested;
        connect(&d, &TImportDialog::playBookRequested, this, [&](const TGameSetup& setup) {
            // The slot checks the dialog is already hidden when the signal arrives.
            QVERIFY(!d.isVisible()); // the dialog has gone first
            requested << setup;
        });
        Open(d);
        Type(d.sFileName->Edit, file);
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Texts(), QStringList{Imported("新书")});
        QCOMPARE(d.isVisible(), !play);
        QCOMPARE(requested.size(), play ? 1 : 0);
        if (play) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            const TGameSetup& setup = requested.first();
            QCOMPARE(setup.BookName, QString("新书"));
            // lib2 because 旧书 already holds lib1; 25 words make three toll gates, and play starts
            // at the first one.
            QCOMPARE(setup.StoreTableName, QString("lib2"));
            QCOMPARE(setup.WordCount, 25);
            QCOMPARE(setup.TollGateCount, 3);
            QCOMPARE(setup.TollGateIndex, 1);
            QCOMPARE(setup.BookType, BookTypeBook);
        } else {
            QVERIFY(ControlsEnabled(d));
        }
    }

    // The main window takes the offer: the new book is on the board at its first toll gate, ready.
    void theMainWindowPlaysTheNewBook() {
        TStoreFixture store;
        // The window starts on 旧书 at gate 2, so the switch to the new book at gate 1 is visible
        // afterwards.
        const std::int32_t old = store.ImportBook(QStringLiteral("旧书"), TStoreFixture::NumberedLines(30));
        WriteSysString("StoreTableName", GetBookStoreTable(store.Db, old));
        WriteSysInteger("WordCount", 30);
        WriteSysString("BookName", QStringLiteral("旧书"));
        WriteSysInteger("TollGateIndex", 2);
        WriteSysInteger("BookType", 0);
        const QString file =
            store.WriteWordFile(QStringLiteral("新书.txt"), TStoreFixture::NumberedLines(25));
        TScriptedMessages messages;
        messages.Answers = {true};
        TMainWindow w(store.Db);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.GameSetup().TollGateIndex, 2);
        // The handler drives the import dialog that ImportBook opens: it picks the file and clicks
        // import, and the scripted Yes accepts the offer.
        WhenDialogOpens<TImportDialog>([&](TImportDialog* d) {
            Type(d->sFileName->Edit, file);
            QTest::mouseClick(d->importButton, Qt::LeftButton);
        });
        w.ImportBook();
        QCOMPARE(messages.Texts(), QStringList{Imported("新书")});
        QCOMPARE(w.GameSetup().BookName, QString("新书"));
        QCOMPARE(w.GameSetup().StoreTableName,
                 GetBookStoreTable(store.Db, FindBookId(store.Db, "新书", BookTypeBook)));
        QCOMPARE(w.GameSetup().TollGateIndex, 1);
        QCOMPARE(w.GameSetup().TollGateCount, 3);
        // The session is Ready on the new book, not still on the old one.
        QCOMPARE(w.Session().State(), TGameState::Ready);
    }

    // Columns that look the wrong way round are warned about before the import; the swap mends them.
    void swappedColumnsAreWarnedAboutAndSwapped() {
        TStoreFixture store;
        // The header names the first column as the word, but that column holds Chinese; three rows
        // make the majority clear.
        const QString swapped = store.WriteFile(
            QStringLiteral("animals.csv"), QStringLiteral("单词,释义\n猫,cat\n狗,dog\n鱼,fish\n").toUtf8());
        const QString right = store.WriteFile(QStringLiteral("right.csv"),
                                              QStringLiteral("单词,释义\ncat,猫\ndog,狗\n").toUtf8());
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        Type(d.sFileName->Edit, swapped);
        QVERIFY(d.columnsWarning->isVisible());
        QVERIFY2(d.columnsWarningLabel->text().contains("标题行标明作为单词的第1列大多是中文"),
                 qPrintable(d.columnsWarningLabel->text()));
        QVERIFY(d.swapButton->isVisible());
        // Before the swap, the preview shows the columns as read, Chinese first.
        QCOMPARE(d.previewTable->item(0, 0)->text(), QString("猫"));

        // The swap button ticks the swap check, hides the warning, and the preview follows at
        // once.
        QTest::mouseClick(d.swapButton, Qt::LeftButton);
        QVERIFY(d.swapCheck->isChecked());
        QVERIFY(!d.columnsWarning->isVisible());
        QCOMPARE(d.previewTable->item(0, 0)->text(), QString("cat"));
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Shown.size(), 1);
        const QString table =
            GetBookStoreTable(store.Db, FindBookId(store.Db, QStringLiteral("animals"), BookTypeBook));
        QCOMPARE(store.Column(table, "spelling"), (QStringList{"cat", "dog", "fish"}));
        QCOMPARE(store.Column(table, "meaning"), (QStringList{"猫", "狗", "鱼"}));

        // Unticking the swap brings the warning back; a file whose columns agree shows none.
        d.swapCheck->click();
        QVERIFY(d.columnsWarning->isVisible());
        Type(d.sFileName->Edit, right);
        QVERIFY(!d.columnsWarning->isVisible());
        QVERIFY(!d.swapCheck->isChecked());
    }

    void aRemovedBooksNameOffersToRestoreIt_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("Yes lists it again") << true;
        QTest::newRow("No changes nothing") << false;
    }
    void aRemovedBooksNameOffersToRestoreIt() {
        QFETCH(bool, restore);
        TStoreFixture store;
        const std::int32_t removed =
            store.ImportBook(QStringLiteral("旧书"), TStoreFixture::NumberedLines(3));
        // Removed but not gone: the row and lib1 remain, which is what makes restoring possible.
        SetBookDefault(store.Db, removed, 0);
        const QString file = store.WriteWordFile(QStringLiteral("new.txt"), TStoreFixture::NumberedLines(5));
        TScriptedMessages messages;
        messages.Answers = {restore};
        TImportDialog d(store.Db);
        Open(d);
        Type(d.sFileName->Edit, file);
        // The trailing blank is trimmed, so the name still matches the removed book.
        Type(d.libraryNameEdit, QStringLiteral("旧书 "));
        QTest::mouseClick(d.importButton, Qt::LeftButton);

        QCOMPARE(messages.Texts().first(), QString("《旧书》已被删除，是否恢复？"));
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Question);
        // Yes adds a second message after the restore; No ends with the question.
        QCOMPARE(messages.Shown.size(), restore ? 2 : 1);
        QCOMPARE(TreeBooks(store.Db), restore ? QStringList{"大学英语/旧书"} : QStringList{});
        // Nothing is imported either way: the book keeps its own three words.
        QCOMPARE(CatalogueRows(store), 1);
        QCOMPARE(store.Column(QStringLiteral("lib1"), "spelling").size(), 3);
        QVERIFY(!TableExists(store.Db, QStringLiteral("lib2")));
        QVERIFY(ControlsEnabled(d));
    }

    void anotherProgramHoldingTheDatabaseIsWaitedForThenNamed() {
        TStoreFixture store;
        const QString file = store.WriteWordFile(QStringLiteral("new.txt"), TStoreFixture::NumberedLines(5));
        // A second connection to the same database file keeps a read transaction open, so the
        // import cannot complete its writes.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(store.App.File(QStringLiteral("data/test.db")));
        QVERIFY(other.open());
        // Held by a pointer so the query can be destroyed before the connection is removed.
        auto read = std::make_unique<QSqlQuery>(other);
        QVERIFY(read->exec("BEGIN") && read->exec("SELECT count(*) FROM bookinfo") && read->next());

        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        Type(d.sFileName->Edit, file);
        QString barSaid;
        QTimer watch;
        // The import keeps events flowing while it waits, so this 20 ms timer catches the bar's
        // waiting text; only the first text is kept.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (d.importProgress->isTextVisible() && barSaid.isEmpty()) barSaid = d.importProgress->text();
        });
        watch.start(20);
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        watch.stop();

        QVERIFY2(barSaid.startsWith("单词数据库正被其他程序使用，正在等待"), qPrintable(barSaid));
        QCOMPARE(messages.Shown.size(), 1);
        const QStringList lines = messages.Shown[0].Text.split('\n');
        QCOMPARE(lines.first(), QString("导入词库失败了！"));
        QVERIFY2(lines.last().startsWith("单词数据库正被其他程序使用"), qPrintable(lines.last()));
        // The waiting text is gone from the bar once the failure has been reported.
        QVERIFY(!d.importProgress->isTextVisible());
        QVERIFY(ControlsEnabled(d));
        // Teardown order: roll back, destroy the query, close, drop the handle, and only then
        // remove the connection, since removeDatabase expects nothing to use it any more.
        read->exec("ROLLBACK");
        read.reset();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // The failed import left neither a catalogue row nor a table behind.
        QCOMPARE(CatalogueRows(store), 0);
        QVERIFY(!TableExists(store.Db, QStringLiteral("lib1")));
    }

    void aProgressBarFollowsTheImport() {
        TStoreFixture store;
        QProgressBar bar;
        TImportOptions options;
        // The word file has no bad lines, so the skip callback is never needed; returning false
        // answers any question with no skip.
        options.SkipLine = [](qint64) { return false; };
        options.Progress = ProgressBarFeed(&bar);
        QVERIFY(ImportWordLib(store.Db, store.WriteWordFile("w.txt", TStoreFixture::NumberedLines(250)), "b",
                              3, options));
        // The bar's maximum is the number of words in the file, and it ends full.
        QCOMPARE(bar.maximum(), 250);
        QCOMPARE(bar.value(), 250);
    }

    void aProgressBarThatGoesAwayIsLeftAlone() {
        auto bar = std::make_unique<QProgressBar>();
        const auto feed = ProgressBarFeed(bar.get());
        // The feed takes (value, maximum) and sets both on the bar.
        feed(1, 4);
        QCOMPARE(bar->maximum(), 4);
        QCOMPARE(bar->value(), 1);
        bar.reset();
        // Called after the bar is destroyed, the feed must notice and leave it alone.
        feed(4, 4); // no bar to move any more: nothing happens
    }

    void failuresAreReportedWithTheirReason_data() {
        // Besides the empty case, "/" stands for a folder: the data directory is chosen.
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << QByteArray() << "不存在";
        QTest::newRow("no word in the file") << QByteArray("\r\n  \r\n") << "没有单词";
        // Binary bytes, not text; with an empty reason only the shape of the message is checked.
        QTest::newRow("not text") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "";
        QTest::newRow("a folder") << QByteArray("/") << "是一个文件夹";
    }
    void failuresAreReportedWithTheirReason() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        TStoreFixture store;
        // A missing file, the data folder, or a file written with the row's bytes.
        const QString file = content.isEmpty() ? store.App.File(QStringLiteral("missing.txt"))
                             : content == "/"  ? store.App.File(QStringLiteral("data"))
                                               : store.WriteFile(QStringLiteral("broken.txt"), content);
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        Type(d.sFileName->Edit, file);
        Type(d.libraryNameEdit, QStringLiteral("book"));
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Shown.size(), 1);
        QCOMPARE(messages.Shown[0].Kind, TMessageKind::Exclamation);
        const QStringList lines = messages.Shown[0].Text.split('\n');
        QCOMPARE(lines.first(), QString("导入词库失败了！"));
        // Exactly two lines: the failure headline and the reason.
        QCOMPARE(lines.size(), 2); // and why
        QVERIFY2(lines[1].contains(reason), qPrintable(lines[1]));
        QCOMPARE(CatalogueRows(store), 0);
        QVERIFY(ControlsEnabled(d));
    }

    void aUtf8FileChosenWithTheBrowseButton() {
        TStoreFixture store;
        QDir(store.App.Path()).mkpath(QStringLiteral("我的词库"));
        const QString file =
            store.WriteFile(QStringLiteral("我的词库/四级词汇.txt"),
                            QStringLiteral("apple[0pl]n. 苹果\nbanana[b4n2n4]n. 香蕉\n").toUtf8());
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        QString filter;
        // The chooser opens with the word-list filter selected; the handler types the full path
        // into its name box and accepts only when the chooser agrees on the selected file.
        WhenDialogOpens<QFileDialog>([&](QFileDialog* chooser) {
            filter = chooser->selectedNameFilter();
            // The file's name typed into the chooser's name box (which has the focus).
            auto* nameBox = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (nameBox) nameBox->setText(file);
            if (nameBox && chooser->selectedFiles() == QStringList{file})
                static_cast<QDialog*>(chooser)->accept(); // as the Open button does
            else
                chooser->reject(); // the comparisons below tell what went wrong
        });
        QTest::mouseClick(d.sFileName->BrowseButton, Qt::LeftButton);
        QCOMPARE(filter, QString("词库文件 (*.txt *.tsv *.csv *.kvtml *.apkg *.colpkg)"));
        // The edit may show native separators, so they are normalised before comparing with the
        // path that was written.
        QCOMPARE(QDir::fromNativeSeparators(d.sFileName->text()), file);
        QCOMPARE(d.libraryNameEdit->text(), QString("四级词汇"));
        QTest::mouseClick(d.importButton, Qt::LeftButton);

        QCOMPARE(messages.Texts(), QStringList{Imported("四级词汇")});
        const std::int32_t key = FindBookId(store.Db, QStringLiteral("四级词汇"), BookTypeBook);
        // Class 4, the default 研究生英语, because no class was changed.
        QCOMPARE(GetBookClass(store.Db, key), 4);
        const QString table = GetBookStoreTable(store.Db, key);
        QCOMPARE(store.Column(table, "spelling"), (QStringList{"apple", "banana"}));
        QCOMPARE(store.Column(table, "meaning"), (QStringList{"n. 苹果", "n. 香蕉"}));
        // Bracket text is stored converted, not as typed.
        QCOMPARE(store.Column(table, "pronunciation"), (QStringList{"6pl", "b0n3n0"}));
        QCOMPARE(TreeBooks(store.Db), QStringList{"研究生英语/四级词汇"});

        // Browsing again starts in that file's folder; cancelling keeps the name.
        QString startFolder;
        WhenDialogOpens<QFileDialog>([&](QFileDialog* chooser) {
            // Browsing again must start in the folder of the file chosen before.
            startFolder = chooser->directory().absolutePath();
            chooser->reject();
        });
        QTest::mouseClick(d.sFileName->BrowseButton, Qt::LeftButton);
        QCOMPARE(startFolder, QFileInfo(file).absolutePath());
        // Cancelling the chooser leaves the chosen file in place.
        QCOMPARE(QDir::fromNativeSeparators(d.sFileName->text()), file);
    }

    void aSpreadsheetFileIsPreviewedSwappedAndImported() {
        TStoreFixture store;
        // As spreadsheet programs save it: a byte-order mark, the meaning first, quotes around a comma.
        const QString file = store.WriteFile(
            QStringLiteral("水果.csv"),
            QByteArray("\xEF\xBB\xBF") +
                QStringLiteral(
                    "释义,单词\r\n\"n. 苹果, 苹果树\",apple\r\nn. 香蕉,banana\r\nn. 樱桃,cherry\r\n")
                    .toUtf8());
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        // An empty preview before any file is chosen.
        QCOMPARE(d.previewTable->rowCount(), 0);
        Type(d.sFileName->Edit, file);

        // Seen before anything is written: the format, the words as they will be stored, the count.
        QVERIFY2(d.formatLabel->text().contains("CSV"), qPrintable(d.formatLabel->text()));
        QCOMPARE(d.previewTable->rowCount(), 3);
        QCOMPARE(d.previewTable->item(0, 0)->text(), QString("apple"));
        QCOMPARE(d.previewTable->item(0, 2)->text(), QString("n. 苹果, 苹果树"));
        QVERIFY2(d.countLabel->text().contains("将导入 3 个单词"), qPrintable(d.countLabel->text()));
        QVERIFY(d.swapCheck->isEnabled());
        // A CSV file has no lessons, so the lesson option is off.
        QVERIFY(!d.lessonCheck->isEnabled());
        QCOMPARE(CatalogueRows(store), 0);

        // Swapped, the preview follows; swapped back, the import stores the words the right way round.
        d.swapCheck->click();
        QCOMPARE(d.previewTable->item(0, 0)->text(), QString("n. 苹果, 苹果树"));
        d.swapCheck->click();
        QCOMPARE(d.previewTable->item(0, 0)->text(), QString("apple"));
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Texts(), QStringList{Imported("水果")});
        const QString table =
            GetBookStoreTable(store.Db, FindBookId(store.Db, QStringLiteral("水果"), BookTypeBook));
        QCOMPARE(store.Column(table, "spelling"), (QStringList{"apple", "banana", "cherry"}));
        QCOMPARE(store.Column(table, "meaning"), (QStringList{"n. 苹果, 苹果树", "n. 香蕉", "n. 樱桃"}));

        // Another file is read as it is detected again.
        d.swapCheck->click();
        const QString other =
            store.WriteWordFile(QStringLiteral("other.txt"), TStoreFixture::NumberedLines(12));
        Type(d.sFileName->Edit, other);
        QVERIFY(!d.swapCheck->isChecked());
        // The preview shows 10 rows while the count still reports all 12 words.
        QCOMPARE(d.previewTable->rowCount(), 10);
        QVERIFY2(d.countLabel->text().contains("将导入 12 个单词"), qPrintable(d.countLabel->text()));
    }

    void aKvtmlFilesLessonsBecomeBooksWhenAsked() {
        TStoreFixture store;
        const QString file =
            store.WriteFile(QStringLiteral("课文.kvtml"), QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<kvtml version="2.0">
 <identifiers>
  <identifier id="0"><name>English</name><locale>en</locale></identifier>
  <identifier id="1"><name>中文</name><locale>zh_CN</locale></identifier>
 </identifiers>
 <entries>
  <entry id="0"><translation id="0"><text>apple</text><pronunciation>ˈæpl</pronunciation></translation><translation id="1"><text>苹果</text></translation></entry>
  <entry id="1"><translation id="0"><text>pear</text></translation><translation id="1"><text>梨</text></translation></entry>
  <entry id="2"><translation id="0"><text>cat</text></translation><translation id="1"><text>猫</text></translation></entry>
 </entries>
 <lessons>
  <container><name>水果</name><entry id="0"/><entry id="1"/></container>
  <container><name>动物</name><entry id="2"/></container>
 </lessons>
</kvtml>
)"));
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        Type(d.sFileName->Edit, file);
        QVERIFY2(d.formatLabel->text().contains("KVTML"), qPrintable(d.formatLabel->text()));
        QCOMPARE(d.previewTable->rowCount(), 3);
        QVERIFY(d.lessonCheck->isEnabled());
        // The option names how many lessons the file has.
        QVERIFY(d.lessonCheck->text().contains("2 课"));
        d.lessonCheck->click();
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        // The first lesson's book is offered to be played.
        QCOMPARE(messages.Texts(), QStringList{Imported("课文 - 水果", "共导入 2 本课本。")});
        QCOMPARE(TreeBooks(store.Db), (QStringList{"研究生英语/课文 - 水果", "研究生英语/课文 - 动物"}));
        const QString fruit =
            GetBookStoreTable(store.Db, FindBookId(store.Db, QStringLiteral("课文 - 水果"), BookTypeBook));
        QCOMPARE(store.Column(fruit, "spelling"), (QStringList{"apple", "pear"}));
        QCOMPARE(store.Column(fruit, "meaning"), (QStringList{"苹果", "梨"}));
    }

    void aFileThatCannotBeReadSaysWhyInThePreview() {
        TStoreFixture store;
        // An apkg ending on a file that is not a zip archive.
        const QString file = store.WriteFile(QStringLiteral("deck.apkg"), QByteArray("not a zip at all"));
        TScriptedMessages messages;
        TImportDialog d(store.Db);
        Open(d);
        Type(d.sFileName->Edit, file);
        QCOMPARE(d.previewTable->rowCount(), 0);
        QVERIFY2(d.countLabel->text().startsWith("无法读取这个文件："), qPrintable(d.countLabel->text()));
        // An unreadable file leaves the swap option off as well as the preview empty.
        QVERIFY(!d.swapCheck->isEnabled());
        // The import says the same and writes nothing.
        QTest::mouseClick(d.importButton, Qt::LeftButton);
        QCOMPARE(messages.Texts().size(), 1);
        // The import repeats the preview's failure as its single message.
        QVERIFY(messages.Texts().first().startsWith("导入词库失败了！"));
        QCOMPARE(CatalogueRows(store), 0);
    }

    void aWordFileDroppedOnTheDialogIsTaken() {
        TStoreFixture store;
        const QString file =
            store.WriteWordFile(QStringLiteral("dropped.txt"), TStoreFixture::NumberedLines(4));
        TImportDialog d(store.Db);
        Open(d);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        // A drag carrying one local file is accepted; the drop then fills in the file, the
        // proposed name and a preview of all four words.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&d, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&d, &drop);
        QCOMPARE(QDir::fromNativeSeparators(d.sFileName->text()), file);
        QCOMPARE(d.libraryNameEdit->text(), QString("dropped"));
        QCOMPARE(d.previewTable->rowCount(), 4);

        // Two files at once, or something that is no file, are not taken.
        QMimeData two;
        two.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)});
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
        // Events start out accepted, so clearing the flag first makes the check below depend on
        // the dialog's own decision to refuse two files.
        refused.setAccepted(false);
        QApplication::sendEvent(&d, &refused);
        QVERIFY(!refused.isAccepted());
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT test class is
// declared in this file.
QTEST_MAIN(TestImportDialog)
#include "tst_ImportDialog.moc"
