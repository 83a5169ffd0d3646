#pragma once

#include <QApplication>

// The application object. An exception that escapes a handler ends that user action and is shown in the
// general error box with its message; it never reaches Qt and never ends the program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the message of the exception being handled in the general error box.
void ShowException(std::exception_ptr error);
