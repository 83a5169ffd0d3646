#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

// Pieces every dialog of the program is built from.

// A push button with its caption and the control name it is known by; the default button is pressed by
// Enter.
QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption, bool isDefault = false);
// The row of buttons at the bottom of a dialog: `right` at its right edge, `left` at its left edge.
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> right, std::initializer_list<QWidget*> left = {});
