#pragma once

#include "classroom/ClassBackend.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/BookPlaces.h"

#include <QDialog>
#include <QHash>

class QComboBox;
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

// "选择课本": the book tree by class, each book with the player's place and progress beside it
// ("第 37/348 关 · 已学 362 · 已掌握 120", or "未开始"), the word order, removing books from the list,
// changing their class and exporting them as word files (the game's own, CSV or KVTML); the removed books,
// to list again (恢复) or delete for good (彻底删除).
//
// The highlighted book is the one shown on the right and the one chosen, however it was highlighted (a
// click, the arrow keys) and chosen (确定, Enter, a double click). Highlighting a book puts the order it
// was played in last. On OK, GameSetup describes the chosen book at its place in that order: the toll
// gate it was left at (GameSetup's own toll gate for the book being played), toll gate 1 for a book never
// played; "从第1关开始" chooses it at toll gate 1 and sets RestartChosen. 今日复习 closes it with
// ReviewChosen set instead: the window then plays the words due for review.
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
    bool RestartChosen = false; // 从第1关开始: the book starts again even when it is the one being played

    QGroupBox* treeGroup;
    QTreeWidget* bookTree;
    QGroupBox* bookInfoGroup;
    QLabel* bookNameLabel;
    QLineEdit* bookNameEdit;
    QLabel* wordCountLabel;
    QLineEdit* wordCountEdit;
    QLabel* placeLabel;
    QLineEdit* placeEdit; // the place in the order checked and the progress
    QGroupBox* orderGroup;
    QRadioButton* letterOrderRadio;
    QRadioButton* shuffledOrderRadio;
    // 游戏方式 the chosen book is played with: the kind it was played with last, or the one being played;
    // each item's data is the kind's number.
    QGroupBox* gateKindGroup;
    QComboBox* gateKindCombo;
    QPushButton* deleteButton;
    QPushButton* editButton;
    QPushButton* exportButton;
    QPushButton* selectButton;
    QPushButton* fromStartButton; // 从第1关开始
    QPushButton* closeButton;
    QPushButton* reviewButton;
    QProgressBar* sProgressBar;
    QGroupBox* removedGroup;
    QListWidget* removedList; // the removed books, each item carrying its key
    QPushButton* restoreButton;
    QPushButton* purgeButton;

    // The class server's sender; none: no 班级课本 node. Before the dialog is shown.
    void SetClassSync(TClassSync* sync);
    // The words due for review, which 今日复习 names when there are any ("今日复习 (17)").
    void SetDueCount(std::int64_t dueWords);
    // The node "班级课本" (null without a class server).
    QTreeWidgetItem* ClassBooksNode() const;
    static QString ClassBooksCaption() { return QStringLiteral("班级课本"); }

    // Shows the highlighted book on the right, in the order it was played in last.
    void BookClicked();
    void SelectClicked();
    void DeleteClicked();
    void EditClicked();
    void ExportClicked();
    // Writes the chosen book to fileName, in the format its ending names (.csv, .kvtml, else the game's
    // own), and says how it went. False when no book is chosen or the file cannot be written.
    bool ExportTo(const QString& fileName);
    void FromStartClicked();
    void CloseClicked();
    // The place and progress as the tree and the panel show them: "第 37/348 关 · 已学 362 · 已掌握 120",
    // "未开始" for an order never played (with the progress when words of the book were met).
    static QString PlaceText(const TBookStanding& book, std::int32_t order);
    void RestoreClicked();
    void PurgeClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ShowBookInfo();
    void ShowPlace();
    // The kind the highlighted book is played with (in the order checked).
    void ShowGateKind();
    void LoadStandings();
    void ShowStandings();
    const TBookStanding* StandingOf(const QTreeWidgetItem* node) const;
    void BuildTree();
    void ListRemovedBooks();
    QTreeWidgetItem* SelectedBook() const;
    // 删除课本, 修改分类 and 导出课本 are for a selected book only.
    void EnableBookButtons();
    QTreeWidgetItem* FindBookNode(const QString& name) const;

    void AddClassBooksNode();
    void ShowClassBooks(const QList<TClassBook>& books, const QString& error);
    void ClassBookFetched(std::int32_t serverKey, std::int32_t localKey, const QString& error);
    static bool IsClassBookNode(const QTreeWidgetItem* node);

    TDataInterface& FData;
    bool FShown = false;
    TClassSync* FClassSync = nullptr;
    bool FClassListed = false;                     // the server answered with its list
    QList<TClassBook> FClassBooks;                 // as it answered
    QString FClassError;                           // why it could not answer
    std::int32_t FFetching = -1;                   // the published book being fetched
    QHash<std::int32_t, TBookStanding> FStandings; // the listed books' places, by key
};
