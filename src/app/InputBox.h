#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// A small box that asks for one line of text. The caller sets the caption and the prompt (titleLabel);
// on OK the text is read from textEdit as typed. An empty or blank text is refused.
class TInputBox : public QDialog {
    Q_OBJECT
public:
    explicit TInputBox(QWidget* owner = nullptr);

    QFrame* frame;
    QLabel* titleLabel;
    QLineEdit* textEdit;
    QPushButton* okButton;
    QPushButton* closeButton;

private:
    void OkClicked();
    void CloseClicked();
};
