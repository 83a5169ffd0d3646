#pragma once

#include "classroom/ClassBackend.h"
#include "common/Settings.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TClassSync;
class TDataInterface;

// "排行榜": the twenty best scores of one book or of all books ("全部课本"), at one difficulty or at all
// ("全部难度"). Entries made before books were recorded are shown under 全部课本 only, as "（未记录）".
// Practice (今日复习, 我的错词) is ranked apart: each list is an item of its own below the books
// ("我的错词（练习）"), and its scores never stand among the books'. Each kind of toll gate (连连看, 拼写,
// 听写, 听音选义) has its own leaderboard; the class's is of matching only.
// Two tabs: 本机, this computer's entries; 班级, the class's entries of the same book and difficulty, as
// the class server answers (asked when the tab is shown or the choice changes, never waited for).
class TLeaderboardDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ListedRecords = 20;

    TLeaderboardDialog(TDataInterface& data, QWidget* owner = nullptr);

    // 全部课本, the books that have entries (item data: the book name), then the practice lists
    // ("我的错词（练习）"; item data: the list's name)
    QComboBox* bookCombo = nullptr;
    QComboBox* difficultyCombo = nullptr; // 全部难度, 容易, 较难, 困难 (item data: 0..3)
    QComboBox* kindCombo = nullptr; // 连连看, 拼写, 听写, 听音选义 (item data: the kind's number)
    QTreeWidget* scoreList = nullptr; // 排名, 用户, 得分, 课本, 难度, 用时, 日期
    QPushButton* sBitBtn1 = nullptr;
    QTabWidget* tabs = nullptr;            // 本机, 班级
    QTreeWidget* classScoreList = nullptr; // 排名, 学生, 得分, 课本, 难度, 用时, 日期
    QLabel* classStateLabel = nullptr; // 正在读取…, 未设置班级服务器, 无法连接班级服务器; hidden when listed

    // The class server's sender; none: the 班级 tab says that no server is set.
    void SetClassSync(TClassSync* sync);
    // Asks the class server for the entries of the chosen book and difficulty.
    void LoadClassRecords();

    // Fills the list of books (keeping the chosen one when it still has entries) and the entries.
    void LoadBooks();
    // The entries of the chosen book, difficulty and kind.
    void LoadRecords();
    // Shows the leaderboard of the kind (the one being played, when the dialog opens).
    void ChooseKind(TGateKind kind);
    TGateKind ChosenKind() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A practice list is chosen rather than a book.
    bool PracticeChosen() const;
    void ShowClassRecords(const QList<TClassScore>& scores, const QString& error);
    void ShowClassState(const QString& text, const QString& detail = QString());

    TDataInterface& FData;
    TClassSync* FClassSync = nullptr;
    int FClassRequests = 0; // asked and not answered yet: only the last answer is shown
};

// A play time as the leaderboard shows it: "45秒", "3分05秒"; "（未记录）" for a negative value.
QString PlayTimeText(std::int32_t seconds);
