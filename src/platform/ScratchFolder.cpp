#include "platform/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Whether a process with this id exists (one of another user counts: it may not be signalled, but it
// runs).
bool ProcessRuns(qint64 pid) {
    if (pid <= 0 || pid != qint64(pid_t(pid))) return false;
    if (::kill(pid_t(pid), 0) == 0) return true;
    return errno == EPERM;
}

} // namespace

QString ScratchFolderTemplate(const QString& prefix) {
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("%1-%2-XXXXXX").arg(prefix, QString::number(::getpid())));
}

int RemoveStaleScratchFolders(const QString& prefix) {
    const QString start = prefix + QLatin1Char('-');
    QDir temp(QDir::tempPath());
    int removed = 0;
    const QFileInfoList entries = temp.entryInfoList(
        {start + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // <prefix>-<pid>-<anything>: the digits up to the next dash are the process id.
        const QString rest = entry.fileName().mid(start.size());
        const qsizetype dash = rest.indexOf(QLatin1Char('-'));
        bool number = false;
        const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&number) : 0;
        if (!number || pid == qint64(::getpid()) || ProcessRuns(pid)) continue;
        bool done;
        if (entry.isSymLink() || !entry.isDir())
            done = QFile::remove(entry.absoluteFilePath());
        else
            done = QDir(entry.absoluteFilePath()).removeRecursively();
        if (done) ++removed;
    }
    return removed;
}
