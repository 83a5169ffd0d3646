#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QWidget;

// Pieces every dialog of the program is built from.

// A push button with its caption and the control name it is known by; the default button is pressed by
// Enter.
QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption, bool isDefault = false);
// Keeps a dialog at least as wide as the title bar needs to show its title whole, whatever the title
// becomes (a narrow dialog would have its title cut: "提示信息… 连连看").
void KeepTitleWhole(QWidget* dialog);
// The row of buttons at the bottom of a dialog: `right` at its right edge, `left` at its left edge.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> right, std::initializer_list<QWidget*> left = {});
// Feeds a progress bar from the progress reports of an import or a shuffled copy (a TProgressProc) and
// lets the window process pending events now and then (not after every one of a hundred thousand words,
// which would cost more than the work). The bar may go away before the work ends.
std::function<void(qint64 position, qint64 maximum)> ProgressBarFeed(QProgressBar* bar);
// Asks where to export a word list: a save chooser on `suggestedName`, offering the game's own format, CSV
// for spreadsheets and KVTML for KWordQuiz and Parley, which the file's ending then selects. It opens in
// the folder of the last export of this run (the home folder at first, or when that folder has gone).
// Empty when the player cancels.
QString ChooseExportFile(QWidget* parent, const QString& title, const QString& suggestedName);
