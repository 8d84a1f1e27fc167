// The operator service's replies, read by the program's own classes, over
// calls written into the acc table as the SIP server writes them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "SandboxHarness.h"
#include "SoftphoneClient.h"
#include "account/ProvisioningEncryption.h"
#include "contacts/FriendList.h"
#include "platform/ShellAddress.h"
#include "web/ExtractTag.h"
#include "web/FetchUrlText.h"

namespace {

// Drives the operator service through the program's own client classes and checks what the
// softphone would read back: provisioning replies, balance lines, call logs, call-record pages and
// the friend list. The fixture starts an OperatorServer whose two SQLite files live in a temporary
// folder, and opens the same files itself. Tests can therefore insert acc and subscriber rows
// directly and then compare the replies against them. accountCall writes the rows a call leaves,
// and storedData dumps every table a request could change. The refusal tests compare that dump
// before and after each bad request, and fixed call times let durations and charges be worked out
// exactly.
constexpr int kSipPort = 15999;
// 2026-12-12 10:00:00 UTC, a fixed moment for call rows.
constexpr double kMorning = 1796983200.0;

// Builds the form body the softphone posts for a balance query. User and password are pasted in
// unescaped, so the bad-request cases can send empty or wrong credentials exactly as given.
std::string balanceBody(const std::string& user, const std::string& password) {
  return "sunzwnux=00-1A-2B-3C-4D-5E&vmyyehkq=1.0.7&xyhttbhv=" + user + "&znwdgagf=" + password +
         "&tvnxsvts=balancer";
}

// Builds one friend record as the softphone's XML. Fields are inserted without escaping, so "Ann &
// Bo" keeps its bare ampersand. The seqno element follows speeddial only when seqno is non-empty:
// add requests leave it out, and update and delete requests carry it.
std::string friendXml(const std::string& user, const std::string& name, const std::string& pcphone,
                      const std::string& speeddial, const std::string& seqno = {}) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata><subscriberid>" + user +
                    "</subscriberid><name>" + name + "</name><nickname>nick</nickname><pcphone>" +
                    pcphone + "</pcphone><fax></fax><speeddial>" + speeddial;
  if (seqno.empty()) return xml + "</speeddial></xmldata>";
  return xml + "</speeddial><seqno>" + seqno + "</seqno></xmldata>";
}

// Builds the web service query path. xmlData is appended raw, with no percent-encoding, and is
// left out entirely when it is empty, as in the retrieve request.
std::string softphoneRequest(const std::string& action, const std::string& user,
                             const std::string& xmlData = {}) {
  std::string query = "/softphoneRequest.jsp?actionId=" + action + "&subscriberId=" + user;
  return xmlData.empty() ? query : query + "&xmlData=" + xmlData;
}

QString text(const std::string& value) { return QString::fromStdString(value); }

QString tag(const QString& record, const char* name) {
  return ExtractTag(record, QString::fromLatin1(name));
}

// Each test gets a fresh folder, server and client. Members are built in declaration order, so
// m_folder exists before m_server is given paths inside it, and m_client is built from ports the
// server already has.
class OperatorServiceTest : public testing::Test {
 protected:
  OperatorServiceTest()
      : m_server(testOperatorSettings(m_folder, kSipPort)),
        m_client(m_server.provisioningPort(), m_server.webPort()) {
    // This is the test's own connection to the server's database. Attaching friends.db lets
    // execute and storedData reach the friend table through this one handle, because SQLite
    // resolves unqualified table names across attached databases.
    sqlite3_open(m_folder.file("operator.db").c_str(), &m_db);
    execute("ATTACH DATABASE '" + m_folder.file("friends.db") + "' AS friends");
  }
  // The handle is closed in the destructor body, which runs before the members are destroyed and
  // so before the folder holding the files is removed.
  ~OperatorServiceTest() override { sqlite3_close(m_db); }

