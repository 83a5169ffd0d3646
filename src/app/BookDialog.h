#pragma once

#include "classroom/ClassBackend.h"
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
class TClassSync;
class TDataInterface;

// "选择课本": the book tree by class, the word order, removing books from the list, changing their
// class and exporting them as word files (the game's own, CSV or KVTML); the removed books, to list again
// (恢复) or delete for good (彻底删除). On OK, GameSetup describes the chosen book at toll gate 1. 今日复习
// closes it with ReviewChosen set instead: the window then plays the words due for review.
//
// With a class server (SetClassSync), the books the teacher published are listed under a last class
// node "班级课本": at once the local copies fetched before, then what the server lists when it answers.
// Choosing one fetches a local copy first when there is none or the teacher published it again; away
// from the server, a copy plays as it is.
class TBookDialog : public QDialog {
    Q_OBJECT
public:
    TBookDialog(TDataInterface& data, QWidget* owner = nullptr);
    ~TBookDialog() override;

    TGameSetup GameSetup;
    bool ReviewChosen = false;

    QGroupBox* treeGroup;
    QTreeWidget* bookTree;
    QGroupBox* bookInfoGroup;
    QLabel* bookNameLabel;
    QLineEdit* bookNameEdit;
    QLabel* wordCountLabel;
    QLineEdit* wordCountEdit;
    QGroupBox* orderGroup;
    QRadioButton* letterOrderRadio;
    QRadioButton* shuffledOrderRadio;
    QPushButton* deleteButton;
    QPushButton* editButton;
    QPushButton* exportButton;
    QPushButton* selectButton;
    QPushButton* closeButton;
    QPushButton* reviewButton;
    QProgressBar* sProgressBar;
    QGroupBox* removedGroup;
    QListWidget* removedList; // the removed books, each item carrying its key
    QPushButton* restoreButton;
    QPushButton* purgeButton;

    // The class server's sender; none: no 班级课本 node. Before the dialog is shown.
    void SetClassSync(TClassSync* sync);
    // The node "班级课本" (null without a class server).
    QTreeWidgetItem* ClassBooksNode() const;
    static QString ClassBooksCaption() { return QStringLiteral("班级课本"); }

    void BookClicked();
    void SelectClicked();
    void DeleteClicked();
    void EditClicked();
    void ExportClicked();
    // Writes the chosen book to fileName, in the format its ending names (.csv, .kvtml, else the game's
    // own), and says how it went. False when no book is chosen or the file cannot be written.
    bool ExportTo(const QString& fileName);
    void CloseClicked();
    void RestoreClicked();
    void PurgeClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowBookInfo();
    void BuildTree();
    void ListRemovedBooks();
    QTreeWidgetItem* SelectedBook() const;
    QTreeWidgetItem* FindBookNode(const QString& name) const;

    void AddClassBooksNode();
    void ShowClassBooks(const QList<TClassBook>& books, const QString& error);
    void ClassBookFetched(std::int32_t serverKey, std::int32_t localKey, const QString& error);
    static bool IsClassBookNode(const QTreeWidgetItem* node);

    TDataInterface& FData;
    bool FShown = false;
    TClassSync* FClassSync = nullptr;
    bool FClassListed = false;     // the server answered with its list
    QList<TClassBook> FClassBooks; // as it answered
    QString FClassError;           // why it could not answer
    std::int32_t FFetching = -1;   // the published book being fetched
};
