#pragma once

#include "store/LearnerStatistics.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class TDataInterface;

// "学习统计": the player's progress from the learner's record, as of `now`. A summary line (the streak,
// words met and mastered, the words reviewed today and the words due now, as the status bar counts
// them), a table of the listed books (课本, 单词数, 已过关卡 "3/12", 已学, 已掌握), the reviews of the
// last 30 days (each word as often as it was played: 答对 = Good or Easy, stacked on 配错或未完成) and
// the words due in the next 14 days. The charts take the colours of the style in force. Before anything is
// played a friendly line stands in for the charts; a damaged record is reported in the summary line with
// nothing else shown, and the books stay untouched. The charts are drawn by a module opened with the
// first window (see StatisticsCharts.h); without it the window shows its numbers and says in place of
// the charts what is missing.
class TStatisticsWindow : public QDialog {
    Q_OBJECT
public:
    TStatisticsWindow(TDataInterface& data, QWidget* parent = nullptr,
                      const QDateTime& now = QDateTime::currentDateTime());

    QLabel* summaryLabel = nullptr;    // the summary, the line for an empty record or the damage
    QTableWidget* bookTable = nullptr; // null for a damaged record
    // The charts' views (QChartView, from the charts module): 近30天复习 and 未来14天待复习; null for an
    // empty or damaged record, and when the module cannot be opened.
    QWidget* reviewChart = nullptr;
    QWidget* forecastChart = nullptr;
    // Where the charts would be, when the charts module cannot be opened: why, and what to do.
    QLabel* chartsProblemLabel = nullptr;
    QPushButton* closeButton = nullptr;

    // What the window shows (empty for a damaged record).
    const TLearnerStatistics& Statistics() const { return FStatistics; }
    // True when the record could be read.
    bool RecordReadable() const { return FReadable; }

    // The summary line: 连续学习 N 天 · 已学 N 词 · 已掌握 N 词 · 今日已复习 N 词 · 待复习 N 词.
    static QString SummaryText(const TLearnerStatistics& statistics);
    // What a day's bar of the reviews says: "3月5日：复习 20 词共 49 次，答对 30 次，配错或未完成 19 次".
    static QString ReviewDayText(const TDayReviews& day);

    // What hovering a day of the forecast says: "今天：4 词到复习时间（含已过期），现在待复习 4 词" for
    // today, "5月11日：5 词到复习时间" for a later day.
    static QString ForecastDayText(const TDayDue& day, bool today, std::int64_t dueNow);

    // The words' axis of a chart: from 0 to Top in steps of Step, a round number (1, 2 or 5 times a
    // power of ten), at most five steps, Top at least the largest value.
    struct TAxisScale {
        std::int64_t Top = 1;
        std::int64_t Step = 1;
        friend bool operator==(const TAxisScale&, const TAxisScale&) = default;
    };
    static TAxisScale WordAxisScale(std::int64_t largest);

private:
    void BuildBookTable();
    void BuildCharts();

    TLearnerStatistics FStatistics;
    bool FReadable = false;
};
