#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QPushButton;
class QTreeWidget;
class TDataInterface;

// "排行榜": the twenty best scores of one book or of all books ("全部课本"), at one difficulty or at all
// ("全部难度"). Entries made before books were recorded are shown under 全部课本 only, as "（未记录）".
class TLeaderboardDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ListedRecords = 20;

    TLeaderboardDialog(TDataInterface& data, QWidget* owner = nullptr);

    QComboBox* cboBook = nullptr; // 全部课本, then the books that have entries (item data: the book name)
    QComboBox* cboDifficulty = nullptr; // 全部难度, 容易, 较难, 困难 (item data: 0..3)
    QTreeWidget* lvBookInfo = nullptr;  // 排名, 用户, 得分, 课本, 难度, 用时, 日期
    QPushButton* sBitBtn1 = nullptr;

    // Fills the list of books (keeping the chosen one when it still has entries) and the entries.
    void LoadBooks();
    // The entries of the chosen book and difficulty.
    void LoadRecords();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDataInterface& FData;
};

// A play time as the leaderboard shows it: "45秒", "3分05秒"; "（未记录）" for a negative value.
QString PlayTimeText(std::int32_t seconds);
