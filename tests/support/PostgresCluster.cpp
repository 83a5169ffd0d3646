/*
 * Runs a throwaway PostgreSQL server from a temporary folder by calling initdb and pg_ctl through
 * Tool. The constructor picks a port, adds the superuser's entry to the password file and exports
 * PGPASSFILE. Start creates the data folder once and starts the server on a Unix socket in that
 * folder. Stop shuts it down, and the destructor calls Stop. Connection strings give the socket
 * folder and port but no password, so libpq takes the password from the file that SetPassword
 * rewrites. RunAsSuperuser needs a running server, and StartClass calls Start itself.
 */
#include "PostgresCluster.h"

#include "classroom/PgClassClient.h"

#include "platform/PgConnection.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString BinDir = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString SuperPassword = QStringLiteral("cluster-superuser");

// A TCP port nobody listens on now.
int FreePort() {
    // Binding to port 0 on loopback lets the kernel choose an unused port, which getsockname reads
    // back before the socket is closed. The port is only known to be free at that moment. If the
    // socket cannot be made or bound, the fixed fallback port is returned.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 55432;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int port = 55432;
    socklen_t length = sizeof address;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// One field of a password file line: ':' and '\' escaped.
QString PassField(QString text) {
    // Backslashes are escaped first, so the backslashes added before ':' on the next line are not
    // doubled again. For example, a:b\c becomes a\:b\\c.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char(':'), QLatin1String("\\:"));
    return text;
}

} // namespace

// Uses the default options: not durable, 100 connections.
TPostgresCluster::TPostgresCluster() : TPostgresCluster(TOptions{}) {}

TPostgresCluster::TPostgresCluster(const TOptions& options) : FOptions(options) {
    FPort = FreePort();
    // Entries have the form "user<TAB>password". The user ends at the first tab, and the password
    // is everything after it.
    FPasswords << Superuser() + QLatin1Char('\t') + SuperPassword;
    WritePasswordFile();
}

TPostgresCluster::~TPostgresCluster() {
    Stop();
}

QString TPostgresCluster::SocketDir() const {
    return FDir.path();
}

QString TPostgresCluster::PasswordFile() const {
    return FDir.filePath(QStringLiteral("pgpass"));
}

QString TPostgresCluster::ConnInfo(const QString& user, const QString& database) const {
    // The host is the socket folder and the port selects the socket file within it. In the .arg
    // call, database fills %3 and user fills %4.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(ConnInfoValue(SocketDir()))
        .arg(FPort)
        .arg(ConnInfoValue(database), ConnInfoValue(user));
}

void TPostgresCluster::SetPassword(const QString& user, const QString& password) {
    // Removes every earlier entry for this user, walking backwards so removals do not shift
    // entries that have not been checked yet. The new entry is then appended and the whole file is
    // rewritten.
    for (qsizetype i = FPasswords.size() - 1; i >= 0; --i)
        if (FPasswords[i].section(QLatin1Char('\t'), 0, 0) == user) FPasswords.removeAt(i);
    FPasswords << user + QLatin1Char('\t') + password;
    WritePasswordFile();
}

void TPostgresCluster::WritePasswordFile() {
    QFile file(PasswordFile());
    // If the file cannot be opened, nothing is written and the previous file stays as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner); // libpq ignores a readable one
    for (const QString& entry : FPasswords) {
        // The host of a socket connection is its folder (localhost only for libpq's default one).
        const QString line = QStringLiteral("%1:%2:*:%3:%4\n")
                                 .arg(PassField(SocketDir()))
                                 .arg(FPort)
                                 .arg(PassField(entry.section(QLatin1Char('\t'), 0, 0)),
                                      PassField(entry.section(QLatin1Char('\t'), 1)));
        file.write(line.toUtf8());
    }
    file.close();
    // PGPASSFILE is set again on every write, so later connections in this process and child
    // processes started after this point use this file.
    qputenv("PGPASSFILE", PasswordFile().toUtf8());
}

