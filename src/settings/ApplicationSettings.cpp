#include "settings/ApplicationSettings.h"

#include "platform/Archive.h"

namespace {

// The C library's decimal conversion of the leading digits.
long long leadingDigits(const QString& text) {
  long long value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    value = std::min(value * 10 + (c.unicode() - u'0'), 1LL << 31);
  }
  return value;
}

}  // namespace

ApplicationSettings ApplicationSettings::read(const QByteArray& fileBytes) {
  return read(fileBytes, ApplicationSettings{});
}

ApplicationSettings ApplicationSettings::read(const QByteArray& fileBytes,
                                              ApplicationSettings base) {
  ApplicationSettings settings = std::move(base);
  ArchiveReader archive(fileBytes);
  int32_t flag = 0;
  if (archive.readInt32(flag)) settings.alwaysOnTop = flag;
  if (archive.readInt32(flag)) settings.confirmBeforeClosing = flag;
  if (archive.readInt32(flag)) settings.launchAtStartup = flag;
  QString text;
  if (archive.readString(text)) settings.numberOfCalls = text;
  if (archive.readString(text)) settings.recordLocation = text;
  return settings;
}

QByteArray ApplicationSettings::fileBytes() const {
  ArchiveWriter archive;
  archive.writeInt32(alwaysOnTop);
  archive.writeInt32(confirmBeforeClosing);
  archive.writeInt32(launchAtStartup);
  archive.writeString(numberOfCalls);
  archive.writeString(recordLocation);
  return archive.bytes();
}

QString ApplicationSettings::callsKeptOrDefault() const {
  return numberOfCalls.isEmpty() ? QStringLiteral("10") : numberOfCalls;
}

QString ApplicationSettings::recordLocationOr(const QString& workingFolder) const {
  return recordLocation.isEmpty() ? workingFolder : recordLocation;
}

QStringList numberOfCallsProblems(const QString& text) {
  if (text.isEmpty()) return {QStringLiteral("Number of calls field Can not be left blank")};
  QStringList problems;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') {
      problems.append(QStringLiteral("Number of Calls Should be Numeric"));
      break;
    }
  }
  const long long value = leadingDigits(text);
  if (value == 0)
    problems.append(QStringLiteral("Number of Calls Should be Greater than zero"));
  else if (value >= 1000)
    problems.append(QStringLiteral("Number of Calls Should be less than one thousand"));
  return problems;
}
