// The class in the game's windows, against a real PostgreSQL cluster of its own: the status bar's
// class label, a refused login said once, the published books in the book dialog and the class tab of
// the leaderboard.
#include "DialogDriver.h"
#include "PostgresCluster.h"
#include "ScriptedMessages.h"
#include "StoreFixture.h"
#include "app/BookDialog.h"
#include "app/LeaderboardDialog.h"
#include "app/MainWindow.h"
#include "classroom/ClassBooks.h"
#include "classroom/ClassSync.h"
#include "classroom/PgClassClient.h"
#include "common/Settings.h"
#include "store/BookCatalogue.h"
#include "store/ClassOutbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const QString Database = QStringLiteral("klasse");
const QString ClassBook = QStringLiteral("第三单元");

// Words of their own, so that the board shows which book it plays.
QStringList ClassBookLines() {
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("unit%1[p]单元%1").arg(i);
    return lines;
}

TGameRecord Score(const QString& name, int score, const QString& book = ClassBook) {
    TGameRecord record;
    record.Name = name;
    record.Score = score;
    record.BookName = book;
    record.Difficulty = 2;
    record.PlaySeconds = 75;
    return record;
}

void Show(TMainWindow& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

QStringList Children(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// What the messages said about the class (an empty application folder has other things to say).
QStringList ClassMessages(const TScriptedMessages& messages) {
    return messages.Texts().filter(QStringLiteral("班级"));
}

// A dialog script whose checks may fail: the dialog is closed then, so the test goes on to report it.
std::function<void(TBookDialog*)> Closing(std::function<void(TBookDialog*)> script) {
    return [script](TBookDialog* d) {
        bool done = false;
        [&] {
            script(d);
            done = !QTest::currentTestFailed();
        }();
        if (!done) d->reject();
    };
}

} // namespace

class TestClassGame : public QObject {
    Q_OBJECT

    std::unique_ptr<TPostgresCluster> FCluster;
    std::int32_t FBookKey = -1; // the published book's key on the server

    QString Conn(const QString& user) const { return FCluster->ConnInfo(user, Database); }
    // Where no server listens.
    QString Nowhere(const QString& user) const {
        return QStringLiteral("host=%1 port=%2 dbname=klasse user=%3")
            .arg(FCluster->SocketDir())
            .arg(FCluster->Port() + 1)
            .arg(user);
    }

    void AddStudent(const QString& name, const QString& passwordKept = {}) {
        TPgClassClient teacher(Conn(QStringLiteral("teacher")));
        QString password, error;
        QVERIFY2(teacher.AddStudent(name, &password, &error), qPrintable(error));
        FCluster->SetPassword(name, passwordKept.isEmpty() ? password : passwordKept);
    }

private slots:
    void initTestCase() {
        FCluster = std::make_unique<TPostgresCluster>();
        QString error;
        int version = 0;
        QVERIFY2(FCluster->StartClass(Database, &version, &error), qPrintable(error));
        AddStudent("alice");
        AddStudent("bob");
        AddStudent("carol", "not-her-password");

        TStoreFixture teacherFiles;
        const std::int32_t key = teacherFiles.ImportBook(ClassBook, ClassBookLines(), 4);
        QVERIFY(key > 0);
        TPgClassClient teacher(Conn("teacher"));
        QVERIFY2(teacher.Publish(teacherFiles.Db, key, nullptr, &error), qPrintable(error));
        FBookKey = key;

        // Alice and Bob played the class book; each game reached the class.
        for (const auto& [student, score] :
             {std::pair{QString("alice"), 910}, std::pair{QString("bob"), 820}}) {
            TStoreFixture played;
            WriteClassServer(Conn(student));
            QVERIFY(AddGameRecord(played.Db, Score(student, score), ClassServerConfigured()));
            QVERIFY(AddGameRecord(
                played.Db,
                [&] {
                    TGameRecord easy = Score(student, 990); // another difficulty: not in the list
                    easy.Difficulty = 1;
                    return easy;
                }(),
                ClassServerConfigured()));
            TPgClassClient client(Conn(student));
            const TOutboxSendResult sent = client.SendOutbox(played.Db);
            QVERIFY2(sent.Complete && sent.Sent == 2, qPrintable(sent.Error));
        }
        // Each case makes an application folder of its own, with no class server until it sets one.
    }

    void cleanupTestCase() {
        QString error;
        QVERIFY2(FCluster->Stop(&error), qPrintable(error));
        FCluster.reset();
    }

    // The status bar says whether the class is set, reached, or waiting with what is to be sent; a
    // window without a server starts nothing.
    void statusLabel_data() {
        QTest::addColumn<QString>("server"); // alice, nowhere, or none
        QTest::addColumn<QString>("expected");
        QTest::newRow("not configured") << ""
                                        << "班级: 未设置";
        QTest::newRow("connected, scores sent") << "alice"
                                                << "班级: 已连接";
        QTest::newRow("offline, two waiting") << "nowhere"
                                              << "班级: 离线 (2 条待发送)";
    }
    void statusLabel() {
        QFETCH(QString, server);
        QFETCH(QString, expected);
        TStoreFixture files;
        TScriptedMessages messages;
        WriteClassServer(server == "alice" ? Conn("alice") : server == "nowhere" ? Nowhere("alice") : "");
        // Two games played before the window opens: with a server they wait in the outbox.
        QVERIFY(AddGameRecord(files.Db, Score("alice", 500, "第一单元"), ClassServerConfigured()));
        QVERIFY(AddGameRecord(files.Db, Score("alice", 600, "第一单元"), ClassServerConfigured()));
        TMainWindow w(files.Db);
        Show(w);
        QTRY_COMPARE_WITH_TIMEOUT(w.classLabel->text(), expected, 20000);
        QVERIFY(w.classLabel->isVisible());
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(w.ClassSync() != nullptr, !server.isEmpty());
        if (server == "alice") QCOMPARE(CountPendingOutbox(files.Db), 0);
        QCOMPARE(ClassMessages(messages), QStringList());
    }

    // A refused login is one message for the whole run; the games go on being recorded here and wait.
    void wrongPasswordSaidOnce() {
        TStoreFixture files;
        TScriptedMessages messages;
        WriteClassServer(Conn("carol"));
        TMainWindow w(files.Db);
        Show(w);
        QTRY_COMPARE_WITH_TIMEOUT(w.classLabel->text(), QString("班级: 登录被拒绝"), 20000);
        QTRY_COMPARE(ClassMessages(messages).size(), 1);
        const TScriptedMessages::Entry said = messages.Shown.last();
        QCOMPARE(said.Kind, TMessageKind::Exclamation);
        QVERIFY2(said.Text.contains(ClassRefusedMessage()), qPrintable(said.Text));

        // Another game: recorded here, waiting; the sender tries again and is refused again, silently.
        QSignalSpy changes(w.ClassSync(), &TClassSync::statusChanged);
        QVERIFY(AddGameRecord(files.Db, Score("carol", 700), ClassServerConfigured()));
        w.ClassSync()->SendSoon();
        QTRY_VERIFY_WITH_TIMEOUT(changes.count() >= 1, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(w.ClassSync()->Status().State, TClassState::Refused);
        QCOMPARE(w.ClassSync()->Status().Pending, std::int64_t(1));
        QCOMPARE(ClassMessages(messages).size(), 1);
        QCOMPARE(LoadGameRecords(files.Db, 10, {}).size(), size_t(1));
    }

    // A server name nobody knows is the configuration's fault too: said once, and the game goes on.
    void anUnknownServerIsSaidOnce() {
        TStoreFixture files;
        TScriptedMessages messages;
        WriteClassServer(QStringLiteral("host=no-such-class-server.invalid dbname=klasse user=alice"));
        QVERIFY(AddGameRecord(files.Db, Score("alice", 500), ClassServerConfigured()));
        TMainWindow w(files.Db);
        Show(w);
        QTRY_COMPARE_WITH_TIMEOUT(w.classLabel->text(), QString("班级: 找不到服务器"), 20000);
        QTRY_COMPARE(ClassMessages(messages).size(), 1);
        QVERIFY2(messages.Shown.last().Text.contains("找不到班级服务器"),
                 qPrintable(messages.Shown.last().Text));
        w.ClassSync()->SendSoon();
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
        QCOMPARE(ClassMessages(messages).size(), 1);
        QCOMPARE(CountPendingOutbox(files.Db), std::int64_t(1));
    }

    // The published book is listed under 班级课本; choosing it fetches a local copy and the window plays
    // its words. Away from the server the copy is still listed and plays as it is.
    void bookDialogPlaysAClassBook() {
        TStoreFixture files;
        TScriptedMessages messages;
        WriteClassServer(Conn("alice"));
        TMainWindow w(files.Db);
        Show(w);
        QTRY_VERIFY(w.ClassSync() != nullptr);

        QStringList listed;
        WhenDialogOpens<TBookDialog>(Closing([&listed](TBookDialog* d) {
            // The dialog is open before the server answered; the node fills when it does.
            QTreeWidgetItem* classNode = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (classNode = d->ClassBooksNode()) && Children(classNode).contains(ClassBook), 20000);
            listed = Children(classNode);
            QCOMPARE(d->bookTree->indexOfTopLevelItem(classNode), d->bookTree->topLevelItemCount() - 1);
            d->bookTree->setCurrentItem(classNode->child(listed.indexOf(ClassBook)));
            d->BookClicked();
            QCOMPARE(d->wordCountEdit->text(), QString("10"));
            QTest::mouseClick(d->selectButton, Qt::LeftButton);
        }));
        w.ChooseBook();
        QCOMPARE(listed, QStringList{ClassBook});

        const std::int32_t copy = LocalClassBook(files.Db, FBookKey);
        QVERIFY(copy > 0);
        QCOMPARE(w.GameSetup().BookName, ClassBook);
        QCOMPARE(w.GameSetup().StoreTableName, GetBookStoreTable(files.Db, copy));
        QCOMPARE(w.GameSetup().WordCount, 10);
        QCOMPARE(w.GameSetup().TollGateIndex, 1);
        w.StartGame();
        QVERIFY(w.Session().HasCards());
        for (const TCard& card : w.Session().Board().Cards())
            QVERIFY2(card.Word.Spelling.startsWith("unit"), qPrintable(card.Word.Spelling));

        // The server away: the copy fetched before is listed, and chosen it plays without a download.
        w.ClassSync()->SetConnInfo(Nowhere("alice"));
        QStringList offline;
        WhenDialogOpens<TBookDialog>(Closing([&offline](TBookDialog* d) {
            QTreeWidgetItem* classNode = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                (classNode = d->ClassBooksNode()) && Children(classNode).contains("（离线）"), 20000);
            offline = Children(classNode);
            d->bookTree->setCurrentItem(classNode->child(0));
            QTest::mouseClick(d->selectButton, Qt::LeftButton);
        }));
        w.ChooseBook();
        QCOMPARE(offline, (QStringList{ClassBook, "（离线）"}));
        QCOMPARE(w.GameSetup().StoreTableName, GetBookStoreTable(files.Db, copy));
    }

    // The class tab: nothing without a server, the class's entries of the chosen book and difficulty
    // (two students), and a server that cannot be reached.
    void leaderboardClassTab_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("not configured") << ""
                                        << "未设置班级服务器" << QStringList();
        QTest::newRow("two students") << "bob"
                                      << "" << QStringList{"1 alice 910 较难", "2 bob 820 较难"};
        QTest::newRow("unreachable") << "nowhere"
                                     << "无法连接班级服务器" << QStringList();
    }
    void leaderboardClassTab() {
        QFETCH(QString, server);
        QFETCH(QString, state);
        QFETCH(QStringList, rows);
        TStoreFixture files;
        QVERIFY(AddGameRecord(files.Db, Score("bob", 820), ClassServerConfigured()));
        WriteClassServer(server == "bob" ? Conn("bob") : server == "nowhere" ? Nowhere("bob") : "");
        std::unique_ptr<TClassSync> sync;
        if (!server.isEmpty()) {
            sync = std::make_unique<TClassSync>(files.Db.FileName(), ReadClassServer());
            sync->Start();
        }
        TLeaderboardDialog d(files.Db);
        d.SetClassSync(sync.get());
        d.show();
        d.bookCombo->setCurrentIndex(d.bookCombo->findData(ClassBook));
        d.difficultyCombo->setCurrentIndex(d.difficultyCombo->findData(2));
        d.tabs->setCurrentIndex(1);
        // The local tab is as it was.
        QCOMPARE(d.scoreList->topLevelItemCount(), 1);
        if (sync) QCOMPARE(d.classStateLabel->text(), QString("正在读取…"));
        QTRY_COMPARE_WITH_TIMEOUT(d.classStateLabel->text() == "正在读取…", false, 20000);
        QCOMPARE(d.classStateLabel->isVisible() ? d.classStateLabel->text() : QString(), state);
        QStringList shown;
        for (int i = 0; i < d.classScoreList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = d.classScoreList->topLevelItem(i);
            shown << QStringList{item->text(0), item->text(1), item->text(2), item->text(4)}.join(' ');
            QCOMPARE(item->text(3), ClassBook);
            QCOMPARE(item->text(5), QString("1分15秒"));
        }
        QCOMPARE(shown, rows);
    }
};

QTEST_MAIN(TestClassGame)
#include "tst_ClassGame.moc"
