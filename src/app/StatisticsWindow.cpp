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

// A chart without animation (it would only delay what the player came to see), legend below, in the
// theme of the style in force (the bars' own colours are set after it).
QChart* NewChart(const QString& title, const QPalette& palette) {
    auto* chart = new QChart;
    chart->setTheme(palette.color(QPalette::Base).lightness() < 128 ? QChart::ChartThemeDark
                                                                    : QChart::ChartThemeLight);
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    return chart;
}

// Days along the bottom as "12-13", the words up the side in round numbers.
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

    const TStatisticsWindow::TAxisScale scale = TStatisticsWindow::WordAxisScale(largest);
    auto* wordAxis = new QValueAxis;
    wordAxis->setRange(0, double(scale.Top));
    wordAxis->setTickCount(int(scale.Top / scale.Step) + 1);
    wordAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(wordAxis, Qt::AlignLeft);
    series->attachAxis(wordAxis);
}

// The chart in the colours of the style in force: a dark style gets the dark theme, and the
// background, texts and grid take the palette's own colours so that the chart sits in the window.
void PaintInStyle(QChart* chart, const QPalette& palette) {
    const QColor background = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const bool dark = background.lightness() < 128;
    chart->setBackgroundBrush(background);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    QColor grid = text;
    grid.setAlpha(dark ? 60 : 40);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(text);
        axis->setLinePenColor(grid);
        axis->setGridLineColor(grid);
    }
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

QString TStatisticsWindow::ReviewDayText(const TDayReviews& day) {
    return QStringLiteral("%1：复习 %2 词共 %3 次，答对 %4 次，配错或未完成 %5 次")
        .arg(day.Day.toString(QStringLiteral("M月d日")))
        .arg(day.Words)
        .arg(day.Reviewed)
        .arg(day.Right)
        .arg(day.Reviewed - day.Right);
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
    // Each toll gate a word was played in counts once: one word may be reviewed several times a day.
    auto* right = new QBarSet(QStringLiteral("答对"));
    auto* others = new QBarSet(QStringLiteral("配错或未完成"));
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
    QChart* chart = NewChart(QStringLiteral("近30天复习次数"), palette());
    chart->addSeries(series);
    AddAxes(chart, series, days, largest, -90);
    PaintInStyle(chart, palette());
    reviewChart = NewChartView(this, "reviewChart", chart);

    connect(series, &QStackedBarSeries::hovered, this, [this](bool entered, int index, QBarSet*) {
        if (!entered || index < 0 || std::size_t(index) >= FStatistics.Reviews.size()) {
            QToolTip::hideText();
            return;
        }
        const TDayReviews& day = FStatistics.Reviews[std::size_t(index)];
        QToolTip::showText(QCursor::pos(), ReviewDayText(day));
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
    QChart* chart = NewChart(QStringLiteral("未来14天待复习"), palette());
    chart->addSeries(series);
    AddAxes(chart, series, days, largest, -90);
    PaintInStyle(chart, palette());
    forecastChart = NewChartView(this, "forecastChart", chart);

    connect(series, &QBarSeries::hovered, this, [this](bool entered, int index, QBarSet*) {
        if (!entered || index < 0 || std::size_t(index) >= FStatistics.Forecast.size()) {
            QToolTip::hideText();
            return;
        }
        const TDayDue& day = FStatistics.Forecast[std::size_t(index)];
        QToolTip::showText(QCursor::pos(),
                           index == 0 ? QStringLiteral("今天：%1 词到复习时间（含已过期），现在待复习 %2 词")
                                            .arg(day.Words)
                                            .arg(FStatistics.WordsDue)
                                      : QStringLiteral("%1：%2 词到复习时间")
                                            .arg(day.Day.toString(QStringLiteral("M月d日")))
                                            .arg(day.Words));
    });
}