  // One call as Kamailio accounts it: the INVITE's final reply, and a BYE
  // when the call was answered and has ended.
  void accountCall(const std::string& caller, const std::string& callee, double start, int sipCode,
                   std::optional<double> end) {
    // Both rows of a call share this id, which is how an INVITE is paired with its BYE. The
    // pre-increment gives call-1, call-2 and so on within one test.
    std::string callId = "call-" + std::to_string(++m_calls);
    execute(
        "INSERT INTO acc (method, callid, sip_code, time, seconds, caller, callee) VALUES "
        "('INVITE', '" +
        callId + "', '" + std::to_string(sipCode) + "', datetime('now'), " + std::to_string(start) +
        ", '" + caller + "', '" + callee + "')");
    // The BYE row carries the end time and has caller and callee swapped. With no end, only the
    // INVITE exists; the balance test treats such a call as still going and charges nothing for
    // it.
    if (end) {
      execute(
          "INSERT INTO acc (method, callid, sip_code, time, seconds, caller, callee) VALUES "
          "('BYE', '" +
          callId + "', '200', datetime('now'), " + std::to_string(*end) + ", '" + callee + "', '" +
          caller + "')");
    }
  }

  // Runs one statement on the test's connection, and fails with the statement text whenever SQLite
  // does not return SQLITE_OK.
  void execute(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }

  // Everything a request could change, as one text.
  std::string storedData() {
    // Each row becomes its columns, each followed by '|', then a newline. NULL prints as NULL so
    // it differs from an empty string. Ordering every query by key makes two dumps of unchanged
    // data equal text.
    std::string dump;
    for (const char* sql : {"SELECT seqno, subscriber, name, nickname, pcphone, fax, speeddial "
                            "FROM friend ORDER BY seqno",
                            "SELECT username, password FROM subscriber ORDER BY username",
                            "SELECT id, method, callid, seconds FROM acc ORDER BY id"}) {
      sqlite3_exec(
          m_db, sql,
          [](void* out, int columns, char** values, char**) {
            for (int i = 0; i < columns; ++i) {
              *static_cast<std::string*>(out) +=
                  (values[i] ? values[i] : "NULL") + std::string("|");
            }
            *static_cast<std::string*>(out) += "\n";
            // Returning zero lets sqlite3_exec go on to the next row.
            return 0;
          },
          &dump, nullptr);
    }
    return dump;
  }

  QString balance(const char* user, const char* password) {
    return m_client.balanceLine(QString::fromLatin1(user), QString::fromLatin1(password));
  }

  // The friend list's records as the softphone fetches them.
  std::vector<QString> friendList(const char* user) {
    // A failed fetch becomes the text "no reply", so the records are always read from some string,
    // split by its data elements.
    QString reply = m_client.fetch(text(softphoneRequest("retrieveFriendList", user)))
                        .value_or(QStringLiteral("no reply"));
    return elementRecords(reply, QStringLiteral("data"));
  }

  // Sent as the softphone sends it, with FetchUrlText.
  QString friendAction(const std::string& pathAndQuery) {
    return m_client.fetch(text(pathAndQuery)).value_or(QStringLiteral("no reply"));
  }

  TempFolder m_folder;
  OperatorServer m_server;
  SoftphoneClient m_client;
  sqlite3* m_db = nullptr;
  int m_calls = 0;
};

// Both provisioning paths of the softphone must read the same reply into the same values.
// SCOPED_TRACE tags any failure with the path's number.
TEST_F(OperatorServiceTest, ConfigurationReplyReadsOnBothPathsOfTheSoftphone) {
  const QString sip = QStringLiteral("127.0.0.1:%1").arg(kSipPort);
  for (auto path :
       {provisioning::ReplyPath::SignInWindow, provisioning::ReplyPath::EngineStartUp}) {
    SCOPED_TRACE(static_cast<int>(path));
    std::optional<ProvisioningResult> result = m_client.configuration(path);
    ASSERT_TRUE(result) << m_client.messagesShown().join(u'|').toStdString();
    EXPECT_EQ(result->proxyAddress, sip);
    EXPECT_EQ(result->registrar, sip);
    EXPECT_FALSE(result->headerText.isEmpty());
    EXPECT_FALSE(result->footerText.isEmpty());
    EXPECT_EQ(result->callRecordsUrl,
              m_client.webUrl() + QStringLiteral("/callRecords.jsp?subscriberId=u1s1er"));
    EXPECT_EQ(result->oldKey, QStringLiteral("sandbox"));
    EXPECT_EQ(result->newKey, QStringLiteral("off"));
    EXPECT_FALSE(result->vpnOn);
    EXPECT_EQ(result->prefix, QStringLiteral("000-000-000"));
    EXPECT_EQ(result->size, 4);
    EXPECT_EQ(result->rereg, 300);
    EXPECT_EQ(result->sprt, 0);
    EXPECT_EQ(result->keepNumber, 30);
    EXPECT_EQ(result->rtrp, 0);
    EXPECT_EQ(result->email, QStringLiteral("feedback@sandbox.localhost"));
    EXPECT_TRUE(ShellAddress::isPlainEmail(result->email)) << "Feedback would refuse it";
    EXPECT_EQ(planEncryption(*result).scheme, EncryptionScheme::Off);
  }
}

