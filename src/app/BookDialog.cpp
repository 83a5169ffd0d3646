/*
 * Lets the player choose a book to play from a tree of books grouped by class, plus a node of
 * teacher-published books when a class sync is set. It shows the highlighted book's name, word
 * count and progress, with word order and game kind, and can delete, reclassify, export, restore
 * or purge books. The first show builds the tree and standings and asks the sync for its list; the
 * sync's answers rebuild only the class node. Choosing fills the global GameSetup and accepts, but
 * a class book without a current copy is fetched first. Shuffled order may need a shuffled copy
 * created first.
 */
#include "app/BookDialog.h"

#include "app/DialogParts.h"

#include "app/BookClassDialog.h"
#include "app/BookTree.h"
#include "classroom/ClassBooks.h"
#include "classroom/ClassSync.h"
#include "common/AppError.h"
#include "common/TextUtils.h"
#include "platform/MessageService.h"
#include "store/BookCatalogue.h"
#include "store/BookImport.h"
#include "store/BookTables.h"
#include "store/DataInterface.h"
#include "store/formats/FormatTable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
// What a book of the class node carries besides its local key (BookNodeKey, once a copy is here).
constexpr int ServerKeyRole = Qt::UserRole + 1;
constexpr int ServerRevisionRole = Qt::UserRole + 2; // 0: as the local copy has it (the server is away)
constexpr int WordCountRole = Qt::UserRole + 3;
} // namespace

