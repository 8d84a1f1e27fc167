#include "web/FetchUrlText.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/Text.h"

namespace {

// Stops the transfer once the buffer is full; the caller then treats the
// write error as a complete (cut) reply.
size_t keepReplyBytes(char* data, size_t size, size_t count, void* userData) {
  auto* reply = static_cast<QByteArray*>(userData);
  const size_t offered = size * count;
  const auto room = static_cast<size_t>(kMaxFetchedBytes - reply->size());
  const size_t kept = std::min(room, offered);
  reply->append(data, static_cast<qsizetype>(kept));
  return reply->size() < kMaxFetchedBytes ? offered : 0;
}

void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

void configure(CURL* curl, const QByteArray& url, QByteArray& reply,
               std::chrono::milliseconds timeout) {
  curl_easy_setopt(curl, CURLOPT_URL, url.constData());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepReplyBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // The call-records address comes from a server reply: never let it read
  // local files or reach other protocols.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

// libcurl refuses a URL with a space or a control byte in it; the operator's
// queries carry both. They go escaped, everything else as given.
QByteArray escapeForTransfer(const QByteArray& url) {
  QByteArray escaped;
  escaped.reserve(url.size());
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F)
      escaped.append('%').append(QByteArray::number(byte, 16).rightJustified(2, '0').toUpper());
    else
      escaped.append(c);
  }
  return escaped;
}

std::optional<QByteArray> transfer(const QString& url, std::chrono::milliseconds timeout) {
  initialiseCurlOnce();
  CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return std::nullopt;
  const QByteArray address = escapeForTransfer(text::toAnsi(url));
  QByteArray reply;
  configure(curl.get(), address, reply, timeout);
  const CURLcode result = curl_easy_perform(curl.get());
  const bool cut = result == CURLE_WRITE_ERROR && reply.size() == kMaxFetchedBytes;
  if (result != CURLE_OK && !cut) return std::nullopt;
  return reply;
}

}  // namespace

std::optional<QString> FetchUrlText(const QString& url, MessageBoxService& messages,
                                    const QString& exceptionMessage,
                                    std::chrono::milliseconds timeout) {
  const auto reply = transfer(url, timeout);
  if (!reply) {
    messages.show(exceptionMessage);
    messages.show(kOpenUrlErrorMessage);
    return std::nullopt;
  }
  const qsizetype zeroAt = reply->indexOf('\0');
  return text::fromAnsi(zeroAt < 0 ? *reply : reply->left(zeroAt));
}
