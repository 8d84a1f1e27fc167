#include <cstdint>
#include <cstdlib>

#include "web/ExtractTag.h"

// Input: a tag name up to the first newline, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype newlineAt = input.indexOf('\n');
  const QString tagName = QString::fromUtf8(input.left(newlineAt < 0 ? 0 : newlineAt));
  const QString text = QString::fromUtf8(newlineAt < 0 ? input : input.mid(newlineAt + 1));
  const QString value = ExtractTag(text, tagName);
  if (!value.isEmpty() && !text.contains(value)) std::abort();
  return 0;
}