// The old key switches SIP and RTP encryption on, and SIP goes to the TLS
// listener.
TEST(OperatorEncryptionSwitchTest, VpnOnProvisionsTheOldKeyAndTheTlsListener) {
  TempFolder folder;
  OperatorSettings settings = testOperatorSettings(folder, kSipPort);
  // Turning vpn on, with a TLS port one above the UDP port, is the only change from the default
  // settings.
  settings.vpn = true;
  settings.sipTlsPort = kSipPort + 1;
  OperatorServer server(settings);
  std::optional<ProvisioningResult> result =
      SoftphoneClient(server.provisioningPort(), server.webPort()).configuration();
  ASSERT_TRUE(result);
  EncryptionPlan plan = planEncryption(*result);
  EXPECT_EQ(plan.scheme, EncryptionScheme::OldKey);
  EXPECT_EQ(plan.oldKey, QByteArray("sandbox"));
  const QString tls = QStringLiteral("127.0.0.1:%1").arg(kSipPort + 1);
  EXPECT_EQ(result->proxyAddress, tls);
  EXPECT_EQ(result->registrar, tls);
}

// The figures show 0.10 charged per started minute from 10.00. The 2.5-second call counts as one
// minute and the 61-second call as two, so 1001 pays 0.30 and shows 9.70. The 486 call and the
// call without a BYE cost nothing. The 100-second call placed by 1002 costs two minutes, leaving
// 1002 with 9.80.
TEST_F(OperatorServiceTest, BalanceFallsPerStartedMinuteOfAnsweredCallsPlaced) {
  EXPECT_EQ(balance("1001", "demo1001"), QStringLiteral("Balance :10.00 USD"));
  accountCall("1001", "1002", kMorning, 200, kMorning + 2.5);        // 1 minute
  accountCall("1001", "2000", kMorning + 100, 200, kMorning + 161);  // 2 minutes
  accountCall("1001", "1003", kMorning + 200, 486, std::nullopt);    // unanswered
  accountCall("1001", "1002", kMorning + 300, 200, std::nullopt);    // still going
  accountCall("1002", "1001", kMorning + 400, 200, kMorning + 500);  // placed by another
  EXPECT_EQ(balance("1001", "demo1001"), QStringLiteral("Balance :9.70 USD"));
  EXPECT_EQ(balance("1002", "demo1002"), QStringLiteral("Balance :9.80 USD"));
}

// A three-hour call is 180 started minutes, which is 18.00 at 0.10 a minute and more than the
// 10.00 start. The balance still shows 0.00 rather than a negative figure.
TEST_F(OperatorServiceTest, CreditNeverGoesBelowZero) {
  accountCall("1003", "1002", kMorning, 200, kMorning + 3 * 3600);
  EXPECT_EQ(balance("1003", "demo1003"), QStringLiteral("Balance :0.00 USD"));
}

// The program escapes the typed values of its balance request.
TEST_F(OperatorServiceTest, PasswordWithFormCharactersIsAccepted) {
  // The subscriber row is inserted directly, with a password holding the form separators '&' and
  // '=', a space and '%'.
  execute("INSERT INTO subscriber (username, password) VALUES ('1009', 'a&b=c %d')");
  EXPECT_EQ(balance("1009", "a&b=c %d"), QStringLiteral("Balance :10.00 USD"));
  // A wrong password comes back as a balance line with an empty amount, which is how a refusal
  // reads in the client.
  EXPECT_EQ(balance("1009", "a"), QStringLiteral("Balance:  USD")) << "refused";
}

