#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The card that shows over a tree's item while the mouse rests on it: a
// title with the information icon above the item's hover text, on a light
// grey ground. Qt's own tooltips have no title, so the trees keep their
// hover texts here (setHoverText) instead of in the items' tooltips.
class HoverCard : public QFrame {
 public:
  using TitleOf = std::function<QString(const QTreeWidgetItem& item)>;

  // Watches `tree`. `maxWidth` 0: as wide as the text; `shownMs` 0: until
  // the mouse moves off the item.
  HoverCard(QTreeWidget& tree, TitleOf titleOf, int maxWidth = 0, int shownMs = 0);

  static void setHoverText(QTreeWidgetItem& item, const QString& text);
  static QString hoverText(const QTreeWidgetItem& item);

  QString title() const;
  QString text() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showFor(const QTreeWidgetItem* item, const QPoint& globalPos);

  QTreeWidget& m_tree;
  QObject* m_viewport = nullptr;
  TitleOf m_titleOf;
  int m_shownMs;
  QLabel* m_title = nullptr;
  QLabel* m_text = nullptr;
  QTimer* m_popDown = nullptr;
  const QTreeWidgetItem* m_item = nullptr;
};
