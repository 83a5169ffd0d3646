/*
 * Builds the statistics dialog from a TLearnerStatistics snapshot loaded once in the constructor.
 * An unreadable record leaves only the error and a close button, an empty record the book table
 * alone, and otherwise the summary, the book table and two bar charts. BuildBookTable fills the
 * table from FStatistics.Books; BuildCharts describes the review and forecast charts as TBarChart
 * values and asks the charts module to draw them, sizing each word axis with WordAxisScale. The
 * layout relies on BuildCharts setting either the two chart views or chartsProblemLabel.
 */
#include "app/StatisticsWindow.h"

#include "app/DialogParts.h"
#include "app/StatisticsCharts.h"
#include "store/DataInterface.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Month-day labels keep the text short under each of the 30 or 14 bars.
const QString DayLabelFormat = QStringLiteral("MM-dd");

QString Number(std::int64_t value) {
    return QString::number(value);
}

} // namespace

TStatisticsWindow::TStatisticsWindow(TDataInterface& data, QWidget* parent, const QDateTime& now)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("学习统计"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setWordWrap(true);
    QFont summaryFont = summaryLabel->font();
    summaryFont.setPointSizeF(summaryFont.pointSizeF() + 2);
    summaryFont.setBold(true);
    summaryLabel->setFont(summaryFont);

    closeButton = DialogButton(this, "closeButton", QStringLiteral("关闭(&C)"), true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);

    QString error;
    FReadable = LoadLearnerStatistics(data, now, FStatistics, &error);
    if (!FReadable) {
        // The record cannot be read: say why, and show nothing that would look like progress.
        FStatistics = {};
        summaryLabel->setText(error);
        summaryLabel->setMinimumWidth(480);
        layout->addStretch();
        layout->addLayout(ButtonRow({closeButton}));
        // Returning here leaves bookTable and every chart pointer null.
        return;
    }

    BuildBookTable();
    // An empty record never calls BuildCharts, so the chart views and chartsProblemLabel stay
    // null.
    if (FStatistics.IsEmpty()) {
        summaryLabel->setText(QStringLiteral("还没有学习记录，玩一关就会有了"));
        layout->addWidget(bookTable);
    } else {
        summaryLabel->setText(SummaryText(FStatistics));
        BuildCharts();
        // A non-null chartsProblemLabel means the charts module could not be opened and neither
        // chart view exists.
        if (chartsProblemLabel) {
            // The numbers without the charts, and in their place what is missing.
            layout->addWidget(bookTable, 1);
            layout->addWidget(chartsProblemLabel);
        } else {
            // The books beside the coming days; the thirty days below, wide enough for a date under each
            // bar.
            auto* top = new QHBoxLayout;
            // Stretch factors 3 and 2 give the table three fifths of the row's width and the
            // forecast two fifths.
            top->addWidget(bookTable, 3);
            top->addWidget(forecastChart, 2);
            layout->addLayout(top, 1);
            layout->addWidget(reviewChart, 1);
        }
    }
    layout->addLayout(ButtonRow({closeButton}));
    // The smaller size suits the table alone; the larger leaves room for thirty dated bars in the
    // review chart.
    resize(FStatistics.IsEmpty() || chartsProblemLabel ? QSize(720, 420) : QSize(1040, 740));
}

QString TStatisticsWindow::SummaryText(const TLearnerStatistics& statistics) {
    return QStringLiteral("连续学习 %1 天 · 已学 %2 词 · 已掌握 %3 词 · 今日已复习 %4 词 · 待复习 %5 词")
        .arg(statistics.Streak)
        .arg(statistics.WordsMet)
        .arg(statistics.WordsMastered)
        .arg(statistics.WordsReviewedToday)
        .arg(statistics.WordsDue);
}

TStatisticsWindow::TAxisScale TStatisticsWindow::WordAxisScale(std::int64_t largest) {
    // The smallest step of 1, 2 or 5 times a power of ten that reaches the largest value in at most
    // MaxSteps steps.
    constexpr std::int64_t MaxSteps = 5;
    largest = std::max<std::int64_t>(largest, 1);
    std::int64_t step = 1;
    // For largest = 37: power 1 tries steps 1, 2 and 5, needing 37, 19 and 8 steps, all above
    // five; power 10 tries step 10, needing 4, so the result is Top 40, Step 10. A largest of 0 or
    // less is raised to 1, giving Top 1, Step 1.
    for (std::int64_t power = 1;; power *= 10) {
        bool found = false;
        for (const std::int64_t factor : {1, 2, 5}) {
            step = factor * power;
            if ((largest + step - 1) / step <= MaxSteps) {
                found = true;
                break;
            }
        }
        if (found) break;
    }
    return {(largest + step - 1) / step * step, step};
}

// 配错或未完成 is Reviewed minus Right, the same split the stacked bars of BuildCharts use.
QString TStatisticsWindow::ReviewDayText(const TDayReviews& day) {
    return QStringLiteral("%1：复习 %2 词共 %3 次，答对 %4 次，配错或未完成 %5 次")
        .arg(day.Day.toString(QStringLiteral("M月d日")))
        .arg(day.Words)
        .arg(day.Reviewed)
        .arg(day.Right)
        .arg(day.Reviewed - day.Right);
}

