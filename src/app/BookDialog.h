#pragma once

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataInterface;

// "选择课本": the book tree by class, the word order, removing books from the list and changing their
// class; the removed books, to list again (恢复) or delete for good (彻底删除). On OK, GameSetup describes
// the chosen book at toll gate 1. 今日复习 closes it with ReviewChosen set instead: the window then plays
// the words due for review.
class TBookDialog : public QDialog {
    Q_OBJECT
public:
    TBookDialog(TDataInterface& data, QWidget* owner = nullptr);
    ~TBookDialog() override;

    TGameSetup GameSetup;
    bool ReviewChosen = false;

    QGroupBox* treeGroup;
    QTreeWidget* tvLibList;
    QGroupBox* bookInfoGroup;
    QLabel* bookNameLabel;
    QLineEdit* ediBookName;
    QLabel* wordCountLabel;
    QLineEdit* ediWordCount;
    QGroupBox* orderGroup;
    QRadioButton* rbLetter;
    QRadioButton* rbRandom;
    QPushButton* btnDelete;
    QPushButton* btnEdit;
    QPushButton* btnSelect;
    QPushButton* btnClose;
    QPushButton* btnReview;
    QProgressBar* sProgressBar;
    QGroupBox* removedGroup;
    QListWidget* lstRemoved; // the removed books, each item carrying its key
    QPushButton* btnRestore;
    QPushButton* btnPurge;

    void tvLibListClick();
    void btnSelectClick();
    void btnDeleteClick();
    void btnEditClick();
    void btnCloseClick();
    void btnRestoreClick();
    void btnPurgeClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowBookInfo();
    void BuildTree();
    void ListRemovedBooks();
    QTreeWidgetItem* SelectedBook() const;
    QTreeWidgetItem* FindBookNode(const QString& name) const;

    TDataInterface& FData;
    bool FShown = false;
};
