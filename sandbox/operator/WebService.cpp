/*
 * Builds the operator's HTTP replies from the subscriber database and the tariff, plus two fixed
 * HTML pages. softphoneRequest decodes the query, checks that the subscriber exists, then
 * dispatches on actionId either to the last-calls list built here or to the friend-list actions,
 * which share the same database. The last-calls reply and the call-records page both fetch up to
 * kCallsPerReply calls and format each one with local-time strings and the tariff's cost. They
 * differ in element names and in the capital letter of the status tag.
 */
#include "WebService.h"

#include <ctime>

#include "DemoSubscribers.h"
#include "RequestText.h"

namespace {

// Uses the process's local time zone. The cast drops any fraction of a second, and 32 bytes hold
// the date and time formats used here.
std::string localTime(double unixSeconds, const char* format) {
  std::time_t seconds = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// Hours are not wrapped at 24. For 3725 seconds: 3725/3600 = 1, 3725/60 % 60 = 2 and 3725 % 60 =
// 5, giving "01:02:05".
std::string clockText(long long seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string lastCallElement(const CallRecord& call, const Tariff& tariff) {
  // A call with no end time gets an empty endtime element, while its duration and amount still
  // come from billing.
  std::string end = call.endSeconds ? localTime(*call.endSeconds, "%Y-%m-%d %H:%M:%S") : "";
  return "<data><originaldestinationalias>" + call.callee + "</originaldestinationalias>" +
         "<starttime>" + localTime(call.startSeconds, "%Y-%m-%d %H:%M:%S") + "</starttime>" +
         "<endtime>" + end + "</endtime><callduration>" + std::to_string(billedSeconds(call)) +
         "</callduration><callamount>" + formatMoney(callCostCents(call, tariff)) +
         "</callamount></data>";
}

// An empty duration marks an unanswered call.
std::string callRecordElement(const CallRecord& call, const Tariff& tariff) {
  std::string durationCost;
  // An unanswered call keeps durationCost empty; an answered one of 65 seconds reads "00:01:05 / "
  // followed by the cost and " USD".
  if (call.answered) {
    durationCost =
        clockText(billedSeconds(call)) + " / " + formatMoney(callCostCents(call, tariff)) + " USD";
  }
  return "<call><number>" + call.callee + "</number><callStartDate>" +
         localTime(call.startSeconds, "%Y-%m-%d") + "</callStartDate><callStartTime>" +
         localTime(call.startSeconds, "%H:%M:%S") + "</callStartTime><durationCost>" +
         durationCost + "</durationCost></call>";
}

std::string page(const std::string& title, const std::string& content) {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head>\n<body><h1>" + title + "</h1>\n" + content + "</body></html>\n";
}

std::string demoAccountsTable() {
  std::string rows = "<table border=\"1\"><tr><th>User name</th><th>Password</th></tr>\n";
  for (const auto& demo : kDemoSubscribers) {
    rows += std::string("<tr><td>") + demo.userName + "</td><td>" + demo.password + "</td></tr>\n";
  }
  return rows + "</table>\n";
}

}  // namespace

WebService::WebService(OperatorDatabase& database, Tariff tariff)
    : m_database(database), m_tariff(tariff), m_friends(database) {}

// The subscriber is checked before the action. A missing subscriberId gives 400, and an unknown
// subscriber gives 404 even when the action is unknown too.
ServiceReply WebService::softphoneRequest(std::string_view query) {
  std::string action = percentDecoded(queryValue(query, "actionId"));
  std::string subscriber = percentDecoded(queryValue(query, "subscriberId"));
  if (subscriber.empty()) return errorReply(400, "missing subscriber");
  if (!m_database.subscriberExists(subscriber)) return errorReply(404, "unknown subscriber");
  // This is decoded for every action, though only the three friend-list edits pass it on.
  std::string xmlData = percentDecoded(xmlDataOf(query));
  if (action == "retrieveLastCalls") return lastCalls(subscriber);
  if (action == "retrieveFriendList") return m_friends.retrieve(subscriber);
  if (action == "addFriendList") return m_friends.add(subscriber, xmlData);
  if (action == "updateFriendList") return m_friends.update(subscriber, xmlData);
  if (action == "deleteFriendList") return m_friends.remove(subscriber, xmlData);
  return errorReply(400, "unknown action");
}

ServiceReply WebService::lastCalls(const std::string& subscriber) {
  std::string reply = "<status>true</status>";
  for (const auto& call : m_database.callsPlacedBy(subscriber, kCallsPerReply)) {
    reply += lastCallElement(call, m_tariff);
  }
  return {200, reply};
}

ServiceReply WebService::callRecordsPage(std::string_view query) {
  constexpr const char* kPrologue = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  std::string subscriber = percentDecoded(queryValue(query, "subscriberId"));
  // An empty or unknown subscriber both give 404 here, with the prologue and a capitalised Status
  // tag rather than errorReply's form.
  if (subscriber.empty() || !m_database.subscriberExists(subscriber)) {
    return {404,
            std::string(kPrologue) + "<Status>false</Status><error>unknown subscriber</error>"};
  }
  std::string reply = std::string(kPrologue) + "<Status>true</Status>";
  for (const auto& call : m_database.callsPlacedBy(subscriber, kCallsPerReply)) {
    reply += callRecordElement(call, m_tariff);
  }
  return {200, reply};
}

ServiceReply WebService::signUpPage() {
  return {200,
          page("Sign up",
               "<p>This is the local sandbox operator: no sign-up is needed. Sign in with one of "
               "these demo accounts. Number 2000 plays back what you say.</p>\n" +
                   demoAccountsTable()),
          "text/html"};
}

ServiceReply WebService::homePage() {
  return {200,
          page("Kestrovia sandbox operator",
               "<p>A SIP server, this web service and an answering peer, all on 127.0.0.1. "
               "Every call stays on this computer.</p>\n<p><a "
               "href=\"/NewUserSignUp.jsp?groupId=Brindlewave\">Demo accounts</a></p>\n"),
          "text/html"};
}
