// The friend list's requests, replies and form checks, over a scripted
// web service.

#include <gtest/gtest.h>

#include <deque>

#include "ContactFixtures.h"
#include "contacts/FriendList.h"
#include "support/FakeServices.h"

namespace {

const QString kBase = QStringLiteral("http://ops.example");
// Scripted retrieve reply with two records; Bob's fields come in another order, with seqno after
// speeddial, and CR LF pairs surround the whole reply.
const QString kTwoFriends = QStringLiteral(
    "\r\n<status>true</status>"
    "<data><name>Anna</name><nickname>A</nickname><pcphone>1001</pcphone><fax></fax>"
    "<seqno>7</seqno><speeddial>1</speeddial></data>"
    "<data><name>Bob</name><nickname></nickname><pcphone>1002</pcphone><fax>55</fax>"
    "<speeddial></speeddial><seqno>8</seqno></data>\r\n");

// Wires a FriendList to a scripted fetch, a fake message box and subscriber id "1001"; every URL
// fetched is recorded in urls.
class FriendListTest : public ::testing::Test {
 protected:
  // Each fetch takes the next scripted reply; nullopt stands for a failed one.
  FriendList::Fetch fetch() {
    // An empty script also fails, so a test that queues too few replies sees a failed fetch.
    return [this](const QString& url) -> std::optional<QString> {
      urls.append(url);
      if (replies.empty()) return std::nullopt;
      auto reply = replies.front();
      replies.pop_front();
      return reply;
    };
  }
  // Loads kTwoFriends, then clears the recorded URLs so later checks see only the requests the
  // test itself causes.
  void loadTwo() {
    replies.push_back(kTwoFriends);
    ASSERT_TRUE(friends.Retrieve());
    urls.clear();
  }

