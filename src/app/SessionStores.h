#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

#include "platform/StoreFile.h"

class CallLog;
class ContactList;

// The contact book and the call log on disk. Each is written soon after it
// changes, and again at every end of the main window if it changed since.
// The contact file is not written before the book changes, so a file that
// did not load cleanly survives a session in which the user changed
// nothing; once there is a change it is kept beside the new file, and the
// user is told once. UI thread only.
class SessionStores {
 public:
  static constexpr int kSaveDelayMs = 1000;
  using Tell = std::function<void(const QString& text)>;

  SessionStores(ContactList& contacts, const CallLog& callLog, Tell tell);

  // Reads the contact file into the book.
  void loadContacts();
  // Something changed: what changed is saved once kSaveDelayMs pass quietly.
  void changed();
  // Saves at once whatever changed since it was last written. The call
  // log, which nothing reads back, is written at least once per run.
  void saveNow();

 private:
  void saveContacts();
  void saveCallLog();

  ContactList& m_contacts;
  const CallLog& m_callLog;
  Tell m_tell;
  StoreFile m_contactFile;
  StoreFile m_callLogFile;
  int m_savedContacts = 0;
  std::optional<int> m_savedCallLog;
  QTimer m_delay;
};