TBookDialog::TBookDialog(TDataInterface& data, QWidget* owner) : QDialog(owner), FData(data) {
    setWindowTitle(QStringLiteral("选择课本"));
    // Drops the context-help button and keeps the close button.
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowCloseButtonHint);

    treeGroup = new QGroupBox(QStringLiteral("课本列表"), this);
    bookTree = new QTreeWidget(treeGroup);
    bookTree->setObjectName(QStringLiteral("bookTree"));
    bookTree->setHeaderHidden(true);
    // The book, and beside it the place and progress.
    bookTree->setColumnCount(2);
    bookTree->header()->setStretchLastSection(true);
    // Column 0 is sized to the book names, and column 1, the place and progress, takes the rest of
    // the width.
    bookTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    bookTree->setMinimumSize(460, 320);
    auto* treeBox = new QVBoxLayout(treeGroup);
    treeBox->addWidget(bookTree);

    bookInfoGroup = new QGroupBox(QStringLiteral("课本信息"), this);
    bookNameLabel = new QLabel(QStringLiteral("课本名称"), bookInfoGroup);
    bookNameEdit = new QLineEdit(bookInfoGroup);
    bookNameEdit->setObjectName(QStringLiteral("bookNameEdit"));
    bookNameEdit->setReadOnly(true);
    wordCountLabel = new QLabel(QStringLiteral("单词数"), bookInfoGroup);
    wordCountEdit = new QLineEdit(bookInfoGroup);
    wordCountEdit->setObjectName(QStringLiteral("wordCountEdit"));
    wordCountEdit->setReadOnly(true);
    auto* info = new QGridLayout(bookInfoGroup);
    info->addWidget(bookNameLabel, 0, 0);
    info->addWidget(bookNameEdit, 0, 1);
    info->addWidget(wordCountLabel, 1, 0);
    info->addWidget(wordCountEdit, 1, 1);
    placeLabel = new QLabel(QStringLiteral("进度"), bookInfoGroup);
    placeEdit = new QLineEdit(bookInfoGroup);
    placeEdit->setObjectName(QStringLiteral("placeEdit"));
    placeEdit->setReadOnly(true);
    placeEdit->setToolTip(QStringLiteral("按所选的单词顺序，课本玩到的关卡，以及已学和已掌握的单词数"));
    info->addWidget(placeLabel, 2, 0);
    info->addWidget(placeEdit, 2, 1);

    orderGroup = new QGroupBox(QStringLiteral("单词顺序"), this);
    letterOrderRadio = new QRadioButton(QStringLiteral("按字母顺序"), orderGroup);
    letterOrderRadio->setObjectName(QStringLiteral("letterOrderRadio"));
    letterOrderRadio->setChecked(true);
    shuffledOrderRadio = new QRadioButton(QStringLiteral("按打乱顺序"), orderGroup);
    shuffledOrderRadio->setObjectName(QStringLiteral("shuffledOrderRadio"));
    auto* order = new QHBoxLayout(orderGroup);
    order->addWidget(letterOrderRadio);
    order->addWidget(shuffledOrderRadio);

    gateKindGroup = new QGroupBox(QStringLiteral("游戏方式"), this);
    gateKindGroup->setObjectName(QStringLiteral("gateKindGroup"));
    gateKindCombo = new QComboBox(gateKindGroup);
    gateKindCombo->setObjectName(QStringLiteral("gateKindCombo"));
    gateKindCombo->setAccessibleName(QStringLiteral("游戏方式"));
    gateKindCombo->setToolTip(
        QStringLiteral("这本书用哪种方式玩：连连看、拼写、听写或听音选义；每本书都记得自己的方式"));
    // Each row carries its kind as an int. ShowGateKind finds rows by that data, and SelectClicked
    // reads it back with currentData.
    for (const TGateKind kind : AllGateKinds)
        gateKindCombo->addItem(GateKindCaption(kind), GateKindToInt(kind));
    auto* kindRow = new QHBoxLayout(gateKindGroup);
    kindRow->addWidget(gateKindCombo);

    deleteButton = DialogButton(this, "deleteButton", QStringLiteral("删除课本"));
    editButton = DialogButton(this, "editButton", QStringLiteral("修改分类"));
    exportButton = DialogButton(this, "exportButton", QStringLiteral("导出课本"));
    exportButton->setToolTip(QStringLiteral("把课本的单词导出为词库文件、CSV 表格或 KVTML 文件"));
    selectButton = DialogButton(this, "selectButton", QStringLiteral("确定"), true);
    selectButton->setToolTip(QStringLiteral("从课本上次玩到的关卡继续"));
    fromStartButton = DialogButton(this, "fromStartButton", QStringLiteral("从第1关开始"));
    fromStartButton->setToolTip(QStringLiteral("从第1关重新开始玩选中的课本"));
    closeButton = DialogButton(this, "closeButton", QStringLiteral("关闭"));
    reviewButton = DialogButton(this, "reviewButton", QStringLiteral("今日复习"));
    reviewButton->setToolTip(QStringLiteral("复习各课本中到了复习时间的单词"));
    // The bar shows only while a shuffled copy is made or a class book is fetched. A range of 0..0
    // makes it a busy indicator.
    sProgressBar = new QProgressBar(this);
    sProgressBar->setObjectName(QStringLiteral("sProgressBar"));
    sProgressBar->setTextVisible(false);
    sProgressBar->hide();

    removedGroup = new QGroupBox(QStringLiteral("已删除的课本"), this);
    removedList = new QListWidget(removedGroup);
    removedList->setObjectName(QStringLiteral("removedList"));
    removedList->setMaximumHeight(110);
    restoreButton = DialogButton(removedGroup, "restoreButton", QStringLiteral("恢复"));
    purgeButton = DialogButton(removedGroup, "purgeButton", QStringLiteral("彻底删除"));
    auto* removedButtons = new QHBoxLayout;
    removedButtons->addWidget(restoreButton);
    removedButtons->addWidget(purgeButton);
    auto* removedBox = new QVBoxLayout(removedGroup);
    removedBox->addWidget(removedList);
    removedBox->addLayout(removedButtons);

    auto* manage = new QHBoxLayout;
    manage->addWidget(deleteButton);
    manage->addWidget(editButton);
    manage->addWidget(exportButton);
    auto* confirm = new QHBoxLayout;
    confirm->addWidget(fromStartButton);
    confirm->addWidget(selectButton);
    confirm->addWidget(closeButton);
    auto* right = new QVBoxLayout;
    right->addWidget(bookInfoGroup);
    right->addWidget(orderGroup);
    right->addWidget(gateKindGroup);
    right->addLayout(manage);
    right->addWidget(removedGroup);
    right->addStretch();
    right->addWidget(reviewButton);
    right->addWidget(sProgressBar);
    right->addLayout(confirm);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(treeGroup, 1);
    layout->addLayout(right);

    // The right side follows the highlight, whether a click or a key moved it; Enter presses 确定.
    connect(bookTree, &QTreeWidget::currentItemChanged, this, &TBookDialog::BookClicked);
    // SelectedBook needs the current node to be selected too. Clearing only the selection changes
    // no current item, so this signal also refreshes the buttons.
    connect(bookTree, &QTreeWidget::itemSelectionChanged, this, &TBookDialog::EnableBookButtons);
    EnableBookButtons();
    connect(bookTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        // A class node or a placeholder row does nothing on a double click; only a node with a
        // local key or a server key is chosen.
        if (node && node->parent() && (BookNodeKey(node) >= 0 || IsClassBookNode(node))) SelectClicked();
    });
    // toggled fires on both check and uncheck, so switching the order either way shows that
    // order's place. The game kind is not re-read here.
    connect(letterOrderRadio, &QRadioButton::toggled, this, &TBookDialog::ShowPlace);
    connect(selectButton, &QPushButton::clicked, this, &TBookDialog::SelectClicked);
    connect(fromStartButton, &QPushButton::clicked, this, &TBookDialog::FromStartClicked);
    connect(deleteButton, &QPushButton::clicked, this, &TBookDialog::DeleteClicked);
    connect(editButton, &QPushButton::clicked, this, &TBookDialog::EditClicked);
    connect(exportButton, &QPushButton::clicked, this, &TBookDialog::ExportClicked);
    connect(closeButton, &QPushButton::clicked, this, &TBookDialog::CloseClicked);
    connect(reviewButton, &QPushButton::clicked, this, [this] {
        // ReviewChosen tells the caller that the day's review was asked for. GameSetup is left as
        // it was.
        ReviewChosen = true;
        accept();
    });
    connect(restoreButton, &QPushButton::clicked, this, &TBookDialog::RestoreClicked);
    connect(purgeButton, &QPushButton::clicked, this, &TBookDialog::PurgeClicked);
}

