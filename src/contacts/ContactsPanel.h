#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "calls/CallFromList.h"
#include "contacts/ContactList.h"

// What the contacts panel asks of the main window. UI thread only.
class ContactsHost : public CallFromListHost {
 public:
  virtual void showNumber(const QString& text) = 0;
  virtual bool confirm(const QString& question) = 0;
  // The book changed (a contact added, edited or deleted).
  virtual void contactsChanged() = 0;
};

// The contacts panel without widgets: the names it lists, sorted, with
// their hover texts, the name filter, and the commands of its menu. It owns
// the contact book for the run. UI thread only.
class ContactsPanel {
 public:
  struct Item {
    QString name;
    QString hoverText;  // empty: no hover card
  };
  enum class Outcome { Done, Refused };

  explicit ContactsPanel(ContactsHost& host);

  ContactList& contacts() { return m_contacts; }
  const std::vector<Item>& items() const { return m_items; }

  // After loading: every contact that has a number to dial.
  void showAll();
  // An empty filter lists every contact; otherwise the names that start
  // with it, case-sensitively.
  void OnFilterChanged(const QString& filter);

  // Calls the first contact named `selected`; Done when the panel should
  // hide.
  Outcome OnCall(const QString& selected);
  // Asks, then removes the first contact named `selected`; the index of the
  // item to select afterwards (the one above), if any.
  std::optional<int> OnDelete(const std::optional<int>& selectedItem);
  // The editor's result: a new contact, or `oldName`'s contact changed.
  Outcome addContact(const ContactRecord& contact);
  void editContact(const QString& oldName, const ContactRecord& contact);

  // The tree's alphabetical order: case-insensitive, a new item after its
  // equals.
  static bool sortsBefore(const QString& a, const QString& b);

 private:
  int insertSorted(Item item);

  ContactsHost& m_host;
  ContactList m_contacts;
  std::vector<Item> m_items;
};

inline const QString kNoItemSelectedText = QStringLiteral("No Item Selected, First Select an Item");
