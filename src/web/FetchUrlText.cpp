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
using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Redirects are followed here, not by libcurl, so that each one is checked.
constexpr int kMaxRedirects = 10;

// A setting libcurl refuses would leave the transfer without a rule it
// relies on: the fetch fails then, and says why on the standard error.
template <typename Value>
bool set(CURL* curl, CURLoption option, Value value) {
  const CURLcode result = curl_easy_setopt(curl, option, value);
  if (result != CURLE_OK)
    qWarning("libcurl refused option %d: %s", static_cast<int>(option), curl_easy_strerror(result));
  return result == CURLE_OK;
}

// The call-records address comes from a server reply: never let it read
// local files or reach other protocols. A libcurl too old for the rule
// refuses it, and nothing is fetched.
bool allowWebOnly(CURL* curl) {
#if LIBCURL_VERSION_NUM >= 0x075500
  return set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  return set(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
}

bool configure(CURL* curl, QByteArray& reply) {
  return set(curl, CURLOPT_WRITEFUNCTION, keepReplyBytes) && set(curl, CURLOPT_WRITEDATA, &reply) &&
         set(curl, CURLOPT_NOSIGNAL, 1L) && set(curl, CURLOPT_FOLLOWLOCATION, 0L) &&
         allowWebOnly(curl);
}

// A part of the URL as libcurl itself reads it, lower case; empty when it
// reads none.
QByteArray partOf(const char* url, CURLUPart part) {
  UrlHandle parsed(curl_url(), &curl_url_cleanup);
  char* value = nullptr;
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK ||
      curl_url_get(parsed.get(), part, &value, 0) != CURLUE_OK)
    return {};
  const QByteArray result = QByteArray(value).toLower();
  curl_free(value);
  return result;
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

// One request; `redirect` is the address a redirect reply points to.
bool fetchOnce(CURL* curl, const QByteArray& address, QByteArray& reply,
               std::chrono::milliseconds timeLeft, QByteArray& redirect) {
  reply.clear();
  redirect.clear();
  if (!set(curl, CURLOPT_URL, address.constData()) ||
      !set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLeft.count())))
    return false;
  const CURLcode result = curl_easy_perform(curl);
  const bool cut = result == CURLE_WRITE_ERROR && reply.size() == kMaxFetchedBytes;
  if (result != CURLE_OK && !cut) return false;
  char* location = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    redirect = location;
  return true;
}

// Redirects are followed only on the host first asked: a server reply must
// not send the program to other machines.
std::optional<QByteArray> transfer(const QString& url, std::chrono::milliseconds timeout) {
  initialiseCurlOnce();
  CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
  QByteArray reply;
  if (!curl || !configure(curl.get(), reply)) return std::nullopt;
  QByteArray address = escapeForTransfer(text::toAnsi(url));
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
    const auto timeLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (timeLeft <= std::chrono::milliseconds::zero()) return std::nullopt;
    QByteArray redirect;
    if (!fetchOnce(curl.get(), address, reply, timeLeft, redirect)) return std::nullopt;
    if (redirect.isEmpty()) return reply;
    if (!redirectKeepsTheServer(address, redirect)) return std::nullopt;
    address = redirect;
  }
  return std::nullopt;
}

}  // namespace

bool redirectKeepsTheServer(const QByteArray& from, const QByteArray& to) {
  const QByteArray host = partOf(from.constData(), CURLUPART_HOST);
  if (host.isEmpty() || partOf(to.constData(), CURLUPART_HOST) != host) return false;
  return partOf(from.constData(), CURLUPART_SCHEME) != "https" ||
         partOf(to.constData(), CURLUPART_SCHEME) == "https";
}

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
