/*
 * Keeps m_items, the name and hover text of each listed contact, sorted by name ignoring case, and
 * applies the panel's commands to the contact book and the host. Each change to the book is
 * followed by contactsChanged() on the host. Add, edit and delete update m_items in place, while
 * showAll and OnFilterChanged rebuild it from the book.
 */
#include "contacts/ContactsPanel.h"

#include <algorithm>

ContactsPanel::ContactsPanel(ContactsHost& host) : m_host(host) {}

bool ContactsPanel::sortsBefore(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

int ContactsPanel::insertSorted(Item item) {
  // upper_bound puts a new name after equal ones, so "bob" goes after an existing "Bob". The
  // returned index is where it landed.
  const auto at = std::upper_bound(
      m_items.begin(), m_items.end(), item.name,
      [](const QString& name, const Item& other) { return sortsBefore(name, other.name); });
  return static_cast<int>(m_items.insert(at, std::move(item)) - m_items.begin());
}

void ContactsPanel::showAll() {
  m_items.clear();
  for (const ContactRecord& contact : m_contacts.contacts())
    if (!contact.diallingNumber().isEmpty())
      insertSorted({contact.name(), contact.shortHoverText()});
}

// Here contacts without a number are listed too, without a hover card.
void ContactsPanel::OnFilterChanged(const QString& filter) {
  m_items.clear();
  for (const ContactRecord& contact : m_contacts.contacts()) {
    // The prefix match is case sensitive, while the sort is not.
    if (!contact.name().startsWith(filter, Qt::CaseSensitive)) continue;
    // With duplicate names, every such row shows the card of the first contact of that name.
    const ContactRecord* first = m_contacts.firstNamed(contact.name());
    const bool hasNumber = !first->diallingNumber().isEmpty();
    insertSorted({contact.name(), hasNumber ? first->cardHoverText() : QString()});
  }
}

ContactsPanel::Outcome ContactsPanel::OnCall(const QString& selected) {
  if (!mayCallFromList(m_host)) return Outcome::Refused;
  const ContactRecord* contact = m_contacts.firstNamed(selected);
  const QString number = contact ? contact->diallingNumber() : QString();
  if (number.isEmpty()) {
    // A contact with no number is shown to the host instead of being dialled.
    m_host.showNumber(selected);
    return Outcome::Refused;
  }
  m_host.dialNumber(number);
  return Outcome::Done;
}

std::optional<int> ContactsPanel::OnDelete(const std::optional<int>& selectedItem) {
  if (!selectedItem || *selectedItem < 0 || *selectedItem >= static_cast<int>(m_items.size())) {
    m_host.showMessage(kNoItemSelectedText);
    return std::nullopt;
  }
  const QString name = m_items[*selectedItem].name;
  // Declining keeps the same row selected.
  if (!m_host.confirm(QStringLiteral("Do you really want to delete '") + name +
                      QStringLiteral("' from Contact list ?")))
    return selectedItem;
  m_contacts.remove(name);
  m_host.contactsChanged();
  // Row and item indexes match, so the item at the selected row is the one removed.
  m_items.erase(m_items.begin() + *selectedItem);
  if (*selectedItem == 0) return std::nullopt;
  return *selectedItem - 1;
}

ContactsPanel::Outcome ContactsPanel::addContact(const ContactRecord& contact) {
  if (!m_contacts.append(contact)) {
    m_host.showMessage(QStringLiteral("The contact list is full: delete a contact first"));
    return Outcome::Refused;
  }
  insertSorted({contact.name(), contact.shortHoverText()});
  m_host.contactsChanged();
  return Outcome::Done;
}

// A renamed contact moves to its new place in the list.
void ContactsPanel::editContact(const QString& oldName, const ContactRecord& contact) {
  const auto item = std::find_if(m_items.begin(), m_items.end(),
                                 [&](const Item& candidate) { return candidate.name == oldName; });
  if (item != m_items.end() && contact.name() != oldName) {
    m_items.erase(item);
    insertSorted({contact.name(), contact.shortHoverText()});
  } else if (item != m_items.end()) {
    item->hoverText = contact.shortHoverText();
  }
  // contactsChanged is called only when the book held a contact with the old name.
  if (m_contacts.replace(oldName, contact)) m_host.contactsChanged();
}
