// The datagram guard's validator, alone: our malformed corpus, the reasons
// it gives, its 400 answers, and real traffic of liblinphone and Kamailio
// that must pass.

#include <gtest/gtest.h>

#include <algorithm>

#include "MalformedCorpus.h"
#include "engine/SipDatagramValidator.h"

using kestrovia::SipDatagramValidator;

namespace {

// Puts a '\r' before every '\n', so the SIP text below can be written with plain line ends.
std::string crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Each corpus entry carries mustPass. check must agree with it for every entry, and on a mismatch
// the validator's reason is printed.
TEST(SipDatagramValidator, RefusesTheCorpusAndPassesItsLegalOddities) {
  SipDatagramValidator validator;
  // Both corpus tests load with the same arguments, so both see the same messages.
  const auto corpus = siptest::loadMalformedCorpus("127.0.0.1:5062", 5070);
  // A count above 40 guards against an empty or partly loaded corpus passing trivially.
  ASSERT_GT(corpus.size(), 40u);
  for (const auto& message : corpus)
    EXPECT_EQ(validator.check(message.datagram), message.mustPass)
        << message.name << ": " << validator.reason();
}

// One expectation for a named corpus message. It gives the exact reason text and whether a 400
// answer is built for it.
struct ReasonCase {
  const char* file;
  const char* reason;
  bool answered;
};

// In the cases marked false, the message itself is broken, or its Call-ID, From, Via, start line
// or header block is: no answer is built for those. The cases marked true have sound core headers
// but a bad Expires, Content-Length, CSeq or SDP, and each gets a 400.
TEST(SipDatagramValidator, NamesTheFaultAndAnswersRequestsWhoseCoreHeadersAreSound) {
  const ReasonCase cases[] = {
      {"refuse-subscribe-expires-not-a-number", "Bad Expires header", true},
      {"refuse-invite-sdp-without-origin", "Missing or bad SDP o= line", true},
      {"refuse-content-length-beyond-datagram", "Content-Length beyond the datagram", true},
      {"refuse-content-length-huge", "Bad Content-Length header", true},
      {"refuse-nul-in-headers", "NUL byte in headers", false},
      {"refuse-cseq-method-mismatch", "CSeq method does not match", true},
      {"refuse-cseq-duplicate", "Duplicate CSeq header", true},
      {"refuse-call-id-missing", "Missing Call-ID header", false},
      {"refuse-from-unterminated-quote", "Bad From header", false},
      {"refuse-via-ipv6-without-brackets", "Bad Via header", false},
      {"refuse-sip-version-unknown", "Bad SIP version", false},
      {"refuse-response-bad-status", "Malformed status line", false},
      {"refuse-headers-cut-short", "Incomplete message", false},
      {"refuse-sdp-without-timing", "Missing SDP t= line", true},
      {"refuse-sdp-without-connection", "Missing SDP c= line", true},
      {"refuse-empty", "Empty datagram", false},
  };
  const auto corpus = siptest::loadMalformedCorpus("127.0.0.1:5062", 5070);
  SipDatagramValidator validator;
  for (const auto& c : cases) {
    const auto found =
        std::find_if(corpus.begin(), corpus.end(), [&](const auto& m) { return m.name == c.file; });
    ASSERT_NE(found, corpus.end()) << c.file;
    EXPECT_FALSE(validator.check(found->datagram)) << c.file;
    EXPECT_EQ(validator.reason(), c.reason) << c.file;
    // A non-empty rejection() means a 400 answer was built for the message.
    EXPECT_EQ(!validator.rejection().empty(), c.answered) << c.file;
  }
}

// The expected answer keeps both Via headers in order, with the compact "v:" written out as
// "Via:". It copies From, Call-ID and CSeq, adds tag=guard400 to the To header and drops Event and
// Expires. The reason from check becomes the status text.
TEST(SipDatagramValidator, AnswerCopiesTheDialogHeadersAndTagsTheTo) {
  SipDatagramValidator validator;
  const std::string subscribe = crlf(
      "SUBSCRIBE sip:alice@127.0.0.1:5062 SIP/2.0\n"
      "Via: SIP/2.0/UDP 127.0.0.1:5070;rport;branch=z9hG4bK-1\n"
      "v: SIP/2.0/UDP 10.0.0.1:5060;branch=z9hG4bK-0\n"
      "From: \"Mallory\" <sip:mallory@127.0.0.1>;tag=m1\n"
      "To: <sip:alice@127.0.0.1:5062>\n"
      "Call-ID: c1@mallory\n"
      "CSeq: 7 SUBSCRIBE\n"
      "Event: presence\n"
      "Expires: -1\n"
      "Content-Length: 0\n\n");
  ASSERT_FALSE(validator.check(subscribe));
  EXPECT_EQ(validator.rejection(), crlf("SIP/2.0 400 Bad Expires header\n"
                                        "Via: SIP/2.0/UDP 127.0.0.1:5070;rport;branch=z9hG4bK-1\n"
                                        "Via: SIP/2.0/UDP 10.0.0.1:5060;branch=z9hG4bK-0\n"
                                        "From: \"Mallory\" <sip:mallory@127.0.0.1>;tag=m1\n"
                                        "To: <sip:alice@127.0.0.1:5062>;tag=guard400\n"
                                        "Call-ID: c1@mallory\n"
                                        "CSeq: 7 SUBSCRIBE\n"
                                        "Content-Length: 0\n\n"));
  // An ACK is never answered.
  std::string ack = subscribe;
  // Replaces the 9-character "SUBSCRIBE" at the start, and then the method in CSeq. The message
  // still carries "Expires: -1", so it is refused, but with no answer.
  ack.replace(0, 9, "ACK");
  ack.replace(ack.find("7 SUBSCRIBE"), 11, "7 ACK");
  EXPECT_FALSE(validator.check(ack));
  EXPECT_EQ(validator.rejection(), "");
}

TEST(SipDatagramValidator, PassesWhatLiblinphoneAndKamailioSend) {
  // This SDP has the o=, c= and t= lines whose absence makes corpus messages fail.
  const std::string sdp = crlf(
      "v=0\n"
      "o=alice 3048 1820 IN IP4 127.0.0.1\n"
      "s=Talk\n"
      "c=IN IP4 127.0.0.1\n"
      "t=0 0\n"
      "a=rtcp-xr:rcvr-rtt=all:10000 stat-summary=loss,dup,jitt,TTL voip-metrics\n"
      "m=audio 7078 RTP/AVP 18 101\n"
      "a=rtpmap:18 G729/8000\n"
      "a=fmtp:18 annexb=no\n"
      "a=rtpmap:101 telephone-event/8000\n");
  // The set holds an INVITE whose Content-Length is worked out from the SDP above, an ACK with no
  // body and no Content-Length, a 401 carrying a Digest challenge, and a bare double CRLF of the
  // kind sent as a keep-alive.
  const std::string messages[] = {
      crlf("INVITE sip:bob@127.0.0.1:5062 SIP/2.0\n"
           "Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK4516.c9df4dae.0\n"
           "Via: SIP/2.0/UDP 127.0.0.1:37672;received=127.0.0.1;rport=37672;branch=z9hG4bK.wb\n"
           "Record-Route: <sip:127.0.0.1:5060;lr>\n"
           "From: <sip:alice@127.0.0.1>;tag=oURE1Qw2T\n"
           "To: sip:bob@127.0.0.1\n"
           "CSeq: 20 INVITE\n"
           "Call-ID: q88gUWCZn-\n"
           "Max-Forwards: 69\n"
           "Supported: replaces, outbound, gruu\n"
           "Allow: INVITE, ACK, CANCEL, OPTIONS, BYE, REFER, NOTIFY, MESSAGE, SUBSCRIBE, INFO\n"
           "Content-Type: application/sdp\n"
           "Content-Length: ") +
          std::to_string(sdp.size()) + "\r\n\r\n" + sdp,
      crlf("ACK sip:bob@127.0.0.1:48689;transport=udp SIP/2.0\n"
           "Via: SIP/2.0/UDP 127.0.0.1:33889;branch=z9hG4bK4516.c9df.0\n"
           "From: <sip:alice@127.0.0.1>;tag=oURE1Qw2T\n"
           "To: <sip:bob@127.0.0.1>;tag=MwYnep7\n"
           "CSeq: 20 ACK\n"
           "Call-ID: q88gUWCZn-\n"
           "Max-Forwards: 69\n\n"),
      crlf("SIP/2.0 401 Unauthorized\n"
           "Via: SIP/2.0/UDP 127.0.0.1:40001;branch=z9hG4bK.a1;rport=40001;received=127.0.0.1\n"
           "From: <sip:alice@127.0.0.1>;tag=t1\n"
           "To: <sip:alice@127.0.0.1>;tag=b27e.1\n"
           "Call-ID: reg1\n"
           "CSeq: 20 REGISTER\n"
           "WWW-Authenticate: Digest realm=\"127.0.0.1\", nonce=\"Zabc\", qop=\"auth\"\n"
           "Server: kamailio (5.6.3 (x86_64/linux))\n"
           "Content-Length: 0\n\n"),
      "\r\n\r\n",
  };
  SipDatagramValidator validator;
  for (const auto& message : messages)
    EXPECT_TRUE(validator.check(message)) << validator.reason() << "\n" << message;
}

}  // namespace
