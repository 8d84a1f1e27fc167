/*
 * Checks Request, a plain HTTP/1.0 client. ParseUrl splits an address into scheme, host, port and
 * path within size limits, upper-casing the scheme and host. SendRequest writes a fixed set of
 * headers, reads the reply and splits it into header text and body, and Descramble undoes the
 * scrambling that POST reply bodies carry. Each exchange is recorded in a RequestExchange, which
 * is left as it was whenever the exchange fails. ScriptedServer sends replies in chosen pieces to
 * show that splitting and descrambling don't depend on read boundaries, and stalled or endless
 * servers must fail within the timeout given to Request.
 */
#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "ScriptedServer.h"
#include "web/Request.h"

namespace {

using namespace std::chrono_literals;
using Script = ScriptedServer::Script;

// Descrambling zero bytes must give these 30 characters, so they are the key that Descramble
// cycles through.
constexpr char kKey[] = "Rb8Tq2Lx5Vn9Hk3Mz7Pd1Wc4Jf6Gs0";

// These header lines follow the request line, in this order, in every request the wire cases
// check.
const QByteArray kAcceptLines =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
    "application/msword, application/vnd.ms-powerpoint, */*\r\n"
    "Accept-Language: en-us\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0\r\n";

// Because Descramble undoes itself, running it once produces the scrambled form a server would
// send.
QByteArray scrambled(QByteArray bytes) {
  Request::Descramble(bytes.data(), bytes.size());
  return bytes;
}

// Splits `bytes` into pieces of `size` bytes, the last one shorter.
std::vector<QByteArray> piecesOf(const QByteArray& bytes, qsizetype size) {
  std::vector<QByteArray> pieces;
  for (qsizetype at = 0; at < bytes.size(); at += size) pieces.push_back(bytes.mid(at, size));
  return pieces;
}

struct UrlCase {
  const char* name;
  const char* url;
  const char* scheme;
  const char* host;
  int port;
  const char* path;
};

class ParseUrlTest : public testing::TestWithParam<UrlCase> {};

// The scheme and host come back upper-cased, while the path keeps its case.
TEST_P(ParseUrlTest, SplitsSchemeHostPortAndPath) {
  const UrlCase& c = GetParam();
  const auto parts = Request::ParseUrl(QString::fromUtf8(c.url));
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->scheme, c.scheme);
  EXPECT_EQ(parts->host, c.host);
  EXPECT_EQ(parts->port, c.port);
  EXPECT_EQ(parts->path, c.path);
}

