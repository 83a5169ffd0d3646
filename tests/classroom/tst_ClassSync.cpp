// The outbox's sender with a class server of the tests' own making: it reaches the server only through
// the backend interface, so any backend serves it — sending, answering the windows, and a new backend
// for another server setting.
#include "StoreFixture.h"

#include "classroom/ClassBackend.h"
#include "classroom/ClassBooks.h"
#include "classroom/ClassSync.h"
#include "store/BookCatalogue.h"
#include "store/ClassOutbox.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <mutex>

namespace {

// What the made-up server saw, shared by its backends on the sender's thread and the test.
struct TFakeServer {
    // Guards all three fields below: each backend locks it from the sender's thread, and the test
    // reads through Read, which takes the same lock.
    mutable std::mutex Mutex;
    // Copied into the backend's state at each SendOutbox, so changing it changes the next answer;
    // it starts Connected, which is what answersTheWindows and anotherServerAnotherBackend rely
    // on.
    TClassState Answer = TClassState::Connected; // how every backend's server answers
    QStringList Made;                            // the settings backends were made for
    QStringList Received;                        // the outbox entries it took

    // Returns a copy taken under the lock, not a reference, so the test compares a snapshot the
    // sender thread cannot change mid-compare; called as server.Read(&TFakeServer::Made).
    template <typename T> T Read(T TFakeServer::*field) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return this->*field;
    }
};

// A backend whose state starts Offline and changes only when SendOutbox copies the server's
// Answer; the book and leaderboard calls answer the same fixed data whatever that state is.
class TFakeBackend : public TClassBackend {
public:
    explicit TFakeBackend(TFakeServer& server) : FServer(server) {}

    TClassState State() const override { return FState; }
    bool IsConnected() const override { return FState == TClassState::Connected; }

    // Always refuses and sets the error text, so nothing can be published through this backend.
    bool Publish(TDataInterface&, std::int32_t, std::int32_t*, QString* error) override {
        *error = QStringLiteral("not here");
        return false;
    }
    // Lists one book under server key 7, the same name, class and revision that FetchBook saves,
    // so a listing and a fetch agree.
    std::vector<TClassBook> Books(QString* error) override {
        error->clear();
        TClassBook book;
        book.Key = 7;
        book.Name = QStringLiteral("第七课");
        book.BookClass = 3;
        book.WordCount = 2;
        book.Revision = 1;
        return {book};
    }
    // Ignores nothing it needs: the given server key goes to SaveClassBook with a fixed two-word
    // book, and SaveClassBook fills localKey; answersTheWindows checks both the key mapping and
    // the word count of 2 that come from here.
    bool FetchBook(std::int32_t key, TDataInterface& local, std::int32_t* localKey, QString* error) override {
        return SaveClassBook(local, key, QStringLiteral("第七课"), 3, 1,
                             {MakeWord("apple", "ap", "苹果"), MakeWord("pear", "pe", "梨")}, localKey,
                             error);
    }
    // Holds the server lock for the whole send, so the state, the outbox marking and Received
    // change together as far as the test's reads can see; when not connected nothing is marked and
    // the error carries the state's number.
    TOutboxSendResult SendOutbox(TDataInterface& local) override {
        TOutboxSendResult result;
        std::lock_guard<std::mutex> lock(FServer.Mutex);
        FState = FServer.Answer;
        if (FState == TClassState::Connected) {
            QStringList uuids;
            // Takes at most 100 pending entries in one pass; the tests never queue more than two,
            // so one pass takes them all.
            for (const TOutboxEntry& entry : LoadPendingOutbox(local, 100))
                uuids << entry.Uuid;
            // Received and Sent change only if the marking succeeded; otherwise Complete stays
            // false and the error is what MarkOutboxSent reported.
            if (MarkOutboxSent(local, uuids, &result.Error)) {
                FServer.Received << uuids;
                result.Sent = uuids.size();
                result.Complete = true;
            }
        } else {
            result.Error = QStringLiteral("server says %1").arg(static_cast<int>(FState));
        }
        // Counted after the marking either way: 0 in the connected row, 2 in every refusing row.
        result.Pending = CountPendingOutbox(local);
        return result;
    }
    // Echoes the asked book, or "all" when none is given, and the difficulty, so a caller can see
    // its arguments reached the backend; the limit is ignored.
    std::vector<TClassScore> Leaderboard(const std::optional<QString>& book, std::int32_t difficulty,
                                         std::int32_t, QString* error) override {
        error->clear();
        TClassScore score;
        score.Student = QStringLiteral("alice");
        score.Book = book.value_or(QStringLiteral("all"));
        score.Difficulty = difficulty;
        score.Score = 900;
        return {score};
    }

private:
    TFakeServer& FServer;
    TClassState FState = TClassState::Offline;
};

