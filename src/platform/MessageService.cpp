#include "platform/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

class TQtMessageService final : public TMessageService {
public:
    bool Show(QWidget* parent, TMessageKind kind, const QString& text) override {
        if (!parent) parent = QApplication::activeWindow();
        QMessageBox::Icon icon = QMessageBox::Information;
        switch (kind) {
        case TMessageKind::Information:
            icon = QMessageBox::Information;
            break;
        case TMessageKind::Exclamation:
            icon = QMessageBox::Warning;
            break;
        case TMessageKind::Question:
            icon = QMessageBox::Question;
            break;
        case TMessageKind::Error:
            icon = QMessageBox::Critical;
            break;
        }
        QMessageBox box(icon, QString::fromUtf8(MessageTitle), text, QMessageBox::NoButton, parent);
        if (kind == TMessageKind::Question) {
            box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
            QAbstractButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
            box.setEscapeButton(no);
            box.setDefaultButton(static_cast<QPushButton*>(box.buttons().first()));
            box.exec();
            return box.buttonRole(box.clickedButton()) == QMessageBox::YesRole;
        }
        box.setEscapeButton(box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
        box.exec();
        return false;
    }
};

TMessageService* Installed = nullptr;

TMessageService& Service() {
    static TQtMessageService real;
    return Installed ? *Installed : real;
}

} // namespace

void SetMessageService(TMessageService* service) {
    Installed = service;
}

namespace MsgBox {
void Info(const QString& text, QWidget* parent) {
    Service().Show(parent, TMessageKind::Information, text);
}
void Exclamation(const QString& text, QWidget* parent) {
    Service().Show(parent, TMessageKind::Exclamation, text);
}
bool Question(const QString& text, QWidget* parent) {
    return Service().Show(parent, TMessageKind::Question, text);
}
void Error(const QString& text, QWidget* parent) {
    Service().Show(parent, TMessageKind::Error, text);
}
} // namespace MsgBox
