// The operator service's replies, read the way the softphone reads them,
// over calls written into the acc table as the SIP server writes them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "SandboxHarness.h"
#include "SoftphoneWire.h"

namespace {

constexpr int kSipPort = 15999;
constexpr const char* kConfigurationBody =
    "&sunzwnux=00-1A-2B-3C-4D-5E&vmyyehkq=1.0.7&tvnxsvts=kestrovi";
// 2026-12-12 10:00:00 UTC, a fixed moment for call rows.
constexpr double kMorning = 1796983200.0;

std::string balanceBody(const std::string& user, const std::string& password) {
  return "sunzwnux=00-1A-2B-3C-4D-5E&vmyyehkq=1.0.7&xyhttbhv=" + user + "&znwdgagf=" + password +
         "&tvnxsvts=balancer";
}

std::string friendXml(const std::string& user, const std::string& name, const std::string& pcphone,
                      const std::string& speeddial, const std::string& seqno = {}) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xmldata><subscriberid>" + user +
                    "</subscriberid><name>" + name + "</name><nickname>nick</nickname><pcphone>" +
                    pcphone + "</pcphone><fax></fax><speeddial>" + speeddial;
  if (seqno.empty()) return xml + "</speeddial></xmldata>";
  return xml + "</speeddial><seqno>" + seqno + "</seqno></xmldata>";
}

std::string softphoneRequest(const std::string& action, const std::string& user,
                             const std::string& xmlData = {}) {
  std::string query = "/softphoneRequest.jsp?actionId=" + action + "&subscriberId=" + user;
  return xmlData.empty() ? query : query + "&xmlData=" + xmlData;
}

// The records between <data> and </data>, as the softphone cuts them.
std::vector<std::string> dataRecords(const std::string& text, const std::string& element) {
  std::vector<std::string> records;
  std::string open = "<" + element + ">";
  std::string close = "</" + element + ">";
  for (size_t start = text.find(open); start != std::string::npos;
       start = text.find(open, start + 1)) {
    records.push_back(text.substr(start, text.find(close, start) + close.size() - start));
  }
  return records;
}

class OperatorServiceTest : public testing::Test {
 protected:
  OperatorServiceTest() : m_server(testOperatorSettings(m_folder, kSipPort)) {
    sqlite3_open(m_folder.file("operator.db").c_str(), &m_db);
    execute("ATTACH DATABASE '" + m_folder.file("friends.db") + "' AS friends");
  }
  ~OperatorServiceTest() override { sqlite3_close(m_db); }

  // One call as Kamailio accounts it: the INVITE's final reply, and a BYE
  // when the call was answered and has ended.
  void accountCall(const std::string& caller, const std::string& callee, double start, int sipCode,
                   std::optional<double> end) {
    std::string callId = "call-" + std::to_string(++m_calls);
    execute(
        "INSERT INTO acc (method, callid, sip_code, time, seconds, caller, callee) VALUES "
        "('INVITE', '" +
        callId + "', '" + std::to_string(sipCode) + "', datetime('now'), " + std::to_string(start) +
        ", '" + caller + "', '" + callee + "')");
    if (end) {
      execute(
          "INSERT INTO acc (method, callid, sip_code, time, seconds, caller, callee) VALUES "
          "('BYE', '" +
          callId + "', '200', datetime('now'), " + std::to_string(*end) + ", '" + callee + "', '" +
          caller + "')");
    }
  }

  void execute(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }

  // Everything a request could change, as one text.
  std::string storedData() {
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
            return 0;
          },
          &dump, nullptr);
    }
    return dump;
  }

  std::string balance(const std::string& user, const std::string& password) {
    auto reply = postLikeSoftphone(m_server.provisioningPort(), balanceBody(user, password));
    return reply ? reply->body : "no reply";
  }

  WireReply web(const std::string& pathAndQuery) {
    auto reply = getLikeSoftphone(m_server.webPort(), pathAndQuery);
    return reply ? *reply : WireReply{};
  }

  TempFolder m_folder;
  OperatorServer m_server;
  sqlite3* m_db = nullptr;
  int m_calls = 0;
};

TEST_F(OperatorServiceTest, ConfigurationReplyCarriesTheSandboxInTheOrderTheSoftphoneReadsIt) {
  auto reply = postLikeSoftphone(m_server.provisioningPort(), kConfigurationBody);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  const std::string sip = "127.0.0.1:" + std::to_string(kSipPort);
  const std::string records = "http://127.0.0.1:" + std::to_string(m_server.webPort()) +
                              "/callRecords.jsp?subscriberId=u1s1er";
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"ip", sip},       {"registrarip", sip},    {"header", ""},
      {"footer", ""},    {"myaccounts", records}, {"oldkey", "sandbox"},
      {"newkey", "off"}, {"vpn", "off"},          {"prefix", "000-000-000"},
      {"size", "4"},     {"rereg", "300"},        {"sprt", "0"},
      {"keep", "30"},    {"rtrp", "0"},           {"email", ""}};
  size_t previous = 0;
  for (const auto& [tag, value] : expected) {
    SCOPED_TRACE(tag);
    size_t position = reply->body.find("<" + tag + ">");
    ASSERT_NE(position, std::string::npos);
    EXPECT_GE(position, previous) << "the softphone cuts the reply as it reads";
    previous = position;
    std::string read = extractTag(reply->body, tag);
    if (value.empty()) {
      EXPECT_FALSE(read.empty());
    } else {
      EXPECT_EQ(read, value);
    }
  }
}

