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
// One contact, byte for byte: the count, then the thirteen fields in their
// order, each as a wide string. Every field differs, so a swap shows.
const QByteArray kOneContact = QByteArray::fromHex(
    "01000000"  // count 1
    "FFFEFF03"
    "41006E006E00"  // name "Ann"
    "FFFEFF02"
    "61006E00"  // nickname "an"
    "FFFEFF04"
    "5300740020003100"  // address "St 1"
    "FFFEFF02"
    "48004100"  // addresstype "HA"
    "FFFEFF04"
    "52006F006D006500"  // city "Rome"
    "FFFEFF02"
    "52004D00"  // state "RM"
    "FFFEFF05"
    "4900740061006C007900"  // country "Italy"
    "FFFEFF05"
    "30003000310030003000"  // pincode "00100"
    "FFFEFF05"
    "30003600310032003300"  // phone "06123"
    "FFFEFF02"
    "30003700"  // pager "07"
    "FFFEFF04"
    "3000330033003300"  // mobile "0333"
    "FFFEFF04"
    "3000360035003500"  // fax "0655"
    "FFFEFF06"
    "6100400062002E0069007400"  // email "a@b.it"
);

TEST(ContactListFile, OneContactByteForByte) {
  const QStringList fields{"Ann",   "an",    "St 1", "HA",   "Rome", "RM",    "Italy",
                           "00100", "06123", "07",   "0333", "0655", "a@b.it"};
  ContactRecord record;
  for (int field = 0; field < ContactRecord::kStoredFields; ++field)
    record.fields[field] = fields[field];
  ContactList list;
  ASSERT_TRUE(list.append(record));
  EXPECT_EQ(list.fileBytes().toHex(), kOneContact.toHex());
  ContactList read;
  EXPECT_TRUE(read.load(kOneContact));
  ASSERT_EQ(read.count(), 1);
  EXPECT_EQ(read.contacts()[0], record);
}

// An older writer's 8-bit strings are Windows-1252, and are saved again
// as wide strings with the same characters.
TEST(ContactListFile, EightBitNamesReadAsWindows1252) {
  QByteArray bytes = QByteArray::fromHex(
      "01000000"
      "064DFC6C6C6572");  // "M\xfcller"
  for (int field = 1; field < ContactRecord::kStoredFields; ++field)
    bytes += field == ContactRecord::kMobile ? QByteArray::fromHex("0131") : QByteArray(1, '\0');
  ContactList read;
  EXPECT_TRUE(read.load(bytes));
  ASSERT_EQ(read.count(), 1);
  EXPECT_EQ(read.contacts()[0].name(), QStringLiteral("M\u00FCller"));
  EXPECT_EQ(read.contacts()[0].field(ContactRecord::kMobile), QStringLiteral("1"));
  EXPECT_TRUE(read.fileBytes().contains(QByteArray::fromHex("FFFEFF064D00FC006C006C0065007200")));
}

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
  EXPECT_FALSE(read.load(bytes));
  EXPECT_EQ(read.count(), 2);
  EXPECT_FALSE(read.load(bytes.left(bytes.size() - 3)));  // the second one cut short
  EXPECT_EQ(read.count(), 1);
  EXPECT_FALSE(read.load(bytes.left(2)));
  EXPECT_EQ(read.count(), 0);
  EXPECT_TRUE(read.load(QByteArray())) << "an empty file is an empty book";
  EXPECT_EQ(read.count(), 0);
}

// Whatever would be lost by saving the book back makes the load unclean;
// bytes after the last counted contact are an older, longer save's tail.
TEST(ContactListFile, LoadTellsWhetherTheWholeFileWasRead) {
  ContactList two;
  two.append(contact("Anna", "1"));
  two.append(contact("Bob", "2"));
  const QByteArray bytes = two.fileBytes();
  ContactList read;
  EXPECT_TRUE(read.load(bytes));
  EXPECT_TRUE(read.load(bytes + QByteArray::fromHex("FFFEFF0141")));
  QByteArray negative = bytes;
  negative[3] = char(0x80);
  EXPECT_FALSE(read.load(negative));
  ContactList nameless;
  nameless.append(contact("x", "1"));
  QByteArray noName = nameless.fileBytes();
  noName.replace(QByteArray::fromHex("FFFEFF017800"), QByteArray::fromHex("FFFEFF00"));
  EXPECT_FALSE(read.load(noName));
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
  EXPECT_FALSE(read.load(archive.bytes())) << "saving would drop the last one";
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