// A missing port means 80, even for https, and a missing scheme means HTTP. Only the first colon
// after the host counts, so h:81:9 gives 81. The host stops at _, and everything after it becomes
// the path, even without a leading slash.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ParseUrlTest,
    testing::Values(
        UrlCase{"PortAndQuery", "http://host:8080/x?a=b", "HTTP", "HOST", 8080, "/x?a=b"},
        UrlCase{"NoPath", "http://host", "HTTP", "HOST", 80, "/"},
        UrlCase{"NoScheme", "host.example/Path", "HTTP", "HOST.EXAMPLE", 80, "/Path"},
        UrlCase{"OtherScheme", "https://a-b.c/", "HTTPS", "A-B.C", 80, "/"},
        UrlCase{"SecondColon", "http://h:81:9/p", "HTTP", "H", 81, "/p"},
        UrlCase{"Address", "http://127.0.0.1:18080", "HTTP", "127.0.0.1", 18080, "/"},
        UrlCase{"NonAsciiPathKept", "http://host/ünï?q=ß", "HTTP", "HOST", 80, "/ünï?q=ß"},
        UrlCase{"HostEndsAtOtherCharacters", "http://host_name/x", "HTTP", "HOST", 80, "_name/x"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 256-character host or a 1024-character path fails, while 255 and 1023 pass. A 20-character
// scheme fails. Port 0, an empty port, 65536 and a number too large for any integer fail, while
// 65535 passes.
TEST(ParseUrl, RefusesOverlongPartsAndPortsOutOfRange) {
  const QString longHost = QString(256, u'h');
  const QString longPath = u'/' + QString(1023, u'p');
  for (const QString& url :
       {QStringLiteral("http://") + longHost, QStringLiteral("http://h") + longPath,
        QString(20, u's') + QStringLiteral("://h/"), QStringLiteral("http://h:0/"),
        QStringLiteral("http://h:/"), QStringLiteral("http://h:65536/"),
        QStringLiteral("http://h:99999999999999999999/")}) {
    EXPECT_FALSE(Request::ParseUrl(url).has_value()) << url.toStdString();
  }
  EXPECT_TRUE(Request::ParseUrl(QStringLiteral("http://") + QString(255, u'h')).has_value());
  EXPECT_TRUE(Request::ParseUrl(QStringLiteral("http://h:65535") + QString(1023, u'/')));
}

TEST(Descramble, UsesTheKeyCyclicallyAndUndoesItself) {
  // 61 bytes is two rounds of the 30-byte key plus one, so the last byte shows the key starting
  // over at its first byte.
  QByteArray zeros(61, '\0');
  Request::Descramble(zeros.data(), zeros.size());
  EXPECT_EQ(zeros, QByteArray(kKey) + QByteArray(kKey) + 'R');

  QByteArray bytes;
  // Since 7 shares no factor with 256, i * 7 runs through every byte value over the first 256
  // bytes, and the 300 bytes span more than one key cycle.
  for (int i = 0; i < 300; ++i) bytes.append(static_cast<char>(i * 7));
  QByteArray twice = bytes;
  Request::Descramble(twice.data(), twice.size());
  EXPECT_NE(twice, bytes);
  Request::Descramble(twice.data(), twice.size());
  EXPECT_EQ(twice, bytes);
}

struct WireCase {
  const char* name;
  Request::Method method;
  const char* path;
  const char* body;
  QByteArray expected;
};

class RequestWireTest : public testing::TestWithParam<WireCase> {};

// requestText records the exact bytes sent, read as Latin-1.
TEST_P(RequestWireTest, SendsExactlyTheseBytes) {
  const WireCase& c = GetParam();
  ScriptedServer server(Script({ScriptedServer::httpReply("")}));
  RequestExchange exchange;
  ASSERT_TRUE(Request().SendRequest(c.method, server.url(QString::fromUtf8(c.path)),
                                    QString::fromUtf8(c.body), exchange));
  EXPECT_EQ(server.received(), c.expected);
  EXPECT_EQ(exchange.requestText, QString::fromLatin1(c.expected));
}

// A POST carries Content-Length only when its body is not empty, and in these cases always the
// form Content-Type. A GET drops its body and both of those headers. In all three the Host line
// has no port.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestWireTest,
    testing::Values(WireCase{"PostWithBody", Request::Method::Post, "", "a=1",
                             "POST / HTTP/1.0\r\n" + kAcceptLines +
                                 "Content-Length: 3\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n\r\na=1"},
                    WireCase{"PostWithoutBody", Request::Method::Post, "/p", "",
                             "POST /p HTTP/1.0\r\n" + kAcceptLines +
                                 "Host: 127.0.0.1\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n\r\n"},
                    WireCase{"GetSendsNoBody", Request::Method::Get, "/x?a=b", "ignored",
                             "GET /x?a=b HTTP/1.0\r\n" + kAcceptLines + "Host: 127.0.0.1\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The host name goes out as ParseUrl upper-cased it, and the port stays out of the Host header.
TEST(RequestWire, HostHeaderIsUpperCaseWithoutPort) {
  ScriptedServer server(Script({ScriptedServer::httpReply("")}));
  RequestExchange exchange;
  const QString url = QStringLiteral("http://localhost:%1/").arg(server.port());
  ASSERT_TRUE(Request().SendRequest(Request::Method::Get, url, QString(), exchange));
  EXPECT_TRUE(server.received().contains("\r\nHost: LOCALHOST\r\n"));
}

struct ReplyCase {
  const char* name;
  Request::Method method;
  std::vector<QByteArray> pieces;
  QByteArray header;
  QByteArray body;
};

class RequestReplyTest : public testing::TestWithParam<ReplyCase> {};

TEST_P(RequestReplyTest, ReadsHeaderAndBody) {
  const ReplyCase& c = GetParam();
  ScriptedServer server(Script(c.pieces));
  RequestExchange exchange;
  ASSERT_TRUE(Request().SendRequest(c.method, server.url(), QStringLiteral("a=1"), exchange));
  EXPECT_EQ(exchange.headerText, QString::fromLatin1(c.header));
  EXPECT_EQ(exchange.body, QString::fromLatin1(c.body));
}

const QByteArray kHeader = "HTTP/1.0 200 OK\r\nServer: sandbox\r\n\r\n";
const QByteArray kBody = "<ip>10.0.0.1</ip><registrarip>sip.example</registrarip> and more";

// The header ends at the first blank line, either CRLF CRLF or LF LF, and a lone CR does not end
// it. A POST body is descrambled even when split at odd places or when it shares a read with the
// header, and a GET body arrives unchanged. A reply cut off before its blank line is all header,
// with an empty body.
INSTANTIATE_TEST_SUITE_P(
    Replies, RequestReplyTest,
    testing::Values(
        ReplyCase{"ScrambledInOnePiece",
                  Request::Method::Post,
                  {kHeader + scrambled(kBody)},
                  kHeader,
                  kBody},
        ReplyCase{"ScrambledInOddPieces", Request::Method::Post,
                  piecesOf(kHeader + scrambled(kBody), 7), kHeader, kBody},
        ReplyCase{
            "HeaderAndBodyInOnePiece",
            Request::Method::Post,
            {kHeader.left(20), kHeader.mid(20) + scrambled(kBody).left(5), scrambled(kBody).mid(5)},
            kHeader,
            kBody},
        ReplyCase{"GetBodyAsReceived", Request::Method::Get, {kHeader + kBody}, kHeader, kBody},
        ReplyCase{"BareLineFeeds",
                  Request::Method::Get,
                  {"HTTP/1.0 200 OK\nA: b\n\nbody"},
                  "HTTP/1.0 200 OK\nA: b\n\n",
                  "body"},
        ReplyCase{"CarriageReturnsAloneDoNotEndTheHeader",
                  Request::Method::Get,
                  {"HTTP/1.0 200 OK\r\n\r\r\nrest"},
                  "HTTP/1.0 200 OK\r\n\r\r\n",
                  "rest"},
        ReplyCase{"ClosedBeforeBlankLine",
                  Request::Method::Post,
                  {"HTTP/1.0 200 OK\r\nA: b"},
                  "HTTP/1.0 200 OK\r\nA: b",
                  ""},
        ReplyCase{"ClosedWithoutReply", Request::Method::Post, {}, "", ""},
        ReplyCase{"BodyLongerThanAPiece",
                  Request::Method::Get,
                  {kHeader, QByteArray(5000, 'x')},
                  kHeader,
                  QByteArray(5000, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

// The 21-byte header text ends at its zero byte, so "junk" and what follows are dropped, while the
// body keeps all three bytes of a\0b.
TEST(RequestReply, HeaderStopsAtAZeroByteBodyKeepsItsCount) {
  ScriptedServer server(
      Script({QByteArray("HTTP/1.0 200\0junk\r\n\r\n", 21) + QByteArray("a\0b", 3)}));
  RequestExchange exchange;
  ASSERT_TRUE(Request().SendRequest(Request::Method::Get, server.url(), QString(), exchange));
  EXPECT_EQ(exchange.headerText, QStringLiteral("HTTP/1.0 200"));
  EXPECT_EQ(exchange.body, QString::fromLatin1("a\0b", 3));
}

// Sentinel values: a failed exchange must leave all three fields as they were.
const RequestExchange kUntouched{QStringLiteral("r"), QStringLiteral("h"), QStringLiteral("b")};

void expectUntouched(const RequestExchange& exchange) {
  EXPECT_EQ(exchange.requestText, kUntouched.requestText);
  EXPECT_EQ(exchange.headerText, kUntouched.headerText);
  EXPECT_EQ(exchange.body, kUntouched.body);
}

TEST(RequestFailure, OtherSchemesEmptyHostsAndRefusedConnectionsFail) {
  const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(ScriptedServer::closedPort());
  for (const QString& url : {QStringLiteral("https://127.0.0.1/"), QStringLiteral("ftp://x/"),
                             QStringLiteral("http:///path"), refused}) {
    RequestExchange exchange = kUntouched;
    EXPECT_FALSE(Request().SendRequest(Request::Method::Post, url, QStringLiteral("a"), exchange))
        << url.toStdString();
    expectUntouched(exchange);
  }
}

struct StallCase {
  const char* name;
  Script script;
};

class RequestStallTest : public testing::TestWithParam<StallCase> {};

// A server that stops talking, or never stops, fails the exchange instead of
// holding the window.
TEST_P(RequestStallTest, FailsTheExchange) {
  // The 300 ms timeout must end each stall, and there is no retry, so the server sees one
  // connection.
  ScriptedServer server(GetParam().script);
  RequestExchange exchange = kUntouched;
  EXPECT_FALSE(Request(300ms).SendRequest(Request::Method::Post, server.url(), "a", exchange));
  expectUntouched(exchange);
  EXPECT_EQ(server.connections(), 1);
}

// EndlessHeaderLine sends x forever with no line end, and EndlessBody sends 4096-byte pieces after
// a full header. Both must fail rather than return what was read so far.
INSTANTIATE_TEST_SUITE_P(
    Servers, RequestStallTest,
    testing::Values(
        StallCase{"SilentAfterConnect", {{}, ScriptedServer::After::StaySilent}},
        StallCase{"SilentInTheHeader",
                  {{"HTTP/1.0 200 OK\r\n"}, ScriptedServer::After::StaySilent}},
        StallCase{"SilentInTheBody", {{kHeader + "abc"}, ScriptedServer::After::StaySilent}},
        StallCase{"EndlessHeaderLine", {{"HTTP/1.0 "}, ScriptedServer::After::RepeatFiller, "x"}},
        StallCase{"EndlessBody",
                  {{kHeader}, ScriptedServer::After::RepeatFiller, QByteArray(4096, 'b')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestFailure, UnansweredConnectFails) {
  const BlackHole blackHole;
  RequestExchange exchange = kUntouched;
  // The timeout also bounds the connect, which BlackHole never answers.
  EXPECT_FALSE(Request(300ms).SendRequest(Request::Method::Post, blackHole.url(), "a", exchange));
  expectUntouched(exchange);
}

}  // namespace
