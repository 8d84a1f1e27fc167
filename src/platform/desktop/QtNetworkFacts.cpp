/*
 * Answers network questions from Qt's interface list. Reachability needs one interface that is up,
 * running and not loopback. The hardware address is that of the first non-loopback interface whose
 * text parses as six hex bytes.
 */
#include "platform/desktop/QtNetworkFacts.h"

#include <QNetworkInterface>

namespace {
bool isUsable(const QNetworkInterface& interface) {
  const auto flags = interface.flags();
  return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
         !flags.testFlag(QNetworkInterface::IsLoopBack);
}

QByteArray parseHardwareAddress(const QString& text) {
  QByteArray bytes;
  for (const QString& part : text.split(QLatin1Char(':'))) {
    bool ok = false;
    const uint value = part.toUInt(&ok, 16);
    // Any part that is not hex or exceeds a byte rejects the whole address; this includes the
    // single empty part of a blank address.
    if (!ok || value > 0xFF) return {};
    bytes.append(static_cast<char>(value));
  }
  return bytes.size() == 6 ? bytes : QByteArray();
}
}  // namespace

bool QtNetworkFacts::internetReachable() const {
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
    if (isUsable(interface)) return true;
  return false;
}

QByteArray QtNetworkFacts::firstHardwareAddress() const {
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    if (interface.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
    const QByteArray bytes = parseHardwareAddress(interface.hardwareAddress());
    if (!bytes.isEmpty()) return bytes;
  }
  return QByteArray(6, '\0');
}