TBookDialog::~TBookDialog() {
    FreeBookTreeData(bookTree);
}

void TBookDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so a dialog shown again keeps its tree and highlight.
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TBookDialog::SetDueCount(std::int64_t dueWords) {
    // For example, 17 due words give "今日复习 (17)"; 0 or fewer give the plain caption.
    reviewButton->setText(dueWords > 0 ? QStringLiteral("今日复习 (%1)").arg(dueWords)
                                       : QStringLiteral("今日复习"));
}

void TBookDialog::EnableBookButtons() {
    // Class books count as books here as well. Delete and edit then refuse them with a message,
    // and export refuses one that has not been fetched.
    const bool book = SelectedBook() != nullptr;
    for (QPushButton* button : {deleteButton, editButton, exportButton})
        button->setEnabled(book);
}

void TBookDialog::SetClassSync(TClassSync* sync) {
    // Cuts the old sync's connections, so its late answers no longer reach this dialog.
    if (FClassSync) disconnect(FClassSync, nullptr, this, nullptr);
    FClassSync = sync;
    if (!sync) return;
    connect(sync, &TClassSync::booksListed, this, &TBookDialog::ShowClassBooks);
    connect(sync, &TClassSync::bookFetched, this, &TBookDialog::ClassBookFetched);
}

bool TBookDialog::IsClassBookNode(const QTreeWidgetItem* node) {
    // Only the children of the class node carry a server key. Its placeholder rows carry none, so
    // they never count as books.
    return node && node->data(0, ServerKeyRole).isValid();
}

QTreeWidgetItem* TBookDialog::ClassBooksNode() const {
    if (!FClassSync) return nullptr;
    // Found by its caption. With no sync set the answer is always null.
    for (int i = 0; i < bookTree->topLevelItemCount(); ++i)
        if (bookTree->topLevelItem(i)->text(0) == ClassBooksCaption()) return bookTree->topLevelItem(i);
    return nullptr;
}

void TBookDialog::AddClassBooksNode() {
    if (!FClassSync) return;
    auto* classNode = new QTreeWidgetItem(bookTree, QStringList(ClassBooksCaption()));
    auto addBook = [classNode](const QString& name, std::int32_t serverKey, std::int32_t revision,
                               std::int32_t words, std::int32_t localKey) {
        auto* node = new QTreeWidgetItem(classNode, QStringList(name));
        node->setData(0, ServerKeyRole, serverKey);
        node->setData(0, ServerRevisionRole, revision);
        node->setData(0, WordCountRole, words);
        // A positive local key lets BookNodeKey find the copy, so standings, info and export treat
        // the node as a local book. Without one, the book needs a fetch before it can be played.
        if (localKey > 0) node->setData(0, Qt::UserRole, localKey);
    };
    if (FClassListed) {
        for (const TClassBook& book : FClassBooks)
            addBook(book.Name, book.Key, book.Revision, book.WordCount, LocalClassBook(FData, book.Key));
        if (FClassBooks.isEmpty()) {
            auto* none =
                new QTreeWidgetItem(classNode, QStringList(QStringLiteral("（老师还没有发布课本）")));
            // Enabled but not selectable, so the row can never be the selected book.
            none->setFlags(Qt::ItemIsEnabled);
        }
    } else {
        // Until the server answers, and when it cannot: the copies fetched before, which play as they are.
        for (const TLocalClassBook& copy : LocalClassBooks(FData))
            addBook(copy.Name, copy.ServerKey, 0, copy.WordCount, copy.BookKey);
        auto* state = new QTreeWidgetItem(classNode,
                                          QStringList(FClassError.isEmpty() ? QStringLiteral("（正在读取……）")
                                                                            : QStringLiteral("（离线）")));
        state->setToolTip(0, FClassError);
        state->setFlags(Qt::ItemIsEnabled);
    }
    classNode->setExpanded(true);
}

