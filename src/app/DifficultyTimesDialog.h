/*
 * Declares the range limits as compile-time constants and exposes the spin edits and buttons as
 * public fields, so the owner sets and reads the seconds directly.
 */
#pragma once

#include <QDialog>

class QPushButton;
class TSpinEdit;

// "难度时间设置": the countdown seconds of the three difficulties, 10 .. 2000 each.
class TDifficultyTimesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MinSeconds = 10;
    static constexpr int MaxSeconds = 2000;

    explicit TDifficultyTimesDialog(QWidget* owner);

    TSpinEdit* speLevelInterval1;
    TSpinEdit* speLevelInterval2;
    TSpinEdit* speLevelInterval3;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
