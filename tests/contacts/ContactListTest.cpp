// The contact book's file and its lookups by name.

#include <gtest/gtest.h>

#include "ContactFixtures.h"
#include "contacts/ContactList.h"
#include "platform/Archive.h"

namespace {

TEST(ContactListFile, ReadsBackWhatItWroteFieldForField) {
  ContactList written;
  ContactRecord long300 = contact("Zed", "1");
  long300.field(ContactRecord::kAddress) = QString(300, u'x');
  for (const ContactRecord& record : {contact("Carl", "100"), contact("Änne", "", "200"), long300})
    ASSERT_TRUE(written.append(record));
  ContactList read;
  read.load(written.fileBytes());
  EXPECT_EQ(read.contacts(), written.contacts());
  EXPECT_TRUE(read.contacts()[0].field(ContactRecord::kSeqno).isEmpty());
}

// A 300-character text takes the long length form: 0xFF, then 16 bits.
TEST(ContactListFile, LongTextUsesTheSixteenBitLength) {
  ContactList list;
  ContactRecord record = contact("Zed", "1");
  record.field(ContactRecord::kName) = QString(300, u'n');
  list.append(record);
  const QByteArray bytes = list.fileBytes();
  EXPECT_EQ(bytes.mid(4, 6), QByteArray::fromHex("fffeffff2c01"));
}

TEST(ContactListFile, ShortFileKeepsTheContactsReadWhole) {
  ContactList two;
  two.append(contact("Anna", "1"));
  two.append(contact("Bob", "2"));
  QByteArray bytes = two.fileBytes();
  bytes[0] = 3;  // promises a third contact that is not there
  ContactList read;
  read.load(bytes);
  EXPECT_EQ(read.count(), 2);
  read.load(bytes.left(bytes.size() - 3));  // the second one cut short
  EXPECT_EQ(read.count(), 1);
  read.load(QByteArray());
  EXPECT_EQ(read.count(), 0);
}

// Deleting every contact must not bring them back at the next start.
TEST(ContactListFile, EmptyBookIsSavedAsNoContacts) {
  ContactList list;
  list.append(contact("Anna", "1"));
  list.remove("Anna");
  ContactList read;
  read.load(list.fileBytes());
  EXPECT_EQ(read.count(), 0);
  EXPECT_EQ(list.fileBytes(), QByteArray(4, '\0'));
}

TEST(ContactListFile, CountAboveTheLimitReadsTheFirstThousand) {
  ArchiveWriter archive;
  archive.writeInt32(1001);
  for (int index = 0; index < 1001; ++index)
    for (int field = 0; field < ContactRecord::kStoredFields; ++field)
      archive.writeString(field == 0 ? QString::number(index) : QString());
  ContactList read;
  read.load(archive.bytes());
  EXPECT_EQ(read.count(), ContactList::kMaxContacts);
  EXPECT_FALSE(read.append(contact("One more", "1")));
}

TEST(ContactListLookups, DuplicateNamesActOnTheFirstInArrivalOrder) {
  ContactList list;
  list.append(contact("Sam", "1"));
  list.append(contact("Ann", "2"));
  list.append(contact("Sam", "3"));
  EXPECT_EQ(list.findByName("Sam"), 0);
  EXPECT_EQ(list.findByName("sam"), std::nullopt);
  list.replace("Sam", contact("Sam", "4"));
  EXPECT_EQ(list.contacts()[0].field(ContactRecord::kMobile), "4");
  list.remove("Sam");
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.contacts()[0].name(), "Ann");
  EXPECT_EQ(list.contacts()[1].field(ContactRecord::kMobile), "3");
}

}  // namespace
