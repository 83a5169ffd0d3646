#pragma once

#include <cstdint>

class QTreeWidget;
class QTreeWidgetItem;
class TDataInterface;

// The book tree of the book dialogs.
// Level 0: one node per class with a listed book ("生词本" first when asked for, then classes 1..7);
// level 1: the listed books of the class with words, by key, captioned with the name and carrying the
// key (BookNodeKey). A catalogue that cannot be read raises TAppError.

void BuildBookTree(TDataInterface& db, QTreeWidget* tree, bool withNewWords);
bool AddBookClassNode(TDataInterface& db, QTreeWidget* tree, std::int32_t bookClass);
// Releases the keys the nodes carry.
void FreeBookTreeData(QTreeWidget* tree);
// The book key a node carries; -1 for a class node (or a node whose data was released).
std::int32_t BookNodeKey(const QTreeWidgetItem* node);
