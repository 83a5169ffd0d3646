#include "app/Application.h"

#include "common/AppError.h"
#include "platform/Fonts.h"
#include "platform/MessageService.h"
#include "store/DataInterface.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("badgerlink"));
    setApplicationDisplayName(QStringLiteral("嘟嘟獾单词连连看"));
    RegisterFontSubstitutes();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void ShowException(std::exception_ptr error) {
    QString text;
    try {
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
    if (data.OpenDatabase()) return true;
    MsgBox::Error(
        QStringLiteral("无法打开单词数据库“%1”：%2。\n程序将退出。").arg(data.FileName(), data.LastError()));
    return false;
}
