/*
 * Runs a worker thread that sends the local outbox to the class server and carries out window
 * requests off the GUI thread. The public methods change only state under FMutex (the job queue,
 * the connection string, and the wake and stop flags), then notify FWake. Run is the thread body.
 * Each round it takes the queued jobs first, then sends the outbox, reporting through
 * statusChanged and the jobs' own signals, all emitted on the worker thread. Nothing runs until
 * Start; Stop, also called by the destructor, ends and joins the thread. After a failure, waits
 * double from 1000 ms up to MaxBackoffMs.
 */
#include "classroom/ClassSync.h"

#include "store/ClassOutbox.h"
#include "store/DataInterface.h"

#include <algorithm>
#include <chrono>

QString ClassStatusText(const TClassStatus& status) {
    switch (status.State) {
    case TClassState::NotConfigured:
        return QStringLiteral("班级: 未设置");
    case TClassState::Connected:
        return status.Pending > 0 ? QStringLiteral("班级: 已连接 (%1 条待发送)").arg(status.Pending)
                                  : QStringLiteral("班级: 已连接");
    case TClassState::Offline:
        return QStringLiteral("班级: 离线 (%1 条待发送)").arg(status.Pending);
    case TClassState::Refused:
        return QStringLiteral("班级: 登录被拒绝");
    case TClassState::UnknownServer:
        return QStringLiteral("班级: 找不到服务器");
    }
    // Reached only for a value outside the enumeration, which gives an empty text.
    return {};
}

// Uses the real factory; the other constructor accepts any factory in its place.
TClassSync::TClassSync(const QString& databaseFile, const QString& connInfo, QObject* parent)
    : TClassSync(databaseFile, connInfo, MakeClassBackend, parent) {}

TClassSync::TClassSync(const QString& databaseFile, const QString& connInfo, TBackendMaker makeBackend,
                       QObject* parent)
    : QObject(parent), FDatabaseFile(databaseFile), FMakeBackend(std::move(makeBackend)),
      FConnInfo(connInfo.trimmed()) {
    // These types are registered so that the signals carrying them can cross from the worker
    // thread through queued connections; std::int32_t is registered under that spelling for
    // signatures written that way.
    qRegisterMetaType<TClassStatus>();
    qRegisterMetaType<TClassBook>();
    qRegisterMetaType<TClassScore>();
    qRegisterMetaType<QList<TClassBook>>();
    qRegisterMetaType<QList<TClassScore>>();
    qRegisterMetaType<std::int32_t>("std::int32_t");
    // The status shown before the thread has run: Offline when a server is set, since nothing has
    // been sent yet.
    FStatus.State = FConnInfo.isEmpty() ? TClassState::NotConfigured : TClassState::Offline;
}

TClassSync::~TClassSync() {
    Stop();
}

void TClassSync::Start() {
    std::lock_guard<std::mutex> lock(FMutex);
    // A second Start while the thread exists does nothing. After Stop has joined, Start can run a
    // new thread, which is why FStop is cleared.
    if (FThread.joinable()) return;
    FStop = false;
    FThread = std::thread([this] { Run(); });
}

void TClassSync::Stop() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    // The join happens outside the lock, because Run takes FMutex to see FStop and would otherwise
    // never finish.
    if (FThread.joinable()) FThread.join();
}

void TClassSync::SendSoon() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // A wake is remembered as a flag, so one that comes before Run reaches Wait still cuts
        // that wait short.
        FWoken = true;
    }
    FWake.notify_all();
}

void TClassSync::SetConnInfo(const QString& connInfo) {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FConnInfo = connInfo.trimmed();
        // Run sees the change at the top of its next round; the backend is replaced only when the
        // trimmed string actually differs.
        FConnInfoChanged = true;
        FWoken = true;
    }
    FWake.notify_all();
}

TClassStatus TClassSync::Status() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FStatus;
}

void TClassSync::SetStatus(const TClassStatus& status) {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Repeats are dropped, so statusChanged fires only on a real change; it is emitted outside
        // the lock, on the calling thread.
        if (FStatus.State == status.State && FStatus.Pending == status.Pending &&
            FStatus.Message == status.Message)
            return;
        FStatus = status;
    }
    emit statusChanged(status);
}

void TClassSync::Post(TJob job) {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Jobs run in the order they were posted, one at a time, on the worker thread.
        FJobs.push_back(std::move(job));
        FWoken = true;
    }
    FWake.notify_all();
}

void TClassSync::ListBooks() {
    Post([this](TDataInterface&, TClassBackend& backend) {
        QString error;
        const std::vector<TClassBook> books = backend.Books(&error);
        // An empty error means the list was read; the list goes out even when the read failed.
        emit booksListed(QList<TClassBook>(books.begin(), books.end()), error);
    });
}

