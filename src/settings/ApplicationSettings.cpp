/*
 * Reads and writes the general settings as one archive: three 32-bit flags followed by two
 * strings, in a fixed order that read and fileBytes must share. Each field is taken only if the
 * archive supplies it. The validation of the number of calls checks digits and range separately.
 */
#include "settings/ApplicationSettings.h"

#include "platform/Archive.h"
#include "platform/DataFile.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"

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

ApplicationSettings ApplicationSettings::load(ApplicationSettings base) {
  const auto bytes = datafile::read(datafolder::filePath(datafolder::kApplicationFile));
  // An unreadable file is treated like an empty one.
  return read(bytes.value_or(QByteArray()), std::move(base));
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

QStringList numberOfCallsProblems(const QString& number) {
  if (number.isEmpty()) return {QStringLiteral("Number of calls field Can not be left blank")};
  QStringList problems;
  if (!text::isDigits(number)) problems.append(QStringLiteral("Number of Calls Should be Numeric"));
  // cInteger reads only the leading digits. So "12a" gets the numeric message but no range
  // message, while "abc" reads as 0 and gets both the numeric and the greater-than-zero messages.
  const int value = text::cInteger(number);
  // Zero covers "0", "000" and text without leading digits; 1000 and up is too many.
  if (value == 0)
    problems.append(QStringLiteral("Number of Calls Should be Greater than zero"));
  else if (value >= 1000)
    problems.append(QStringLiteral("Number of Calls Should be less than one thousand"));
  return problems;
}
