/*
 * A panel that lists contacts from a ContactsPanel in a tree, with a name filter, an Options menu
 * and a Close button; it hides itself rather than closing. Every change goes through the
 * ContactsPanel first, and then redraw() rebuilds the tree from the panel's items. That keeps tree
 * rows and item indexes in the same order, which deleteSelected relies on when it passes a row
 * number. Adding and editing run the shared CContactProperties dialog modally and redraw only when
 * it was accepted. Showing the panel clears the selection and puts the focus on Options.
 */
#include "contacts/CContact.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "contacts/CContactProperties.h"
#include "contacts/ContactsPanel.h"
#include "controls/CButtonST.h"
#include "controls/HoverCard.h"
#include "controls/PillButton.h"
#include "platform/Services.h"

namespace {

constexpr int kTreeId = 1096;
constexpr int kFilterId = 1122;
constexpr int kOptionsId = 1166;
constexpr int kCloseId = 1079;

}  // namespace

CContact::CContact(ContactsPanel& contacts, MessageBoxService& messages, QWidget* parent)
    : QWidget(parent), m_contacts(contacts), m_messages(messages) {
  setProperty("controlId", 186);
  // Opaque, so the dial pad underneath does not show through.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("CContact { background: #f4f8fc; border: 1px solid #9fbfdc; }"));
  buildControls();
  m_editor = new CContactProperties(contacts, messages, this);
  hide();
}

void CContact::buildControls() {
  auto* label = new QLabel(QStringLiteral("Name"), this);
  label->setProperty("controlId", 1097);
  label->setTextFormat(Qt::PlainText);
  m_filter = new QLineEdit(this);
  m_filter->setProperty("controlId", kFilterId);
  // Each keystroke refilters the panel's items, and the tree is then rebuilt from them.
  connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_contacts.OnFilterChanged(text);
    redraw();
  });
  m_tree = new QTreeWidget(this);
  m_tree->setProperty("controlId", kTreeId);
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(false);
  // Routes the tree's key presses through eventFilter, so the Delete key can be caught.
  m_tree->installEventFilter(this);
  // The contact card: the name as its title, 200 pixels wide, for 3 s.
  m_card = new HoverCard(
      *m_tree, [](const QTreeWidgetItem& item) { return item.text(0); }, 200, 3000);
  // A double-click dials the selected contact, just like the Call command.
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { callSelected(); });

  m_menu = new QMenu(this);
  m_options =
      makePillButton(kOptionsId, QStringLiteral("Options"), QStringLiteral("Options"), this);
  connect(m_options, &CButtonST::clicked, this,
          [this] { optionsMenu()->popup(m_options->mapToGlobal(m_options->rect().bottomLeft())); });
  auto* close = makePillButton(kCloseId, QStringLiteral("Close"), QStringLiteral("Close"), this);
  // Close only hides; the panel and its editor stay for the next showing.
  connect(close, &CButtonST::clicked, this, &QWidget::hide);

  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(label);
  filterRow->addWidget(m_filter);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_options);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addLayout(filterRow);
  layout->addWidget(m_tree);
  layout->addLayout(buttons);
}

// Commands that need a selection are greyed without one, and adding with one.
QMenu* CContact::optionsMenu() {
  const bool selected = selectedRow().has_value();
  // Clearing first stops actions from earlier openings piling up.
  m_menu->clear();
  const auto add = [this](const char* text, int id, bool enabled, void (CContact::*command)()) {
    QAction* action = m_menu->addAction(QString::fromUtf8(text));
    action->setData(id);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, command);
  };
  add("Add New Contact...", 32782, !selected, &CContact::addContact);
  add("Call", 32783, selected, &CContact::callSelected);
  m_menu->addSeparator();
  add("Edit...", 32784, selected, &CContact::editSelected);
  add("Delete", 32785, selected, &CContact::deleteSelected);
  return m_menu;
}

void CContact::redraw() {
  m_tree->clear();
  // Rows are added in the items' order, so row n is item n.
  for (const ContactsPanel::Item& item : m_contacts.items()) {
    auto* row = new QTreeWidgetItem(QStringList{item.name});
    // Items with no hover text get no card data.
    if (!item.hoverText.isEmpty()) HoverCard::setHoverText(*row, item.hoverText);
    m_tree->addTopLevelItem(row);
  }
}

void CContact::addContact() {
  if (m_editor->runNew()) redraw();
}

void CContact::callSelected() {
  if (!selectedRow()) return;
  // The panel hides only when the call went through; a refused call leaves it open.
  if (m_contacts.OnCall(selectedName()) == ContactsPanel::Outcome::Done) hide();
}

void CContact::editSelected() {
  if (!selectedRow()) {
    m_messages.show(kNoItemSelectedText);
    return;
  }
  // Edits are looked up by the shown name, so with duplicate names the first contact of that name
  // is edited.
  if (m_editor->runEdit(selectedName())) redraw();
}

void CContact::deleteSelected() {
  // With no selection, OnDelete shows its message and returns nothing. Otherwise it returns the
  // row to select next: deleting row 3 selects row 2, deleting row 0 selects none, and declining
  // the confirmation keeps row 3.
  const std::optional<int> next = m_contacts.OnDelete(selectedRow());
  redraw();
  // The selection is set again after redraw because clear() dropped it.
  select(next);
  m_tree->setFocus(Qt::OtherFocusReason);
}

std::optional<int> CContact::selectedRow() const {
  const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  // The index among top-level items equals the panel's item index, since redraw adds them in
  // order.
  return m_tree->indexOfTopLevelItem(selected.first());
}

QString CContact::selectedName() const {
  const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void CContact::select(std::optional<int> row) {
  m_tree->clearSelection();
  // An empty row, or one past the end, leaves no current item.
  QTreeWidgetItem* item = row ? m_tree->topLevelItem(*row) : nullptr;
  m_tree->setCurrentItem(item);
  if (item) item->setSelected(true);
}

void CContact::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // With no selection, the Options menu opens with only adding enabled.
  select(std::nullopt);
  m_options->setFocus(Qt::OtherFocusReason);
}

// Delete in the list deletes the selected contact.
bool CContact::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tree && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    deleteSelected();
    // Consumed, so the tree does not also handle the key.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