void TBookDialog::ShowClassBooks(const QList<TClassBook>& books, const QString& error) {
    if (error.isEmpty()) {
        FClassListed = true;
        FClassBooks = books;
        FClassError.clear();
    } else {
        FClassError = error;
        // A failed refresh after a successful list only keeps the error; the listed books stay.
        if (FClassListed) return; // an earlier list stands
    }
    // Before the first show the tree is not built yet, and BuildTree later adds the class node
    // from the state stored above.
    if (!FShown) return;
    QTreeWidgetItem* current = bookTree->currentItem();
    // The highlighted class book is remembered by its server key, because its node is deleted and
    // rebuilt below.
    const bool wasChosen = IsClassBookNode(current) && current->isSelected();
    const std::int32_t chosenKey = wasChosen ? current->data(0, ServerKeyRole).toInt() : -1;
    delete ClassBooksNode();
    AddClassBooksNode();
    // Fills column 1 again, so a rebuilt class node with local copies shows their places.
    ShowStandings();
    if (QTreeWidgetItem* classNode = ClassBooksNode(); classNode && wasChosen) {
        for (int i = 0; i < classNode->childCount(); ++i)
            if (classNode->child(i)->data(0, ServerKeyRole).toInt() == chosenKey)
                bookTree->setCurrentItem(classNode->child(i));
        // A book gone from the new list leaves nothing highlighted, and the info boxes are then
        // left as they were.
        if (SelectedBook()) ShowBookInfo();
    }
}

void TBookDialog::ClassBookFetched(std::int32_t serverKey, std::int32_t localKey, const QString& error) {
    // Only the answer to the fetch this dialog started is taken; any other is ignored.
    if (serverKey != FFetching) return;
    FFetching = -1;
    // Undoes what SelectClicked set up for the fetch: the dialog is enabled again and the busy bar
    // is hidden.
    setEnabled(true);
    sProgressBar->setRange(0, 100);
    sProgressBar->setTextVisible(false);
    sProgressBar->hide();
    QTreeWidgetItem* node = nullptr;
    if (QTreeWidgetItem* classNode = ClassBooksNode())
        for (int i = 0; i < classNode->childCount(); ++i)
            if (classNode->child(i)->data(0, ServerKeyRole).toInt() == serverKey) node = classNode->child(i);
    // If the list was rebuilt without this book, there is no node to choose and the dialog simply
    // stays open.
    if (!node) return;
    // A local key of 0 or less means the fetch failed.
    if (localKey <= 0) {
        // A copy fetched before plays as it is; without one the book cannot be played now.
        const std::int32_t copy = LocalClassBook(FData, serverKey);
        if (copy <= 0) {
            MsgBox::Exclamation(QStringLiteral("无法下载班级课本%1：%2").arg(BookTitle(node->text(0)), error),
                                this);
            return;
        }
        localKey = copy;
    }
    node->setData(0, Qt::UserRole, localKey);
    // Revision 0 keeps the next choice of this node from fetching it again.
    node->setData(0, ServerRevisionRole, 0); // the copy is the one to play
    bookTree->setCurrentItem(node);
    ShowBookInfo();
    // Goes on with the choice the fetch interrupted, with RestartChosen still as FromStartClicked
    // left it.
    SelectClicked();
}

void TBookDialog::BuildTree() {
    // Standings come first, because ShowStandings reads them for column 1.
    LoadStandings();
    BuildBookTree(FData, bookTree, true);
    AddClassBooksNode();
    ShowStandings();
    bookTree->expandAll();
    // The removed list is read again, since a delete, restore or purge changes it.
    ListRemovedBooks();
}

