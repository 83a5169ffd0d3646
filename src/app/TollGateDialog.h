#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TSpinEdit;

// "选择关卡": the toll gate to play, 1 .. the book's toll gate count.
class TTollGateDialog : public QDialog {
    Q_OBJECT
public:
    TTollGateDialog(QWidget* owner, int tollGateCount, int tollGateIndex);

    int TollGate() const;

    QLabel* countLabel;
    TSpinEdit* speTollGate;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void OkClicked();
    void CancelClicked();
};
