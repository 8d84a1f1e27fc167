#pragma once

// Our corpus of malformed SIP (malformed/*.sip, after the categories of RFC
// 4475 and RFC 5118): "refuse-*" files must be refused by the datagram guard,
// "pass-*" files are odd but legal and must reach liblinphone. Files are
// written with LF; loading makes them CRLF and fills in
//   @HOST@  the engine's address and port,   @LPORT@  the sender's port,
//   @CL@    the body's real length,          <NUL>, <BEL>, <BARELF>  those bytes.

#include <string>
#include <vector>

namespace siptest {

struct CorpusMessage {
  std::string name;
  std::string datagram;
  bool mustPass = false;
};

std::vector<CorpusMessage> loadMalformedCorpus(const std::string& host, int senderPort);

}  // namespace siptest
