/*
 * Keeps the contact and call log files in step with their in-memory revisions. Each change
 * restarts a single-shot timer. When the timer fires, or saveNow is called, each store is written
 * only if its revision differs from the last one written. A save that writes nothing leaves the
 * recorded revision alone, so a later save tries again.
 */
#include "app/SessionStores.h"

#include "contacts/ContactList.h"
#include "history/CallLog.h"
#include "platform/DataFolder.h"

SessionStores::SessionStores(ContactList& contacts, const CallLog& callLog, Tell tell)
    : m_contacts(contacts),
      m_callLog(callLog),
      m_tell(std::move(tell)),
      m_contactFile(datafolder::filePath(datafolder::kContactFile)),
      m_callLogFile(datafolder::filePath(datafolder::kCallLogFile)) {
  m_delay.setSingleShot(true);
  m_delay.setInterval(kSaveDelayMs);
  QObject::connect(&m_delay, &QTimer::timeout, [this] { saveNow(); });
}

void SessionStores::loadContacts() {
  const auto bytes = m_contactFile.read();
  // load runs before has_value is checked, so the book is always loaded; a missing file loads as
  // empty bytes but counts as unclean.
  const bool clean = m_contacts.load(bytes.value_or(QByteArray())) && bytes.has_value();
  m_contactFile.setReadCleanly(clean);
  // Taking the loaded revision as saved means an unchanged book is never written, which leaves an
  // unclean file untouched.
  m_savedContacts = m_contacts.revision();
}

// Restarting on each change pushes the save out until changes stop.
void SessionStores::changed() { m_delay.start(); }

void SessionStores::saveNow() {
  // Stopped so a pending timeout does not save again right after.
  m_delay.stop();
  saveContacts();
  saveCallLog();
}

void SessionStores::saveContacts() {
  const int revision = m_contacts.revision();
  if (revision == m_savedContacts) return;
  const StoreFile::Saved saved = m_contactFile.save(m_contacts.fileBytes());
  if (saved == StoreFile::Saved::NotWritten) return;
  m_savedContacts = revision;
  if (saved == StoreFile::Saved::WrittenKeepingUnreadable)
    m_tell(QStringLiteral("The saved contacts could not be read when Kestrovia started. That "
                          "file has been kept as ") +
           m_contactFile.keptPath() +
           QStringLiteral(" and your contacts are now saved in a new file."));
}

void SessionStores::saveCallLog() {
  const int revision = m_callLog.revision();
  // m_savedCallLog starts empty and never equals a revision, so the first save always writes.
  if (m_savedCallLog == revision) return;
  if (m_callLogFile.save(m_callLog.fileBytes()) != StoreFile::Saved::NotWritten)
    m_savedCallLog = revision;
}