// 1001 placed two calls and received one, and only the two it placed appear, newest first. The
// 61.2-second call shows 62 seconds, rounded up, and costs 0.20 for two started minutes. The
// rejected 487 call shows 0 and 0.00.
TEST_F(OperatorServiceTest, LastCallsListTheSubscribersCallsNewestFirst) {
  accountCall("1001", "1002", kMorning, 200, kMorning + 61.2);
  accountCall("1001", "1003", kMorning + 600, 487, std::nullopt);
  accountCall("1002", "1001", kMorning + 900, 200, kMorning + 901);
  RecordingCallLogView log = m_client.lastCalls(QStringLiteral("1001"));
  EXPECT_TRUE(log.statusText.isEmpty()) << log.statusText.toStdString();
  ASSERT_EQ(log.rows.size(), 2u);
  EXPECT_EQ(log.rows[0].number, QStringLiteral("1003"));
  EXPECT_EQ(log.rows[0].duration, QStringLiteral("0"));
  EXPECT_EQ(log.rows[0].amount, QStringLiteral("0.00"));
  EXPECT_EQ(log.rows[1].number, QStringLiteral("1002"));
  EXPECT_EQ(log.rows[1].duration, QStringLiteral("62"));
  EXPECT_EQ(log.rows[1].amount, QStringLiteral("0.20"));
  // Only the length of the date-time text is compared, not its value.
  EXPECT_EQ(log.rows[1].startTime.size(), QStringLiteral("2026-12-12 10:00:00").size());
  EXPECT_FALSE(log.rows[1].endTime.isEmpty());
  EXPECT_TRUE(m_client.messagesShown().isEmpty());
}

// A subscriber with no calls gets no rows and no status text, so an empty result is not reported
// as an error.
TEST_F(OperatorServiceTest, LastCallsOfASubscriberWithoutCallsAreAnEmptyList) {
  RecordingCallLogView log = m_client.lastCalls(QStringLiteral("1003"));
  EXPECT_TRUE(log.rows.empty());
  EXPECT_TRUE(log.statusText.isEmpty()) << "found, only empty";
}

// Twenty-five answered 5-second calls are placed a minute apart, then a 408 call an hour in, the
// newest of all. The page keeps twenty: the 408 call first with no duration or cost, then 3024
// down to 3006, so 3000 to 3005 fall off. Each 5-second call shows 00:00:05 and 0.10 USD for one
// started minute.
TEST_F(OperatorServiceTest, CallRecordsPageHoldsTheTwentyNewestDialledCalls) {
  for (int i = 0; i < 25; ++i) {
    accountCall("1002", std::to_string(3000 + i), kMorning + 60 * i, 200, kMorning + 60 * i + 5);
  }
  accountCall("1002", "1003", kMorning + 3600, 408, std::nullopt);
  std::optional<ProvisioningResult> configuration = m_client.configuration();
  ASSERT_TRUE(configuration);
  // The URL is taken from the provisioning reply, so the test follows the same link the softphone
  // is given.
  auto records = m_client.callRecords(configuration->callRecordsUrl, QStringLiteral("1002"));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 20u);
  EXPECT_EQ(records->at(0).number, QStringLiteral("1003"));
  EXPECT_EQ(records->at(0).durationCost, QString()) << "unanswered";
  EXPECT_EQ(records->at(1).number, QStringLiteral("3024"));
  EXPECT_EQ(records->at(1).durationCost, QStringLiteral("00:00:05 / 0.10 USD"));
  EXPECT_EQ(records->at(1).startDate.size(), QStringLiteral("2026-12-12").size());
  EXPECT_EQ(records->at(1).startTime.size(), QStringLiteral("10:00:00").size());
  // The last one read whole: the page fits the 10000 bytes the softphone reads.
  EXPECT_EQ(records->at(19).number, QStringLiteral("3006"));
  EXPECT_EQ(records->at(19).durationCost, QStringLiteral("00:00:05 / 0.10 USD"));
}

