#include "app/Application.h"

#include "common/AppError.h"
#include "platform/Fonts.h"
#include "platform/MessageService.h"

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
