#pragma once

#include <QWidget>

class CButtonST;
class HoverCard;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class RecentCalls;

// The recent calls panel over the main window's dial pad: the tree of
// calls with a tooltip each, and calling a listed number back by
// double-click or from the "Call" menu. Hidden, not destroyed. The main
// window swallows Enter and Escape meant for it.
class CCall : public QWidget {
  Q_OBJECT

 public:
  CCall(RecentCalls& recent, QWidget* parent);

  // Draws the tree again from the recent calls.
  void redraw();
  QTreeWidget* tree() const { return m_tree; }
  CButtonST* callButton() const { return m_callButton; }
  HoverCard* hoverCard() const { return m_card; }

 protected:
  // The panel comes up with nothing selected.
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void openCallMenu();
  void callBack();
  void onDoubleClick(QTreeWidgetItem* item);
  QString selectedText() const;

  RecentCalls& m_recent;
  QTreeWidget* m_tree = nullptr;
  CButtonST* m_callButton = nullptr;
  CButtonST* m_closeButton = nullptr;
  QMenu* m_menu = nullptr;
  HoverCard* m_card = nullptr;
};
