#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TDataInterface;

// 下载嘟嘟獾词库: what a player can learn without a network. It lists the books on this computer by
// class with their word counts, says how more get in (the import formats, a teacher's class server) and,
// for those who are online, offers the address where the word data comes from.
class TInstalledBooksDialog : public QDialog {
    Q_OBJECT
public:
    TInstalledBooksDialog(TDataInterface& db, QWidget* owner);

    QLabel* summaryLabel;
    QTreeWidget* bookList;
    QLabel* howToLabel;
    QLabel* addressLabel;
    QPushButton* importButton;
    QPushButton* openAddressButton;
    QPushButton* closeButton;

signals:
    // The player wants to import a word list now; the dialog has closed.
    void importAsked();

private:
    void FillBooks(TDataInterface& db);
};
