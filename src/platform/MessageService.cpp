#include "platform/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// Room for a title bar's icon, its buttons (minimise, maximise, close) and the space around them.
constexpr int TitleBarAllowance = 160;

// A character after which a line may break: a blank, or a CJK character or punctuation mark.
bool BreaksAfter(QChar c) {
    return c.isSpace() || c.unicode() >= 0x2E80;
}

// The box's text, with a long path shortened and then a button that copies the whole text.
void SetBoxText(QMessageBox& box, const QString& text, QWidget* parent) {
    // The box is never wider than about half the screen: a long path in the text is shortened in
    // the middle, and the whole text stays one button away.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int widest = screen ? std::max(240, screen->availableGeometry().width() / 2) : 600;
    const QString shown = ElideLongRuns(text, box.fontMetrics(), widest);
    box.setText(shown);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (shown != text) {
        QPushButton* copy = box.addButton(QStringLiteral("复制全文"), QMessageBox::ActionRole);
        copy->disconnect(); // copying leaves the box open
        QObject::connect(copy, &QPushButton::clicked, copy,
                         [text] { QGuiApplication::clipboard()->setText(text); });
    }
}

// A box is as wide as its title needs: the box sizes itself for its text and buttons, so a column as
// wide as the title goes under them.
void KeepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QScreen* screen = box.screen();
    const int width = std::min(WholeTitleWidth(&box), screen ? screen->availableGeometry().width() : 600);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

class TQtMessageService final : public TMessageService {
public:
    int Choose(QWidget* parent, const QString& text, const QStringList& buttons) override {
        if (!parent) parent = QApplication::activeWindow();
        QMessageBox box(QMessageBox::Question, QString::fromUtf8(MessageTitle), QString(),
                        QMessageBox::NoButton, parent);
        SetBoxText(box, text, parent);
        QList<QAbstractButton*> added;
        for (qsizetype i = 0; i < buttons.size(); ++i)
            added << box.addButton(buttons[i], i == 0                    ? QMessageBox::AcceptRole
                                               : i == buttons.size() - 1 ? QMessageBox::RejectRole
                                                                         : QMessageBox::ActionRole);
        if (added.isEmpty()) return -1;
        box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
        box.setEscapeButton(added.last());
        KeepTitleWhole(box);
        box.exec();
        const qsizetype chosen = added.indexOf(box.clickedButton());
        return int(chosen >= 0 ? chosen : added.size() - 1);
    }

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
        QMessageBox box(icon, QString::fromUtf8(MessageTitle), QString(), QMessageBox::NoButton, parent);
        SetBoxText(box, text, parent);
        if (kind == TMessageKind::Question) {
            QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
            QAbstractButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
            box.setEscapeButton(no);
            box.setDefaultButton(yes);
            KeepTitleWhole(box);
            box.exec();
            return box.buttonRole(box.clickedButton()) == QMessageBox::YesRole;
        }
        box.setEscapeButton(box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
        KeepTitleWhole(box);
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

QString ElideLongRuns(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    QString result;
    qsizetype start = 0;
    while (start < text.size()) {
        if (BreaksAfter(text[start])) {
            result += text[start++];
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !BreaksAfter(text[end]))
            ++end;
        const QString run = text.mid(start, end - start);
        result += metrics.horizontalAdvance(run) > maxWidth
                      ? metrics.elidedText(run, Qt::ElideMiddle, maxWidth)
                      : run;
        start = end;
    }
    return result;
}

int TMessageService::Choose(QWidget* parent, const QString& text, const QStringList& buttons) {
    return Show(parent, TMessageKind::Question, text) ? 0 : int(buttons.size()) - 1;
}

int WholeTitleWidth(const QWidget* window) {
    QString title = window->windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.endsWith(program))
        title += (title.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + program;
    // Title bars mostly use a bold face of about the program's size.
    QFont font = window->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarAllowance;
}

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
int Choose(const QString& text, const QStringList& buttons, QWidget* parent) {
    return Service().Choose(parent, text, buttons);
}
void Error(const QString& text, QWidget* parent) {
    Service().Show(parent, TMessageKind::Error, text);
}
} // namespace MsgBox
