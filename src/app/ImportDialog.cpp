/*
 * Runs the word-list import dialog. Each change of file, and each toggle of the swap check, calls
 * ShowPreview, which reads the whole file through PreviewWordList and refills the table, labels
 * and lesson choice. sFileNameChange also resets the swap and proposes a book name. ImportClicked
 * checks the request and may restore a removed book instead of importing. Otherwise it imports
 * under a TBusy guard that disables the controls and blocks closing. OfferToPlay then may accept
 * the dialog and emit playBookRequested.
 */
#include "app/ImportDialog.h"
#include "app/DialogParts.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "platform/FileNameEdit.h"
#include "platform/MessageService.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/formats/FormatTable.h"
#include "store/formats/WordListPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdint>

namespace {
// The widest name a catalogue row takes.
constexpr int MaxBookName = 255;
// The word files the dialog takes, as the file chooser offers them: every word list, each format, any file.
QString WordListFilter() {
    // With two endings x and y, the first filter reads "词库文件 (*.x *.y)". One filter per format and
    // a catch-all follow, joined by ";;" as Qt file dialogs expect.
    QStringList all;
    for (const QString& ending : WordListEndings())
        all << QStringLiteral("*.") + ending;
    QStringList filters = {QStringLiteral("词库文件 (%1)").arg(all.join(u' '))};
    for (const TWordListFormatInfo& format : WordListFormats())
        filters << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(format.ChooserName),
                                                 QString::fromUtf8(format.ChooserPatterns));
    filters << QStringLiteral("所有文件 (*)");
    return filters.join(QStringLiteral(";;"));
}

// The hint of an empty dialog: "嘟嘟獾词库、……、KVTML（.kvtml）或 Anki 卡组（.apkg）".
QString WordListFormatsHint() {
    QStringList names;
    for (const TWordListFormatInfo& format : WordListFormats())
        names << QString::fromUtf8(format.Hint);
    // takeLast needs at least one format; with exactly one format the hint is just its name.
    const QString last = names.takeLast();
    if (names.isEmpty()) return last;
    // A space between Chinese and a Latin name, as the player reads it.
    const QString before = last.front().unicode() < 0x80 ? QStringLiteral("或 ") : QStringLiteral("或");
    return names.join(QStringLiteral("、")) + before + last;
}

// The file the box names: as typed, or without the blanks around it when only that names a file (a pasted
// name often brings a blank along).
QString WordFilePath(const QString& typed) {
    const QFileInfo asTyped(typed);
    const QFileInfo trimmed(typed.trimmed());
    // If only the trimmed form exists, " words.txt" resolves to "words.txt"; if neither exists,
    // the typed form is kept.
    return (!asTyped.exists() && trimmed.exists() ? trimmed : asTyped).absoluteFilePath();
}
} // namespace