TEST_F(OperatorServiceTest, BalanceFallsPerStartedMinuteOfAnsweredCallsPlaced) {
  EXPECT_EQ(balance("1001", "demo1001"), "prepaid#10.00");
  accountCall("1001", "1002", kMorning, 200, kMorning + 2.5);        // 1 minute
  accountCall("1001", "2000", kMorning + 100, 200, kMorning + 161);  // 2 minutes
  accountCall("1001", "1003", kMorning + 200, 486, std::nullopt);    // unanswered
  accountCall("1001", "1002", kMorning + 300, 200, std::nullopt);    // still going
  accountCall("1002", "1001", kMorning + 400, 200, kMorning + 500);  // placed by another
  EXPECT_EQ(balance("1001", "demo1001"), "prepaid#9.70");
  EXPECT_EQ(balance("1002", "demo1002"), "prepaid#9.80");
}

TEST_F(OperatorServiceTest, CreditNeverGoesBelowZero) {
  accountCall("1003", "1002", kMorning, 200, kMorning + 3 * 3600);
  EXPECT_EQ(balance("1003", "demo1003"), "prepaid#0.00");
}

TEST_F(OperatorServiceTest, LastCallsListTheSubscribersCallsNewestFirst) {
  accountCall("1001", "1002", kMorning, 200, kMorning + 61.2);
  accountCall("1001", "1003", kMorning + 600, 487, std::nullopt);
  accountCall("1002", "1001", kMorning + 900, 200, kMorning + 901);
  WireReply reply = web(softphoneRequest("retrieveLastCalls", "1001"));
  ASSERT_EQ(reply.status, 200);
  ASSERT_NE(reply.body.find("<status>true"), std::string::npos);
  auto records = dataRecords(reply.body, "data");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(extractTag(records[0], "originaldestinationalias"), "1003");
  EXPECT_EQ(extractTag(records[0], "callduration"), "0");
  EXPECT_EQ(extractTag(records[0], "callamount"), "0.00");
  EXPECT_EQ(extractTag(records[1], "originaldestinationalias"), "1002");
  EXPECT_EQ(extractTag(records[1], "callduration"), "62");
  EXPECT_EQ(extractTag(records[1], "callamount"), "0.20");
  EXPECT_EQ(extractTag(records[1], "starttime").size(), std::string("2026-12-12 10:00:00").size());
  EXPECT_FALSE(extractTag(records[1], "endtime").empty());
}

TEST_F(OperatorServiceTest, CallRecordsPageHoldsTheTwentyNewestDialledCalls) {
  for (int i = 0; i < 25; ++i) {
    accountCall("1002", std::to_string(3000 + i), kMorning + 60 * i, 200, kMorning + 60 * i + 5);
  }
  accountCall("1002", "1003", kMorning + 3600, 408, std::nullopt);
  WireReply reply = web("/callRecords.jsp?subscriberId=1002");
  ASSERT_EQ(reply.status, 200);
  EXPECT_TRUE(reply.body.starts_with("<?xml"));
  EXPECT_NE(reply.body.find("</Status>"), std::string::npos);
  auto records = dataRecords(reply.body, "call");
  ASSERT_EQ(records.size(), 20u);
  EXPECT_EQ(extractTag(records[0], "number"), "1003");
  EXPECT_EQ(extractTag(records[0], "durationCost"), "") << "unanswered";
  EXPECT_EQ(extractTag(records[1], "number"), "3024");
  EXPECT_EQ(extractTag(records[1], "durationCost"), "00:00:05 / 0.10 USD");
  EXPECT_EQ(extractTag(records[1], "callStartDate").size(), std::string("2026-12-12").size());
  EXPECT_EQ(extractTag(records[1], "callStartTime").size(), std::string("10:00:00").size());
  EXPECT_LE(reply.body.size(), 10000u) << "the softphone reads one buffer of 10000 bytes";
}

