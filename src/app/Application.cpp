/*
 * Sets up the Qt application object and the start-up steps around it. The constructor names the
 * program, registers font substitutes and installs Qt's Chinese translations. notify wraps every
 * event dispatch, so an exception thrown by a handler goes to ShowException, which shows it in an
 * error box instead of letting it leave the event loop. DataModuleCreate prepares the player's
 * folder and then opens the database. ClockSeed and SeedLayouts choose the random seed for the
 * layouts.
 */
#include "app/Application.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "platform/Fonts.h"
#include "platform/MessageService.h"
#include "store/DataInterface.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("badgerlink"));
    setApplicationDisplayName(QStringLiteral("嘟嘟獾单词连连看"));
    RegisterFontSubstitutes();
    InstallQtTranslations(*this);
}

bool InstallQtTranslations(QCoreApplication& app) {
    // The application owns the translator; it is deleted when neither folder holds a Chinese
    // qtbase file.
    auto* translator = new QTranslator(&app);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The shipped folder is tried before Qt's own, and the first folder that loads wins.
    for (const QString& folder :
         {ShippedFile(QStringLiteral("translations")), QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        // After an exception the event is reported as not handled.
        return false;
    }
}

void ShowException(std::exception_ptr error) {
    QString text;
    try {
        // Rethrowing is the way to learn the type of a stored exception; each branch makes the
        // text to show.
        std::rethrow_exception(error);
    } catch (const TAppError& e) {
        text = e.Message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("发生未知错误。");
    }
    try {
        MsgBox::Error(text);
    } catch (...) {
        // The error box itself failed; nothing more can be shown.
    }
}

bool DataModuleCreate(TDataInterface& data) {
    // An installed program's first start makes the player's folder from the shipped templates.
    QString error;
    if (!PreparePlayerFolder(&error)) {
        MsgBox::Error(QStringLiteral("%1\n程序将退出。").arg(error));
        return false;
    }
    // Only Busy followed by a "yes" answer repeats the loop; every other path returns.
    for (;;) {
        if (data.OpenDatabase()) return true;
        switch (data.OpenFault()) {
        case TOpenFault::Busy:
            // The open has waited its bounded time already; the player decides whether to wait more.
            if (MsgBox::Question(QStringLiteral("单词数据库正被其他程序使用（例如词库工具正在打乱课本）。\n"
                                                "请等它完成后按“是”重试，按“否”退出程序。")))
                continue;
            MsgBox::Error(QStringLiteral("单词数据库正被其他程序使用，程序将退出。"));
            return false;
        case TOpenFault::Installation:
            MsgBox::Error(QStringLiteral("%1。\n程序将退出。").arg(data.LastError()));
            return false;
        // None falls through to the general message, which names the file and the last error.
        case TOpenFault::None:
            break;
        }
        MsgBox::Error(QStringLiteral("无法打开单词数据库“%1”：%2。\n程序将退出。")
                          .arg(data.FileName(), data.LastError()));
        return false;
    }
}

std::uint32_t ClockSeed(const QDateTime& now) {
    const auto msecs = static_cast<std::uint64_t>(now.toMSecsSinceEpoch());
    // Folds the high 32 bits into the low ones: 0x0000018F12345678 gives 0x12345678 ^ 0x18F =
    // 0x123457F7.
    return static_cast<std::uint32_t>(msecs ^ (msecs >> 32));
}

QString SeedLayouts(std::uint32_t clockSeed) {
    QString problem;
    // A saved layout seed wins over the clock seed; any problem text from the read is returned to
    // the caller.
    RandSeed = ReadLayoutSeed(&problem).value_or(clockSeed);
    return problem;
}
