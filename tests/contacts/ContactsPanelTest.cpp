// The contacts panel's list, filter, call and delete commands, and the
// editor's results, without widgets.

#include <gtest/gtest.h>

#include "ContactFixtures.h"
#include "contacts/ContactsPanel.h"

namespace {

// Stands in for the panel's host: each query returns a field the test sets, and each call the
// panel makes is recorded for later checks.
class RecordingHost : public ContactsHost {
 public:
  bool selectedLineBusy() const override { return busy; }
  bool isRegistered() const override { return registered; }
  void showNumber(const QString& text) override { shown = text; }
  void dialNumber(const QString& number) override { dialled.append(number); }
  void showMessage(const QString& text) override { messages.append(text); }
  bool confirm(const QString& question) override {
    questions.append(question);
    return answer;
  }
  void contactsChanged() override { ++changes; }

  bool busy = false;
  bool registered = true;
  bool answer = true;
  QString shown;
  QStringList dialled;
  QStringList messages;
  QStringList questions;
  int changes = 0;
};

class ContactsPanelTest : public ::testing::Test {
 protected:
  // Adds straight to the book behind the panel, failing the test if append refuses the record.
  void add(const ContactRecord& record) { ASSERT_TRUE(panel.contacts().append(record)); }
  // Names of the listed items in their displayed order.
  QStringList names() const {
    QStringList result;
    for (const auto& item : panel.items()) result.append(item.name);
    return result;
  }