TEST_F(OperatorServiceTest, FriendListRoundTripWithTheQueriesTheSoftphoneBuilds) {
  // Raw, as the softphone sends it: quotes, spaces, "?" and "&" unencoded.
  WireReply added =
      web(softphoneRequest("addFriendList", "1001", friendXml("1001", "Ann & Bo", "555", "7")));
  ASSERT_NE(added.body.find("<status>true"), std::string::npos) << added.body;
  WireReply encoded = web(softphoneRequest("addFriendList", "1001",
                                           "%3C?xml%20version=%221.0%22?%3E<xmldata><name>Cy%20Dee<"
                                           "/name><pcphone>556</pcphone></xmldata>"));
  ASSERT_NE(encoded.body.find("<status>true"), std::string::npos) << encoded.body;

  auto friends = dataRecords(web(softphoneRequest("retrieveFriendList", "1001")).body, "data");
  ASSERT_EQ(friends.size(), 2u);
  EXPECT_EQ(extractTag(friends[0], "name"), "Ann & Bo");
  EXPECT_EQ(extractTag(friends[0], "speeddial"), "7");
  EXPECT_EQ(extractTag(friends[1], "name"), "Cy Dee");
  // The softphone takes a record up to the closing speeddial tag only.
  std::string seqno = extractTag(friends[0].substr(0, friends[0].find("</speeddial>")), "seqno");
  ASSERT_FALSE(seqno.empty());

  WireReply updated = web(
      softphoneRequest("updateFriendList", "1001", friendXml("1001", "Ann", "557", "7", seqno)));
  ASSERT_NE(updated.body.find("<status>true"), std::string::npos) << updated.body;
  friends = dataRecords(web(softphoneRequest("retrieveFriendList", "1001")).body, "data");
  EXPECT_EQ(extractTag(friends[0], "name"), "Ann");
  EXPECT_EQ(extractTag(friends[0], "pcphone"), "557");

  WireReply deleted = web(
      softphoneRequest("deleteFriendList", "1001", friendXml("1001", "Ann", "557", "7", seqno)));
  ASSERT_NE(deleted.body.find("<status>true"), std::string::npos) << deleted.body;
  friends = dataRecords(web(softphoneRequest("retrieveFriendList", "1001")).body, "data");
  ASSERT_EQ(friends.size(), 1u);
  EXPECT_EQ(extractTag(friends[0], "name"), "Cy Dee");
  EXPECT_EQ(dataRecords(web(softphoneRequest("retrieveFriendList", "1002")).body, "data").size(),
            0u)
      << "friend lists are per subscriber";
}

TEST_F(OperatorServiceTest, FullFriendListFitsTheSoftphonesReadBuffer) {
  const std::string longest(64, '9');
  auto addFriend = [&](int index) {
    std::string xml = "<xmldata><name>" + std::string(62, 'n') + std::to_string(10 + index) +
                      "</name><nickname>" + std::string(64, 'k') + "</nickname><pcphone>" +
                      longest + "</pcphone><fax>" + longest + "</fax><speeddial>" +
                      std::string(62, '9') + std::to_string(10 + index) + "</speeddial></xmldata>";
    return web(softphoneRequest("addFriendList", "1001", xml));
  };
  for (int i = 0; i < 20; ++i) {
    WireReply added = addFriend(i);
    ASSERT_NE(added.body.find("<status>true"), std::string::npos) << i << added.body;
  }
  WireReply refused = addFriend(20);
  EXPECT_EQ(refused.status, 409);
  EXPECT_NE(refused.body.find("friend list is full"), std::string::npos) << refused.body;
  WireReply list = web(softphoneRequest("retrieveFriendList", "1001"));
  EXPECT_EQ(dataRecords(list.body, "data").size(), 20u);
  EXPECT_LE(list.body.size(), 10000u);
}

TEST_F(OperatorServiceTest, SignUpAndHomePagesAreHtml) {
  for (const char* path : {"/NewUserSignUp.jsp?groupId=Brindlewave", "/"}) {
    WireReply reply = web(path);
    EXPECT_EQ(reply.status, 200) << path;
    EXPECT_NE(reply.header.find("text/html"), std::string::npos) << path;
    EXPECT_NE(reply.body.find("</html>"), std::string::npos) << path;
  }
  EXPECT_NE(web("/NewUserSignUp.jsp?groupId=Brindlewave").body.find("demo1001"), std::string::npos);
}

// A bad request gets a refusal that says why, and changes nothing stored.
struct BadRequest {
  const char* name;
  enum { kWeb, kProvisioning, kRaw } service;
  std::string request;  // query path, POST body, or raw bytes for the web port
  int status;
  const char* reason;
};

void PrintTo(const BadRequest& bad, std::ostream* out) { *out << bad.name; }

class OperatorBadRequestTest : public OperatorServiceTest,
                               public testing::WithParamInterface<BadRequest> {};

TEST_P(OperatorBadRequestTest, IsRefusedClearlyAndChangesNothing) {
  const BadRequest& bad = GetParam();
  web(softphoneRequest("addFriendList", "1001", friendXml("1001", "Kept", "100", "1")));
  accountCall("1001", "1002", kMorning, 200, kMorning + 10);
  std::string before = storedData();

  std::optional<WireReply> reply;
  switch (bad.service) {
    case BadRequest::kWeb:
      reply = getLikeSoftphone(m_server.webPort(), bad.request);
      break;
    case BadRequest::kProvisioning:
      reply = postLikeSoftphone(m_server.provisioningPort(), bad.request);
      break;
    case BadRequest::kRaw:
      reply = sendRaw(m_server.webPort(), bad.request);
      break;
  }
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, bad.status);
  EXPECT_NE(reply->body.find("<status>false</status>"), std::string::npos) << reply->body;
  EXPECT_NE(reply->body.find(bad.reason), std::string::npos) << reply->body;
  EXPECT_EQ(storedData(), before);
}

const std::string kOversizedBody = balanceBody("1001", "demo1001") + std::string(5000, 'x');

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
