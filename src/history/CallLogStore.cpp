/*
 * Writes the call log to its file only when its revision differs from the last saved one.
 */
#include "history/CallLogStore.h"

#include "history/CallLog.h"

CallLogStore::CallLogStore(const CallLog& callLog, QString path)
    : m_callLog(callLog), m_file(std::move(path)) {}

void CallLogStore::saveNow() {
  const int revision = m_callLog.revision();
  if (m_savedRevision == revision) return;
  // Any result but NotWritten records the revision; NotWritten retries next time.
  if (m_file.save(m_callLog.fileBytes()) != StoreFile::Saved::NotWritten)
    m_savedRevision = revision;
}
