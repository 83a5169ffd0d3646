#pragma once

#include <QApplication>
#include <QDateTime>

#include <cstdint>

class TDataInterface;

// The application object. An exception that escapes a handler ends that user action and is shown in the
// general error box with its message; it never reaches Qt and never ends the program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Loads Qt's own Chinese translations (qtbase_zh_CN.qm), so that the standard dialogs and buttons (file
// choosers, colour dialogs, 确定/取消) speak Chinese like the rest of the program: from the shipped files'
// translations/ folder when it has them, else from Qt's. The translator belongs to app. False when none
// was found (the standard dialogs then stay in English).
bool InstallQtTranslations(QCoreApplication& app);

// Shows the message of the exception being handled in the general error box.
void ShowException(std::exception_ptr error);

// Opens the word database the configuration names; when it fails, tells the player which file could not
// be opened and why (or which part of the installation is missing), and answers false: the program then
// ends with a non-zero exit code. A database held by another program is offered again until the player
// gives up.
bool DataModuleCreate(TDataInterface& data);

// The seed the clock gives the generator the boards are dealt from: the time to the millisecond, folded
// into 32 bits, so that two starts deal different boards.
std::uint32_t ClockSeed(const QDateTime& now);
// Seeds the generator the boards are dealt from, once at program start before the first board: with
// LayoutSeed when the configuration fixes one (every run, every player of a class, gets the same
// boards), with clockSeed otherwise. Answers, for the player, what is wrong with a LayoutSeed that is
// not a seed (the clock's seed is used then); empty when nothing is.
QString SeedLayouts(std::uint32_t clockSeed);