void TBookDialog::LoadStandings() {
    FStandings.clear();
    std::vector<TBookStanding> books;
    QString error;
    // On failure no standing is loaded. Every book then shows an empty place and resumes at gate
    // 1.
    if (!LoadBookStandings(FData, books, &error)) {
        // The books can still be chosen; they then start at toll gate 1.
        placeEdit->setPlaceholderText(QStringLiteral("（无法读取进度）"));
        placeEdit->setToolTip(error);
    }
    for (TBookStanding& book : books) {
        // The book being played is where the game is now.
        if (GameSetup.TollGateIndex > 0 && book.Name == GameSetup.BookName) {
            if (GameSetup.IsShuffled())
                book.CopyGate = GameSetup.TollGateIndex;
            else
                book.Gate = GameSetup.TollGateIndex;
            book.LastOrder = GameSetup.IsShuffled() ? BookTypeShuffled : BookTypeBook;
        }
        FStandings.insert(book.Key, book);
    }
}

void TBookDialog::ShowStandings() {
    // The recursion goes through std::function and reaches nodes at any depth.
    std::function<void(QTreeWidgetItem*)> show = [&](QTreeWidgetItem* node) {
        if (const TBookStanding* book = StandingOf(node)) {
            node->setText(1, PlaceText(*book, book->LastOrder));
            node->setToolTip(1, node->text(1));
        }
        for (int i = 0; i < node->childCount(); ++i)
            show(node->child(i));
    };
    for (int i = 0; i < bookTree->topLevelItemCount(); ++i)
        show(bookTree->topLevelItem(i));
}

const TBookStanding* TBookDialog::StandingOf(const QTreeWidgetItem* node) const {
    // A top-level node is a class, never a book.
    if (!node || !node->parent()) return nullptr;
    const auto found = FStandings.constFind(BookNodeKey(node));
    return found == FStandings.constEnd() ? nullptr : &*found;
}

QString TBookDialog::PlaceText(const TBookStanding& book, std::int32_t order) {
    const bool shuffled = order == BookTypeShuffled;
    const std::int32_t gate = shuffled ? book.CopyGate : book.Gate;
    // For example, Gate 12 of 10 shows "第 10/10 关". CopyGate 3 of 10 in shuffled order shows "第
    // 3/10 关（打乱）", and gate 0 shows "未开始".
    QString text = gate > 0 ? QStringLiteral("第 %1/%2 关%3")
                                  .arg(std::min(gate, book.TollGates))
                                  .arg(book.TollGates)
                                  .arg(shuffled ? QStringLiteral("（打乱）") : QString())
                            : QStringLiteral("未开始");
    // The counts follow once the book has a place or met words, as in " · 已学 40 · 已掌握 12".
    if (gate > 0 || book.WordsMet > 0)
        text += QStringLiteral(" · 已学 %1 · 已掌握 %2").arg(book.WordsMet).arg(book.WordsMastered);
    return text;
}

void TBookDialog::ListRemovedBooks() {
    removedList->clear();
    for (const TBookInfo& book : ReadRemovedBooks(FData)) {
        auto* item = new QListWidgetItem(book.BookName, removedList);
        item->setData(Qt::UserRole, book.Id);
    }
    const bool any = removedList->count() > 0;
    // The first row is preselected, so 恢复 and 彻底删除 act without a click.
    if (any) removedList->setCurrentRow(0);
    restoreButton->setEnabled(any);
    purgeButton->setEnabled(any);
}

QTreeWidgetItem* TBookDialog::FindBookNode(const QString& name) const {
    for (int i = 0; i < bookTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classNode = bookTree->topLevelItem(i);
        for (int j = 0; j < classNode->childCount(); ++j)
            if (BookNodeKey(classNode->child(j)) >= 0 && classNode->child(j)->text(0) == name)
                return classNode->child(j);
    }
    return nullptr;
}

void TBookDialog::FormShow() {
    BuildTree();
    // The published books come when the server answers; the dialog does not wait for it.
    if (FClassSync) FClassSync->ListBooks();
    if (QTreeWidgetItem* book = FindBookNode(GameSetup.BookName)) {
        bookTree->setCurrentItem(book);
        // The radios take the order of the game running now.
        letterOrderRadio->setChecked(!GameSetup.IsShuffled());
        shuffledOrderRadio->setChecked(GameSetup.IsShuffled());
        ShowBookInfo();
    }
    // Called here as well for the case where no book was found and no highlight change ran
    // BookClicked.
    ShowGateKind();
    // Otherwise the first class is highlighted; it is not a book, so the book buttons stay
    // disabled.
    if (!bookTree->currentItem() && bookTree->topLevelItemCount() > 0)
        bookTree->setCurrentItem(bookTree->topLevelItem(0));
    bookTree->setFocus();
}

