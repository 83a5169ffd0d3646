#pragma once

#include "learning/TollGateSummary.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;

// What a toll gate leaves to read before the game goes on: the answers of a failed toll gate (the pairs
// still on the board), or how a cleared toll gate (or a whole word list) went with each word's next
// review. Enter, Space, Esc or a click closes it at once; the arrows and Page Up/Down scroll a long
// list. Opened window-modal and without an event loop of its own (open()); finished() says it is done.
class TSummaryWindow : public QDialog {
    Q_OBJECT
public:
    enum class TKind {
        Answers, // spelling, phonetic and meaning of each row
        Summary, // with how each word went and when it comes back
    };
    enum TColumn { ColSpelling, ColPhonetic, ColMeaning, ColHowItWent, ColComesBack };

    TSummaryWindow(TKind kind, const QString& title, const QString& heading,
                   const std::vector<TSummaryRow>& rows, QWidget* parent);

    QLabel* headingLabel;
    QTableWidget* wordTable;
    QLabel* hintLabel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter, Space and Esc close the window.
    static bool Dismisses(const QKeyEvent& event);
};
