#include "app/DialogParts.h"

#include "store/formats/FormatTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <limits>
#include <memory>

QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption, bool isDefault) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Enter presses the default button only, whichever button has the focus.
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
    return button;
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
    return [target = QPointer<QProgressBar>(bar), timer](qint64 position, qint64 maximum) {
        if (target) {
            const int max = int(std::min<qint64>(maximum, std::numeric_limits<int>::max()));
            if (target->maximum() != max) target->setMaximum(max);
            target->setValue(int(std::min<qint64>(position, max)));
        }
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
