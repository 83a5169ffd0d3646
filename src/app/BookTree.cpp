/*
 * Fills a two-level book tree: BuildBookTree clears it and adds, through AddBookClassNode, the
 * new-words class when asked and then classes 1 to 7, each class node holding one child per book
 * with words that carries the book's Id under KeyRole, which BookNodeKey reads and
 * FreeBookTreeData clears.
 */
#include "app/BookTree.h"

#include "store/BookCatalogue.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {
constexpr int KeyRole = Qt::UserRole;
} // namespace

void BuildBookTree(TDataInterface& db, QTreeWidget* tree, bool withNewWords) {
    FreeBookTreeData(tree);
    tree->clear();
    if (withNewWords) AddBookClassNode(db, tree, NewWordsClass);
    for (std::int32_t c = 1; c <= 7; ++c)
        AddBookClassNode(db, tree, c);
}

bool AddBookClassNode(TDataInterface& db, QTreeWidget* tree, std::int32_t bookClass) {
    const std::vector<TBookInfo> books = ReadListedBooks(db, bookClass);
    // A class with no listed books gets no node at all; the result is true either way.
    if (books.empty()) return true;
    // A class with listed books shows up even when none of them has words yet.
    auto* classNode = new QTreeWidgetItem(tree, QStringList(BookClassCaption(bookClass)));
    for (const TBookInfo& book : books) {
        // Books without words get no node, so every child node carries a key.
        if (book.WordNumber <= 0) continue;
        auto* node = new QTreeWidgetItem(classNode, QStringList(book.BookName));
        node->setData(0, KeyRole, book.Id);
    }
    return true;
}

void FreeBookTreeData(QTreeWidget* tree) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* classNode = tree->topLevelItem(i);
        classNode->setData(0, KeyRole, QVariant());
        for (int j = 0; j < classNode->childCount(); ++j)
            classNode->child(j)->setData(0, KeyRole, QVariant());
    }
}

std::int32_t BookNodeKey(const QTreeWidgetItem* node) {
    if (!node) return -1;
    const QVariant key = node->data(0, KeyRole);
    // Class nodes are never given a key, so they give -1, as a null node does.
    return key.isValid() ? key.toInt() : -1;
}
