#pragma once

#include <QByteArray>
#include <optional>

#include "app/EngineConnection.h"
#include "engine/EngineStarter.h"
#include "support/ProvisioningReplies.h"
#include "web/Request.h"

// Answers every configuration request with a scripted reply (nullopt: the
// exchange failed) and counts the requests.
class ScriptedProvisioning : public ProvisioningSource {
 public:
  std::optional<QString> requestConfigurationReply() override {
    ++requests;
    return reply;
  }
  std::optional<QString> reply = provisioningReply();
  int requests = 0;
};

// A main window that shows nothing.
class NullSessionView : public EngineConnectionView {
 public:
  void setHeaderText(const QString&) override {}
  void setFooterText(const QString&) override {}
  void refreshCallRecords() override {}
  void closeMainWindow() override {}
  void showOffline(const QString&) override {}
  void showOnline() override {}
};

// A configuration reply that registers at 127.0.0.1:`sipPort` without
// encryption, scrambled as the provisioning service sends it.
inline QByteArray scrambledLoopbackReply(int sipPort) {
  ReplyValues values;
  values.ip = QStringLiteral("127.0.0.1");
  values.registrar = QStringLiteral("127.0.0.1:%1").arg(sipPort);
  values.size = QStringLiteral("0");
  values.rereg = QStringLiteral("300");
  values.sprt = QStringLiteral("0");
  values.keep = QStringLiteral("30");
  values.rtrp = QStringLiteral("0");
  QByteArray body = provisioningReply(values).toLatin1();
  Request::Descramble(body.data(), body.size());
  return body;
}
