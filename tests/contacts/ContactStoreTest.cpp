// The contact file: a file that did not load cleanly is left alone while
// nothing changes, and kept beside the new file, with one message, once
// something does.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ContactFixtures.h"
#include "contacts/ContactList.h"
#include "contacts/ContactStore.h"
#include "platform/DataFile.h"

namespace {

// Reads the file at path through a fresh ContactList and returns the names in stored order; a
// failed read loads an empty list.
QStringList savedNames(const QString& path) {
  ContactList saved;
  saved.load(datafile::read(path).value_or(""));
  QStringList names;
  for (const ContactRecord& record : saved.contacts()) names.append(record.name());
  return names;
}

TEST(ContactStoreTest, UnreadableFileIsKeptUntilTheUserChangesTheBook) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("contact_Kestrovia.bin"));
  ContactList written;
  for (const char* name : {"Carl", "Anna", "Andy"}) written.append(contact(name, "0170111"));
  // Cutting five bytes off the end of a three-contact file leaves a file that loads only its first
  // two contacts, as the assertion below checks.
  const QByteArray damaged = written.fileBytes().chopped(5);
  ASSERT_TRUE(datafile::writeWhole(path, damaged));
  ContactList book;
  QStringList told;
  ContactStore store(book, path, [&told](const QString& text) { told.append(text); });
  store.load();
  ASSERT_EQ(book.count(), 2);

  // Saving with no change must leave the damaged bytes in place and make no ".unreadable" copy.
  store.saveNow();
  EXPECT_EQ(datafile::read(path), damaged);
  EXPECT_FALSE(QFile::exists(path + ".unreadable"));

  // The first real change moves the damaged bytes to path plus ".unreadable", writes the whole
  // book, and reports the copy's path through the callback.
  book.append(contact("Bea", "0170444"));
  store.saveNow();
  EXPECT_EQ(datafile::read(path + ".unreadable"), damaged);
  EXPECT_EQ(savedNames(path), QStringList({"Carl", "Anna", "Bea"}));
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(path + ".unreadable"));

  // A second change saves normally, with no further message and no numbered second copy.
  book.append(contact("Cyd", "0170555"));
  store.saveNow();
  EXPECT_EQ(savedNames(path).size(), 4);
  EXPECT_EQ(told.size(), 1) << "told once";
  EXPECT_FALSE(QFile::exists(path + ".unreadable.2"));
}

}  // namespace
