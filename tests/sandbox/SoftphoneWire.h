#pragma once

#include <optional>
#include <string>

// The operator exchanges exactly as the softphone puts them on the wire:
// the HTTP/1.0 POST with its fixed header lines and a scrambled reply, and
// a GET whose query is sent as built, never percent-encoded. Replies are
// read with the softphone's tag convention.

struct WireReply {
  int status = 0;
  std::string header;  // status line and header lines
  std::string body;    // unscrambled for a POST
};

// Empty when the server cannot be reached or closes without a reply.
std::optional<WireReply> postLikeSoftphone(int port, const std::string& body);
std::optional<WireReply> getLikeSoftphone(int port, const std::string& pathAndQuery);
// Any bytes, for requests the softphone would never send.
std::optional<WireReply> sendRaw(int port, const std::string& request);

// The value between the first <tag> and the first </tag>, both searched from
// the start; empty when either is missing or they are out of order.
std::string extractTag(const std::string& text, const std::string& tag);

std::string unscrambled(std::string bytes);