TImportDialog::TImportDialog(TDataInterface& data, QWidget* owner) : QDialog(owner), FData(data) {
    setWindowTitle(QStringLiteral("导入嘟嘟獾词库"));
    // Drops the context-help button and makes sure the close button is present.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);

    frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);

    fileGroup = new QGroupBox(QStringLiteral("请选择需导入的词库文件"), frame);
    sFileName = new TFileNameEdit(WordListFilter(), fileGroup);
    sFileName->setObjectName(QStringLiteral("sFileName"));
    sFileName->SetDialogTitle(QStringLiteral("选择词库文件"));
    sFileName->setMinimumWidth(340);
    auto* fileBox = new QVBoxLayout(fileGroup);
    fileBox->addWidget(sFileName);

    bookGroup = new QGroupBox(QStringLiteral("词库类别及名称设置"), frame);
    bookNameLabel = new QLabel(QStringLiteral("词库名称"), bookGroup);
    libraryNameEdit = new QLineEdit(bookGroup);
    libraryNameEdit->setObjectName(QStringLiteral("libraryNameEdit"));
    libraryNameEdit->setMaxLength(MaxBookName);
    bookNameLabel->setBuddy(libraryNameEdit);
    bookClassLabel = new QLabel(QStringLiteral("词库类别"), bookGroup);
    bookClassCombo = new QComboBox(bookGroup);
    bookClassCombo->setObjectName(QStringLiteral("bookClassCombo"));
    // Classes 1..7 fill indices 0..6, so index equals class minus 1; ImportClicked relies on this
    // when it reads the choice back.
    for (std::int32_t bookClass = 1; bookClass <= 7; ++bookClass)
        bookClassCombo->addItem(BookClassCaption(bookClass));
    // The class of the last import (研究生英语 the first time).
    bookClassCombo->setCurrentIndex(ReadLastImportClass() - 1);
    bookClassLabel->setBuddy(bookClassCombo);
    auto* nameBox = new QGridLayout(bookGroup);
    nameBox->addWidget(bookNameLabel, 0, 0);
    nameBox->addWidget(libraryNameEdit, 0, 1);
    nameBox->addWidget(bookClassLabel, 1, 0);
    nameBox->addWidget(bookClassCombo, 1, 1);
    nameBox->setColumnStretch(1, 1);

    previewGroup = new QGroupBox(QStringLiteral("预览"), frame);
    previewGroup->setObjectName(QStringLiteral("previewGroup"));
    formatLabel = new QLabel(previewGroup);
    formatLabel->setObjectName(QStringLiteral("formatLabel"));
    formatLabel->setWordWrap(true);
    // Three columns, in the order ShowPreview fills them: spelling, pronunciation, meaning.
    previewTable = new QTableWidget(0, 3, previewGroup);
    previewTable->setObjectName(QStringLiteral("previewTable"));
    previewTable->setHorizontalHeaderLabels(
        {QStringLiteral("单词"), QStringLiteral("音标"), QStringLiteral("释义")});
    // The preview is display-only: no editing, no selection and no focus.
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable->setSelectionMode(QAbstractItemView::NoSelection);
    previewTable->setFocusPolicy(Qt::NoFocus);
    previewTable->verticalHeader()->setVisible(false);
    previewTable->horizontalHeader()->setStretchLastSection(true);
    previewTable->setMinimumSize(420, 200);
    columnsWarning = new QFrame(previewGroup);
    columnsWarning->setObjectName(QStringLiteral("columnsWarning"));
    auto* warningIcon = new QLabel(columnsWarning);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    warningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    warningIcon->setAlignment(Qt::AlignTop);
    columnsWarningLabel = new QLabel(columnsWarning);
    columnsWarningLabel->setObjectName(QStringLiteral("columnsWarningLabel"));
    columnsWarningLabel->setWordWrap(true);
    swapButton = new QPushButton(QStringLiteral("交换两列(&W)"), columnsWarning);
    swapButton->setObjectName(QStringLiteral("swapButton"));
    auto* warningBox = new QHBoxLayout(columnsWarning);
    warningBox->setContentsMargins(0, 0, 0, 0);
    warningBox->addWidget(warningIcon);
    warningBox->addWidget(columnsWarningLabel, 1);
    warningBox->addWidget(swapButton, 0, Qt::AlignVCenter);
    // Hidden until a preview reports a column warning; ShowPreview hides it again before every
    // read.
    columnsWarning->setVisible(false);
    countLabel = new QLabel(previewGroup);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    countLabel->setWordWrap(true);
    swapCheck = new QCheckBox(QStringLiteral("交换单词和释义"), previewGroup);
    swapCheck->setObjectName(QStringLiteral("swapCheck"));
    swapCheck->setToolTip(QStringLiteral("把识别为释义的一列当作单词，单词的一列当作释义"));
    lessonCheck = new QCheckBox(QStringLiteral("每课导入为一本课本"), previewGroup);
    lessonCheck->setObjectName(QStringLiteral("lessonCheck"));
    lessonCheck->setToolTip(QStringLiteral("每一课成为一本课本，名称为“词库名称 - 课名”"));
    auto* choices = new QHBoxLayout;
    choices->addWidget(swapCheck);
    choices->addWidget(lessonCheck);
    choices->addStretch(1);
    auto* previewBox = new QVBoxLayout(previewGroup);
    previewBox->addWidget(formatLabel);
    previewBox->addWidget(columnsWarning);
    previewBox->addWidget(previewTable);
    previewBox->addWidget(countLabel);
    previewBox->addLayout(choices);

    importProgress = new QProgressBar(frame);
    importProgress->setObjectName(QStringLiteral("importProgress"));
    importProgress->setRange(0, 100);
    importProgress->setValue(0);
    importProgress->setTextVisible(false);

    importButton = DialogButton(frame, "importButton", QStringLiteral("开始导入"), true);
    closeButton = DialogButton(frame, "closeButton", QStringLiteral("关闭"));
    auto* buttons = ButtonRow({importButton, closeButton});

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(fileGroup);
    inner->addWidget(bookGroup);
    inner->addWidget(previewGroup);
    inner->addWidget(importProgress);
    inner->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    // SetFixedSize fits the dialog to its contents, so it grows and shrinks as the column warning
    // and the lesson check appear or disappear.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(sFileName, &TFileNameEdit::textChanged, this, &TImportDialog::sFileNameChange);
    connect(importButton, &QPushButton::clicked, this, &TImportDialog::ImportClicked);
    connect(closeButton, &QPushButton::clicked, this, &TImportDialog::CloseClicked);
    // Toggling swap re-reads the file with the other column order.
    connect(swapCheck, &QCheckBox::toggled, this, &TImportDialog::ShowPreview);
    // The warning's button only flips the check, so the re-read still goes through the toggled
    // connection above.
    connect(swapButton, &QPushButton::clicked, swapCheck, &QCheckBox::toggle);
    setAcceptDrops(true);
    // Shows the empty-dialog hint before any file is named.
    ShowPreview();
}

