#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class TWordSpeaker;

// 下载语音引擎: the voices this computer can read words with, the one in use, and how to get the ones
// that are missing, without a network where that can be done.
class TInstalledVoicesDialog : public QDialog {
    Q_OBJECT
public:
    TInstalledVoicesDialog(const TWordSpeaker& speaker, QWidget* owner);

    QListWidget* voiceList;
    QLabel* howToLabel;
    QLabel* addressLabel;
    QPushButton* settingsButton;
    QPushButton* openAddressButton;
    QPushButton* closeButton;

signals:
    // The player wants the speech settings; the dialog has closed.
    void settingsAsked();
};
