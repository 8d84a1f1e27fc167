/*
 * Drives the program's own provisioning, balance, call-log and call-records classes against the
 * sandbox, so the tests read replies exactly as the softphone does. Each call builds its class
 * afresh on a loopback URL and captures what the class would display in a recording view.
 * m_network and m_messages persist across calls, so messagesShown accumulates across calls. get
 * and post go through Request directly to expose the HTTP status.
 */
#include "SoftphoneClient.h"

#include <ostream>

#include "Deployment.h"
#include "account/ProvisioningExchange.h"
#include "web/BalanceQuery.h"
#include "web/FetchUrlText.h"
#include "web/Request.h"
#include "web/ServerCallLog.h"

namespace {

QString loopbackUrl(int port) { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

// "HTTP/1.0 403 Forbidden\r\n..." gives 403; 0 without a status line.
int statusOf(const QString& header) {
  // The second space-separated field holds the status code, so "HTTP/1.0 403 Forbidden" gives 403.
  // Anything that is not a number gives 0.
  return header.section(QLatin1Char(' '), 1, 1).left(3).toInt();
}

HttpAnswer exchange(Request::Method method, const QString& url, const QString& body) {
  RequestExchange exchange;
  // A failed send yields a default answer: status 0 with an empty header and body.
  if (!Request().SendRequest(method, url, body, exchange)) return {};
  return {statusOf(exchange.headerText), exchange.headerText, exchange.body};
}

}  // namespace

SoftphoneClient::SoftphoneClient(int provisioningPort, int webPort)
    : m_provisioningPort(provisioningPort), m_webPort(webPort) {}

QString SoftphoneClient::provisioningUrl() const { return loopbackUrl(m_provisioningPort); }

QString SoftphoneClient::webUrl() const { return loopbackUrl(m_webPort); }

std::optional<ProvisioningResult> SoftphoneClient::configuration(provisioning::ReplyPath path) {
  // The provisioning exchange identifies itself with the deployment's operator code.
  ProvisioningExchange exchange(provisioningUrl(), QString::fromUtf8(deployment::kOperatorCode),
                                m_network, m_messages);
  return exchange.RequestConfiguration(path);
}

QString SoftphoneClient::balanceLine(const QString& userName, const QString& password) {
  RecordingBalanceView view;
  BalanceQuery query(provisioningUrl(), QString::fromUtf8(deployment::kBalanceCode), m_network,
                     view);
  query.QueryBalance(userName, password);
  return view.balanceText;
}

RecordingCallLogView SoftphoneClient::lastCalls(const QString& userName) {
  RecordingCallLogView view;
  ServerCallLog(webUrl(), m_messages, view).OnShow(userName);
  return view;
}

std::optional<std::vector<CallRecordsEntry>> SoftphoneClient::callRecords(const QString& pageUrl,
                                                                          const QString& userName) {
  CallRecords records(m_messages);
  if (!records.FetchCallRecords(pageUrl, userName)) return std::nullopt;
  // Only the first count() entries of entries() are copied.
  return std::vector<CallRecordsEntry>(records.entries().begin(),
                                       records.entries().begin() + records.count());
}

std::optional<QString> SoftphoneClient::fetch(const QString& pathAndQuery) {
  return FetchUrlText(webUrl() + pathAndQuery, m_messages);
}

HttpAnswer SoftphoneClient::get(const QString& pathAndQuery) const {
  return exchange(Request::Method::Get, webUrl() + pathAndQuery, {});
}

HttpAnswer SoftphoneClient::post(const QString& body) const {
  return exchange(Request::Method::Post, provisioningUrl(), body);
}

std::vector<QString> elementRecords(const QString& text, const QString& element) {
  const QString open = u'<' + element + u'>';
  const QString close = QStringLiteral("</") + element + u'>';
  std::vector<QString> records;
  // The search resumes one character past each opening tag, so nested openings each start a
  // record. For example, "<r><r>x</r>" gives "<r><r>x</r>" and then "<r>x</r>", both ending at the
  // same closing tag.
  for (qsizetype start = text.indexOf(open); start >= 0; start = text.indexOf(open, start + 1)) {
    const qsizetype end = text.indexOf(close, start);
    if (end < 0) break;
    records.push_back(text.mid(start, end + close.size() - start));
  }
  return records;
}

// gtest calls this overload to show a QString in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
