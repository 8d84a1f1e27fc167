/*
 * Shows a frameless tooltip-style card when the mouse rests on a tree item that has hover text,
 * with the caller's title for that item in bold above the text. Hover texts live in each item's
 * own data, in column 0 under a private role, so any code can set or read them through the static
 * pair. The card filters the tree's viewport: a ToolTip event there picks the item under the
 * cursor and shows or hides the card, and a Leave event hides it. An optional single-shot timer
 * hides a shown card after `shownMs`.
 */
#include "controls/HoverCard.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A role past Qt::UserRole keeps the hover text apart from Qt's display and tooltip roles.
constexpr int kHoverTextRole = Qt::UserRole + 40;
const QColor kCardGround(220, 220, 220);

QLabel* plainLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

HoverCard::HoverCard(QTreeWidget& tree, TitleOf titleOf, int maxWidth, int shownMs)
    : QFrame(&tree, Qt::ToolTip | Qt::FramelessWindowHint),
      m_tree(tree),
      m_titleOf(std::move(titleOf)),
      m_shownMs(shownMs) {
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window, kCardGround);
  setPalette(ground);

  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
  m_title = plainLabel(this);
  QFont bold = m_title->font();
  bold.setBold(true);
  m_title->setFont(bold);
  m_text = plainLabel(this);
  if (maxWidth > 0) {
    m_text->setWordWrap(true);
    setMaximumWidth(maxWidth);
  }
  auto* heading = new QHBoxLayout;
  heading->addWidget(icon);
  heading->addWidget(m_title, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addLayout(heading);
  layout->addWidget(m_text);

  m_popDown = new QTimer(this);
  m_popDown->setSingleShot(true);
  connect(m_popDown, &QTimer::timeout, this, &QWidget::hide);
  m_viewport = tree.viewport();
  m_viewport->installEventFilter(this);
}

void HoverCard::setHoverText(QTreeWidgetItem& item, const QString& text) {
  item.setData(0, kHoverTextRole, text.trimmed());
}

QString HoverCard::hoverText(const QTreeWidgetItem& item) {
  return item.data(0, kHoverTextRole).toString();
}

QString HoverCard::title() const { return m_title->text(); }

QString HoverCard::text() const { return m_text->text(); }

// Known by its own pointer: while the tree is destroyed, its viewport still
// sends events and the tree is no longer one to ask.
bool HoverCard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_viewport) return false;
  if (event->type() == QEvent::Leave) hide();
  if (event->type() != QEvent::ToolTip) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  showFor(m_tree.itemAt(help->pos()), help->globalPos());
  // Returning true consumes the ToolTip event, so Qt shows no tooltip of its own over the tree.
  return true;
}

// The same item again leaves a card that timed out alone; another item,
// or none, changes it.
void HoverCard::showFor(const QTreeWidgetItem* item, const QPoint& globalPos) {
  const QString text = item ? hoverText(*item) : QString();
  if (text.isEmpty()) {
    m_item = nullptr;
    return hide();
  }
  // With the same item and the card still up, returning early leaves the timer running, so moving
  // within one item does not keep the card up longer.
  if (item == m_item && isVisible()) return;
  m_item = item;
  m_title->setText(m_titleOf(*item));
  m_text->setText(text);
  adjustSize();
  move(globalPos + QPoint(12, 16));
  show();
  if (m_shownMs > 0) m_popDown->start(m_shownMs);
}
