#include "app/PendingCallLink.h"

PendingCallLink::PendingCallLink(QObject* parent) : QObject(parent) {
  m_retry.setInterval(kRetryIntervalMs);
  connect(&m_retry, &QTimer::timeout, this, &PendingCallLink::deliver);
}

void PendingCallLink::setTarget(Target target) {
  m_target = std::move(target);
  deliver();
}

void PendingCallLink::clearTarget() { m_target = {}; }

void PendingCallLink::add(const QString& link) {
  m_link = link;
  deliver();
}

// Registration has no signal of its own here, so a waiting link looks again
// every few hundred milliseconds.
void PendingCallLink::deliver() {
  if (m_link.isEmpty()) return m_retry.stop();
  if (!m_target.ready || !m_target.ready()) {
    if (!m_retry.isActive()) m_retry.start();
    return;
  }
  m_retry.stop();
  const QString link = std::exchange(m_link, QString());
  m_target.call(link);
}
