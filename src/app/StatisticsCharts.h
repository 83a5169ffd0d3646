#pragma once

#include "platform/ProgramModules.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <cstdint>
#include <vector>

class QPalette;
class QWidget;

// The charts of 学习统计 live in a module of their own (badgerlink-charts), opened when the window is
// first shown, so that the game starts without Qt Charts and the OpenGL libraries it brings. The window
// works out what a chart shows; the module only draws it.

// One series of bars: its label in the legend, its colour and a value per day.
struct TChartBars {
    QString Label;
    QColor Color;
    QList<double> Values;
};

// A bar chart of days: the days along the bottom, the words up the side from 0 to AxisTop in steps of
// AxisStep, and what hovering a day's bar says (one text per day).
struct TBarChart {
    QString ObjectName; // the view's name, for tests and style sheets
    QString Title;
    QStringList Days;
    std::vector<TChartBars> Bars;
    bool Stacked = false; // the series stacked on one another, else side by side
    double BarWidth = 0.8;
    std::int64_t AxisTop = 1;
    std::int64_t AxisStep = 1;
    int DayLabelAngle = -90;
    QStringList DayTips;
};

// What the module offers: a view of the chart in the colours of `palette` (a dark palette gets the dark
// theme), owned by `parent`.
class IStatisticsCharts {
public:
    virtual ~IStatisticsCharts() = default;
    virtual QWidget* NewBarChart(const TBarChart& chart, const QPalette& palette, QWidget* parent) = 0;
};

#define IStatisticsCharts_iid "io.github.badgerlink.StatisticsCharts/1.0"
Q_DECLARE_INTERFACE(IStatisticsCharts, IStatisticsCharts_iid)

// The charts module, opened on the first call; null when it cannot be, with `error` saying why in
// words for the player. A failure is not remembered: a module installed meanwhile is found next time.
IStatisticsCharts* StatisticsCharts(QString* error);
