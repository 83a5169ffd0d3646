#pragma once

#include "store/LearnerStatistics.h"

#include <QDateTime>
#include <QDialog>

class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;
class TDataInterface;

// "学习统计": the player's progress from the learner's record, as of `now`. A summary line (the streak,
// words met and mastered, today's reviews), a table of the listed books (课本, 单词数, 已过关卡 "3/12",
// 已学, 已掌握), the reviews of the last 30 days (答对 = Good or Easy, stacked on the others) and the
// words due in the next 14 days. Before anything is played a friendly line stands in for the charts; a
// damaged record is reported in the summary line with nothing else shown, and the books stay untouched.
class TStatisticsWindow : public QDialog {
    Q_OBJECT
public:
    TStatisticsWindow(TDataInterface& data, QWidget* parent = nullptr,
                      const QDateTime& now = QDateTime::currentDateTime());

    QLabel* summaryLabel = nullptr;      // the summary, the line for an empty record or the damage
    QTableWidget* bookTable = nullptr;   // null for a damaged record
    QChartView* reviewChart = nullptr;   // 近30天复习; null for an empty or damaged record
    QChartView* forecastChart = nullptr; // 未来14天待复习; likewise
    QPushButton* closeButton = nullptr;

    // What the window shows (empty for a damaged record).
    const TLearnerStatistics& Statistics() const { return FStatistics; }
    // True when the record could be read.
    bool RecordReadable() const { return FReadable; }

    // The summary line: 连续学习 N 天 · 已学 N 词 · 已掌握 N 词 · 今日复习 N 词.
    static QString SummaryText(const TLearnerStatistics& statistics);

private:
    void BuildBookTable();
    void BuildReviewChart();
    void BuildForecastChart();

    TLearnerStatistics FStatistics;
    bool FReadable = false;
};
