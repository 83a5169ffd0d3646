#include "platform/MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class TQtMessageService final : public TMessageService {
public:
    bool Show(QWidget* parent, TMessageKind kind, const QString& text) override {
        if (!parent) parent = QApplication::activeWindow();
        const QString title = QString::fromUtf8(MessageTitle);
        switch (kind) {
        case TMessageKind::Information:
            QMessageBox::information(parent, title, text);
            return false;
        case TMessageKind::Exclamation:
            QMessageBox::warning(parent, title, text);
            return false;
        case TMessageKind::Question:
            return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::Yes) == QMessageBox::Yes;
        case TMessageKind::Error:
            QMessageBox::critical(parent, title, text);
            return false;
        }
        return false;
    }
};

TMessageService* Installed = nullptr;

TMessageService& Service() {
    static TQtMessageService real;
    return Installed ? *Installed : real;
}

} // namespace

void SetMessageService(TMessageService* service) { Installed = service; }

namespace MsgBox {
void Info(const QString& text, QWidget* parent) { Service().Show(parent, TMessageKind::Information, text); }
void Exclamation(const QString& text, QWidget* parent) { Service().Show(parent, TMessageKind::Exclamation, text); }
bool Question(const QString& text, QWidget* parent) { return Service().Show(parent, TMessageKind::Question, text); }
void Error(const QString& text, QWidget* parent) { Service().Show(parent, TMessageKind::Error, text); }
} // namespace MsgBox
