#pragma once

#include "classroom/ClassBackend.h"
#include "store/DataInterface.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The class status as the status bar shows it.
struct TClassStatus {
    TClassState State = TClassState::NotConfigured;
    std::int64_t Pending = 0; // outbox entries waiting
    QString Message;          // why it is offline or refused; empty otherwise
};
Q_DECLARE_METATYPE(TClassStatus)
Q_DECLARE_METATYPE(TClassBook)
Q_DECLARE_METATYPE(TClassScore)

// 班级: 已连接 / 离线 (n 条待发送) / 登录被拒绝 / 未设置.
QString ClassStatusText(const TClassStatus& status);

// The sender of the class outbox. It runs on a thread of its own, never the window's, with its own
// connections to the local word database (the file given) and to the class server (a backend made for
// the server setting, MakeClassBackend unless another maker is given): it sends what waits
// in the outbox in order, marks each entry sent only after the server took it, and when the server
// cannot be reached tries again later, waiting twice as long each time (1 s up to a minute; five
// minutes after a refused login, which more tries would not mend). SendSoon() makes it try at once,
// e.g. after a game was recorded. statusChanged tells every change of the status (queued to the
// receiver's thread); a refused login is one change, so a window shows its message once.
//
// A window asks the class server through it too, never waiting itself: ListBooks, FetchBook and
// LoadLeaderboard run on the sender's thread (before its next send) and answer with a signal.
class TClassSync : public QObject {
    Q_OBJECT
public:
    // Makes the backend for a server setting, on the sender's thread.
    using TBackendMaker = std::function<std::unique_ptr<TClassBackend>(const QString& server)>;

    TClassSync(const QString& databaseFile, const QString& connInfo, QObject* parent = nullptr);
    TClassSync(const QString& databaseFile, const QString& connInfo, TBackendMaker makeBackend,
               QObject* parent = nullptr);
    ~TClassSync() override;

    void Start();
    // Ends the thread (waits for a send under way, at most the server's time-out).
    void Stop();
    // Sends now rather than at the next turn.
    void SendSoon();
    // Another server, or none (from the configuration); sends again.
    void SetConnInfo(const QString& connInfo);

    TClassStatus Status() const;

    // The published books; answered by booksListed.
    void ListBooks();
    // Fetches published book `serverKey` into the local word database (or refreshes the copy); answered
    // by bookFetched with the local book's key.
    void FetchBook(std::int32_t serverKey);
    // The class leaderboard of a book (all when not given) and a difficulty (all when 0); answered by
    // leaderboardLoaded.
    void LoadLeaderboard(const std::optional<QString>& book, std::int32_t difficulty, std::int32_t count);

    // The longest wait between tries.
    static constexpr int MaxBackoffMs = 60000;
    static constexpr int RefusedBackoffMs = 300000;
    // How often a connected sender looks at the outbox without being asked.
    static constexpr int IdleMs = 30000;

signals:
    void statusChanged(const TClassStatus& status);
    // error is empty when it worked.
    void booksListed(const QList<TClassBook>& books, const QString& error);
    void bookFetched(std::int32_t serverKey, std::int32_t localKey, const QString& error);
    void leaderboardLoaded(const QList<TClassScore>& scores, const QString& error);

private:
    void Run();
    void SetStatus(const TClassStatus& status);
    // Waits up to ms or until woken or stopped; false when stopped.
    bool Wait(int ms);
    using TJob = std::function<void(TDataInterface& local, TClassBackend& backend)>;
    void Post(TJob job);

    const QString FDatabaseFile;
    const TBackendMaker FMakeBackend;
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    QString FConnInfo;
    bool FConnInfoChanged = false;
    bool FStop = false;
    bool FWoken = false;
    TClassStatus FStatus;
    std::deque<TJob> FJobs;
    std::thread FThread;
};
