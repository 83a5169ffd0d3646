/*
 * Builds the pieces the program's dialogs share: buttons whose default flag decides what Enter
 * presses, a bottom button row, a progress callback that throttles event processing, and a save
 * chooser for word lists. TTitleKeeper is an event filter parented to the dialog that refits on
 * title changes and shows; KeepTitleWhole marks the dialog with a property so it gets one keeper.
 * ChooseExportFile keeps the last folder in a static shared by every call.
 */
#include "app/DialogParts.h"

#include "platform/MessageService.h"
#include "store/formats/FormatTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <limits>
#include <memory>

QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption, bool isDefault) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Enter presses the default button only, whichever button has the focus.
    button->setDefault(isDefault);
    // A button that is not the default also loses auto-default, so gaining the focus never makes
    // it the one Enter presses.
    button->setAutoDefault(isDefault);
    return button;
}

namespace {
class TTitleKeeper final : public QObject {
public:
    explicit TTitleKeeper(QWidget* dialog) : QObject(dialog), FDialog(dialog) {
        dialog->installEventFilter(this);
        Fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Show is watched too, so a layout or screen set after the keeper was made is taken into
        // account.
        if (watched == FDialog &&
            (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show))
            Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void Fit() {
        const QScreen* screen = FDialog->screen();
        // A title needing 900 pixels gives 900 on a screen 1280 wide and 800 on one 800 wide; 600
        // caps it when there is no screen.
        const int needed =
            std::min(WholeTitleWidth(FDialog), screen ? screen->availableGeometry().width() : 600);
        // A dialog sized by its layout (many have a fixed size) gets a row as wide as the title under its
        // contents; any other is kept that wide.
        QLayout* layout = FDialog->layout();
        auto* column = qobject_cast<QBoxLayout*>(layout);
        // Only a vertical box or a grid can take a row under the contents; a horizontal box is
        // treated like having no layout.
        if (column && column->direction() != QBoxLayout::TopToBottom &&
            column->direction() != QBoxLayout::BottomToTop)
            column = nullptr;
        auto* grid = qobject_cast<QGridLayout*>(layout);
        if (!column && !grid) {
            if (FDialog->minimumWidth() < needed) FDialog->setMinimumWidth(needed);
            return;
        }
        const QMargins margins = layout->contentsMargins();
        // The row is narrower by the margins: needed 500 with margins 11 and 11 gives 478, never
        // below 0.
        const int width = std::max(0, needed - margins.left() - margins.right());
        if (FRow) {
            FRow->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
            layout->invalidate();
            return;
        }
        FRow = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        if (grid)
            grid->addItem(FRow, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        else
            column->addItem(FRow);
    }

    QWidget* FDialog;
    QSpacerItem* FRow = nullptr; // owned by the layout
};
} // namespace

void KeepTitleWhole(QWidget* dialog) {
    static const char* const Kept = "titleKeptWhole";
    // A second call for the same dialog returns here, so no second keeper is installed.
    if (dialog->property(Kept).toBool()) return;
    dialog->setProperty(Kept, true);
    new TTitleKeeper(dialog);
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> right, std::initializer_list<QWidget*> left) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    row->addStretch();
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}

std::function<void(qint64 position, qint64 maximum)> ProgressBarFeed(QProgressBar* bar) {
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // QPointer turns null when the bar is deleted; reports then only process events.
    return [target = QPointer<QProgressBar>(bar), timer](qint64 position, qint64 maximum) {
        if (target) {
            const int max = int(std::min<qint64>(maximum, std::numeric_limits<int>::max()));
            if (target->maximum() != max) target->setMaximum(max);
            target->setValue(int(std::min<qint64>(position, max)));
        }
        // Events run at most about every 30 ms, and on the report that reaches the maximum, so the
        // end is shown.
        if (timer->elapsed() >= 30 || position >= maximum) {
            QCoreApplication::processEvents();
            timer->restart();
        }
    };
}

QString ChooseExportFile(QWidget* parent, const QString& title, const QString& suggestedName) {
    static QString lastFolder;
    // The formats a book is written in, as the table of formats names them; the first is the game's own.
    QStringList filters, suffixes;
    for (const TWordListFormatInfo& format : WordListFormats())
        if (format.Write) {
            filters << QString::fromUtf8(format.SaveFilter);
            suffixes << QString::fromUtf8(format.WriteEnding);
        }
    QFileDialog chooser(parent, title,
                        lastFolder.isEmpty() || !QDir(lastFolder).exists() ? QDir::homePath() : lastFolder);
    chooser.setNameFilters(filters);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setDefaultSuffix(suffixes.first());
    QObject::connect(&chooser, &QFileDialog::filterSelected, &chooser, [&](const QString& filter) {
        // A filter missing from the list gives index -1, and value() then falls back to the first
        // ending.
        chooser.setDefaultSuffix(suffixes.value(filters.indexOf(filter), suffixes.first()));
    });
    // A book's name may hold what a file name cannot.
    QString name = suggestedName;
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20) c = QLatin1Char('_');
    chooser.selectFile(name);
    if (chooser.exec() != QDialog::Accepted) return {};
    const QStringList chosen = chooser.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return {};
    lastFolder = QFileInfo(chosen.first()).absolutePath();
    return chosen.first();
}
