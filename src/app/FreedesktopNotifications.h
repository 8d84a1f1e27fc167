#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <map>
#include <set>

#include "app/CallNotifications.h"

class QDBusPendingCallWatcher;

// Incoming-call notices through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Where no such service
// answers, `fallback` shows the notice instead (the tray's message). UI
// thread only; no call waits for the bus.
class FreedesktopNotifications : public QObject, public CallNotifications {
  Q_OBJECT

 public:
  using Fallback = std::function<void(const QString& title, const QString& text)>;

  FreedesktopNotifications(QDBusConnection bus, Fallback fallback, QObject* parent = nullptr);
  ~FreedesktopNotifications() override;

  void setActions(Actions actions) override { m_actions = std::move(actions); }
  void showIncomingCall(int callId, const QString& number) override;
  void withdraw(int callId) override;

  static QString title() { return QStringLiteral("Incoming call"); }

 private slots:
  void onActionInvoked(uint notificationId, const QString& actionKey);
  void onNotificationClosed(uint notificationId, uint reason);

 private:
  void onNotifyReply(int callId, const QString& number, QDBusPendingCallWatcher* watcher);
  void close(uint notificationId);
  int callOf(uint notificationId) const;

  QDBusConnection m_bus;
  Fallback m_fallback;
  Actions m_actions;
  std::map<int, uint> m_notices;  // call id -> notification id
  std::set<int> m_awaitingReply;  // shown, no id yet
};
