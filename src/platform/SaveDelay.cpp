/*
 * Builds the one-shot timer whose timeout runs the save callback.
 */
#include "platform/SaveDelay.h"

SaveDelay::SaveDelay(std::function<void()> save) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(kDelayMs);
  QObject::connect(&m_timer, &QTimer::timeout, std::move(save));
}
