/*
 * Builds the recent calls panel: a tree drawn from RecentCalls' call tree, a hover card over it,
 * and Call and Close buttons. Calling back goes through RecentCalls::OnCallBack with the selected
 * item's text, from the Call menu or a double-click, and the panel hides itself once the number
 * was dialled. The tree only changes when redraw is called, and its pictures are painted in code.
 */
#include "history/CCall.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/CButtonST.h"
#include "controls/HoverCard.h"
#include "controls/PillButton.h"
#include "history/RecentCalls.h"

namespace {

constexpr int kTreeId = 1095;
constexpr int kCallButtonId = 1165;  // "cmdcalls"
constexpr int kCloseId = 1079;
// Kept as the Call action's data.
constexpr int kCallCommandId = 32781;

// 16 by 14 pictures: a category, a call not answered, an answered call.
QIcon treePicture(int picture) {
  // The same size as the tree's icon size, so icons are drawn unscaled.
  QPixmap pixmap(16, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Any value other than kCategory draws a dot: green for kAnswered, red for everything else.
  if (picture == CallTreeItem::kCategory) {
    painter.setBrush(QColor("#3b82c4"));
    painter.drawRoundedRect(QRectF(1, 2, 14, 10), 2, 2);
  } else {
    painter.setBrush(picture == CallTreeItem::kAnswered ? QColor("#2e9e4f") : QColor("#d0453b"));
    painter.drawEllipse(QRectF(4, 3, 8, 8));
  }
  return QIcon(pixmap);
}

// Builds the whole subtree depth-first; each child belongs to its parent item once added.
QTreeWidgetItem* makeItem(const CallTreeItem& model) {
  auto* item = new QTreeWidgetItem(QStringList{model.text});
  item->setIcon(0, treePicture(model.picture));
  // Items with an empty tooltip get no hover text.
  if (!model.tooltip.isEmpty()) HoverCard::setHoverText(*item, model.tooltip);
  for (const CallTreeItem& child : model.children) item->addChild(makeItem(child));
  return item;
}

}  // namespace

CCall::CCall(RecentCalls& recent, QWidget* parent) : QWidget(parent), m_recent(recent) {
  setProperty("controlId", 181);
  // Opaque, so the dial pad underneath does not show through.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("CCall { background: #f4f8fc; border: 1px solid #9fbfdc; }"));
  buildControls();
  hide();
}

void CCall::buildControls() {
  m_tree = new QTreeWidget(this);
  m_tree->setProperty("controlId", kTreeId);
  m_tree->setHeaderHidden(true);
  m_tree->setIconSize(QSize(16, 14));
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { onDoubleClick(item); });
  // The card title comes from the selected item's text; the item the lambda is given is ignored.
  m_card = new HoverCard(
      *m_tree, [this](const QTreeWidgetItem&) { return RecentCalls::cardTitle(selectedText()); });

  m_menu = new QMenu(this);
  QAction* call = m_menu->addAction(QStringLiteral("Call"));
  call->setData(kCallCommandId);
  connect(call, &QAction::triggered, this, [this] { callBack(); });

  // The Call button only opens the menu; calling happens from the menu's action.
  m_callButton = makePillButton(kCallButtonId, QStringLiteral("Call"),
                                QStringLiteral("Call the selected number"), this);
  connect(m_callButton, &CButtonST::clicked, this, [this] { openCallMenu(); });

  // Shown, unlike the original's hidden one: the panel needs a way back to
  // the dial pad.
  m_closeButton = makePillButton(kCloseId, QStringLiteral("Close"), QStringLiteral("Close"), this);
  connect(m_closeButton, &CButtonST::clicked, this, &QWidget::hide);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_callButton);
  buttons->addStretch();
  buttons->addWidget(m_closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(m_tree);
  layout->addLayout(buttons);
}

void CCall::redraw() {
  // clear deletes the old items, so pointers to them from before a redraw are no longer valid.
  m_tree->clear();
  for (const CallTreeItem& root : m_recent.tree().topLevel()) {
    QTreeWidgetItem* item = makeItem(root);
    m_tree->addTopLevelItem(item);
    // Expanded only after it is added, since an item outside a tree cannot be expanded.
    item->setExpanded(true);
  }
}

void CCall::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // With neither a selection nor a current item, selectedText is empty until a row is picked, so
  // the Call button opens no menu.
  m_tree->clearSelection();
  m_tree->setCurrentItem(nullptr);
  m_callButton->setFocus(Qt::OtherFocusReason);
}

// The menu offers "Call" only for a call item.
void CCall::openCallMenu() {
  if (RecentCalls::itemKind(selectedText()) != RecentCalls::ItemKind::Call) return;
  // The menu opens at the button's bottom-left corner, mapped to screen coordinates.
  m_menu->popup(m_callButton->mapToGlobal(m_callButton->rect().bottomLeft()));
}

void CCall::callBack() {
  // Any result but Dialled leaves the panel open.
  if (m_recent.OnCallBack(selectedText()) == RecentCalls::CallBackResult::Dialled) hide();
}

void CCall::onDoubleClick(QTreeWidgetItem* item) {
  // The kind check uses the clicked item; the number dialled comes from the selection.
  if (item && RecentCalls::itemKind(item->text(0)) == RecentCalls::ItemKind::Call) callBack();
}

QString CCall::selectedText() const {
  const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
  // Only the first selected item counts; an empty selection gives an empty string.
  return selected.isEmpty() ? QString() : selected.first()->text(0);
}
