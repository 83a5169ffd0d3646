#include "app/Styles.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/AtomicFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMetaEnum>
#include <QPalette>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

#include <array>

namespace {

struct TSkinRow {
    const char* Name;
    const char* Caption;
};

// Indexed by tag - 1. Only the styles with a caption are offered in the menu and have a package. The
// captions describe the look; "默认风格" is WLM, the style of a first start (DefaultUI's default).
constexpr std::array<TSkinRow, 20> SkinTable = {{
    {"Acryl", "银灰亚克力"}, {"Beijing", ""},
    {"Calcium", ""},         {"Cold", ""},
    {"Elegant", ""},         {"FalloutStyle", ""},
    {"MacMetal", ""},        {"MacOS2", "金属质感"},
    {"Neutral4", ""},        {"Office2007 Black", ""},
    {"Blue", "蓝色经典"},    {"Opus", "暗夜橙光"},
    {"Pulsar", ""},          {"Steam", ""},
    {"Topaz", ""},           {"Vista", ""},
    {"Winter", "冬日霜蓝"},  {"WLM", "默认风格（清新天蓝）"},
    {"WMP 2008", ""},        {"Wood", ""},
}};

bool InTable(std::int32_t tag) {
    return tag >= 1 && tag <= std::int32_t(SkinTable.size());
}

// The resource name of a packaged style, matched without regard to letter case; empty when none.
QString PackageName(const QString& name) {
    for (const QString& packaged : SkinPackageNames())
        if (packaged.compare(name, Qt::CaseInsensitive) == 0) return packaged;
    return QString();
}

QString PackageFile(const QString& packageName) {
    return AppFile(QStringLiteral("data/") + packageName + QStringLiteral(".asz"));
}

// Where the style file goes when data/ cannot be written (a read-only installation): the player's own
// data folder, else the temporary folder.
QStringList SparePackageFiles(const QString& packageName) {
    QStringList files;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!own.isEmpty()) files << own + QStringLiteral("/styles/") + packageName + QStringLiteral(".asz");
    files << QDir::tempPath() + QStringLiteral("/badgerlink-styles-") + QDir::home().dirName() + '/' +
                 packageName + QStringLiteral(".asz");
    return files;
}

QString LastSkinFile;

QColor Mix(const QColor& a, const QColor& b, qreal towardsB) {
    const auto channel = [towardsB](int x, int y) { return qRound(x + (y - x) * towardsB); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// A package may name the colours of its palette in a comment, so that whatever the style sheet does not
// paint itself (message box texts, item views' text, tool tips, disabled text) matches the look:
//     @palette Window=#eaf1fa WindowText=#000000 Base=#ffffff ...
// The roles are those of QPalette::ColorRole. Disabled colours are derived from the others.
QPalette PackagePalette(const QString& sheet, const QPalette& standard) {
    const qsizetype start = sheet.indexOf(QLatin1String("@palette"));
    if (start < 0) return standard;
    const qsizetype end = sheet.indexOf(QLatin1String("*/"), start);
    const QString block = sheet.mid(start, end < 0 ? -1 : end - start);

    QPalette palette = standard;
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    static const QRegularExpression entry(QStringLiteral("\\b([A-Za-z]+)=(#[0-9A-Fa-f]{6})\\b"));
    for (auto it = entry.globalMatch(block); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const int role = roles.keyToValue(m.captured(1).toLatin1().constData(), &ok);
        if (!ok || role == QPalette::NoRole || role >= QPalette::NColorRoles) continue;
        const QColor color(m.captured(2));
        palette.setColor(QPalette::Active, QPalette::ColorRole(role), color);
        palette.setColor(QPalette::Inactive, QPalette::ColorRole(role), color);
        palette.setColor(QPalette::Disabled, QPalette::ColorRole(role), color);
    }

    // Disabled text fades halfway into its background; a disabled selection loses its colour.
    const auto fade = [&palette](QPalette::ColorRole text, QPalette::ColorRole background) {
        palette.setColor(
            QPalette::Disabled, text,
            Mix(palette.color(QPalette::Active, text), palette.color(QPalette::Active, background), 0.55));
    };
    fade(QPalette::WindowText, QPalette::Window);
    fade(QPalette::Text, QPalette::Base);
    fade(QPalette::ButtonText, QPalette::Button);
    palette.setColor(QPalette::Disabled, QPalette::Highlight,
                     Mix(palette.color(QPalette::Active, QPalette::Highlight),
                         palette.color(QPalette::Active, QPalette::Window), 0.6));
    return palette;
}

// Every style is drawn on Fusion, whatever the desktop's own style, so that the parts a sheet leaves
// to the base style look the same everywhere.
void UseFusion(QApplication& app) {
    if (app.style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) return;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
}

// Under a style sheet a group box keeps room above its frame for a title even when it has none, and it
// keeps the frame it measured while it was being made, before its name was set. When a group box is
// shown, this marks it with the property "untitled" (which the packages use to drop the title's room)
// and lets it measure its frame again by the rules that apply to it now.
class TGroupBoxTitles final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QGroupBox*>(watched)) Refresh(box);
        return false;
    }

