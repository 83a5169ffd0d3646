/*
 * Builds family lists so that QFont uses the first face installed. A meaning lists Chinese faces
 * before Latin ones, and an English word the reverse. The same lists are registered as substitutes
 * for the names the program asks for.
 */
#include "platform/Fonts.h"

#include <QFont>
#include <QStringList>

namespace {
const QStringList latin = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                           QStringLiteral("DejaVu Sans")};
// Faces that hold Latin letters of their own come first, so a meaning is drawn in one face.
const QStringList chinese = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")};
} // namespace

QFont CardFont(bool meaning, int points) {
    QFont font;
    // The Chinese faces come ahead of the Latin ones, so a meaning's Latin letters come from its
    // Chinese face.
    if (meaning)
        font.setFamilies(QStringList{QStringLiteral("黑体"), QStringLiteral("SimHei")} + chinese + latin);
    else
        font.setFamilies(QStringList{QStringLiteral("Arial")} + latin + chinese);
    font.setPointSize(points);
    return font;
}

QFont PhoneticFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Noto Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(points);
    return font;
}

void RegisterFontSubstitutes() {
    // A substitute is tried only when the asked-for face is missing, in the order of the list.
    QFont::insertSubstitutions(QStringLiteral("Arial"), latin + chinese);
    for (const char* name : {"黑体", "SimHei", "宋体", "SimSun", "微软雅黑", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(name), chinese + latin);
}
