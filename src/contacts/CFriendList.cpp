/*
 * The Friend List dialog shows the friends held by a FriendList in a five-column table with ADD,
 * DELETE, EDIT and CLOSE buttons. Each change goes through the FriendList: through the
 * CAddToFriend form for add and edit, and directly for delete. Only when the change succeeds is
 * the list retrieved again and the table rebuilt. Rows are added in the order of friends(), so the
 * selected row number is passed back as the index into that list.
 */
#include "contacts/CFriendList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "contacts/CAddToFriend.h"
#include "contacts/FriendList.h"
#include "platform/Services.h"

CFriendList::CFriendList(FriendList& friends, MessageBoxService& messages, QWidget* parent)
    : QDialog(parent), m_friends(friends), m_messages(messages) {
  setProperty("controlId", 305);
  setWindowTitle(QStringLiteral("Friend List"));
  m_list = new QTreeWidget(this);
  m_list->setProperty("controlId", 1248);
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("NickName"),
                           QStringLiteral("Phone"), QStringLiteral("Fax"),
                           QStringLiteral("SpeedDial")});
  m_list->header()->setSectionResizeMode(QHeaderView::Stretch);
  m_list->header()->setDefaultAlignment(Qt::AlignCenter);

  auto* buttons = new QHBoxLayout;
  const auto button = [&](int id, const char* caption, void (CFriendList::*command)()) {
    auto* push = new QPushButton(QString::fromUtf8(caption), this);
    push->setProperty("controlId", id);
    // Without this, Enter would press whichever button has the focus.
    push->setAutoDefault(false);
    connect(push, &QPushButton::clicked, this, command);
    buttons->addWidget(push);
  };
  button(1249, "ADD", &CFriendList::addFriend);
  button(1250, "DELETE", &CFriendList::deleteFriend);
  button(1251, "EDIT", &CFriendList::editFriend);
  button(1252, "CLOSE", &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  resize(480, 320);

  m_form = new CAddToFriend(friends, messages, this);
  // The list is read once here, before the first fill, and again after each change.
  m_friends.Retrieve();
  refill();
}

void CFriendList::refill() {
  m_list->clear();
  for (const FriendRecord& entry : m_friends.friends()) {
    auto* row = new QTreeWidgetItem(
        QStringList{entry.name, entry.nickname, entry.pcphone, entry.fax, entry.speeddial});
    // Centres every cell to match the centred headers.
    for (int column = 0; column < 5; ++column) row->setTextAlignment(column, Qt::AlignCenter);
    m_list->addTopLevelItem(row);
  }
}

std::optional<std::size_t> CFriendList::selectedRow() const {
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  // A row index equals the position in friends(), because refill adds entries in that order.
  return static_cast<std::size_t>(m_list->indexOfTopLevelItem(selected.first()));
}

void CFriendList::addFriend() {
  if (!m_form->runNew()) return;
  // A cancelled form leaves the table as it was; a saved one rereads the list and refills the
  // table.
  m_friends.Retrieve();
  refill();
}

void CFriendList::editFriend() {
  const auto row = selectedRow();
  if (!row) {
    m_messages.show(QStringLiteral("No Item Selected, First Select an Item"));
    return;
  }
  if (!m_form->runEdit(*row)) return;
  m_friends.Retrieve();
  refill();
}

void CFriendList::deleteFriend() {
  const auto row = selectedRow();
  if (!row) {
    m_messages.show(QStringLiteral("No Item Selected, First Select an Item"));
    return;
  }
  // When the delete fails, the table is not refreshed.
  if (!m_friends.Delete(*row)) return;
  m_friends.Retrieve();
  refill();
}
