// The charts module of 学习统计: draws the bar charts the window describes with Qt Charts. Built as a
// loadable module of its own (badgerlink-charts), so that only opening the window maps Qt Charts and
// the OpenGL libraries it brings.
#include "app/StatisticsCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QObject>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace {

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

// Days along the bottom as the window wrote them, the words up the side in its round steps.
void AddAxes(QChart* chart, QAbstractBarSeries* series, const TBarChart& description) {
    auto* dayAxis = new QBarCategoryAxis;
    dayAxis->append(description.Days);
    dayAxis->setLabelsAngle(description.DayLabelAngle);
    QFont font = dayAxis->labelsFont();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() - 1));
    dayAxis->setLabelsFont(font);
    chart->addAxis(dayAxis, Qt::AlignBottom);
    series->attachAxis(dayAxis);

    auto* wordAxis = new QValueAxis;
    const std::int64_t step = std::max<std::int64_t>(description.AxisStep, 1);
    wordAxis->setRange(0, double(description.AxisTop));
    wordAxis->setTickCount(int(description.AxisTop / step) + 1);
    wordAxis->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(wordAxis, Qt::AlignLeft);
    series->attachAxis(wordAxis);
}

// The chart in the colours of the style in force: the background, texts and grid take the palette's own
// colours so that the chart sits in the window.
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

} // namespace

class TStatisticsChartsModule : public QObject, public IStatisticsCharts {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IStatisticsCharts_iid)
    Q_INTERFACES(IStatisticsCharts)

public:
    QWidget* NewBarChart(const TBarChart& description, const QPalette& palette, QWidget* parent) override {
        QAbstractBarSeries* series = nullptr;
        if (description.Stacked)
            series = new QStackedBarSeries;
        else
            series = new QBarSeries;
        for (const TChartBars& bars : description.Bars) {
            auto* set = new QBarSet(bars.Label);
            set->setColor(bars.Color);
            set->append(bars.Values);
            series->append(set);
        }
        series->setBarWidth(description.BarWidth);
        QChart* chart = NewChart(description.Title, palette);
        chart->addSeries(series);
        AddAxes(chart, series, description);
        PaintInStyle(chart, palette);

        auto* view = new QChartView(chart, parent);
        view->setObjectName(description.ObjectName);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(360, 300);

        const QStringList tips = description.DayTips;
        QObject::connect(series, &QAbstractBarSeries::hovered, view,
                         [tips](bool entered, int index, QBarSet*) {
                             if (!entered || index < 0 || index >= tips.size()) {
                                 QToolTip::hideText();
                                 return;
                             }
                             QToolTip::showText(QCursor::pos(), tips[index]);
                         });
        return view;
    }
};

#include "StatisticsChartsModule.moc"
