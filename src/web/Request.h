#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

#include "web/WebTimeout.h"

// What ParseUrl finds in an address.
struct UrlParts {
  QByteArray scheme;  // upper case
  QByteArray host;    // upper case, without the port
  int port = 80;
  QByteArray path;  // with the query, as written; "/" when empty
};

// One exchange as it went over the wire.
struct RequestExchange {
  QString requestText;  // every byte sent, body included
  QString headerText;   // status line, header lines and the blank line
  QString body;         // unscrambled for a POST
};

// A small HTTP/1.0 client on plain sockets, used towards the provisioning
// service: a form POST whose reply body comes back scrambled. Each call opens
// and closes its own socket; nothing is kept between exchanges.
class Request {
 public:
  enum class Method { Post, Get };
  // A server streaming without end fails the exchange instead of filling
  // memory; real replies are a few hundred bytes.
  static constexpr qsizetype kMaxBodyBytes = 1024 * 1024;
  static constexpr qsizetype kMaxSchemeLength = 19;
  static constexpr qsizetype kMaxHostLength = 255;
  static constexpr qsizetype kMaxPathLength = 1023;

  // `timeout` bounds the connect, and separately the whole reply.
  explicit Request(std::chrono::milliseconds timeout = kWebTimeout) : m_timeout(timeout) {}

  // Sends `body` (POST only) to `url` and reads the reply until the server
  // closes. On success fills `exchange`; on failure leaves it as it was.
  bool SendRequest(Method method, const QString& url, const QString& body,
                   RequestExchange& exchange) const;

  // nullopt when a part is longer than its limit or the port is not 1-65535.
  static std::optional<UrlParts> ParseUrl(const QString& url);

  // XORs byte i with key character i modulo 30; scrambles and unscrambles.
  static void Descramble(char* bytes, qsizetype count);

 private:
  std::chrono::milliseconds m_timeout;
};
