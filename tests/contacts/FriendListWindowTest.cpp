// The friend list window over a scripted web service: the list read at
// opening, the form's add with its check, and commands without a selection.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <deque>

#include "contacts/CAddToFriend.h"
#include "contacts/CFriendList.h"
#include "contacts/FriendList.h"
#include "support/FakeServices.h"

namespace {

// Every retrieve gets retrieveReply, which a test may extend between requests; any other request
// gets a status of true.
class FriendListWindowTest : public ::testing::Test {
 protected:
  FriendList::Fetch fetch() {
    return [this](const QString& url) -> std::optional<QString> {
      urls.append(url);
      if (url.contains("retrieveFriendList")) return retrieveReply;
      return QStringLiteral("<status>true</status>");
    };
  }
  // Text of one column in each top-level row of the window's tree, top to bottom.
  QStringList column(const CFriendList& window, int index) {
    QStringList texts;
    for (int row = 0; row < window.list()->topLevelItemCount(); ++row)
      texts.append(window.list()->topLevelItem(row)->text(index));
    return texts;
  }

  QString retrieveReply = QStringLiteral(
      "<status>true</status><data><name>Anna</name><nickname>A</nickname><pcphone>1001"
      "</pcphone><fax></fax><seqno>7</seqno><speeddial>1</speeddial></data>");
  QStringList urls;
  FakeMessageBoxService messages;
  FriendList friends{"http://ops.example", [] { return QStringLiteral("1002"); }, messages,
                     fetch()};
};

TEST_F(FriendListWindowTest, OpensWithTheServicesListAndAddsThroughTheForm) {
  // Constructing the window retrieves the list, so Anna is shown at once; column 4 holds her speed
  // dial.
  CFriendList window(friends, messages, nullptr);
  EXPECT_EQ(column(window, 0), QStringList{"Anna"});
  EXPECT_EQ(column(window, 4), QStringList{"1"});

  // The first OK is refused (speed dial 1 is Anna's); the second is sent.
  QTimer::singleShot(0, [&] {
    // The timer fires inside the form's own event loop, so these edits reach the open form before
    // addFriend returns.
    window.form().nameEdit()->setText("Bob");
    window.form().pcPhoneEdit()->setText("1003");
    window.form().speedDialEdit()->setText("1");
    window.form().accept();
    window.form().speedDialEdit()->setText("2");
    // Bob joins the scripted retrieve reply before the accepted OK, so any later retrieve returns
    // him as well.
    retrieveReply += QStringLiteral(
        "<data><name>Bob</name><pcphone>1003</pcphone><speeddial>2</speeddial></data>");
    window.form().accept();
  });
  window.addFriend();
  EXPECT_EQ(messages.shown, QStringList{"This Speed Dial already used"});
  EXPECT_EQ(urls.filter("addFriendList").size(), 1);
  EXPECT_EQ(column(window, 0), QStringList({"Anna", "Bob"}));
}

// With nothing selected, edit and delete each show the no-selection message, and no delete request
// is sent.
TEST_F(FriendListWindowTest, EditAndDeleteNeedASelection) {
  CFriendList window(friends, messages, nullptr);
  window.editFriend();
  window.deleteFriend();
  EXPECT_EQ(messages.shown, QStringList({"No Item Selected, First Select an Item",
                                         "No Item Selected, First Select an Item"}));
  EXPECT_TRUE(urls.filter("deleteFriendList").isEmpty());
}

}  // namespace
