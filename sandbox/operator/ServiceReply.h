#pragma once

#include <string>

// What a service answers, before the HTTP layer sends it.
struct ServiceReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/xml";
};

// The error form every service uses: the softphone treats anything without
// "<status>true" as a failure, and a person reading it sees why.
inline ServiceReply errorReply(int status, const std::string& reason) {
  return {status, "<status>false</status><error>" + reason + "</error>", "text/xml"};
}
