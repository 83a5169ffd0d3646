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
        // The box is never wider than about half the screen: a long path in the text is shortened in
        // the middle, and the whole text stays one button away.
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const int widest = screen ? std::max(240, screen->availableGeometry().width() / 2) : 600;
        QMessageBox box(icon, QString::fromUtf8(MessageTitle), QString(), QMessageBox::NoButton, parent);
        const QString shown = ElideLongRuns(text, box.fontMetrics(), widest);
        box.setText(shown);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        if (shown != text) {
            QPushButton* copy = box.addButton(QStringLiteral("复制全文"), QMessageBox::ActionRole);
            copy->disconnect(); // copying leaves the box open
            QObject::connect(copy, &QPushButton::clicked, copy,
                             [text] { QGuiApplication::clipboard()->setText(text); });
        }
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
void Error(const QString& text, QWidget* parent) {
    Service().Show(parent, TMessageKind::Error, text);
}
} // namespace MsgBox
