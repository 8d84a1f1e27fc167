// Cost of the engine's SIP datagram guard per datagram: the validator alone
// on typical messages, and a loopback UDP datagram read as belle-sip reads it
// (peek, then read) with and without the guard in between.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "engine/DatagramGuard.h"
#include "engine/SipDatagramValidator.h"

using kestrovia::DatagramGuard;
using kestrovia::SipDatagramValidator;

namespace {

// SDP body of the INVITE below. Its size goes into that message's Content-Length, so the two stay
// consistent if either is edited.
const std::string kSdp =
    "v=0\r\no=alice 3048 1820 IN IP4 127.0.0.1\r\ns=Talk\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "a=rtcp-xr:rcvr-rtt=all:10000 stat-summary=loss,dup,jitt,TTL voip-metrics\r\n"
    "m=audio 7078 RTP/AVP 18 101\r\na=rtpmap:18 G729/8000\r\na=fmtp:18 annexb=no\r\n"
    "a=rtpmap:101 telephone-event/8000\r\n";

const std::string kInvite =
    "INVITE sip:bob@127.0.0.1:5062 SIP/2.0\r\n"
    "Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK4516.c9df4dae002cc7eedd46c4ced1715844.0\r\n"
    "Via: SIP/2.0/UDP 127.0.0.1:37672;received=127.0.0.1;rport=37672;branch=z9hG4bK.wblkHhHmT\r\n"
    "Record-Route: <sip:127.0.0.1:5060;lr>\r\n"
    "From: <sip:alice@127.0.0.1>;tag=oURE1Qw2T\r\nTo: sip:bob@127.0.0.1\r\n"
    "CSeq: 20 INVITE\r\nCall-ID: q88gUWCZn-\r\nMax-Forwards: 69\r\n"
    "Supported: replaces, outbound, gruu\r\n"
    "Allow: INVITE, ACK, CANCEL, OPTIONS, BYE, REFER, NOTIFY, MESSAGE, SUBSCRIBE, INFO, UPDATE\r\n"
    "Contact: <sip:alice@127.0.0.1:37672;transport=udp>;expires=3600;+sip.instance=\"<urn:uuid:"
    "f3e1c2d4-0000-0000-0000-000000000000>\"\r\n"
    "User-Agent: Kestrovia\r\nContent-Type: application/sdp\r\nContent-Length: " +
    std::to_string(kSdp.size()) + "\r\n\r\n" + kSdp;

const std::string kRegisterOk =
    "SIP/2.0 200 OK\r\n"
    "Via: SIP/2.0/UDP 127.0.0.1:40001;branch=z9hG4bK.a1;rport=40001;received=127.0.0.1\r\n"
    "From: <sip:alice@127.0.0.1>;tag=t1\r\nTo: <sip:alice@127.0.0.1>;tag=b27e.1\r\n"
    "Call-ID: reg1\r\nCSeq: 21 REGISTER\r\n"
    "Contact: <sip:alice@127.0.0.1:40001;transport=udp>;expires=600\r\n"
    "Server: kamailio (5.6.3 (x86_64/linux))\r\nContent-Length: 0\r\n\r\n";

// A SUBSCRIBE whose Expires value is not a number. The case registered below as refused_subscribe
// times the validator on it.
const std::string kBadSubscribe =
    "SUBSCRIBE sip:alice@127.0.0.1:5062 SIP/2.0\r\n"
    "Via: SIP/2.0/UDP 127.0.0.1:5070;rport;branch=z9hG4bK-1\r\n"
    "From: <sip:mallory@127.0.0.1>;tag=m1\r\nTo: <sip:alice@127.0.0.1:5062>\r\n"
    "Call-ID: c1@mallory\r\nCSeq: 7 SUBSCRIBE\r\nEvent: presence\r\nExpires: abc\r\n"
    "Content-Length: 0\r\n\r\n";

// Times SipDatagramValidator::check on one message and reports throughput as the message size
// times the iteration count.
void validate(benchmark::State& state, const std::string& datagram) {
  SipDatagramValidator validator;
  for (auto _ : state) benchmark::DoNotOptimize(validator.check(datagram));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * datagram.size()));
}

// One bound loopback socket sending to itself.
struct Loopback {
  Loopback() {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof self;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &length);
  }
  ~Loopback() { ::close(fd); }
  int fd = -1;
  sockaddr_in self{};
};

// Each iteration sends kInvite to the socket's own address and reads it twice through
// DatagramGuard::receive. The first read uses MSG_PEEK into a 4096-byte buffer. The second read,
// without MSG_PEEK, goes into a 64 KiB buffer; under plain recvfrom that is the read that takes
// the datagram off the queue.
void receive(benchmark::State& state, bool guarded) {
  Loopback socket;
  // Watching -1 is the plain case. The watch(-1) after the loop leaves the next benchmark starting
  // unwatched.
  DatagramGuard::watch(guarded ? socket.fd : -1);
  char peeked[4096], buffer[65536];
  for (auto _ : state) {
    ::sendto(socket.fd, kInvite.data(), kInvite.size(), 0,
             reinterpret_cast<const sockaddr*>(&socket.self), sizeof socket.self);
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    DatagramGuard::receive(::recvfrom, socket.fd, peeked, sizeof peeked, MSG_PEEK,
                           reinterpret_cast<sockaddr*>(&from), &length);
    benchmark::DoNotOptimize(
        DatagramGuard::receive(::recvfrom, socket.fd, buffer, sizeof buffer, 0, nullptr, nullptr));
  }
  DatagramGuard::watch(-1);
}

}  // namespace

// Three messages of different shape: an INVITE with SDP, a 200 reply to REGISTER, and the
// SUBSCRIBE with a non-numeric Expires.
BENCHMARK_CAPTURE(validate, invite_with_sdp, kInvite);
BENCHMARK_CAPTURE(validate, register_200, kRegisterOk);
BENCHMARK_CAPTURE(validate, refused_subscribe, kBadSubscribe);
BENCHMARK_CAPTURE(receive, plain, false);
BENCHMARK_CAPTURE(receive, guarded, true);

BENCHMARK_MAIN();
