#pragma once

#include <QApplication>

class TDataInterface;

// The application object. An exception that escapes a handler ends that user action and is shown in the
// general error box with its message; it never reaches Qt and never ends the program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the message of the exception being handled in the general error box.
void ShowException(std::exception_ptr error);

// Opens the word database the configuration names; when it fails, tells the player which file could not
// be opened and why (or which part of the installation is missing), and answers false: the program then
// ends with a non-zero exit code. A database held by another program is offered again until the player
// gives up.
bool DataModuleCreate(TDataInterface& data);
