#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class QWidget;

// Every message box of the program goes through this one service, titled "提示信息", so that the
// rules around a message can be driven by tests with a scripted service instead of a person.

enum class TMessageKind {
    Information, // a notice, information icon, OK
    Exclamation, // import results and warnings, exclamation icon, OK
    Question,    // Yes and No, question icon; only Yes counts as consent
    Error,       // the general error report, stop icon, OK
};

class TMessageService {
public:
    virtual ~TMessageService() = default;
    // Shows the message modally; true only when a question was answered Yes.
    virtual bool Show(QWidget* parent, TMessageKind kind, const QString& text) = 0;
    // A question with buttons of its own (two or more), shown modally: the first is the default, the last
    // answers Esc and the window's close button. Answers the index of the button chosen. By default asked
    // as a question of Show: Yes is the first button, No the last.
    virtual int Choose(QWidget* parent, const QString& text, const QStringList& buttons);
};

// The title of every message box.
inline const char* const MessageTitle = "提示信息";

// The text with every run that cannot be broken into lines (a path, an address: characters other than
// blanks and CJK text) and is wider than maxWidth shortened in the middle ("/home/…/linkconfig.ini").
QString ElideLongRuns(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The width a window needs for the desktop to show its title whole: the title as the title bar shows it
// (the program's name follows it, as Qt adds it there), beside the bar's icon and buttons.
int WholeTitleWidth(const QWidget* window);

// Installs another service (tests); nullptr goes back to the real message boxes. Not owned.
void SetMessageService(TMessageService* service);

namespace MsgBox {
void Info(const QString& text, QWidget* parent = nullptr);
void Exclamation(const QString& text, QWidget* parent = nullptr);
bool Question(const QString& text, QWidget* parent = nullptr);
// A question with buttons of its own (see TMessageService::Choose): the index of the one chosen.
int Choose(const QString& text, const QStringList& buttons, QWidget* parent = nullptr);
void Error(const QString& text, QWidget* parent = nullptr);
} // namespace MsgBox
