#pragma once

#include "common/WordInfo.h"
#include "store/LearnerRecord.h"

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class TDataInterface;

// "我的错词": the words the player paired wrongly (store/LearnerRecord.h), the most mistakes first; a
// word leaves the list by itself once it is mastered again. Two tabs: 当前错词, and 以往错词 (the words
// mastered again or taken off the list, the last to leave first, with when and why they left).
// "练习这些词" closes it accepted (the caller then plays WordsToPlay()), "导出为词库文件…" writes the
// listed words as an import file, "移出错词本" takes the chosen words off the list once the player agrees
// (their review schedule stays), "放回错词本" puts past mistakes back. A record that cannot be read is
// reported once and the list stays empty; the books are never touched.
class TMistakeBookDialog : public QDialog {
    Q_OBJECT
public:
    enum TColumn {
        ColSpelling,
        ColPhonetic,
        ColMeaning,
        ColErrors,
        ColLastMistake,
        ColDue,
        ColLeft, // 以往错词 only: "已掌握 2026-03-05", "已移出 2026-03-05"
        ColumnCount
    };
    enum TTab { CurrentTab, PastTab };

    TMistakeBookDialog(TDataInterface& data, QWidget* parent = nullptr);

    QTabBar* listTabs;          // 当前错词, 以往错词
    QLabel* countLabel;         // "共 N 个错词 · 再次掌握后自动移出", "共 N 个以往错词"
    QStackedWidget* listArea;   // the table, or emptyLabel when there is nothing to list
    QTableWidget* mistakeTable; // 单词, 音标, 释义, 错误次数, 最近配错, 下次复习 (, 移出)
    QLabel* emptyLabel;         // why the list is empty: no mistakes yet, or the record's damage
    QPushButton* playButton;    // 练习这些词
    QPushButton* exportButton;  // 导出为词库文件…
    QPushButton* removeButton;  // 移出错词本 (当前错词)
    QPushButton* restoreButton; // 放回错词本 (以往错词)
    QPushButton* closeButton;   // 关闭

    // The listed words of the tab shown, in the table's order.
    const std::vector<TRecordedWord>& Mistakes() const { return FMistakes; }
    // Shows a tab and reads its list.
    void ShowTab(TTab tab);
    TTab Tab() const { return FTab; }
    // The words to practise: the selected rows when two or more are selected, otherwise every listed
    // word, in the table's order; the phonetic as the books store it.
    TWordInfos WordsToPlay() const;

    // Reads the list again; answers the record's failure (the list is then empty), or an empty text.
    QString Reload();
    // Asks for a file name and writes the listed words there.
    void ExportList();
    // Writes the listed words as an import file; a failure is reported. True when written.
    bool ExportTo(const QString& fileName);
    // Takes the selected words off the list once the player agrees, and reads the list again.
    void RemoveSelected();
    // Puts the selected past mistakes back on the list, and reads it again.
    void RestoreSelected();

    // The next review as the list shows it at `now`: "已到期" before today, "今天", or the day.
    static QString DueText(const QDateTime& due, const QDateTime& now);

private:
    std::vector<int> SelectedRows() const;

    TDataInterface& FData;
    TTab FTab = CurrentTab;
    std::vector<TRecordedWord> FMistakes;
};