bool TPostgresCluster::Tool(const QStringList& command, QString* error) {
    QProcess process;
    QStringList args = command;
    QString program = args.takeFirst();
    // When running as root, the command is wrapped so it runs as postgres. For example, "pg_ctl …
    // start" becomes "runuser -u postgres -- pg_ctl … start".
    if (::geteuid() == 0) {
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
               args;
        program = QStringLiteral("runuser");
    }
    // Merging the output channels lets the error text carry the tool's stdout and stderr together.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(FDir.path());
    process.start(program, args);
    // A timeout after 120 s, a crash or a nonzero exit code all count as failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error =
                QStringLiteral("%1 %2 failed: %3")
                    .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool TPostgresCluster::Start(QString* error) {
    // Calling Start again while the server is running does nothing.
    if (FRunning) return true;
    if (!FDir.isValid()) {
        if (error) *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString data = FDir.filePath(QStringLiteral("data"));
    // initdb runs only once per object. After Stop, a new Start reuses the existing data folder.
    if (!FMade) {
        const QString pwfile = FDir.filePath(QStringLiteral("superuser-password"));
        QFile pw(pwfile);
        if (!pw.open(QIODevice::WriteOnly)) return false;
        // initdb reads the superuser's password from this file through --pwfile.
        pw.write(SuperPassword.toUtf8() + '\n');
        pw.close();
        // As root, the whole folder, including the password file, is handed to postgres, and the
        // pwfile is made readable by everyone so the tools running as postgres can read it.
        if (::geteuid() == 0) {
            // The server runs as postgres: the folder becomes its own (root still reaches everything).
            QProcess::execute(QStringLiteral("chown"),
                              {QStringLiteral("-R"), QStringLiteral("postgres:"), FDir.path()});
            QFile::setPermissions(pwfile,
                                  QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        }
        if (!Tool({BinDir + QStringLiteral("initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"),
                   Superuser(), QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth=scram-sha-256"),
                   QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
                   QStringLiteral("--no-sync")},
                  error))
            return false;
        // FMade is set only after initdb succeeds, so a failed initdb is tried again on the next
        // Start.
        FMade = true;
    }
    // The -k option puts the socket in the folder. An empty listen_addresses turns TCP off, so the
    // port only names the socket file.
    QStringList settings{QStringLiteral("-p %1").arg(FPort), QStringLiteral("-k %1").arg(FDir.path()),
                         QStringLiteral("-c listen_addresses=''"),
                         QStringLiteral("-c max_connections=%1").arg(FOptions.MaxConnections)};
    // Without durability, crash safety is given up in exchange for speed. The data is thrown away
    // with the folder anyway.
    if (!FOptions.Durable)
        settings << QStringLiteral("-c fsync=off") << QStringLiteral("-c synchronous_commit=off")
                 << QStringLiteral("-c full_page_writes=off");
    // The -w and -t 60 options make pg_ctl wait up to 60 s for the server to accept connections.
    // The server's output goes to server.log in the folder.
    if (!Tool({BinDir + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-l"),
               FDir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
               QStringLiteral("60"), QStringLiteral("-o"), settings.join(QLatin1Char(' ')),
               QStringLiteral("start")},
              error))
        return false;
    FRunning = true;
    return true;
}

bool TPostgresCluster::Stop(QString* error) {
    if (!FRunning) return true;
    const bool ok =
        Tool({BinDir + QStringLiteral("pg_ctl"), QStringLiteral("-D"), FDir.filePath(QStringLiteral("data")),
              QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
             error);
    // If stopping fails, FRunning stays true, so the destructor or a later Stop tries again.
    FRunning = !ok;
    return ok;
}

bool TPostgresCluster::RunAsSuperuser(const QStringList& statements, const QString& database,
                                      QString* error) {
    TPgConnection conn;
    if (!conn.Open(ConnInfo(Superuser(), database))) {
        if (error) *error = conn.ErrorText();
        return false;
    }
    // Stops at the first failing statement. Nothing here rolls back the statements that ran before
    // it.
    for (const QString& statement : statements) {
        if (!conn.Run(statement)) {
            if (error) *error = statement + QStringLiteral(": ") + conn.ErrorText();
            return false;
        }
    }
    return true;
}

bool TPostgresCluster::StartClass(const QString& database, int* version, QString* error) {
    if (!Start(error)) return false;
    // The database name is placed into the SQL text as is, so it must be a plain identifier.
    if (!RunAsSuperuser({QStringLiteral("CREATE ROLE teacher LOGIN CREATEROLE PASSWORD 'teacher-pw'"),
                         QStringLiteral("CREATE DATABASE %1 OWNER teacher").arg(database)},
                        QStringLiteral("postgres"), error))
        return false;
    // The teacher's password must be in the password file before the connection below is made,
    // because the connection string carries none.
    SetPassword(QStringLiteral("teacher"), QStringLiteral("teacher-pw"));
    TPgClassClient teacher(ConnInfo(QStringLiteral("teacher"), database));
    // The schema is created over the teacher's own connection.
    return teacher.InitSchema(version, error);
}