TEST_F(OperatorServiceTest, FriendListRoundTripWithTheQueriesTheSoftphoneBuilds) {
  // Raw, as the softphone builds it: quotes, spaces, "?" and "&" unencoded.
  QString added = friendAction(
      softphoneRequest("addFriendList", "1001", friendXml("1001", "Ann & Bo", "555", "7")));
  ASSERT_TRUE(added.contains(QStringLiteral("<status>true"))) << added.toStdString();
  // This is the same request, percent-encoded. The service decodes it, so "Cy%20Dee" is stored and
  // read back as "Cy Dee".
  QString encoded = friendAction(softphoneRequest(
      "addFriendList", "1001",
      "%3C?xml%20version=%221.0%22?%3E<xmldata><name>Cy%20Dee</name><pcphone>556</pcphone>"
      "</xmldata>"));
  ASSERT_TRUE(encoded.contains(QStringLiteral("<status>true"))) << encoded.toStdString();

  auto list = friendList("1001");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(tag(list[0], "name"), QStringLiteral("Ann & Bo"));
  EXPECT_EQ(tag(list[0], "speeddial"), QStringLiteral("7"));
  EXPECT_EQ(tag(list[1], "name"), QStringLiteral("Cy Dee"));
  // The softphone takes a record up to the closing speeddial tag only.
  QString seqno = tag(list[0].left(list[0].indexOf(QStringLiteral("</speeddial>"))), "seqno");
  // An empty seqno here would mean the service put seqno after speeddial, where the softphone's
  // cut record never reaches it.
  ASSERT_FALSE(seqno.isEmpty());

  // Update and delete name the record by the seqno read back. The delete request's other fields
  // repeat the updated record.
  QString updated = friendAction(softphoneRequest(
      "updateFriendList", "1001", friendXml("1001", "Ann", "557", "7", seqno.toStdString())));
  ASSERT_TRUE(updated.contains(QStringLiteral("<status>true"))) << updated.toStdString();
  list = friendList("1001");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(tag(list[0], "name"), QStringLiteral("Ann"));
  EXPECT_EQ(tag(list[0], "pcphone"), QStringLiteral("557"));

  QString deleted = friendAction(softphoneRequest(
      "deleteFriendList", "1001", friendXml("1001", "Ann", "557", "7", seqno.toStdString())));
  ASSERT_TRUE(deleted.contains(QStringLiteral("<status>true"))) << deleted.toStdString();
  list = friendList("1001");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(tag(list[0], "name"), QStringLiteral("Cy Dee"));
  EXPECT_TRUE(friendList("1002").empty()) << "friend lists are per subscriber";
  EXPECT_TRUE(m_client.messagesShown().isEmpty());
}

