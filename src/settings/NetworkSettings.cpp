#include "settings/NetworkSettings.h"

#include "platform/Archive.h"

namespace {

bool onlyDigits(const QString& text) {
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// The C library's atoi on the text's leading digits; 0 without any.
int leadingNumber(const QString& text) {
  long long value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    value = std::min(value * 10 + (c.unicode() - u'0'), 2147483647LL);
  }
  return static_cast<int>(value);
}

}  // namespace

NetworkSettings::Read NetworkSettings::read(const QByteArray& fileBytes) {
  Read read;
  ArchiveReader archive(fileBytes);
  int32_t number = 0;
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
  if (!onlyDigits(form.stunPort)) return QStringLiteral("Stun Port Should be Numeric");
  if (!onlyDigits(form.sipPort)) return QStringLiteral("Sip Port Should be Numeric");
  return std::nullopt;
}

NetworkSettings networkSettingsFrom(const NetworkForm& form) {
  return {leadingNumber(form.sipPort), leadingNumber(form.stunPort), leadingNumber(form.mediaPort),
          form.stunServer};
}