void TStatisticsWindow::BuildBookTable() {
    // One row per listed book and five columns; the header labels and the texts filled below must
    // keep the same order.
    bookTable = new QTableWidget(int(FStatistics.Books.size()), 5, this);
    bookTable->setObjectName(QStringLiteral("bookTable"));
    bookTable->setHorizontalHeaderLabels({QStringLiteral("课本"), QStringLiteral("单词数"),
                                          QStringLiteral("已过关卡"), QStringLiteral("已学"),
                                          QStringLiteral("已掌握")});
    bookTable->verticalHeader()->setVisible(false);
    bookTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bookTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    bookTable->setSelectionMode(QAbstractItemView::SingleSelection);
    bookTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Column 0, the book name, stretches with the dialog; the four number columns stay 72 pixels
    // wide.
    for (int column = 1; column < 5; ++column) {
        bookTable->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        bookTable->setColumnWidth(column, 72);
    }
    for (std::size_t i = 0; i < FStatistics.Books.size(); ++i) {
        const TBookProgress& book = FStatistics.Books[i];
        const QStringList texts = {book.Name, Number(book.Words),
                                   QStringLiteral("%1/%2").arg(book.GatesCleared).arg(book.TollGates),
                                   Number(book.WordsMet), Number(book.WordsMastered)};
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (column > 0) item->setTextAlignment(Qt::AlignCenter);
            bookTable->setItem(int(i), column, item);
        }
    }
    bookTable->setMinimumSize(420, 160);
}

// Only today's text adds dueNow, the words due at this moment, beside the words that fall due
// today.
QString TStatisticsWindow::ForecastDayText(const TDayDue& day, bool today, std::int64_t dueNow) {
    return today ? QStringLiteral("今天：%1 词到复习时间（含已过期），现在待复习 %2 词")
                       .arg(day.Words)
                       .arg(dueNow)
                 : QStringLiteral("%1：%2 词到复习时间")
                       .arg(day.Day.toString(QStringLiteral("M月d日")))
                       .arg(day.Words);
}

void TStatisticsWindow::BuildCharts() {
    QString problem;
    IStatisticsCharts* charts = StatisticsCharts(&problem);
    // Without the module the reason is shown as selectable text where the charts would be, and no
    // view is built.
    if (!charts) {
        chartsProblemLabel = new QLabel(problem, this);
        chartsProblemLabel->setObjectName(QStringLiteral("chartsProblemLabel"));
        chartsProblemLabel->setWordWrap(true);
        chartsProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return;
    }

    // Each toll gate a word was played in counts once: one word may be reviewed several times a day.
    TBarChart reviews;
    reviews.ObjectName = QStringLiteral("reviewChart");
    reviews.Title = QStringLiteral("近30天复习次数");
    reviews.Stacked = true;
    reviews.BarWidth = 0.8;
    TChartBars right{QStringLiteral("答对"), QColor(0x4c, 0xaf, 0x50), {}};
    TChartBars others{QStringLiteral("配错或未完成"), QColor(0xf0, 0xa0, 0x30), {}};
    std::int64_t largest = 0;
    for (const TDayReviews& day : FStatistics.Reviews) {
        right.Values << double(day.Right);
        others.Values << double(day.Reviewed - day.Right);
        reviews.Days << day.Day.toString(DayLabelFormat);
        reviews.DayTips << ReviewDayText(day);
        // The axis must reach each day's whole Reviewed count, the height of its stacked bar, not
        // either series alone.
        largest = std::max(largest, day.Reviewed);
    }
    reviews.Bars = {right, others};
    TAxisScale scale = WordAxisScale(largest);
    reviews.AxisTop = scale.Top;
    reviews.AxisStep = scale.Step;
    // The view is parented to this window, which owns it, and takes the window's palette so a dark
    // style gets the dark theme.
    reviewChart = charts->NewBarChart(reviews, palette(), this);

    TBarChart forecast;
    forecast.ObjectName = QStringLiteral("forecastChart");
    forecast.Title = QStringLiteral("未来14天待复习");
    forecast.BarWidth = 0.7;
    TChartBars due{QStringLiteral("待复习"), QColor(0x42, 0x8b, 0xca), {}};
    largest = 0;
    for (std::size_t i = 0; i < FStatistics.Forecast.size(); ++i) {
        const TDayDue& day = FStatistics.Forecast[i];
        due.Values << double(day.Words);
        forecast.Days << day.Day.toString(DayLabelFormat);
        // Only the first forecast entry gets the today wording, paired with FStatistics.WordsDue.
        forecast.DayTips << ForecastDayText(day, i == 0, FStatistics.WordsDue);
        largest = std::max(largest, day.Words);
    }
    forecast.Bars = {due};
    // The forecast axis is sized on its own largest day, independently of the review chart's.
    scale = WordAxisScale(largest);
    forecast.AxisTop = scale.Top;
    forecast.AxisStep = scale.Step;
    forecastChart = charts->NewBarChart(forecast, palette(), this);
}