  RecordingHost host;
  ContactsPanel panel{host};
};

// The book keeps arrival order (Carl at index 0) while the list sorts without regard to case, so
// "anna" comes before "Bob".
TEST_F(ContactsPanelTest, ListIsSortedWhileTheBookKeepsArrivalOrder) {
  add(contact("Carl", "3"));
  add(contact("anna", "1"));
  add(contact("Bob", "2"));
  panel.showAll();
  EXPECT_EQ(names(), QStringList({"anna", "Bob", "Carl"}));
  EXPECT_EQ(panel.contacts().contacts()[0].name(), "Carl");
  // A contact with only a mobile gets the short hover text holding just that number.
  EXPECT_EQ(panel.items()[1].hoverText, "\n     Mobile           2    \n\n");
}

// showAll leaves out a contact with no number; an empty filter lists it with empty hover text,
// while a contact that has numbers gets the long hover form with name, mobile, email and country.
TEST_F(ContactsPanelTest, ContactWithoutNumbersAppearsOnlyWhenTheFilterIsCleared) {
  add(contact("Anna", "1"));
  add(contact("Nobody"));
  panel.showAll();
  EXPECT_EQ(names(), QStringList({"Anna"}));
  panel.OnFilterChanged("");
  EXPECT_EQ(names(), QStringList({"Anna", "Nobody"}));
  EXPECT_TRUE(panel.items()[1].hoverText.isEmpty());
  EXPECT_EQ(panel.items()[0].hoverText,
            "\nNAME        Anna\nMobile       1\nEmail         a@b.c\nCountry    Country\n");
}

// Matches still come out sorted ("Andy" before "Anna"); "an" finds nothing, and so does a filter
// longer than every name.
TEST_F(ContactsPanelTest, FilterIsACaseSensitivePrefix) {
  add(contact("Anna", "1"));
  add(contact("Andy", "2"));
  add(contact("Bob", "3"));
  const struct {
    const char* filter;
    QStringList names;
  } cases[] = {{"An", {"Andy", "Anna"}}, {"an", {}}, {"Annabel", {}}, {"B", {"Bob"}}};
  for (const auto& c : cases) {
    panel.OnFilterChanged(QString::fromUtf8(c.filter));
    EXPECT_EQ(names(), c.names) << c.filter;
  }
}

// With both mobile and phone set, only the mobile is dialled.
TEST_F(ContactsPanelTest, CallDialsTheMobileBeforeThePhone) {
  add(contact("Anna", "0170", "030"));
  EXPECT_EQ(panel.OnCall("Anna"), ContactsPanel::Outcome::Done);
  EXPECT_EQ(host.dialled, QStringList{"0170"});
}

// Three refusals in turn: busy line, not registered, no number. The first two add one message
// each; the third only puts the name in the number display, and nothing is dialled.
TEST_F(ContactsPanelTest, CallIsRefusedDuringACallWhenNotRegisteredOrWithoutANumber) {
  add(contact("Anna", "0170"));
  add(contact("Nobody"));
  host.busy = true;
  EXPECT_EQ(panel.OnCall("Anna"), ContactsPanel::Outcome::Refused);
  host.busy = false;
  host.registered = false;
  EXPECT_EQ(panel.OnCall("Anna"), ContactsPanel::Outcome::Refused);
  host.registered = true;
  EXPECT_EQ(panel.OnCall("Nobody"), ContactsPanel::Outcome::Refused);
  EXPECT_EQ(host.shown, "Nobody");
  EXPECT_EQ(host.messages, QStringList({"Multiple calls are not allowed in the application",
                                        "You are not Registered"}));
  EXPECT_TRUE(host.dialled.isEmpty());
}

// OnDelete returns the row to select next: the row above (2 gives 1), none after deleting row 0,
// and the same row when the question is declined; with no selection it shows kNoItemSelectedText.
TEST_F(ContactsPanelTest, DeleteAsksAndSelectsTheItemAbove) {
  for (const char* name : {"Anna", "Bob", "Carl"}) add(contact(name, "1"));
  panel.showAll();
  EXPECT_EQ(panel.OnDelete(2), 1);
  EXPECT_EQ(host.questions.last(), "Do you really want to delete 'Carl' from Contact list ?");
  EXPECT_EQ(panel.OnDelete(0), std::nullopt);
  EXPECT_EQ(names(), QStringList({"Bob"}));
  EXPECT_EQ(panel.contacts().count(), 1);
  host.answer = false;
  EXPECT_EQ(panel.OnDelete(0), 0);
  EXPECT_EQ(panel.contacts().count(), 1);
  EXPECT_EQ(panel.OnDelete(std::nullopt), std::nullopt);
  EXPECT_EQ(host.messages, QStringList{kNoItemSelectedText});
}

// With two contacts named "Sam", deleting the first listed row removes the one added first, so the
// book keeps mobile "2".
TEST_F(ContactsPanelTest, DeletingADuplicateNameRemovesTheEarlierContact) {
  add(contact("Sam", "1"));
  add(contact("Sam", "2"));
  panel.showAll();
  panel.OnDelete(0);
  ASSERT_EQ(panel.contacts().count(), 1);
  EXPECT_EQ(panel.contacts().contacts()[0].field(ContactRecord::kMobile), "2");
}

// addContact puts the new contact in sorted place at once. Editing under the same name updates its
// hover text in place; renaming moves it to its new sorted place, while the book keeps it at index
// 0.
TEST_F(ContactsPanelTest, EditorResultsUpdateTheListAndTheBook) {
  add(contact("Anna", "1"));
  add(contact("Bob", "2"));
  panel.showAll();
  ASSERT_EQ(panel.addContact(contact("Aaron", "", "", "9")), ContactsPanel::Outcome::Done);
  EXPECT_EQ(names(), QStringList({"Aaron", "Anna", "Bob"}));
  EXPECT_EQ(panel.items()[0].hoverText, "\n     Pager           9    \n\n");

  panel.editContact("Anna", contact("Anna", "7"));
  EXPECT_EQ(names(), QStringList({"Aaron", "Anna", "Bob"}));
  EXPECT_EQ(panel.items()[1].hoverText, "\n     Mobile           7    \n\n");
  panel.editContact("Anna", contact("Zoe", "7"));
  EXPECT_EQ(names(), QStringList({"Aaron", "Bob", "Zoe"}));
  EXPECT_EQ(panel.contacts().contacts()[0].name(), "Zoe");
}

// The host saves the book after each change, and only then.
TEST_F(ContactsPanelTest, EveryChangeOfTheBookIsReported) {
  add(contact("Anna", "1"));
  panel.showAll();
  ASSERT_EQ(panel.addContact(contact("Bob", "2")), ContactsPanel::Outcome::Done);
  EXPECT_EQ(host.changes, 1);
  panel.editContact("Bob", contact("Bobby", "2"));
  EXPECT_EQ(host.changes, 2);
  panel.editContact("Nobody", contact("Nobody", "2"));
  EXPECT_EQ(host.changes, 2) << "nothing was there to change";
  host.answer = false;
  panel.OnDelete(0);
  EXPECT_EQ(host.changes, 2) << "a declined delete changes nothing";
  host.answer = true;
  panel.OnDelete(0);
  EXPECT_EQ(host.changes, 3);
  EXPECT_EQ(panel.contacts().count(), 1);
}

// "Bob" does not start with "An" yet is listed after being added under that filter.
TEST_F(ContactsPanelTest, NewContactJoinsAFilteredListWhetherOrNotItMatches) {
  add(contact("Anna", "1"));
  panel.OnFilterChanged("An");
  panel.addContact(contact("Bob", "2"));
  EXPECT_EQ(names(), QStringList({"Anna", "Bob"}));
}

}  // namespace