  QStringList urls;
  std::deque<std::optional<QString>> replies;
  FakeMessageBoxService messages;
  FriendList friends{kBase, [] { return QStringLiteral("1001"); }, messages, fetch()};
};

// FriendRecord's fields run name, nickname, pcphone, fax, speeddial, seqno, as Anna's expected
// record shows; her seqno comes before her speeddial and is kept as "7".
TEST_F(FriendListTest, RetrieveReadsEachRecordUpToItsSpeedDial) {
  loadTwo();
  ASSERT_EQ(friends.friends().size(), 2u);
  EXPECT_EQ(friends.friends()[0], (FriendRecord{"Anna", "A", "1001", "", "1", "7"}));
  EXPECT_EQ(friends.friends()[1].seqno, "") << "a seqno after </speeddial> is not read";
  EXPECT_EQ(friends.friends()[1].fax, "55");
}

// Each reply ends in a record cut at a different point (inside the speeddial tag, after the name,
// right after <data>); in all three only the complete Anna record is added.
TEST_F(FriendListTest, ReplyCutInsideARecordAddsNoFriendWithoutItsSeqno) {
  for (const char* tail : {"<data><name>Cy</name><pcphone>3</pcphone><seqno>9</seqno><speed",
                           "<data><name>Cy</name>", "<data>"}) {
    replies.push_back(QStringLiteral("<status>true</status><data><name>Anna</name><seqno>7"
                                     "</seqno><speeddial>1</speeddial></data>") +
                      QString::fromUtf8(tail));
    ASSERT_TRUE(friends.Retrieve());
    ASSERT_EQ(friends.friends().size(), 1u) << tail;
    EXPECT_EQ(friends.friends()[0].seqno, "7");
  }
}

// A successful retrieve replaces the whole list; a status of false or a failed fetch returns false
// and leaves Cleo in place. The retrieve request carries the fixture's subscriber id.
TEST_F(FriendListTest, RetrieveReplacesTheListAndAFailureKeepsIt) {
  loadTwo();
  replies.push_back(
      QStringLiteral("<status>true</status><data><name>Cleo</name>"
                     "<pcphone>3</pcphone><speeddial></speeddial></data>"));
  ASSERT_TRUE(friends.Retrieve());
  ASSERT_EQ(friends.friends().size(), 1u) << "friends removed elsewhere do not linger";
  replies.push_back(QStringLiteral("<status>false</status>"));
  EXPECT_FALSE(friends.Retrieve());
  replies.push_back(std::nullopt);
  EXPECT_FALSE(friends.Retrieve());
  EXPECT_EQ(friends.friends()[0].name, "Cleo");
  EXPECT_EQ(urls.first(),
            kBase + "/softphoneRequest.jsp?actionId=retrieveFriendList&subscriberId=1001");
}

// The add request embeds the form as XML in the xmlData query item, with '&' sent as %26 and an
// empty fax as an empty element; on success the form is appended unchanged.
TEST_F(FriendListTest, AddSendsTheFormAndKeepsItOnSuccess) {
  replies.push_back(QStringLiteral("<status>true</status>"));
  const FriendRecord form{"Tom & Jerry", "tj", "1003", "", "4", ""};
  ASSERT_TRUE(friends.Add(form));
  EXPECT_EQ(urls.first(),
            kBase +
                "/softphoneRequest.jsp?actionId=addFriendList&subscriberId=1001&xmlData="
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata><subscriberid>1001"
                "</subscriberid><name>Tom %26 Jerry</name><nickname>tj</nickname><pcphone>1003"
                "</pcphone><fax></fax><speeddial>4</speeddial></xmldata>");
  EXPECT_EQ(friends.friends().back(), form);
}

// Update and Delete send the seqno of the row they change. A false status on update and a failed
// fetch on delete each show a message and leave the list as it was.
TEST_F(FriendListTest, UpdateAndDeleteCarryTheSeqnoAndFailuresChangeNothing) {
  loadTwo();
  replies.push_back(QStringLiteral("<status>false</status>"));
  EXPECT_FALSE(friends.Update(0, {"Anna", "Annie", "1001", "", "1", ""}));
  EXPECT_EQ(friends.friends()[0].nickname, "A");
  EXPECT_EQ(messages.shown.last(), "Server is not responding, please try after some time");
  EXPECT_TRUE(urls.last().contains("<speeddial>1</speeddial><seqno>7</seqno></xmldata>"));

  replies.push_back(std::nullopt);
  EXPECT_FALSE(friends.Delete(1));
  EXPECT_EQ(messages.asked.last(), "Do you really want to delete 'Bob' from Friend list ?");
  EXPECT_EQ(messages.shown.last(), "Server not responding, please try after some time");
  replies.push_back(QStringLiteral("<status>true</status>"));
  ASSERT_TRUE(friends.Delete(1));
  EXPECT_TRUE(urls.last().contains("actionId=deleteFriendList"));
  EXPECT_EQ(friends.friends().size(), 1u);

  // The fake message box answers the next question with Cancel, so this delete stops before any
  // request.
  messages.answers.push_back(MessageBoxService::Answer::Cancel);
  const auto sent = urls.size();
  EXPECT_FALSE(friends.Delete(0));
  EXPECT_EQ(urls.size(), sent) << "a declined delete sends nothing";
}

// Expected for any of <, > or & in a field, characters that are markup in the XML the requests
// carry.
constexpr const char* kMarkup = "A friend's details can not contain the characters <, > or &";

// editedRow names the row being edited, so its own speed dial does not count as taken; empty means
// a new friend.
struct FormCase {
  const char* name;
  FriendRecord form;
  std::optional<std::size_t> editedRow;
  const char* message;  // nullptr: accepted
};

class FriendForm : public FriendListTest, public ::testing::WithParamInterface<FormCase> {};

// Each form is checked against the two loaded friends, so speed dial "1" belongs to Anna at row 0.
TEST_P(FriendForm, IsCheckedInOrder) {
  loadTwo();
  const auto message = friends.validate(GetParam().form, GetParam().editedRow);
  if (GetParam().message)
    EXPECT_EQ(message, QString::fromUtf8(GetParam().message));
  else
    EXPECT_EQ(message, std::nullopt);
}

// The markup check comes before the numeric ones: "</pcphone>1", ">" and "<" are also non-numeric,
// yet each gives kMarkup.
INSTANTIATE_TEST_SUITE_P(
    Forms, FriendForm,
    ::testing::Values(
        FormCase{
            "NoName", {"", "", "1", "", "", ""}, {}, "UserName and PC phone can not be left blank"},
        FormCase{"NoPhone",
                 {"Cy", "", "", "", "", ""},
                 {},
                 "UserName and PC phone can not be left blank"},
        FormCase{"PhoneLetters", {"Cy", "", "1a", "", "", ""}, {}, "PC Phone Should be Numeric"},
        FormCase{
            "SpeedDialLetters", {"Cy", "", "1", "", "x", ""}, {}, "Speed Dial Should be Numeric"},
        FormCase{
            "SpeedDialTaken", {"Cy", "", "1", "", "1", ""}, {}, "This Speed Dial already used"},
        FormCase{"OwnSpeedDialWhenEdited", {"Anna", "", "1", "", "1", ""}, 0, nullptr},
        FormCase{"EmptySpeedDial", {"Cy", "", "1", "", "", ""}, {}, nullptr},
        FormCase{"FaxLetters", {"Cy", "", "1", "f", "", ""}, {}, "Fax should be numeric"},
        FormCase{"AmpersandInName", {"Tom & Jerry", "", "1", "", "", ""}, {}, kMarkup},
        FormCase{"TagInNickname", {"Cy", "<b>", "1", "", "", ""}, {}, kMarkup},
        FormCase{"CloseTagInPhone", {"Cy", "", "</pcphone>1", "", "", ""}, {}, kMarkup},
        FormCase{"AngleInFax", {"Cy", "", "1", ">", "", ""}, {}, kMarkup},
        FormCase{"AngleInSpeedDial", {"Cy", "", "1", "", "<", ""}, {}, kMarkup}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
