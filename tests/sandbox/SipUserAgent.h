#pragma once

#include <optional>
#include <string>
#include <vector>

// A SIP message as received: start line and header lines in order.
struct SipMessage {
  std::string startLine;
  std::vector<std::pair<std::string, std::string>> headers;

  bool isResponse() const { return startLine.starts_with("SIP/2.0 "); }
  int status() const;                                 // 0 for a request
  std::string method() const;                         // empty for a response
  std::string header(const std::string& name) const;  // first one, or empty
  std::vector<std::string> all(const std::string& name) const;
};

// A bare UDP subscriber for driving the SIP server without an engine: it
// registers with digest authentication, places a call, answers one, and
// hangs up, one message at a time, every wait bounded.
class SipUserAgent {
 public:
  SipUserAgent(std::string userName, std::string password, int proxyPort);
  ~SipUserAgent();
  SipUserAgent(const SipUserAgent&) = delete;
  SipUserAgent& operator=(const SipUserAgent&) = delete;

  // The final response to REGISTER, after answering one challenge.
  std::optional<SipMessage> registerBinding();
  // The final response to INVITE, after answering one challenge.
  std::optional<SipMessage> invite(const std::string& callee);
  void acknowledge(const SipMessage& answer);
  // Sends BYE along the dialog of `answer`; returns its final response.
  std::optional<SipMessage> hangUp(const SipMessage& answer);

  // Callee side: the next request with `method`, answered with 100 when it
  // is an INVITE.
  std::optional<SipMessage> awaitRequest(const std::string& method, int timeoutMs = 5000);
  void respond(const SipMessage& request, int status, const std::string& reason);

 private:
  std::optional<SipMessage> receive(int timeoutMs);
  std::optional<SipMessage> finalResponse(const std::string& callId);
  std::optional<SipMessage> sendWithChallenge(const std::string& method, const std::string& uri,
                                              const std::string& to,
                                              const std::string& extraHeaders);
  std::string request(const std::string& method, const std::string& uri, const std::string& to,
                      const std::string& callId, int cseq, const std::string& extraHeaders) const;
  std::string authorization(const SipMessage& challenge, const std::string& method,
                            const std::string& uri) const;
  void send(const std::string& message);

  std::string m_userName;
  std::string m_password;
  int m_proxyPort;
  int m_socket = -1;
  int m_localPort = 0;
  std::string m_fromTag;
  int m_sequence = 0;
};
