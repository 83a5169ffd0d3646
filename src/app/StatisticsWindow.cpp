#include "app/StatisticsWindow.h"

#include "app/DialogParts.h"
#include "store/DataInterface.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

const QString DayLabelFormat = QStringLiteral("MM-dd");

QString Number(std::int64_t value) {
    return QString::number(value);
}

// A chart without animation (it would only delay what the player came to see), legend below.
QChart* NewChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    return chart;
}

// Days along the bottom as "12-13", the words up the side in whole numbers.
void AddAxes(QChart* chart, QAbstractBarSeries* series, const QStringList& days, std::int64_t largest,
             int labelAngle) {
    auto* dayAxis = new QBarCategoryAxis;
    dayAxis->append(days);
    dayAxis->setLabelsAngle(labelAngle);
    QFont font = dayAxis->labelsFont();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 1));
    dayAxis->setLabelsFont(font);
    chart->addAxis(dayAxis, Qt::AlignBottom);
    series->attachAxis(dayAxis);

    // Four steps of a whole number of words each.
    constexpr int Steps = 4;
    const auto step = std::max<std::int64_t>(1, (largest + Steps - 1) / Steps);
    auto* wordAxis = new QValueAxis;
    wordAxis->setRange(0, double(step * Steps));
    wordAxis->setTickCount(Steps + 1);
    wordAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(wordAxis, Qt::AlignLeft);
    series->attachAxis(wordAxis);
}

QChartView* NewChartView(QWidget* parent, const char* name, QChart* chart) {
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(360, 300);
    return view;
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
        return;
    }

    BuildBookTable();
    if (FStatistics.IsEmpty()) {
        summaryLabel->setText(QStringLiteral("还没有学习记录，玩一关就会有了"));
        layout->addWidget(bookTable);
    } else {
        summaryLabel->setText(SummaryText(FStatistics));
        BuildReviewChart();
        BuildForecastChart();
        // The books beside the coming days; the thirty days below, wide enough for a date under each bar.
        auto* top = new QHBoxLayout;
        top->addWidget(bookTable, 3);
        top->addWidget(forecastChart, 2);
        layout->addLayout(top, 1);
        layout->addWidget(reviewChart, 1);
    }
    layout->addLayout(ButtonRow({closeButton}));
    resize(FStatistics.IsEmpty() ? QSize(720, 420) : QSize(1040, 740));
}

QString TStatisticsWindow::SummaryText(const TLearnerStatistics& statistics) {
    return QStringLiteral("连续学习 %1 天 · 已学 %2 词 · 已掌握 %3 词 · 今日复习 %4 词")
        .arg(statistics.Streak)
        .arg(statistics.WordsMet)
        .arg(statistics.WordsMastered)
        .arg(statistics.ReviewsToday);
}

void TStatisticsWindow::BuildBookTable() {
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

void TStatisticsWindow::BuildReviewChart() {
    auto* right = new QBarSet(QStringLiteral("答对"));
    auto* others = new QBarSet(QStringLiteral("其他"));
    right->setColor(QColor(0x4c, 0xaf, 0x50));
    others->setColor(QColor(0xf0, 0xa0, 0x30));
    QStringList days;
    std::int64_t largest = 0;
    for (const TDayReviews& day : FStatistics.Reviews) {
        right->append(double(day.Right));
        others->append(double(day.Reviewed - day.Right));
        days << day.Day.toString(DayLabelFormat);
        largest = std::max(largest, day.Reviewed);
    }
    auto* series = new QStackedBarSeries;
    series->append(right);
    series->append(others);
    series->setBarWidth(0.8);
    QChart* chart = NewChart(QStringLiteral("近30天复习"));
    chart->addSeries(series);
    AddAxes(chart, series, days, largest, -90);
    reviewChart = NewChartView(this, "reviewChart", chart);

    connect(series, &QStackedBarSeries::hovered, this, [this](bool entered, int index, QBarSet*) {
        if (!entered || index < 0 || std::size_t(index) >= FStatistics.Reviews.size()) {
            QToolTip::hideText();
            return;
        }
        const TDayReviews& day = FStatistics.Reviews[std::size_t(index)];
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1：复习 %2 词，答对 %3 词")
                                               .arg(day.Day.toString(QStringLiteral("M月d日")))
                                               .arg(day.Reviewed)
                                               .arg(day.Right));
    });
}

void TStatisticsWindow::BuildForecastChart() {
    auto* due = new QBarSet(QStringLiteral("待复习"));
    due->setColor(QColor(0x42, 0x8b, 0xca));
    QStringList days;
    std::int64_t largest = 0;
    for (const TDayDue& day : FStatistics.Forecast) {
        due->append(double(day.Words));
        days << day.Day.toString(DayLabelFormat);
        largest = std::max(largest, day.Words);
    }
    auto* series = new QBarSeries;
    series->append(due);
    series->setBarWidth(0.7);
    QChart* chart = NewChart(QStringLiteral("未来14天待复习"));
    chart->addSeries(series);
    AddAxes(chart, series, days, largest, -90);
    forecastChart = NewChartView(this, "forecastChart", chart);

    connect(series, &QBarSeries::hovered, this, [this](bool entered, int index, QBarSet*) {
        if (!entered || index < 0 || std::size_t(index) >= FStatistics.Forecast.size()) {
            QToolTip::hideText();
            return;
        }
        const TDayDue& day = FStatistics.Forecast[std::size_t(index)];
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1：%2 词待复习%3")
                                               .arg(day.Day.toString(QStringLiteral("M月d日")))
                                               .arg(day.Words)
                                               .arg(index == 0 ? QStringLiteral("（含已过期）") : QString()));
    });
}
