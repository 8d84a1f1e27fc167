/*
 * Ties a ContactList to its StoreFile. load reads the file and records whether the read was clean,
 * and saveNow writes only when the book's revision has moved since the last write.
 */
#include "contacts/ContactStore.h"

#include "contacts/ContactList.h"

ContactStore::ContactStore(ContactList& contacts, QString path, Tell tell)
    : m_contacts(contacts), m_tell(std::move(tell)), m_file(std::move(path)) {}

void ContactStore::load() {
  const auto bytes = m_file.read();
  // A missing file gives an empty book but counts as not clean.
  const bool clean = m_contacts.load(bytes.value_or(QByteArray())) && bytes.has_value();
  m_file.setReadCleanly(clean);
  // Matching the revision here means nothing is written until the book changes.
  m_savedRevision = m_contacts.revision();
}

void ContactStore::saveNow() {
  const int revision = m_contacts.revision();
  if (revision == m_savedRevision) return;
  const StoreFile::Saved saved = m_file.save(m_contacts.fileBytes());
  // The revision is not recorded, so the next call tries again.
  if (saved == StoreFile::Saved::NotWritten) return;
  m_savedRevision = revision;
  if (saved == StoreFile::Saved::WrittenKeepingUnreadable)
    m_tell(QStringLiteral("The saved contacts could not be read when Kestrovia started. That "
                          "file has been kept as ") +
           m_file.keptPath() + QStringLiteral(" and your contacts are now saved in a new file."));
}