void TClassSync::FetchBook(std::int32_t serverKey) {
    Post([this, serverKey](TDataInterface& local, TClassBackend& backend) {
        QString error;
        std::int32_t localKey = -1;
        // Without an open database the backend is not asked at all, and the database's error is
        // reported.
        if (!local.IsOpen())
            error = local.LastError();
        else if (!backend.FetchBook(serverKey, local, &localKey, &error))
            localKey = -1;
        emit bookFetched(serverKey, localKey, error);
    });
}

void TClassSync::LoadLeaderboard(const std::optional<QString>& book, std::int32_t difficulty,
                                 std::int32_t count) {
    Post([this, book, difficulty, count](TDataInterface&, TClassBackend& backend) {
        QString error;
        const std::vector<TClassScore> scores = backend.Leaderboard(book, difficulty, count, &error);
        emit leaderboardLoaded(QList<TClassScore>(scores.begin(), scores.end()), error);
    });
}

bool TClassSync::Wait(int ms) {
    std::unique_lock<std::mutex> lock(FMutex);
    // The predicate covers spurious wakeups and a stop or job that came before the wait. FWoken is
    // cleared so that one wake ends only one wait. It returns false only when stopping.
    FWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FStop || FWoken || !FJobs.empty(); });
    FWoken = false;
    return !FStop;
}

void TClassSync::Run() {
    TDataInterface local; // made on this thread: a Qt SQL connection is used where it was made
    QString connInfo;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        connInfo = FConnInfo;
        // The string is copied under the lock, so the backend is built without holding FMutex.
        FConnInfoChanged = false;
    }
    std::unique_ptr<TClassBackend> backend = FMakeBackend(connInfo);
    int backoff = 1000;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (FStop) return;
            // Another server: a backend of its own (the old connection closes with the old backend).
            if (FConnInfoChanged) {
                // The same string set again keeps the backend and its connection, but still resets
                // the backoff.
                if (FConnInfo != connInfo) {
                    connInfo = FConnInfo;
                    backend = FMakeBackend(connInfo);
                }
                FConnInfoChanged = false;
                backoff = 1000;
            }
        }
        // This attempt is made before the jobs, which check IsOpen themselves; a failure here is
        // dealt with further down.
        if (!local.IsOpen()) local.OpenDatabaseFile(FDatabaseFile);
        // What a window asked for comes first; each answers even when the server is away.
        for (;;) {
            TJob job;
            {
                std::lock_guard<std::mutex> lock(FMutex);
                if (FStop) return;
                // The lock is released before each job runs, so windows can post more while a slow
                // server call blocks.
                if (FJobs.empty()) break;
                job = std::move(FJobs.front());
                FJobs.pop_front();
            }
            job(local, *backend);
        }
        // With no server, queued jobs still run above against the backend for the empty string,
        // and the loop only idles.
        if (connInfo.isEmpty()) {
            SetStatus({TClassState::NotConfigured, 0, {}});
            if (!Wait(IdleMs)) return;
            continue;
        }
        if (!local.IsOpen() && !local.OpenDatabaseFile(FDatabaseFile)) {
            // A database that cannot be opened is reported as Offline, with its error, and retried
            // with the growing backoff.
            SetStatus({TClassState::Offline, 0, local.LastError()});
            if (!Wait(backoff)) return;
            backoff = std::min(backoff * 2, MaxBackoffMs);
            continue;
        }
        const TOutboxSendResult result = backend->SendOutbox(local);
        if (result.Complete) {
            backoff = 1000;
            // A complete send resets the backoff and idles for IdleMs before trying again.
            SetStatus({TClassState::Connected, result.Pending, {}});
            if (!Wait(IdleMs)) return;
            continue;
        }
        // A refused login and an unknown server name are the configuration's fault: asked again only
        // now and then.
        const bool misconfigured =
            backend->State() == TClassState::Refused || backend->State() == TClassState::UnknownServer;
        // Refused and UnknownServer pass through as they are. Otherwise a live connection that
        // failed to send still counts as Connected; with no connection the state is Offline.
        const TClassState state = misconfigured            ? backend->State()
                                  : backend->IsConnected() ? TClassState::Connected
                                                           : TClassState::Offline;
        SetStatus({state, result.Pending, result.Error});
        if (!Wait(misconfigured ? RefusedBackoffMs : backoff)) return;
        // The backoff grows even after a misconfigured wait: 1000, 2000, 4000 ms and so on, up to
        // MaxBackoffMs.
        backoff = std::min(backoff * 2, MaxBackoffMs);
    }
}
