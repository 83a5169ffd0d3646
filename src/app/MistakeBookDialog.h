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
class QTableWidget;
class TDataInterface;

// "我的错词": the words of the learner's record that were paired wrongly or graded Again, the most errors
// first. "练习这些词" closes it accepted (the caller then plays WordsToPlay()), "导出为词库文件…" writes
// the list as an import file, "移出错词本" takes the chosen words out of the record once the player
// agrees. A record that cannot be read is reported once and the list stays empty; the books are never
// touched.
class TMistakeBookDialog : public QDialog {
    Q_OBJECT
public:
    enum TColumn { ColSpelling, ColPhonetic, ColMeaning, ColErrors, ColLastSeen, ColDue, ColumnCount };

    TMistakeBookDialog(TDataInterface& data, QWidget* parent = nullptr);

    QLabel* countLabel;         // "共 N 个错词"
    QStackedWidget* listArea;   // the table, or emptyLabel when there is nothing to list
    QTableWidget* mistakeTable; // 单词, 音标, 释义, 错误次数, 最近一次, 下次复习
    QLabel* emptyLabel;         // why the list is empty: no mistakes yet, or the record's damage
    QPushButton* playButton;    // 练习这些词
    QPushButton* exportButton;  // 导出为词库文件…
    QPushButton* removeButton;  // 移出错词本
    QPushButton* closeButton;   // 关闭

    // The listed words, in the table's order.
    const std::vector<TRecordedWord>& Mistakes() const { return FMistakes; }
    // The words to practise: the selected rows when two or more are selected, otherwise every listed
    // word, in the table's order; the phonetic as the books store it.
    TWordInfos WordsToPlay() const;

    // Reads the list again; answers the record's failure (the list is then empty), or an empty text.
    QString Reload();
    // Asks for a file name and writes the listed words there.
    void ExportList();
    // Writes the listed words as an import file; a failure is reported. True when written.
    bool ExportTo(const QString& fileName);
    // Takes the selected words out of the record once the player agrees, and reads the list again.
    void RemoveSelected();

    // The next review as the list shows it at `now`: "已到期" before today, "今天", or the day.
    static QString DueText(const QDateTime& due, const QDateTime& now);

private:
    std::vector<int> SelectedRows() const;

    TDataInterface& FData;
    std::vector<TRecordedWord> FMistakes;
};