QTreeWidgetItem* TBookDialog::SelectedBook() const {
    QTreeWidgetItem* node = bookTree->currentItem();
    // A current node that is not selected, as after DeleteClicked, counts as no book.
    return node && node->parent() && (BookNodeKey(node) >= 0 || IsClassBookNode(node)) && node->isSelected()
               ? node
               : nullptr;
}

void TBookDialog::ShowBookInfo() {
    const QTreeWidgetItem* node = bookTree->currentItem();
    const int key = BookNodeKey(node);
    // A negative key on a class-book node means the book has not been fetched yet.
    if (key < 0 && IsClassBookNode(node)) {
        // Not fetched yet: as the server lists it.
        bookNameEdit->setText(node->text(0));
        wordCountEdit->setText(QString::number(node->data(0, WordCountRole).toInt()));
    } else if (key < 0 || !node->parent()) {
        // A class, or nothing highlighted: no book.
        bookNameEdit->clear();
        wordCountEdit->clear();
    } else {
        bookNameEdit->setText(GetBookName(FData, key));
        wordCountEdit->setText(QString::number(GetBookWordCount(FData, key)));
    }
    ShowPlace();
}

void TBookDialog::ShowPlace() {
    const TBookStanding* book = StandingOf(bookTree->currentItem());
    // The place follows the order radio, not the order the book was last played in.
    placeEdit->setText(
        book ? PlaceText(*book, shuffledOrderRadio->isChecked() ? BookTypeShuffled : BookTypeBook)
             : QString());
}

void TBookDialog::BookClicked() {
    EnableBookButtons();
    const TBookStanding* book = StandingOf(bookTree->currentItem());
    const bool shuffled = book && book->LastOrder == BookTypeShuffled;
    (shuffled ? shuffledOrderRadio : letterOrderRadio)->setChecked(true);
    ShowBookInfo();
    ShowGateKind();
}

void TBookDialog::ShowGateKind() {
    const QTreeWidgetItem* node = bookTree->currentItem();
    // The book being played goes on with its kind; another book with the kind it was played with last.
    const bool current = node && node->text(0) == GameSetup.BookName;
    const TBookStanding* book = StandingOf(node);
    TGateKind kind = GameSetup.GateKind;
    if (!current && book)
        kind = book->ResumeKind(shuffledOrderRadio->isChecked() ? BookTypeShuffled : BookTypeBook);
    gateKindCombo->setCurrentIndex(gateKindCombo->findData(GateKindToInt(kind)));
}

void TBookDialog::FromStartClicked() {
    RestartChosen = true;
    SelectClicked();
    // Not chosen after all (no book, a copy declined): the next choice is an ordinary one again. A
    // class book being fetched is chosen when it arrives, still from the start.
    if (result() != QDialog::Accepted && FFetching < 0) RestartChosen = false;
}

