#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private PostgreSQL cluster for the tests and the benchmarks: initdb and pg_ctl of PostgreSQL 15 in a
// temporary folder, listening only on a Unix socket in that folder (named after a free local port),
// with password (SCRAM) logins for everyone. Run as the `postgres` user when the process runs as root,
// as PostgreSQL refuses root. Stopped and removed when the object goes.
//
// The passwords are kept in a libpq password file of the folder that PGPASSFILE names while the
// cluster lives, so connection strings never hold one.
class TPostgresCluster {
public:
    struct TOptions {
        bool Durable = false; // fsync and synchronous commits as a real server (the benchmarks)
        int MaxConnections = 100;
    };
    TPostgresCluster();
    explicit TPostgresCluster(const TOptions& options);
    ~TPostgresCluster();
    TPostgresCluster(const TPostgresCluster&) = delete;
    TPostgresCluster& operator=(const TPostgresCluster&) = delete;

    // Makes the cluster (the first time) and starts it; false with *error (the tool's output).
    bool Start(QString* error = nullptr);
    // Stops it at once (connections are cut); its data stay for the next Start.
    bool Stop(QString* error = nullptr);
    bool IsRunning() const { return FRunning; }

    // The superuser and its password.
    static QString Superuser() { return QStringLiteral("postgres"); }
    QString SocketDir() const;
    int Port() const { return FPort; }
    // A connection string for a user and a database (no password: it is in the password file).
    QString ConnInfo(const QString& user, const QString& database = QStringLiteral("postgres")) const;
    // Adds (or replaces) the password of a user in the password file.
    void SetPassword(const QString& user, const QString& password);
    QString PasswordFile() const;

    // Runs statements as the superuser in a database; false with *error at the first that fails.
    bool RunAsSuperuser(const QStringList& statements, const QString& database = QStringLiteral("postgres"),
                        QString* error = nullptr);
    // A class as a school sets one up: the teacher's role (teacher / teacher-pw, who may make roles), the
    // class's database `database` owned by it, and the class schema made by the teacher. Answers the
    // schema's version in *version.
    bool StartClass(const QString& database, int* version, QString* error);

private:
    bool Tool(const QStringList& command, QString* error);
    void WritePasswordFile();

    TOptions FOptions;
    QTemporaryDir FDir;
    int FPort = 0;
    bool FMade = false;
    bool FRunning = false;
    QStringList FPasswords; // "user\tpassword"
};
