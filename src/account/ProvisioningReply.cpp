/*
 * Parses the provisioning reply text into a ProvisioningResult by extracting tags in turn from a
 * working copy. readKeys and readEngineNumbers cut that copy past certain opening tags, so the
 * order of the extraction calls decides which tags can still be found. readNumber gives every
 * numeric tag the C-style decimal reading, and readGroups splits key and prefix texts into
 * three-digit groups.
 */
#include "account/ProvisioningReply.h"

#include <limits>

#include "web/ExtractTag.h"

namespace provisioning {

namespace {

// The text after the opening tag; unchanged when the tag is missing.
void cutAfter(QString& text, const QString& tagName) {
  const QString openingTag = u'<' + tagName + u'>';
  const qsizetype openingAt = text.indexOf(openingTag);
  // The opening tag and everything before it go, so "x<keep>5</keep>" becomes "5</keep>".
  if (openingAt >= 0) text.remove(0, openingAt + openingTag.size());
}

bool isCSpace(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Three-character groups at positions 0, 4 and 8.
std::array<int, 3> readGroups(const QString& value, int groups) {
  std::array<int, 3> numbers{};
  // Group i starts at 4*i, past one separator character: "123-456" with two groups gives 123 and
  // 456, and the third stays 0.
  for (int i = 0; i < groups; ++i) numbers[i] = readNumber(value.mid(i * 4, 3));
  return numbers;
}

QByteArray lowBytes(const QString& key) {
  QByteArray bytes;
  // Only the low byte of each character is kept, and at most kMaxOldKeyBytes of them, so the key
  // fits the engine's 100-byte C-string buffer.
  for (const QChar c : key.left(ProvisioningResult::kMaxOldKeyBytes))
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
  return bytes;
}

void readKeys(QString& text, ProvisioningResult& result) {
  result.oldKey = ExtractTag(text, QStringLiteral("oldkey"));
  cutAfter(text, QStringLiteral("oldkey"));
  result.oldKeyBytes = lowBytes(result.oldKey);
  result.newKey = ExtractTag(text, QStringLiteral("newkey"));
  cutAfter(text, QStringLiteral("newkey"));
  result.newKeyDashes = static_cast<int>(result.newKey.count(u'-'));
  // Three groups are read only with exactly two dashes, and any other count reads two, so "off"
  // gives 0 and 0.
  result.keyNumbers = readGroups(result.newKey, result.newKeyDashes == 2 ? 3 : 2);
  result.vpn = ExtractTag(text, QStringLiteral("vpn"));
  result.vpnOn = result.vpn == QStringLiteral("on");
  result.prefix = ExtractTag(text, QStringLiteral("prefix"));
  result.prefixNumbers = readGroups(result.prefix, 3);
}

int readNumberTag(const QString& text, const QString& tagName) {
  return readNumber(ExtractTag(text, tagName));
}

void readEngineNumbers(QString& text, ReplyPath path, ProvisioningResult& result) {
  result.size = readNumberTag(text, QStringLiteral("size"));
  result.rereg = readNumberTag(text, QStringLiteral("rereg"));
  // Only the engine start-up path cuts after rereg, so on that path sprt is found only if it
  // follows rereg in the reply.
  if (path == ReplyPath::EngineStartUp) cutAfter(text, QStringLiteral("rereg"));
  result.sprt = readNumberTag(text, QStringLiteral("sprt"));
  result.keep = ExtractTag(text, QStringLiteral("keep"));
  cutAfter(text, QStringLiteral("keep"));
  result.keepNumber = readNumber(result.keep);
  result.rtrp = readNumberTag(text, QStringLiteral("rtrp"));
}

}  // namespace

int readNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && isCSpace(text[i])) ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Capping at INT_MAX+1 keeps a long digit run from overflowing long long and still lets
    // "-2147483648" reach INT_MIN exactly.
    value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'),
                                std::numeric_limits<int>::max() + 1LL);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

ProvisioningResult parseReply(const QString& reply, ReplyPath path) {
  QString text = reply;
  ProvisioningResult result;
  result.proxyAddress = ExtractTag(text, QStringLiteral("ip"));
  result.registrar = ExtractTag(text, QStringLiteral("registrarip"));
  result.headerText = ExtractTag(text, QStringLiteral("header"));
  result.footerText = ExtractTag(text, QStringLiteral("footer"));
  result.callRecordsUrl = ExtractTag(text, QStringLiteral("myaccounts"));
  readKeys(text, result);
  readEngineNumbers(text, path, result);
  result.email = ExtractTag(text, QStringLiteral("email"));
  return result;
}

}  // namespace provisioning
