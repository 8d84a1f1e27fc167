#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "contacts/ContactRecord.h"

// The local contact book in arrival order: lookups by exact name take the
// first match. UI thread only.
class ContactList {
 public:
  static constexpr int kMaxContacts = 1000;

  // Reads the saved file. A short or damaged file keeps the contacts read
  // whole before the damage; a count above the limit reads the first
  // kMaxContacts. False when the file held more than the book now does
  // (damage, a nameless contact, too many), so saving it back would lose
  // something; an empty file is a clean empty book.
  bool load(const QByteArray& fileBytes);
  // The count, then each contact's thirteen stored fields. An empty book is
  // written as a count of 0, so deleted contacts stay deleted.
  QByteArray fileBytes() const;

  int count() const { return static_cast<int>(m_contacts.size()); }
  const std::vector<ContactRecord>& contacts() const { return m_contacts; }
  std::optional<int> findByName(const QString& name) const;
  const ContactRecord* firstNamed(const QString& name) const;
  // False when the book is full.
  bool append(const ContactRecord& contact);
  // Overwrites the first contact named `name`; false when there is none.
  bool replace(const QString& name, const ContactRecord& contact);
  // Removes the first contact named `name`; the others keep their order.
  bool remove(const QString& name);
  // Counts every change, loads included, so a saver can tell whether the
  // book changed since it last wrote it.
  int revision() const { return m_revision; }

 private:
  std::vector<ContactRecord> m_contacts;
  int m_revision = 0;
};
