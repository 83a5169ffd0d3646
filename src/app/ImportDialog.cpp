#include "app/ImportDialog.h"
#include "app/DialogParts.h"

#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/FileNameEdit.h"
#include "platform/MessageService.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdint>

namespace {
// The class chosen when the dialog opens: 研究生英语.
constexpr int InitialClass = 4;
// The widest name a catalogue row takes.
constexpr int MaxBookName = 255;

// The file the box names: as typed, or without the blanks around it when only that names a file (a pasted
// name often brings a blank along).
QString WordFilePath(const QString& typed) {
    const QFileInfo asTyped(typed);
    const QFileInfo trimmed(typed.trimmed());
    return (!asTyped.exists() && trimmed.exists() ? trimmed : asTyped).absoluteFilePath();
}
} // namespace

TImportDialog::TImportDialog(TDataInterface& data, QWidget* owner) : QDialog(owner), FData(data) {
    setWindowTitle(QStringLiteral("导入嘟嘟獾词库"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);

    fileGroup = new QGroupBox(QStringLiteral("请选择需导入的词库文件"), frame);
    sFileName = new TFileNameEdit(QStringLiteral("*.txt"), fileGroup);
    sFileName->setObjectName(QStringLiteral("sFileName"));
    sFileName->SetDialogTitle(QStringLiteral("选择词库文件"));
    sFileName->setMinimumWidth(340);
    auto* fileBox = new QVBoxLayout(fileGroup);
    fileBox->addWidget(sFileName);

    bookGroup = new QGroupBox(QStringLiteral("词库类别及名称设置"), frame);
    bookNameLabel = new QLabel(QStringLiteral("词库名称"), bookGroup);
    ediLibName = new QLineEdit(bookGroup);
    ediLibName->setObjectName(QStringLiteral("ediLibName"));
    ediLibName->setMaxLength(MaxBookName);
    bookNameLabel->setBuddy(ediLibName);
    bookClassLabel = new QLabel(QStringLiteral("词库类别"), bookGroup);
    cboBookClass = new QComboBox(bookGroup);
    cboBookClass->setObjectName(QStringLiteral("cboBookClass"));
    for (std::int32_t bookClass = 1; bookClass <= 7; ++bookClass)
        cboBookClass->addItem(BookClassCaption(bookClass));
    cboBookClass->setCurrentIndex(InitialClass - 1);
    bookClassLabel->setBuddy(cboBookClass);
    auto* nameBox = new QGridLayout(bookGroup);
    nameBox->addWidget(bookNameLabel, 0, 0);
    nameBox->addWidget(ediLibName, 0, 1);
    nameBox->addWidget(bookClassLabel, 1, 0);
    nameBox->addWidget(cboBookClass, 1, 1);
    nameBox->setColumnStretch(1, 1);

    pbImport = new QProgressBar(frame);
    pbImport->setObjectName(QStringLiteral("pbImport"));
    pbImport->setRange(0, 100);
    pbImport->setValue(0);
    pbImport->setTextVisible(false);

    btnImport = DialogButton(frame, "btnImport", QStringLiteral("开始导入"), true);
    btnClose = DialogButton(frame, "btnClose", QStringLiteral("关闭"));
    auto* buttons = ButtonRow({btnImport, btnClose});

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(fileGroup);
    inner->addWidget(bookGroup);
    inner->addWidget(pbImport);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(sFileName, &TFileNameEdit::textChanged, this, &TImportDialog::sFileNameChange);
    connect(btnImport, &QPushButton::clicked, this, &TImportDialog::btnImportClick);
    connect(btnClose, &QPushButton::clicked, this, &TImportDialog::btnCloseClick);
}

void TImportDialog::sFileNameChange() {
    ediLibName->setText(GetFileTitle(sFileName->text()));
}

void TImportDialog::SetControlsEnabled(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(sFileName), static_cast<QWidget*>(ediLibName),
                             static_cast<QWidget*>(cboBookClass), static_cast<QWidget*>(btnImport),
                             static_cast<QWidget*>(btnClose)})
        control->setEnabled(enabled);
}

void TImportDialog::btnImportClick() {
    if (FImporting) return;
    pbImport->setValue(0);
    const QString fileName = sFileName->text();
    const QString bookName = ediLibName->text();
    const TImportCheck check = CheckImportRequest(FData, fileName, bookName);
    if (!check.Refusal.isEmpty()) {
        MsgBox::Info(check.Refusal, this);
        return;
    }
    if (check.RemovedKey >= 0) {
        // The name is a removed book's: it may be listed again; nothing is imported either way.
        if (MsgBox::Question(check.RestoreQuestion, this) && RestoreBook(FData, check.RemovedKey))
            MsgBox::Info(QStringLiteral("%1已恢复到课本列表中。").arg(InTitleMarks(TrimBookName(bookName))),
                         this);
        return;
    }

    // The window keeps serving its events between lines (the bar moves); nothing else may start meanwhile.
    struct TBusy {
        TImportDialog& Dialog;
        explicit TBusy(TImportDialog& dialog) : Dialog(dialog) {
            Dialog.FImporting = true;
            Dialog.SetControlsEnabled(false);
        }
        ~TBusy() {
            Dialog.FImporting = false;
            Dialog.SetControlsEnabled(true);
        }
    };
    TImportOptions options;
    options.Progress = ProgressBarFeed(pbImport);
    // A line that cannot be taken is the player's call: skip it and go on, or stop the import.
    options.SkipLine = [this](qint64 lineNumber) {
        return MsgBox::Question(ImportLineQuestion(lineNumber), this);
    };
    // Another program holding the database: the bar says that the import waits for it.
    options.Waiting = [this](int attempt, int attempts) {
        pbImport->setTextVisible(true);
        pbImport->setFormat(
            QStringLiteral("单词数据库正被其他程序使用，正在等待（%1/%2）……").arg(attempt).arg(attempts));
        QCoreApplication::processEvents();
    };
    TImportReport report;
    bool imported = false;
    {
        TBusy busy(*this);
        imported = ImportWordLib(FData, WordFilePath(fileName), bookName, cboBookClass->currentIndex() + 1,
                                 options, &report);
    }
    pbImport->setTextVisible(false);
    pbImport->setFormat(QStringLiteral("%p%"));
    if (imported) {
        pbImport->setValue(pbImport->maximum());
        MsgBox::Info(QStringLiteral("恭喜您，导入词库成功了！"), this);
    } else {
        QString text = QStringLiteral("导入词库失败了！");
        if (!report.Error.isEmpty()) text += QLatin1Char('\n') + report.Error;
        MsgBox::Exclamation(text, this);
    }
    btnImport->setFocus();
}

void TImportDialog::btnCloseClick() {
    close();
}

void TImportDialog::reject() {
    if (!FImporting) QDialog::reject();
}

void TImportDialog::closeEvent(QCloseEvent* event) {
    if (FImporting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
