/*
 * Shows incoming-call notices through the session bus's Notify method without blocking, and turns
 * the service's signals back into call actions. showIncomingCall marks the call as awaiting an id
 * and sends Notify; the reply either stores the notice id for the call or, if withdraw came first,
 * closes it at once. ActionInvoked and NotificationClosed are mapped back to a call through the
 * stored ids. With no bus connection, the fallback shows the notice instead and nothing is
 * tracked.
 */
#include "app/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAnswer = QStringLiteral("answer");
const QString kReject = QStringLiteral("reject");
constexpr uchar kCriticalUrgency = 2;  // stays until acted on
// An expire timeout of 0 means the notice never times out, per the notification specification.
constexpr int kNeverExpires = 0;

// The arguments follow Notify's order: application name, replaces-id (0 asks for a new notice),
// icon, summary, body, actions as key-label pairs, hints and timeout.
QDBusMessage notifyMessage(const QString& number) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  const QVariantMap hints{
      {QStringLiteral("category"), QStringLiteral("call.incoming")},
      {QStringLiteral("urgency"), QVariant::fromValue(kCriticalUrgency)},
      {QStringLiteral("desktop-entry"), QStringLiteral("kestrovia")},
  };
  message << QStringLiteral("Kestrovia") << uint(0) << QStringLiteral("kestrovia")
          << FreedesktopNotifications::title() << number
          << QStringList{kAnswer, QStringLiteral("Answer"), kReject, QStringLiteral("Reject")}
          << hints << kNeverExpires;
  return message;
}

}  // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, Fallback fallback,
                                                   QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_fallback(std::move(fallback)) {
  // Without a connection no signals are subscribed; showIncomingCall then uses the fallback.
  if (!m_bus.isConnected()) return;
  m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
  m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

// Only notices with a known id can be closed here.
FreedesktopNotifications::~FreedesktopNotifications() {
  for (const auto& [callId, notificationId] : m_notices) close(notificationId);
}

void FreedesktopNotifications::showIncomingCall(int callId, const QString& number) {
  if (!m_bus.isConnected()) {
    if (m_fallback) m_fallback(title(), number);
    return;
  }
  // Marked before sending, so a withdraw during the call removes the mark and onNotifyReply knows
  // the call has ended.
  m_awaitingReply.insert(callId);
  auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(notifyMessage(number)), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, callId, number](QDBusPendingCallWatcher* finished) {
            onNotifyReply(callId, number, finished);
          });
}

// The call may have ended while the service was answering: its notice is
// closed as soon as it has an id.
void FreedesktopNotifications::onNotifyReply(int callId, const QString& number,
                                             QDBusPendingCallWatcher* watcher) {
  // The watcher is the signal's sender, so it is deleted later rather than here.
  watcher->deleteLater();
  const QDBusPendingReply<uint> reply = *watcher;
  const bool stillRinging = m_awaitingReply.erase(callId) != 0;
  if (reply.isError()) {
    // A failed Notify falls back only for a call that is still ringing.
    if (stillRinging && m_fallback) m_fallback(title(), number);
    return;
  }
  if (stillRinging)
    m_notices[callId] = reply.value();
  else
    close(reply.value());
}

void FreedesktopNotifications::withdraw(int callId) {
  m_awaitingReply.erase(callId);
  const auto notice = m_notices.find(callId);
  if (notice == m_notices.end()) return;
  close(notice->second);
  m_notices.erase(notice);
}

void FreedesktopNotifications::close(uint notificationId) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                        QStringLiteral("CloseNotification"));
  message << notificationId;
  m_bus.asyncCall(message);
}

// A linear scan; -1 for an id that is not one of ours.
int FreedesktopNotifications::callOf(uint notificationId) const {
  for (const auto& [callId, id] : m_notices)
    if (id == notificationId) return callId;
  return -1;
}

// Other programs' notices share the signal: only our own ids count.
void FreedesktopNotifications::onActionInvoked(uint notificationId, const QString& actionKey) {
  const int callId = callOf(notificationId);
  if (callId < 0) return;
  if (actionKey == kAnswer && m_actions.answer)
    m_actions.answer(callId);
  else if (actionKey == kReject && m_actions.reject)
    m_actions.reject(callId);
}

// Whoever closed it, the id is forgotten so later signals for it are ignored; the reason is not
// used.
void FreedesktopNotifications::onNotificationClosed(uint notificationId, uint) {
  const int callId = callOf(notificationId);
  if (callId >= 0) m_notices.erase(callId);
}