// The friend list window's own requests, replies and checks against the
// service: add, edit, delete, each followed by a fresh read.
TEST_F(OperatorServiceTest, FriendListClassKeepsInStepWithTheService) {
  // The FriendList works against the test's web service as subscriber 1003, and fetches through
  // FetchUrlText with the same fake message box. Any message the class or the fetcher shows
  // therefore lands in messages.shown and fails the last check.
  FakeMessageBoxService messages;
  FriendList friends(
      m_client.webUrl(), [] { return QStringLiteral("1003"); }, messages,
      [&messages](const QString& url) { return FetchUrlText(url, messages); });
  ASSERT_TRUE(friends.Retrieve());
  EXPECT_TRUE(friends.friends().empty());
  ASSERT_TRUE(friends.Add({"Tom and Jerry", "tj", "555", "", "3", ""}));
  ASSERT_TRUE(friends.Add({"Cleo", "", "556", "12", "", ""}));
  ASSERT_TRUE(friends.Retrieve());
  ASSERT_EQ(friends.friends().size(), 2u);
  EXPECT_EQ(friends.friends()[0].name, QStringLiteral("Tom and Jerry"));
  EXPECT_FALSE(friends.friends()[0].seqno.isEmpty()) << "the service's number is read";

  // Its own speed dial is no conflict when a friend is edited.
  const FriendRecord edited{"Tom and Jerry", "toons", "555", "", "3", ""};
  EXPECT_EQ(friends.validate(edited, 0), std::nullopt);
  ASSERT_TRUE(friends.Update(0, edited));
  ASSERT_TRUE(friends.Retrieve());
  EXPECT_EQ(friends.friends()[0].nickname, QStringLiteral("toons"));

  // After index 0 is deleted, the remaining record is at index 0 on the next read.
  ASSERT_TRUE(friends.Delete(0));
  ASSERT_TRUE(friends.Retrieve());
  ASSERT_EQ(friends.friends().size(), 1u);
  EXPECT_EQ(friends.friends()[0].name, QStringLiteral("Cleo"));
  EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

// Twenty friends are added with every field 64 characters long, one under the 65 that
// OverlongField has refused. Names and speed dials end in 10 to 29, so each is unique, and the
// last speed dial is 62 nines followed by "29". The twenty-first add must be refused with 409.
TEST_F(OperatorServiceTest, FullFriendListFitsTheSoftphonesReadBuffer) {
  const std::string longest(64, '9');
  auto addFriend = [&](int index) {
    std::string xml = "<xmldata><name>" + std::string(62, 'n') + std::to_string(10 + index) +
                      "</name><nickname>" + std::string(64, 'k') + "</nickname><pcphone>" +
                      longest + "</pcphone><fax>" + longest + "</fax><speeddial>" +
                      std::string(62, '9') + std::to_string(10 + index) + "</speeddial></xmldata>";
    // get returns the status as well as the body, so the refusal's 409 can be checked.
    return m_client.get(text(softphoneRequest("addFriendList", "1001", xml)));
  };
  for (int i = 0; i < 20; ++i) {
    HttpAnswer added = addFriend(i);
    ASSERT_TRUE(added.body.contains(QStringLiteral("<status>true")))
        << i << added.body.toStdString();
  }
  HttpAnswer refused = addFriend(20);
  EXPECT_EQ(refused.status, 409);
  EXPECT_TRUE(refused.body.contains(QStringLiteral("friend list is full")))
      << refused.body.toStdString();
  // FetchUrlText cuts at 10000 bytes: a cut list would lose its last record.
  auto list = friendList("1001");
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(tag(list[19], "speeddial"), text(std::string(62, '9') + "29"));
}

// Both paths must be served as HTML ending in a closing html tag, and the sign-up page must also
// contain "demo1001".
TEST_F(OperatorServiceTest, SignUpAndHomePagesAreHtml) {
  for (const char* path : {"/NewUserSignUp.jsp?groupId=Brindlewave", "/"}) {
    HttpAnswer reply = m_client.get(QString::fromLatin1(path));
    EXPECT_EQ(reply.status, 200) << path;
    EXPECT_TRUE(reply.header.contains(QStringLiteral("text/html"))) << path;
    EXPECT_TRUE(reply.body.contains(QStringLiteral("</html>"))) << path;
  }
  EXPECT_TRUE(m_client.get(QStringLiteral("/NewUserSignUp.jsp?groupId=Brindlewave"))
                  .body.contains(QStringLiteral("demo1001")));
}

// A bad request gets a refusal that says why, and changes nothing stored.
struct BadRequest {
  const char* name;
  // Which way the request goes: kWeb sends a GET path through the client, kProvisioning sends a
  // POST body, and kRaw writes the bytes straight to the web port.
  enum { kWeb, kProvisioning, kRaw } service;
  std::string request;  // query path, POST body, or raw bytes for the web port
  // HTTP status the reply must carry.
  int status;
  // Text that must appear in the reply body.
  const char* reason;
};

// Lets gtest print a case by its name instead of its fields, which keeps failure output short for
// the 20000-byte request.
void PrintTo(const BadRequest& bad, std::ostream* out) { *out << bad.name; }

class OperatorBadRequestTest : public OperatorServiceTest,
                               public testing::WithParamInterface<BadRequest> {
 protected:
  // Reduces the client's answer to the status-and-body shape that sendRaw returns, so all three
  // routes are checked alike.
  static RawReply answered(const HttpAnswer& answer) {
    return {answer.status, answer.body.toStdString()};
  }
};

// Each case first stores a friend "Kept" with speed dial 1 for 1001, plus one answered call. The
// dump then has rows for a change to show up in, and SpeedDialTaken and the delete case have a
// record to collide with.
TEST_P(OperatorBadRequestTest, IsRefusedClearlyAndChangesNothing) {
  const BadRequest& bad = GetParam();
  friendAction(softphoneRequest("addFriendList", "1001", friendXml("1001", "Kept", "100", "1")));
  accountCall("1001", "1002", kMorning, 200, kMorning + 10);
  std::string before = storedData();

  RawReply reply;
  switch (bad.service) {
    case BadRequest::kWeb:
      reply = answered(m_client.get(text(bad.request)));
      break;
    case BadRequest::kProvisioning:
      reply = answered(m_client.post(text(bad.request)));
      break;
    case BadRequest::kRaw:
      reply = sendRaw(m_server.webPort(), bad.request);
      break;
  }
  EXPECT_EQ(reply.status, bad.status);
  // Every refusal must carry the false status element as well as its own reason.
  EXPECT_NE(reply.body.find("<status>false</status>"), std::string::npos) << reply.body;
  EXPECT_NE(reply.body.find(bad.reason), std::string::npos) << reply.body;
  // Equal dumps show that no table changed.
  EXPECT_EQ(storedData(), before);
}

// A valid balance body with 5000 extra bytes, which the service must refuse as too large.
const std::string kOversizedBody = balanceBody("1001", "demo1001") + std::string(5000, 'x');

// The name generator turns each case's name into the test name, so names must stay unique and use
// only letters, digits and underscores. In DeleteOfAnotherSubscribersFriend, subscriber 1002 asks
// to delete a copy of 1001's "Kept" record and must be told there is no such friend.
INSTANTIATE_TEST_SUITE_P(
    Refusals, OperatorBadRequestTest,
    testing::Values(
        BadRequest{"UnknownAction", BadRequest::kWeb,
                   softphoneRequest("dropFriendList", "1001", friendXml("1001", "X", "1", "")), 400,
                   "unknown action"},
        BadRequest{
            "MissingSubscriber", BadRequest::kWeb,
            "/softphoneRequest.jsp?actionId=addFriendList&xmlData=" + friendXml("", "X", "1", ""),
            400, "missing subscriber"},
        BadRequest{"UnknownSubscriber", BadRequest::kWeb,
                   softphoneRequest("addFriendList", "9999", friendXml("9999", "X", "1", "")), 404,
                   "unknown subscriber"},
        BadRequest{"NonNumericPhone", BadRequest::kWeb,
                   softphoneRequest("addFriendList", "1001", friendXml("1001", "X", "12a", "")),
                   400, "pcphone must be numeric"},
        BadRequest{"MissingName", BadRequest::kWeb,
                   softphoneRequest("addFriendList", "1001", friendXml("1001", "", "12", "")), 400,
                   "name and pcphone are required"},
        BadRequest{"SpeedDialTaken", BadRequest::kWeb,
                   softphoneRequest("addFriendList", "1001", friendXml("1001", "X", "12", "1")),
                   400, "speeddial already used"},
        BadRequest{"OverlongField", BadRequest::kWeb,
                   softphoneRequest("addFriendList", "1001",
                                    friendXml("1001", std::string(65, 'n'), "12", "")),
                   400, "too long"},
        BadRequest{"UpdateWithoutSeqno", BadRequest::kWeb,
                   softphoneRequest("updateFriendList", "1001", friendXml("1001", "X", "1", "")),
                   400, "missing seqno"},
        BadRequest{"DeleteOfAnotherSubscribersFriend", BadRequest::kWeb,
                   softphoneRequest("deleteFriendList", "1002",
                                    friendXml("1002", "Kept", "100", "1", "1")),
                   404, "no such friend"},
        BadRequest{"UnknownPath", BadRequest::kWeb, "/admin.jsp", 404, "unknown path"},
        BadRequest{"WrongPassword", BadRequest::kProvisioning, balanceBody("1001", "demo1002"), 403,
                   "wrong user name or password"},
        BadRequest{"NoPassword", BadRequest::kProvisioning, balanceBody("1001", ""), 403,
                   "wrong user name or password"},
        BadRequest{"BalanceWithoutSubscriber", BadRequest::kProvisioning, balanceBody("", "x"), 400,
                   "missing subscriber"},
        BadRequest{"UnknownRequestCode", BadRequest::kProvisioning,
                   "&sunzwnux=00-1A-2B-3C-4D-5E&vmyyehkq=1.0.7&tvnxsvts=zzzzzzzz", 400,
                   "unknown request code"},
        BadRequest{"OversizedBody", BadRequest::kProvisioning, kOversizedBody, 413,
                   "request too large"},
        BadRequest{"OversizedHeader", BadRequest::kRaw,
                   "GET /?" + std::string(20000, 'q') + " HTTP/1.0\r\n\r\n", 413,
                   "request too large"},
        BadRequest{"PostToWebService", BadRequest::kRaw,
                   "POST /softphoneRequest.jsp HTTP/1.0\r\nContent-Length: 2\r\n\r\nab", 405,
                   "GET only"},
        BadRequest{"GarbageRequestLine", BadRequest::kRaw, "HELLO\r\n\r\n", 400, "bad request"}),
    [](const testing::TestParamInfo<BadRequest>& info) { return info.param.name; });

}  // namespace