private:
    static void Refresh(QGroupBox* box) {
        const bool untitled = box->title().isEmpty();
        const QVariant marked = box->property("untitled");
        if (marked.isValid() && marked.toBool() == untitled) return;
        box->setProperty("untitled", untitled);
        box->style()->unpolish(box);
        box->style()->polish(box);
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(box, &changed);
    }
};

void WatchGroupBoxes(QApplication& app) {
    const QString name = QStringLiteral("badgerlink-group-box-titles");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new TGroupBoxTitles(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

} // namespace

QString GetSkinName(std::int32_t tag, const QString& unchanged) {
    if (!InTable(tag)) return unchanged;
    return QString::fromUtf8(SkinTable[std::size_t(tag - 1)].Name);
}

QString GetSkinCaption(std::int32_t tag, const QString& unchanged) {
    if (!InTable(tag)) return unchanged;
    return QString::fromUtf8(SkinTable[std::size_t(tag - 1)].Caption);
}

const std::vector<std::int32_t>& SkinMenuTags() {
    static const std::vector<std::int32_t> tags = {18, -1, 11, 1,  2,  3,  4,  5,  6,  7, 8,
                                                   9,  10, 12, 13, 14, 15, 16, 17, 19, 20};
    return tags;
}

const QStringList& SkinPackageNames() {
    static const QStringList names = {QStringLiteral("Acryl"),  QStringLiteral("MacOS2"),
                                      QStringLiteral("Blue"),   QStringLiteral("Opus"),
                                      QStringLiteral("Winter"), QStringLiteral("WLM")};
    return names;
}

void LoadSkin(const QString& name) {
    const QString packageName = PackageName(name);
    QFile resource(QStringLiteral(":/styles/") + packageName + QStringLiteral(".asz"));
    if (packageName.isEmpty() || !resource.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("界面风格“%1”没有风格包（找不到资源 %1.asz）。").arg(name));
    const QByteArray package = resource.readAll();

    // The file is named after the package, so that DeleteSkinFiles finds it whatever case was asked for.
    QString path = PackageFile(packageName);
    if (!WriteFileAtomically(path, package)) {
        const QString first = path;
        path.clear();
        for (const QString& spare : SparePackageFiles(packageName)) {
            QDir().mkpath(QFileInfo(spare).absolutePath());
            if (WriteFileAtomically(spare, package)) {
                path = spare;
                break;
            }
        }
        if (path.isEmpty())
            throw TAppError(QStringLiteral("无法写入风格文件 %1。").arg(QDir::toNativeSeparators(first)));
    }
    LastSkinFile = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw TAppError(QStringLiteral("无法读取风格文件 %1。").arg(path));
    const QString sheet = QString::fromUtf8(file.readAll());

    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return; // no windows to style
    UseFusion(*app);
    WatchGroupBoxes(*app);
    QApplication::setPalette(PackagePalette(sheet, app->style()->standardPalette()));
    app->setStyleSheet(sheet);
}

QString LoadedSkinFile() {
    return LastSkinFile;
}

void DeleteSkinFiles() {
    for (const QString& name : SkinPackageNames()) {
        for (const QString& path : QStringList{PackageFile(name)} + SparePackageFiles(name))
            if (QFile::exists(path)) QFile::remove(path);
    }
}
