/*
 * Stores the contact book in a vector and serialises it through ArchiveReader and ArchiveWriter as
 * a 32-bit count followed by each contact's stored fields. Every mutator bumps m_revision when it
 * succeeds, and load bumps it even when it fails.
 */
#include "contacts/ContactList.h"

#include "platform/Archive.h"

bool ContactList::load(const QByteArray& fileBytes) {
  m_contacts.clear();
  // Counted before any early return, so even a failed load differs from the saved revision.
  ++m_revision;
  if (fileBytes.isEmpty()) return true;
  ArchiveReader archive(fileBytes);
  int32_t count = 0;
  if (!archive.readInt32(count) || count < 0) return false;
  // The loop stops at kMaxContacts. For example, a count of 1200 reads 1000 contacts, and the
  // final check then returns false.
  for (int32_t index = 0; index < count && index < kMaxContacts; ++index) {
    ContactRecord contact;
    for (int field = 0; field < ContactRecord::kStoredFields; ++field)
      archive.readString(contact.fields[field]);
    // The contacts read before this one stay in the book.
    if (!archive.ok() || contact.name().isEmpty()) return false;
    m_contacts.push_back(std::move(contact));
  }
  return count <= kMaxContacts;
}

QByteArray ContactList::fileBytes() const {
  ArchiveWriter archive;
  archive.writeInt32(count());
  for (const ContactRecord& contact : m_contacts)
    for (int field = 0; field < ContactRecord::kStoredFields; ++field)
      archive.writeString(contact.fields[field]);
  return archive.bytes();
}

std::optional<int> ContactList::findByName(const QString& name) const {
  for (int index = 0; index < count(); ++index)
    if (m_contacts[index].name() == name) return index;
  return std::nullopt;
}

const ContactRecord* ContactList::firstNamed(const QString& name) const {
  const auto index = findByName(name);
  return index ? &m_contacts[*index] : nullptr;
}

bool ContactList::append(const ContactRecord& contact) {
  // Nameless contacts are refused as well, since every lookup goes by name.
  if (count() >= kMaxContacts || contact.name().isEmpty()) return false;
  m_contacts.push_back(contact);
  ++m_revision;
  return true;
}

bool ContactList::replace(const QString& name, const ContactRecord& contact) {
  const auto index = findByName(name);
  if (!index || contact.name().isEmpty()) return false;
  m_contacts[*index] = contact;
  ++m_revision;
  return true;
}

bool ContactList::remove(const QString& name) {
  const auto index = findByName(name);
  if (!index) return false;
  m_contacts.erase(m_contacts.begin() + *index);
  ++m_revision;
  return true;
}
