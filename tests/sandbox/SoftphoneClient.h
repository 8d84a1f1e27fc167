#pragma once

#include <QString>
#include <iosfwd>
#include <optional>
#include <vector>

#include "account/ProvisioningReply.h"
#include "account/ProvisioningResult.h"
#include "support/FakeServices.h"
#include "web/BalanceView.h"
#include "web/CallRecords.h"
#include "web/ServerCallLogView.h"

// The program's own classes talking to a sandbox's operator service, so that
// a reply the softphone would misread fails here: the provisioning exchange,
// the balance query, the server call log, the call-records page, FetchUrlText
// for the friend list, and Request where a test needs the HTTP status too.

class RecordingBalanceView : public BalanceView {
 public:
  void setBalanceText(const QString& text) override { balanceText = text; }
  void showBalanceHeaderAndFooter() override {}
  void setStatusText(const QString&) override {}
  QString balanceText;
};

class RecordingCallLogView : public ServerCallLogView {
 public:
  void clearRows() override { rows.clear(); }
  void addRow(const ServerCallEntry& entry) override { rows.push_back(entry); }
  void setStatusText(const QString& text) override { statusText = text; }
  std::vector<ServerCallEntry> rows;
  QString statusText;
};

struct HttpAnswer {
  int status = 0;
  QString header;  // status line and header lines
  QString body;    // unscrambled for a POST
};

class SoftphoneClient {
 public:
  SoftphoneClient(int provisioningPort, int webPort);

  QString provisioningUrl() const;
  QString webUrl() const;

  std::optional<ProvisioningResult> configuration(
      provisioning::ReplyPath path = provisioning::ReplyPath::SignInWindow);
  // The balance line after a balance query.
  QString balanceLine(const QString& userName, const QString& password);
  // The call log window after "Show".
  RecordingCallLogView lastCalls(const QString& userName);
  // The main window's entries after a fetch of `pageUrl` ("u1s1er" in it
  // standing for the user name); nullopt when the fetch failed.
  std::optional<std::vector<CallRecordsEntry>> callRecords(const QString& pageUrl,
                                                           const QString& userName);
  // A web service page as FetchUrlText reads it.
  std::optional<QString> fetch(const QString& pathAndQuery);

  HttpAnswer get(const QString& pathAndQuery) const;
  HttpAnswer post(const QString& body) const;

  // Every message box the program's classes showed.
  const QStringList& messagesShown() const { return m_messages.shown; }

 private:
  int m_provisioningPort;
  int m_webPort;
  FakeNetworkFacts m_network;
  FakeMessageBoxService m_messages;
};

// The records between each <element> and its </element>, as the softphone
// cuts them; a record without its closing tag ends the list.
std::vector<QString> elementRecords(const QString& text, const QString& element);

// Readable failure messages for Qt texts.
void PrintTo(const QString& text, std::ostream* out);