// The factory TClassSync is given: each call records the setting under the lock, then makes a
// backend bound to the same server, which it captures by reference, so the server must outlive the
// sync object, as each test's declaration order ensures.
TClassSync::TBackendMaker Maker(TFakeServer& server) {
    return [&server](const QString& setting) {
        std::lock_guard<std::mutex> lock(server.Mutex);
        server.Made << setting;
        return std::make_unique<TFakeBackend>(server);
    };
}

// The records differ only by score; difficulty 2 and the name alice are shared.
TGameRecord Record(int score) {
    TGameRecord record;
    record.Name = QStringLiteral("alice");
    record.Score = score;
    record.Difficulty = 2;
    return record;
}

} // namespace

class TestClassSync : public QObject {
    Q_OBJECT

private slots:
    // Only the connected row drains the outbox; each refusing state leaves both class records
    // pending.
    void sendsThroughItsBackend_data() {
        QTest::addColumn<TClassState>("answer");
        QTest::addColumn<int>("pending");
        QTest::newRow("connected") << TClassState::Connected << 0;
        QTest::newRow("offline") << TClassState::Offline << 2;
        QTest::newRow("refused") << TClassState::Refused << 2;
        QTest::newRow("unknown server") << TClassState::UnknownServer << 2;
    }
    // Two games recorded for the class: the backend takes them, or they wait and the status says why.
    void sendsThroughItsBackend() {
        QFETCH(TClassState, answer);
        QFETCH(int, pending);
        TStoreFixture files;
        // The true argument puts the record into the class outbox as well, so the outbox holds two
        // entries, not three.
        QVERIFY(AddGameRecord(files.Db, Record(100), true));
        QVERIFY(AddGameRecord(files.Db, Record(200), true));
        QVERIFY(AddGameRecord(files.Db, Record(300))); // not for the class
        TFakeServer server;
        server.Answer = answer;
        TClassSync sync(files.Db.FileName(), QStringLiteral("fake:one"), Maker(server));
        // Made before Start so the spy misses no status change from the first send.
        QSignalSpy changes(&sync, &TClassSync::statusChanged);
        sync.Start();
        // Polls with the event loop running for up to 20 s, since the sending happens on the
        // sender's thread.
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().State, answer, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().Pending, std::int64_t(pending), 20000);
        sync.Stop();
        // Exactly one backend was made, for the setting exactly as given.
        QCOMPARE(server.Read(&TFakeServer::Made), QStringList{"fake:one"});
        // Two entries minus those still pending: 2 - 0 = 2 received when connected, 2 - 2 = 0 for
        // the refusing rows.
        QCOMPARE(server.Read(&TFakeServer::Received).size(), 2 - pending);
        QCOMPARE(CountPendingOutbox(files.Db), pending);
        // The message is empty exactly when the server was connected; the fake's refusals say
        // "server says N".
        QVERIFY(sync.Status().Message.isEmpty() == (answer == TClassState::Connected));
        // Gives any signal still queued for this thread the chance to reach the spy before it is
        // read.
        QCoreApplication::processEvents();
        QVERIFY(!changes.isEmpty());
        // The last reported status carries the state the server answered.
        QCOMPARE(changes.last().at(0).value<TClassStatus>().State, answer);
    }

    // A window's questions run on the sender's thread and come back as signals.
    void answersTheWindows() {
        TStoreFixture files;
        TFakeServer server;
        TClassSync sync(files.Db.FileName(), QStringLiteral("fake:one"), Maker(server));
        QSignalSpy listed(&sync, &TClassSync::booksListed);
        QSignalSpy fetched(&sync, &TClassSync::bookFetched);
        QSignalSpy loaded(&sync, &TClassSync::leaderboardLoaded);
        sync.Start();
        // Three requests made back to back; the wait below is on the leaderboard alone, so the
        // checks after it expect the earlier two to have been answered first.
        sync.ListBooks();
        sync.FetchBook(7);
        // The 10 goes to a parameter the fake ignores; the book and difficulty come back in the
        // score.
        sync.LoadLeaderboard(QStringLiteral("四级"), 2, 10);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, 20000);
        sync.Stop();
        QCOMPARE(listed.count(), 1);
        // booksListed carries the books as a QList<TClassBook> in its first argument.
        QCOMPARE(listed.at(0).at(0).value<QList<TClassBook>>().at(0).Name, QString("第七课"));
        QCOMPARE(fetched.count(), 1);
        // bookFetched carries the server key, then the local key, then an error text.
        QCOMPARE(fetched.at(0).at(0).toInt(), 7);
        QVERIFY2(fetched.at(0).at(2).toString().isEmpty(), qPrintable(fetched.at(0).at(2).toString()));
        const std::int32_t localKey = fetched.at(0).at(1).toInt();
        // The store maps server key 7 to the local key the signal reported.
        QCOMPARE(LocalClassBook(files.Db, 7), localKey);
        QCOMPARE(GetBookName(files.Db, localKey), QString("第七课"));
        QCOMPARE(GetBookWordCount(files.Db, localKey), 2);
        const QList<TClassScore> scores = loaded.at(0).at(0).value<QList<TClassScore>>();
        QCOMPARE(scores.size(), 1);
        // The fake only echoes the book, so this shows the argument travelled through the sender
        // to the backend.
        QCOMPARE(scores[0].Book, QString("四级"));
        QCOMPARE(scores[0].Difficulty, 2);
    }

    // Another server setting gets a backend of its own; none leaves the game on its own.
    void anotherServerAnotherBackend() {
        TStoreFixture files;
        TFakeServer server;
        TClassSync sync(files.Db.FileName(), QStringLiteral("fake:one"), Maker(server));
        sync.Start();
        // Waits until the first backend has sent once and taken the server's Connected answer.
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().State, TClassState::Connected, 20000);
        // The same setting with blanks around it makes no new backend: Made below holds only
        // "fake:one" and "fake:two".
        sync.SetConnInfo(QStringLiteral("  fake:one "));
        sync.SetConnInfo(QStringLiteral("fake:two"));
        QTRY_COMPARE_WITH_TIMEOUT(server.Read(&TFakeServer::Made), (QStringList{"fake:one", "fake:two"}),
                                  20000);
        // An empty setting leaves the sync with no server, reported as NotConfigured.
        sync.SetConnInfo(QString());
        QTRY_COMPARE_WITH_TIMEOUT(sync.Status().State, TClassState::NotConfigured, 20000);
        QVERIFY(AddGameRecord(files.Db, Record(100), true));
        // Asks for a send and gives it 200 ms to happen, if it were going to.
        sync.SendSoon();
        QTest::qWait(200);
        sync.Stop();
        // Nothing is sent without a server; the entry waits for one.
        QCOMPARE(server.Read(&TFakeServer::Received), QStringList());
        QCOMPARE(CountPendingOutbox(files.Db), 1);
    }
};

// Runs the tests with a core application and no GUI; the QTRY waits and queued signals need its
// event loop.
QTEST_GUILESS_MAIN(TestClassSync)
#include "tst_ClassSync.moc"