void TBookDialog::SelectClicked() {
    QTreeWidgetItem* node = SelectedBook();
    if (!node) {
        MsgBox::Info(QStringLiteral("请选择课本！"), this);
        return;
    }
    if (IsClassBookNode(node)) {
        // A published book plays from its local copy: fetched first when there is none yet or the
        // teacher published it again.
        const std::int32_t serverKey = node->data(0, ServerKeyRole).toInt();
        std::int32_t copied = 0;
        const std::int32_t copy = LocalClassBook(FData, serverKey, &copied);
        // A fetch is needed when there is no copy or the server's revision is newer than the
        // copied one. For example, a server revision of 3 against a copied 2 fetches, while 0
        // never does.
        if (copy <= 0 || node->data(0, ServerRevisionRole).toInt() > copied) {
            // Without a sync nothing happens, and no message is shown.
            if (!FClassSync) return;
            FFetching = serverKey;
            // The dialog stays disabled until ClassBookFetched answers for this server key.
            setEnabled(false);
            sProgressBar->setRange(0, 0);
            sProgressBar->setTextVisible(true);
            sProgressBar->setFormat(QStringLiteral("正在下载班级课本……"));
            sProgressBar->show();
            FClassSync->FetchBook(serverKey);
            return;
        }
        // Stores the copy's key, so BookNodeKey below finds the local book.
        node->setData(0, Qt::UserRole, copy);
    }
    // The highlighted book, whatever the boxes showed before.
    ShowBookInfo();
    const std::int32_t bookKey = BookNodeKey(node);
    const QString name = GetBookName(FData, bookKey);
    const std::int32_t order = shuffledOrderRadio->isChecked() ? BookTypeShuffled : BookTypeBook;
    // Letter order uses the book's own key. Shuffled order looks up the shuffled copy by name,
    // which gives -1 when there is none.
    std::int32_t key = order == BookTypeBook ? bookKey : FindBookId(FData, name, order);
    sProgressBar->show();
    if (shuffledOrderRadio->isChecked() && key == -1) {
        if (!MsgBox::Question(QStringLiteral("您需要创建打乱词库，是否创建？"), this)) {
            sProgressBar->hide();
            return;
        }
        setEnabled(false); // one copy at a time; the bar keeps moving meanwhile
        QString reason;
        try {
            // Another program holding the database: the bar says that the copy waits for it. A full disk,
            // a lock held for too long, an unreadable book: nothing was written, and reason says why.
            key = CreateShuffledCopy(FData, bookKey, name, &reason, ProgressBarFeed(sProgressBar),
                                     [this](int attempt, int attempts) {
                                         sProgressBar->setTextVisible(true);
                                         sProgressBar->setFormat(
                                             QStringLiteral("单词数据库正被其他程序使用，正在等待（%1/%2）……")
                                                 .arg(attempt)
                                                 .arg(attempts));
                                         // Lets the bar and its text repaint while the copy waits;
                                         // the disabled dialog takes no second click.
                                         QCoreApplication::processEvents();
                                     });
        } catch (...) {
            setEnabled(true);
            sProgressBar->setTextVisible(false);
            sProgressBar->hide();
            // An exception from the copy leaves the dialog enabled with no bar, and is then passed
            // on to the caller.
            throw;
        }
        setEnabled(true);
        sProgressBar->setTextVisible(false);
        // -1 means no copy was made; reason, when set, says why.
        if (key == -1) {
            MsgBox::Exclamation(reason.isEmpty() ? QStringLiteral("创建打乱词库失败。")
                                                 : QStringLiteral("创建打乱词库失败：") + reason,
                                this);
            sProgressBar->hide();
            return;
        }
        MsgBox::Info(QStringLiteral("创建打乱词库成功。"), this);
    }
    sProgressBar->hide();
    // The book resumes at its place in this order, unless it starts again.
    const TBookStanding* standing = StandingOf(node);
    // For example, a book standing at gate 7 in this order resumes at 7. 从第1关开始, or a book with no
    // standing, starts at 1.
    const std::int32_t gate = RestartChosen || !standing ? 1 : standing->ResumeGate(order);
    const TGameSetup chosen =
        BookGameSetup(FData, key, gate, GateKindFromInt(gateKindCombo->currentData().toInt()));
    // Only these fields are copied, and BookType comes from the radio; every other field of
    // GameSetup keeps its value.
    GameSetup.BookName = chosen.BookName;
    GameSetup.WordCount = chosen.WordCount;
    GameSetup.StoreTableName = chosen.StoreTableName;
    GameSetup.TollGateCount = chosen.TollGateCount;
    GameSetup.TollGateIndex = chosen.TollGateIndex;
    GameSetup.BookType = order;
    GameSetup.GateKind = chosen.GateKind;
    accept();
}

void TBookDialog::DeleteClicked() {
    QTreeWidgetItem* node = SelectedBook();
    if (!node) {
        MsgBox::Info(QStringLiteral("请选择课本！"), this);
        return;
    }
    if (IsClassBookNode(node)) {
        MsgBox::Info(QStringLiteral("班级课本由老师发布，不能在这里删除或修改分类。"), this);
        return;
    }
    if (!MsgBox::Question(QStringLiteral("您确定要删除课本%1吗？").arg(BookTitle(bookNameEdit->text())),
                          this))
        return;
    // The key is read before the node is deleted. The removed list is then read again, so it shows
    // the book's new state.
    SetBookDefault(FData, BookNodeKey(node), 0);
    delete node;
    ListRemovedBooks();
    // Nothing is left highlighted: the boxes are cleared and the order goes back to letters.
    bookTree->setCurrentItem(nullptr);
    bookTree->clearSelection();
    bookNameEdit->clear();
    wordCountEdit->clear();
    letterOrderRadio->setChecked(true);
}

