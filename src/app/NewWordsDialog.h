#pragma once

#include "common/Settings.h"
#include "common/WordInfo.h"

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TDataInterface;

// "我的生词本": the words the player kept (store/NewWordsBook.h), in the order they are played. 上移 and
// 下移 (Ctrl+Up, Ctrl+Down) move the selected words, "移出生词本" takes them out once the player agrees,
// "导出…" writes the book as the book dialog exports books, and "开始练习" closes it accepted with
// GameSetup playing the book from its first toll gate with the kind chosen under 游戏方式. An empty book
// says how words get into it. Failures of the store are said in a message; the list is then read again.
class TNewWordsDialog : public QDialog {
    Q_OBJECT
public:
    enum TColumn { ColSpelling, ColPhonetic, ColMeaning, ColumnCount };

    TNewWordsDialog(TDataInterface& data, QWidget* parent = nullptr);

    QLabel* countLabel;        // "共 N 个单词 · 每 10 个一关，按列表的顺序"
    QStackedWidget* listArea;  // the table, or emptyLabel when the book has no words
    QTableWidget* wordTable;   // 单词, 音标, 释义
    QLabel* emptyLabel;        // how words get into the book, or why it cannot be read
    QComboBox* gateKindCombo;  // 游戏方式; each item's data is the kind's number
    QPushButton* upButton;     // 上移
    QPushButton* downButton;   // 下移
    QPushButton* removeButton; // 移出生词本
    QPushButton* exportButton; // 导出…
    QPushButton* playButton;   // 开始练习
    QPushButton* closeButton;  // 关闭

    // What 开始练习 chose: the book at its first toll gate, with the kind chosen.
    TGameSetup GameSetup;

    // The kind 游戏方式 shows first.
    void SetGateKind(TGateKind kind);
    // The words listed, in play order.
    const TWordInfos& Words() const { return FWords; }
    // Reads the book again (keeping the rows given selected); answers the store's failure, or empty.
    QString Reload(const std::vector<int>& selectRows = {});
    // Moves the selected words one place earlier (-1) or later (+1); they stay selected.
    void MoveSelected(int step);
    // Takes the selected words out once the player agrees.
    void RemoveSelected();
    // Asks for a file name and writes the book there.
    void ExportList();
    // Writes the book to the file, in the format its ending names; a failure is reported. True when written.
    bool ExportTo(const QString& fileName);
    // 开始练习: the setup of the book's first toll gate, and accepted.
    void PlayClicked();

private:
    std::vector<int> SelectedRows() const;
    void EnableButtons();

    TDataInterface& FData;
    TWordInfos FWords;
};
