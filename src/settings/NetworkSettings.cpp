/*
 * Reads and writes the four network values in one fixed order (SIP port, STUN port, media port,
 * STUN server), and checks and converts the page's texts.
 */
#include "settings/NetworkSettings.h"

#include "platform/Archive.h"
#include "platform/Text.h"

NetworkSettings::Read NetworkSettings::read(const QByteArray& fileBytes) {
  Read read;
  ArchiveReader archive(fileBytes);
  int32_t number = 0;
  // Each field is set only when its own read succeeds, and the read order must match the order
  // fileBytes writes.
  if (archive.readInt32(number)) read.sipPort = number;
  if (archive.readInt32(number)) read.stunPort = number;
  if (archive.readInt32(number)) read.mediaPort = number;
  QString text;
  if (archive.readString(text)) read.stunServer = text;
  return read;
}

QByteArray NetworkSettings::fileBytes() const {
  ArchiveWriter archive;
  archive.writeInt32(sipPort);
  archive.writeInt32(stunPort);
  archive.writeInt32(mediaPort);
  archive.writeString(stunServer);
  return archive.bytes();
}

std::optional<QString> networkFormProblem(const NetworkForm& form) {
  if (!text::isDigits(form.stunPort)) return QStringLiteral("Stun Port Should be Numeric");
  if (!text::isDigits(form.sipPort)) return QStringLiteral("Sip Port Should be Numeric");
  return std::nullopt;
}

// No check runs here; call networkFormProblem first, as CNetwork::apply does.
NetworkSettings networkSettingsFrom(const NetworkForm& form) {
  return {text::cInteger(form.sipPort), text::cInteger(form.stunPort),
          text::cInteger(form.mediaPort), form.stunServer};
}
