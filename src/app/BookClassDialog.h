#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "修改课本分类": picks one of the seven book classes for a book.
class TBookClassDialog : public QDialog {
    Q_OBJECT
public:
    explicit TBookClassDialog(QWidget* owner = nullptr);

    // Shows the book and chooses its class 1..7; any other class chooses nothing, and "确定" waits
    // until a class is chosen.
    void SetBook(const QString& bookName, int bookClass);
    // The chosen class 1..7, or 0 when none is chosen.
    int ChosenClass() const;

    QGroupBox* classGroup;
    QLineEdit* bookNameEdit;
    QComboBox* bookClassCombo;
    QPushButton* selectButton;
    QPushButton* closeButton;

private:
    void SelectClicked();
    void CloseClicked();
    void UpdateButtons();
};
