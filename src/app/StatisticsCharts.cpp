/*
 * Opens the charts plugin and caches its interface in a static, so a successful load happens once
 * per run, while a failure leaves the cache null and the search runs again on the next call. On
 * failure, error says whether the file was not found (with the places searched), loaded but
 * offered another interface, or could not be loaded at all.
 */
#include "app/StatisticsCharts.h"

#include "platform/ProgramModules.h"

#include <QDir>
#include <QPluginLoader>

IStatisticsCharts* StatisticsCharts(QString* error) {
    static IStatisticsCharts* charts = nullptr;
    if (charts) return charts;
    const QString name = QLatin1String(ChartsModuleName);
    QStringList searched;
    const QString file = FindProgramModule(name, ChartsModuleVariable, &searched);
    if (file.isEmpty()) {
        if (error) {
            QStringList places;
            for (const QString& place : searched)
                places << QDir::toNativeSeparators(place);
            *error = QStringLiteral("无法打开学习统计的图表模块：找不到 %1（已查找 %2），请重新安装本程序")
                         .arg(name, places.join(QStringLiteral("、")));
        }
        return nullptr;
    }
    // The loader stays loaded for the rest of the run: the charts' views come from it.
    QPluginLoader loader(file);
    QObject* instance = loader.instance();
    charts = qobject_cast<IStatisticsCharts*>(instance);
    // qobject_cast gives null both when loading failed and when the plugin has another interface;
    // a non-null instance tells the two apart.
    if (!charts && error) {
        *error = instance ? QStringLiteral("无法打开学习统计的图表模块：%1 不是本程序这一版本的图表模块，"
                                           "请重新安装本程序")
                                .arg(QDir::toNativeSeparators(file))
                          : QStringLiteral("无法打开学习统计的图表模块（%1），请安装软件包 libqt6charts6 "
                                           "或重新安装本程序")
                                .arg(loader.errorString());
    }
    return charts;
}
