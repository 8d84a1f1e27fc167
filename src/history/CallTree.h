#pragma once

#include <QString>
#include <vector>

// The recent calls tree without widgets: root items (categories) and their
// calls, each with its picture and tooltip. The recent calls window draws it.
struct CallTreeItem {
  enum Picture { kCategory = 0, kUnanswered = 1, kAnswered = 2 };

  QString text;
  int picture = kCategory;
  QString tooltip;
  std::vector<CallTreeItem> children;

  static CallTreeItem category(const QString& text) { return {text, kCategory, {}, {}}; }
};

class CallTree {
 public:
  std::vector<CallTreeItem>& topLevel() { return m_topLevel; }
  const std::vector<CallTreeItem>& topLevel() const { return m_topLevel; }

  void clear() { m_topLevel.clear(); }
  // The first root item with `text`; nullptr when there is none.
  CallTreeItem* findRoot(const QString& text);
  // The children of the root item with `text`, or the top level when no
  // root item has it.
  std::vector<CallTreeItem>& itemsUnder(const QString& categoryText);

  static void insertFirst(std::vector<CallTreeItem>& items, CallTreeItem item);
  static void keepFirst(std::vector<CallTreeItem>& items, std::size_t count);

 private:
  std::vector<CallTreeItem> m_topLevel;
};
