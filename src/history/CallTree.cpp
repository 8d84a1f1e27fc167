/*
 * Looks up and edits the tree's item lists: findRoot and itemsUnder search only the root items,
 * and the static helpers work on any list, including a root's children.
 */
#include "history/CallTree.h"

CallTreeItem* CallTree::findRoot(const QString& text) {
  for (CallTreeItem& item : m_topLevel)
    if (item.text == text) return &item;
  return nullptr;
}

std::vector<CallTreeItem>& CallTree::itemsUnder(const QString& categoryText) {
  CallTreeItem* root = findRoot(categoryText);
  return root ? root->children : m_topLevel;
}

void CallTree::insertFirst(std::vector<CallTreeItem>& items, CallTreeItem item) {
  items.insert(items.begin(), std::move(item));
}

void CallTree::keepFirst(std::vector<CallTreeItem>& items, std::size_t count) {
  // A list already at or under `count` is left as it is; a count of 0 empties it.
  if (items.size() > count) items.resize(count);
}
