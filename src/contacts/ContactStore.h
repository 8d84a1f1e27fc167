#pragma once

#include <QString>
#include <functional>

#include "platform/StoreFile.h"

class ContactList;

// The contact book on disk. The file is not written before the book
// changes, so a file that did not load cleanly survives a session in which
// the user changed nothing; once there is a change it is kept beside the new
// file, and the user is told once. UI thread only.
class ContactStore {
 public:
  using Tell = std::function<void(const QString& text)>;

  ContactStore(ContactList& contacts, QString path, Tell tell);

  // Reads the file into the book.
  void load();
  // Saves at once if the book changed since it was last written.
  void saveNow();

 private:
  ContactList& m_contacts;
  Tell m_tell;
  StoreFile m_file;
  int m_savedRevision = 0;
};