void TBookDialog::ExportClicked() {
    const QTreeWidgetItem* node = SelectedBook();
    if (!node) {
        MsgBox::Info(QStringLiteral("请选择课本！"), this);
        return;
    }
    // A class book with a local copy has a key and is exported like any other book.
    if (BookNodeKey(node) < 0) {
        MsgBox::Info(QStringLiteral("这本班级课本还没有下载，请先选择它开始游戏，再导出。"), this);
        return;
    }
    const QString file =
        ChooseExportFile(this, QStringLiteral("导出课本"), bookNameEdit->text() + QStringLiteral(".txt"));
    if (!file.isEmpty()) ExportTo(file);
}

bool TBookDialog::ExportTo(const QString& fileName) {
    const QTreeWidgetItem* node = SelectedBook();
    const std::int32_t key = BookNodeKey(node);
    // With no selected local book, nothing is written and false is returned.
    if (key < 0) return false;
    QString error;
    // The format follows the chosen file's name.
    if (!ExportWordLib(FData, key, fileName, &error, ExportFormatForFile(fileName))) {
        MsgBox::Exclamation(error, this);
        return false;
    }
    // One pass over the message: a "%2" in a book's name stays as it is.
    MsgBox::Info(QStringLiteral("已把课本%1的 %2 个单词导出到“%3”。")
                     .arg(BookTitle(GetBookName(FData, key)), QString::number(GetBookWordCount(FData, key)),
                          QDir::toNativeSeparators(fileName)),
                 this);
    return true;
}

void TBookDialog::EditClicked() {
    QTreeWidgetItem* node = SelectedBook();
    if (!node) {
        MsgBox::Info(QStringLiteral("请选择课本！"), this);
        return;
    }
    if (IsClassBookNode(node)) {
        MsgBox::Info(QStringLiteral("班级课本由老师发布，不能在这里删除或修改分类。"), this);
        return;
    }
    const int key = BookNodeKey(node);
    // The player's 生词本 is found by its class: moved to another class it would no longer take words.
    if (GetBookClass(FData, key) == NewWordsClass) {
        MsgBox::Info(QStringLiteral("生词本总是列在“生词本”分类中，不能修改分类。"), this);
        return;
    }
    TBookClassDialog dialog(this);
    // A class outside 1..7 leaves the combo empty, and 确定 stays disabled until a class is picked.
    dialog.SetBook(node->text(0), GetBookClass(FData, key));
    if (dialog.exec() != QDialog::Accepted) return;
    SetBookClass(FData, key, dialog.ChosenClass());
    // The book moves to another class node, so the whole tree is built again and the old node no
    // longer exists.
    BuildTree();
    // The edited book is selected again, so the boxes and the selection always name the same book.
    for (int i = 0; i < bookTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classNode = bookTree->topLevelItem(i);
        for (int j = 0; j < classNode->childCount(); ++j)
            if (BookNodeKey(classNode->child(j)) == key) bookTree->setCurrentItem(classNode->child(j));
    }
    if (SelectedBook()) ShowBookInfo();
    bookTree->setFocus();
}

void TBookDialog::CloseClicked() {
    reject();
}

void TBookDialog::RestoreClicked() {
    const QListWidgetItem* item = removedList->currentItem();
    if (!item) {
        MsgBox::Info(QStringLiteral("请选择已删除的课本！"), this);
        return;
    }
    const std::int32_t key = item->data(Qt::UserRole).toInt();
    // The tree is rebuilt so the book shows again under its class, and the removed list is read
    // again.
    RestoreBook(FData, key);
    BuildTree();
    // The restored book is selected, so it is seen at once.
    for (int i = 0; i < bookTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classNode = bookTree->topLevelItem(i);
        for (int j = 0; j < classNode->childCount(); ++j)
            if (BookNodeKey(classNode->child(j)) == key) bookTree->setCurrentItem(classNode->child(j));
    }
    if (SelectedBook()) ShowBookInfo();
}

void TBookDialog::PurgeClicked() {
    const QListWidgetItem* item = removedList->currentItem();
    if (!item) {
        MsgBox::Info(QStringLiteral("请选择已删除的课本！"), this);
        return;
    }
    const std::int32_t key = item->data(Qt::UserRole).toInt();
    if (!MsgBox::Question(QStringLiteral("您确定要彻底删除课本%1吗？它的单词将一并删除，不能恢复。")
                              .arg(InTitleMarks(item->text())),
                          this))
        return;
    QString error;
    // Whether the purge works or fails, the removed list is read again.
    if (!PurgeBook(FData, key, &error)) MsgBox::Error(QStringLiteral("彻底删除课本失败：") + error, this);
    ListRemovedBooks();
}
