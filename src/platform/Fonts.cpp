#include "platform/Fonts.h"

#include <QFont>
#include <QStringList>

void RegisterFontSubstitutes() {
    const QStringList latin = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                               QStringLiteral("DejaVu Sans")};
    const QStringList chinese = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                                 QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), latin + chinese);
    for (const char* name : {"黑体", "SimHei", "宋体", "SimSun", "微软雅黑", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(name), chinese + latin);
}