void TImportDialog::sFileNameChange() {
    // A new file is read as it is detected, and the bar waits for its import.
    {
        // The signal is blocked so that clearing the swap does not start a second preview;
        // ShowPreview below then reads the new file unswapped.
        const QSignalBlocker quiet(swapCheck);
        swapCheck->setChecked(false);
    }
    ResetProgress();
    ShowPreview();
    // The book is named after the list's own title, else after the file; a name the player typed stays.
    const QString typed = libraryNameEdit->text();
    // ShowPreview above must run first, because it sets FPreviewTitle. A name the player typed,
    // such as "My book", is kept; an empty name, or the previous proposal left unchanged, is
    // replaced.
    if (typed.trimmed().isEmpty() || typed == FProposedName) {
        FProposedName =
            FPreviewTitle.isEmpty() ? GetFileTitle(sFileName->text()).left(MaxBookName) : FPreviewTitle;
        libraryNameEdit->setText(FProposedName);
    }
}

void TImportDialog::ResetProgress() {
    // The range is set back as well as the value, so the bar reads empty whatever range the last
    // import left.
    importProgress->setRange(0, 100);
    importProgress->setValue(0);
}

void TImportDialog::SetFileName(const QString& fileName) {
    sFileName->setText(fileName);
}

bool TImportDialog::IsWordListFile(const QString& fileName) {
    // The endings are fetched once, on first use, and compared without case, so an uppercase
    // ending matches its lowercase form.
    static const QStringList endings = WordListEndings();
    return endings.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

QString TImportDialog::DraggedFile(const QMimeData* data) {
    // Zero or several URLs, or a non-local one, give an empty result; the drag handlers treat that
    // as a refusal.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return QString();
    const QUrl url = data->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

void TImportDialog::ShowPreview() {
    // Each read starts cleared: no rows, no title and the warning hidden, so nothing from the
    // previous file survives a failed read.
    previewTable->setRowCount(0);
    FPreviewTitle.clear();
    columnsWarning->setVisible(false);
    const QString typed = sFileName->text();
    // say shows a message when there is nothing to preview and turns both choices off, unchecking
    // and hiding the lesson option so a stale split cannot reach an import.
    const auto say = [this](const QString& format, const QString& count) {
        formatLabel->setText(format);
        countLabel->setText(count);
        swapCheck->setEnabled(false);
        lessonCheck->setEnabled(false);
        lessonCheck->setChecked(false);
        lessonCheck->setVisible(false);
    };
    if (typed.trimmed().isEmpty()) {
        say(QStringLiteral("请选择词库文件：%1。也可以把文件拖到这里。").arg(WordListFormatsHint()),
            QString());
        return;
    }
    const QString fileName = WordFilePath(typed);
    // A name that is not an existing file leaves both labels blank rather than showing an error,
    // so a half-typed name stays quiet.
    if (!QFileInfo(fileName).isFile()) {
        say(QString(), QString());
        return;
    }
    TWordListOptions options;
    options.SwapColumns = swapCheck->isChecked();
    TWordListPreview preview;
    QString error;
    bool read;
    {
        // The whole file is read to count its words; a large one takes a moment.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        read = PreviewWordList(fileName, options, preview, &error);
        QApplication::restoreOverrideCursor();
    }
    if (!read) {
        say(QString(), QStringLiteral("无法读取这个文件：%1").arg(error));
        return;
    }
    FPreviewTitle = preview.Title;
    QString format = QStringLiteral("格式：%1").arg(preview.FormatName);
    // The columns text, when given, follows the format after a middle dot.
    if (!preview.ColumnsText.isEmpty()) format += QStringLiteral(" · ") + preview.ColumnsText;
    formatLabel->setText(format);
    previewTable->setRowCount(int(preview.FirstWords.size()));
    // Each row holds spelling, pronunciation and meaning, in header order.
    for (int row = 0; row < int(preview.FirstWords.size()); ++row) {
        const TWordInfo& word = preview.FirstWords[std::size_t(row)];
        int column = 0;
        for (const QString& text : {word.Spelling, word.Pronunciation, word.Meaning})
            previewTable->setItem(row, column++, new QTableWidgetItem(text));
    }
    // Swapping is offered only when the reader says the columns can swap; the same flag decides
    // whether the warning's button shows.
    swapCheck->setEnabled(preview.CanSwapColumns);
    if (!preview.ColumnsWarning.isEmpty()) {
        columnsWarningLabel->setText(preview.ColumnsWarning);
        swapButton->setVisible(preview.CanSwapColumns);
        columnsWarning->setVisible(true);
    }
    // Only a file with lessons offers to split them.
    lessonCheck->setEnabled(preview.Lessons.size() > 1);
    lessonCheck->setVisible(preview.Lessons.size() > 1);
    lessonCheck->setText(preview.Lessons.size() > 1
                             ? QStringLiteral("每课导入为一本课本（%1 课）").arg(preview.Lessons.size())
                             : QStringLiteral("每课导入为一本课本"));
    // With one lesson or none the check is cleared, so BookPerLesson stays false in ImportClicked.
    if (preview.Lessons.size() <= 1) lessonCheck->setChecked(false);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // With no words to store, the count line says so and no totals follow.
    if (preview.WordCount == 0) {
        countLabel->setText(QStringLiteral("这个文件里没有可以导入的单词。"));
        return;
    }
    // Numbers are formatted with Chinese-locale digit grouping; skipped lines are counted in the
    // unit the reader supplies.
    QString count = QStringLiteral("将导入 %1 个单词").arg(chinese.toString(preview.WordCount));
    if (preview.SkippedCount > 0)
        count += QStringLiteral("，%1 %2不是单词，导入时会询问是否跳过")
                     .arg(chinese.toString(preview.SkippedCount), preview.NumberUnit);
    // The note appears only when the file holds more words than the table shows, for example 25
    // words against 10 rows.
    if (preview.WordCount > qint64(preview.FirstWords.size())) count += QStringLiteral("（上表是前十个）");
    countLabel->setText(count + QStringLiteral("。"));
}

void TImportDialog::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only when it brings exactly one local file and no import is running; the
    // file ending is not checked here.
    if (!FImporting && !DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TImportDialog::dropEvent(QDropEvent* event) {
    const QString fileName = DraggedFile(event->mimeData());
    if (FImporting || fileName.isEmpty()) return;
    event->acceptProposedAction();
    // A dropped file goes through SetFileName, like a file the main window passes in.
    SetFileName(fileName);
}

void TImportDialog::SetControlsEnabled(bool enabled) {
    // Disabling previewGroup switches off the swap and lesson checks and the swap button together
    // with the group.
    for (QWidget* control : {static_cast<QWidget*>(sFileName), static_cast<QWidget*>(libraryNameEdit),
                             static_cast<QWidget*>(bookClassCombo), static_cast<QWidget*>(importButton),
                             static_cast<QWidget*>(closeButton), static_cast<QWidget*>(previewGroup)})
        control->setEnabled(enabled);
}

void TImportDialog::ImportClicked() {
    // Guards against re-entry, because events are still served while an import runs.
    if (FImporting) return;
    ResetProgress();
    const QString fileName = sFileName->text();
    const QString bookName = libraryNameEdit->text();
    // CheckImportRequest either refuses with a message, names a removed book with this name, or
    // lets the import go ahead.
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
    options.Progress = ProgressBarFeed(importProgress);
    // A line that cannot be taken is shown to the player: skip it, skip it and every other such line
    // without asking again, or stop the import.
    bool skipAll = false;
    options.SkipBadLine = [this, &skipAll](const TBadLine& line) {
        if (skipAll) return true;
        const int answer = MsgBox::Choose(
            ImportLineQuestion(line),
            {QStringLiteral("跳过此行"), QStringLiteral("跳过全部错误行"), QStringLiteral("取消导入")}, this);
        // Choose answers with a button index. 0 skips this line; 1 also sets skipAll, so later bad
        // lines pass without asking; any other answer stops the import.
        if (answer == 1) skipAll = true;
        return answer == 0 || answer == 1;
    };
    // Another program holding the database: the bar says that the import waits for it.
    options.Waiting = [this](int attempt, int attempts) {
        importProgress->setTextVisible(true);
        importProgress->setFormat(
            QStringLiteral("单词数据库正被其他程序使用，正在等待（%1/%2）……").arg(attempt).arg(attempts));
        // processEvents repaints the bar's waiting text; FImporting and the disabled controls keep
        // those events from starting anything else.
        QCoreApplication::processEvents();
    };
    options.List.SwapColumns = swapCheck->isChecked();
    // Only an enabled check counts, and ShowPreview enables it only for files with more than one
    // lesson.
    options.List.BookPerLesson = lessonCheck->isEnabled() && lessonCheck->isChecked();
    // Turns the combo index back into the class number, 1..7.
    const std::int32_t bookClass = bookClassCombo->currentIndex() + 1;
    std::vector<TImportReport> reports;
    bool imported = false;
    {
        // busy lives only for this block, so the controls come back on before any message below is
        // shown.
        TBusy busy(*this);
        if (options.List.BookPerLesson) {
            imported =
                ImportWordLibLessons(FData, WordFilePath(fileName), bookName, bookClass, options, &reports);
        } else {
            // Single mode always pushes exactly one report, even on failure, so reports.front()
            // has an entry later.
            TImportReport report;
            imported = ImportWordLib(FData, WordFilePath(fileName), bookName, bookClass, options, &report);
            reports.push_back(report);
        }
    }
    // Whatever the outcome, the waiting text is hidden and the bar's format goes back to the plain
    // percentage.
    importProgress->setTextVisible(false);
    importProgress->setFormat(QStringLiteral("%p%"));
    if (!imported) {
        QString text = QStringLiteral("导入词库失败了！");
        // Only the first report that carries an error is added to the message.
        for (const TImportReport& report : reports)
            if (!report.Error.isEmpty()) {
                text += QLatin1Char('\n') + report.Error;
                break;
            }
        MsgBox::Exclamation(text, this);
        ResetProgress();
        importButton->setFocus();
        return;
    }
    // A finished import shows the bar full until the offer dialog returns.
    importProgress->setValue(importProgress->maximum());
    // The next import goes into the same class. Remembering it is a convenience: a configuration that
    // cannot take it costs nothing.
    try {
        WriteLastImportClass(bookClass);
    } catch (const TAppError&) {
    }
    // The name is used up: the next file proposes its own.
    FProposedName = libraryNameEdit->text();
    // Several reports mean one book per lesson, and the count is named: three lessons give "共导入 3
    // 本课本".
    QString done = reports.size() > 1
                       ? QStringLiteral("恭喜您，导入词库成功了！共导入 %1 本课本。").arg(reports.size())
                       : QStringLiteral("恭喜您，导入词库成功了！");
    if (const QString skipped = SkippedLinesText(reports); !skipped.isEmpty())
        done += QLatin1Char('\n') + skipped;
    // The first report's key is the book offered for play.
    OfferToPlay(reports.front().Key, done);
}

void TImportDialog::OfferToPlay(std::int32_t key, const QString& done) {
    TGameSetup setup;
    try {
        setup.BookName = GetBookName(FData, key);
        setup.WordCount = GetBookWordCount(FData, key);
        setup.StoreTableName = GetBookStoreTable(FData, key);
    } catch (const TAppError&) {
        // The book is stored; a database that cannot be read back just now offers nothing to play.
        setup.StoreTableName.clear();
    }
    // The gate count comes from the word count and WordsPerTollGate; play starts at gate 1, as a
    // book.
    setup.TollGateCount = CeilDiv(setup.WordCount, WordsPerTollGate);
    setup.TollGateIndex = 1;
    setup.BookType = BookTypeBook;
    // Play is offered only when the book was read back with a store table and holds words;
    // otherwise the success text is shown on its own.
    const bool offer = !setup.StoreTableName.isEmpty() && setup.WordCount > 0;
    bool play = false;
    if (offer)
        play = MsgBox::Question(
            done + QStringLiteral("\n\n是否现在开始学习%1？").arg(InTitleMarks(setup.BookName)), this);
    else
        MsgBox::Info(done, this);
    // The bar is empty again for the next file.
    ResetProgress();
    if (!play) {
        importButton->setFocus();
        return;
    }
    // accept closes the dialog before the signal goes out, so the receiver starts the game with
    // the dialog already gone.
    accept();
    emit playBookRequested(setup);
}

void TImportDialog::CloseClicked() {
    // close goes through closeEvent, which refuses while an import runs.
    close();
}

void TImportDialog::reject() {
    // Esc and other rejects are ignored during an import, so the dialog cannot close halfway
    // through one.
    if (!FImporting) QDialog::reject();
}

void TImportDialog::closeEvent(QCloseEvent* event) {
    // The title bar's close request is ignored while an import runs, and the dialog stays open.
    if (FImporting) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
