#pragma once

#include <functional>
#include <string>
#include <thread>

#include "ServiceReply.h"

struct HttpRequest {
  std::string method;
  std::string target;  // path and query exactly as sent
  std::string body;
};

// A small HTTP/1.0 server on 127.0.0.1, one connection at a time, each
// closed after its reply.
//
// Why not an HTTP library: the softphone puts values into its URLs as they
// are, so a query may hold "<?xml ...?>", quotes and spaces. The libraries
// at hand refuse such request lines; here the target is everything between
// the method and the protocol version.
class HttpListener {
 public:
  using Handler = std::function<ServiceReply(const HttpRequest&)>;
  // Applied to every reply before it is sent, the listener's own refusals
  // included.
  using ReplyFilter = std::function<void(ServiceReply&)>;

  static constexpr size_t kMaxHeaderBytes = 16 * 1024;
  static constexpr int kSocketTimeoutMs = 5000;

  // Binds `port` (0: any free port) and starts serving; throws
  // std::runtime_error when it cannot listen.
  HttpListener(int port, size_t maxBodyBytes, Handler handler, ReplyFilter filter = {});
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  int port() const { return m_port; }

 private:
  void acceptLoop();
  void serve(int connection);
  void reply(int connection, ServiceReply reply);

  size_t m_maxBodyBytes;
  Handler m_handler;
  ReplyFilter m_filter;
  int m_listenSocket = -1;
  int m_stopPipe[2] = {-1, -1};
  int m_port = 0;
  std::thread m_thread;
};
