/*
 * Builds the installed-books dialog and fills it. It has a summary line, a two-column tree of the
 * listed books grouped by class, a how-to text that names the import formats, the configured
 * download address, and three buttons. The constructor lays out the widgets first, and FillBooks
 * then reads the catalogue into the tree and the summary. The import button closes the dialog and
 * emits importAsked. The address button opens the address. Close rejects.
 */
#include "app/InstalledBooksDialog.h"
#include "app/DialogParts.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "platform/Shell.h"
#include "store/BookCatalogue.h"
#include "store/formats/FormatTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TInstalledBooksDialog::TInstalledBooksDialog(TDataInterface& db, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FrmInstalledBooks"));
    setWindowTitle(QStringLiteral("下载嘟嘟獾词库"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setWordWrap(true);

    bookList = new QTreeWidget(this);
    bookList->setObjectName(QStringLiteral("bookList"));
    bookList->setColumnCount(2);
    bookList->setHeaderLabels({QStringLiteral("课本"), QStringLiteral("单词数")});
    bookList->setRootIsDecorated(true);
    // The name column takes the spare width, and the word-count column stays as wide as its
    // numbers.
    bookList->header()->setStretchLastSection(false);
    bookList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    bookList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    bookList->setMinimumHeight(200);

    QStringList formats;
    // Each format hint is HTML-escaped because the label is rich text: a "<" or "&" in a hint
    // would otherwise be read as markup.
    for (const TWordListFormatInfo& format : WordListFormats())
        formats << QString::fromUtf8(format.Hint).toHtmlEscaped();
    howToLabel = new QLabel(
        QStringLiteral("<p>这些课本都已经装在这台电脑上，不用联网就能学。想学更多的单词：</p>"
                       "<ul><li>用<b>导入嘟嘟獾词库</b>把自己的单词表做成课本。能导入的文件有：%1。"
                       "用 Excel 或 WPS 表格做单词表时，第一列写英语单词，第二列写中文释义，"
                       "另存为 CSV 或制表符分隔的文本即可。</li>"
                       "<li>老师用班级服务器发布的课本，连上班级后出现在<b>班级课本</b>里。</li></ul>")
            .arg(formats.join(QStringLiteral("、"))),
        this);
    howToLabel->setObjectName(QStringLiteral("howToLabel"));
    howToLabel->setWordWrap(true);
    // Forced rich text, so the <p>, <ul> and <b> tags are always rendered rather than left to Qt's
    // guess.
    howToLabel->setTextFormat(Qt::RichText);

    // Trimmed, so an address of only blanks counts as none. The label then says so and the address
    // button is disabled.
    const QString address = ReadBookDownloadAddress().trimmed();
    addressLabel = new QLabel(this);
    addressLabel->setObjectName(QStringLiteral("addressLabel"));
    addressLabel->setWordWrap(true);
    // The address can be selected with the mouse and copied.
    addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addressLabel->setText(
        address.isEmpty()
            ? QStringLiteral("配置文件没有指定下载词库的网址。")
            : QStringLiteral("自带课本的单词来自 ECDICT 英汉词典，联网时可以在这里找到它的数据：\n%1")
                  .arg(address));

    importButton = DialogButton(this, "importButton", QStringLiteral("导入词库(&I)..."), true);
    openAddressButton = DialogButton(this, "openAddressButton", QStringLiteral("打开网址(&W)"));
    openAddressButton->setEnabled(!address.isEmpty());
    closeButton = DialogButton(this, "closeButton", QStringLiteral("关闭(&C)"));
    connect(importButton, &QPushButton::clicked, this, [this] {
        // accept comes first, so the dialog is already closed with an Accepted result when
        // importAsked is heard.
        accept();
        emit importAsked();
    });
    // Without a browser, OpenAddress says so and shows the address to copy.
    connect(openAddressButton, &QPushButton::clicked, this, [address] { OpenAddress(address); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    layout->addWidget(bookList, 1);
    layout->addWidget(howToLabel);
    layout->addWidget(addressLabel);
    layout->addLayout(ButtonRow({importButton, closeButton}, {openAddressButton}));
    resize(520, 560);

    // Runs last, once summaryLabel and bookList exist.
    FillBooks(db);
}

void TInstalledBooksDialog::FillBooks(TDataInterface& db) {
    std::int64_t books = 0;
    std::int64_t words = 0;
    try {
        // Classes are read from 1 up to, but not including, NewWordsClass.
        for (std::int32_t bookClass = 1; bookClass < NewWordsClass; ++bookClass) {
            QTreeWidgetItem* classNode = nullptr;
            for (const TBookInfo& book : ReadListedBooks(db, bookClass)) {
                // Only plain books with at least one word are listed. A book with 0 words, or of
                // any other type, is skipped.
                if (book.BookType != BookTypeBook || book.WordNumber <= 0) continue;
                // The class heading is made on the class's first kept book, so a class with
                // nothing to list leaves no empty node.
                if (!classNode) {
                    classNode = new QTreeWidgetItem(bookList, {BookClassCaption(bookClass)});
                }
                new QTreeWidgetItem(classNode, {book.BookName, QString::number(book.WordNumber)});
                ++books;
                words += book.WordNumber;
            }
        }
    } catch (const TAppError& error) {
        summaryLabel->setText(QStringLiteral("无法读取课本列表：%1").arg(error.Message()));
        return;
    }
    bookList->expandAll();
    // For example, two books of 300 and 450 words read "2 本课本，共 750 个单词".
    summaryLabel->setText(
        books == 0 ? QStringLiteral("这台电脑上还没有课本。")
                   : QStringLiteral("这台电脑上有 %1 本课本，共 %2 个单词。").arg(books).arg(words));
}
