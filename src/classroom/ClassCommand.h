#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The class command of the tools (`badgerlink-lib class …`, run by badgerlink-class): the teacher sets up
// the class server, adds students, publishes books and reads the class's scores and report; anyone
// sends the local outbox. The arguments:
//
//   [--server CONNINFO] init | add-student NAME | publish KEY | unpublish KEY | books | sync
//                       | scores [BOOK] | report
//
// The server is the one --server names, else the configuration's; the word database (publish, sync) is
// the configuration's. What the class's every backend does (publish, books, sync, scores) goes through
// MakeClassBackend; setting up the class, its students and the report are the PostgreSQL server's.

// What a class command came to.
struct TClassCommandOutcome {
    std::vector<QStringList> Records; // its output, one record (a line of fields) each, also on a failure
    bool Ok = false;
    bool BadUsage = false; // the arguments make no command: the caller shows the usage
    QString Error;         // why it failed, for the user
    QStringList Notes;     // what the command could not do all the same, one line each, for the user
};

TClassCommandOutcome RunClassCommand(const QStringList& arguments);
