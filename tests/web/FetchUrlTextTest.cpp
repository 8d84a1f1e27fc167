/*
 * Checks FetchUrlText, which fetches a web address and returns its body as text, or no value after
 * showing two messages through the message-box service. The ScriptedServer fixture plays back byte
 * pieces, can go silent or send endless filler, and records the request it got. This lets the
 * tests pin down the body limits (a cap of 10000 bytes, a stop at a zero byte, UTF-8 decoding),
 * the escaping of the request target and the timeouts. Redirects are followed only where
 * redirectKeepsTheServer() allows them, and at most ten times in a row. One test runs Python's
 * http.server as a real server.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>

#include "QtPrinting.h"
#include "ScriptedServer.h"
#include "support/FakeServices.h"
#include "web/FetchUrlText.h"

namespace {

using namespace std::chrono_literals;
using Script = ScriptedServer::Script;

struct FetchCase {
  const char* name;
  std::vector<QByteArray> pieces;
  QString text;
};

class FetchUrlTextTest : public testing::TestWithParam<FetchCase> {};

// A successful fetch must show no message at all.
TEST_P(FetchUrlTextTest, ReturnsTheBodyAsText) {
  const FetchCase& c = GetParam();
  ScriptedServer server(Script(c.pieces));
  FakeMessageBoxService messages;
  const auto text = FetchUrlText(server.url(QStringLiteral("/page")), messages);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, c.text);
  EXPECT_TRUE(messages.shown.isEmpty());
}

// Digits cycle through 0 to 9, so digits(12000) cut to 10000 bytes equals digits(10000).
QByteArray digits(qsizetype count) {
  QByteArray bytes;
  for (qsizetype i = 0; i < count; ++i) bytes.append(static_cast<char>('0' + i % 10));
  return bytes;
}

// InPieces sends the status line, the blank line and the body in separate writes, so the body must
// be joined across reads. A 404 body is still returned as text. In StopsAtAZeroByte the bytes
// ab\0cd give just ab.
INSTANTIATE_TEST_SUITE_P(
    Replies, FetchUrlTextTest,
    testing::Values(
        FetchCase{"Plain", {ScriptedServer::httpReply("<a>1</a>\r\n")}, "<a>1</a>\r\n"},
        FetchCase{"Empty", {ScriptedServer::httpReply("")}, ""},
        FetchCase{
            "InPieces", {"HTTP/1.0 200 OK\r\n", "\r\n", "abc", "def"}, QStringLiteral("abcdef")},
        FetchCase{"CutAt10000Bytes",
                  {ScriptedServer::httpReply(digits(12000))},
                  QString::fromLatin1(digits(10000))},
        FetchCase{"Exactly10000Bytes",
                  {ScriptedServer::httpReply(digits(10000))},
                  QString::fromLatin1(digits(10000))},
        FetchCase{"StopsAtAZeroByte",
                  {ScriptedServer::httpReply(QByteArray("ab\0cd", 5))},
                  QStringLiteral("ab")},
        FetchCase{"ErrorStatusBodyStillRead",
                  {"HTTP/1.0 404 Not Found\r\n\r\nmissing"},
                  QStringLiteral("missing")},
        FetchCase{"Utf8", {ScriptedServer::httpReply("caf\xc3\xa9")}, QStringLiteral("café")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FetchUrlText, SendsThePathAndQueryAsGiven) {
  ScriptedServer server(Script({ScriptedServer::httpReply("")}));
  FakeMessageBoxService messages;
  ASSERT_TRUE(FetchUrlText(server.url(QStringLiteral("/a.jsp?x=1&y=b")), messages));
  // The path and query reach the request line unchanged, ? and & included.
  EXPECT_TRUE(server.received().startsWith("GET /a.jsp?x=1&y=b HTTP/1."));
}

// The friend list actions carry an XML document in the query: its spaces
// and other bytes a URL cannot hold travel escaped, the rest as given.
TEST(FetchUrlText, EscapesWhatAUrlCannotHold) {
  ScriptedServer server(Script({ScriptedServer::httpReply("ok")}));
  FakeMessageBoxService messages;
  // The space must become %20, the tab %09 and ë its UTF-8 bytes %C3%AB, while <, >, ?, = and the
  // quotes travel as they are.
  const QString query = QStringLiteral("/s.jsp?x=<?xml version=\"1.0\"?><n>Zoë\t1</n>");
  ASSERT_TRUE(FetchUrlText(server.url(query), messages));
  EXPECT_TRUE(server.received().startsWith(
      "GET /s.jsp?x=<?xml%20version=\"1.0\"?><n>Zo%C3%AB%091</n> HTTP/1."))
      << server.received().toStdString();
  EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(FetchUrlText, EndlessReplyIsCutNotAwaited) {
  // After the header the server keeps sending 1000-byte pieces of z until it is stopped, so only
  // the 10000-byte cap can end the fetch.
  ScriptedServer server(Script({"HTTP/1.0 200 OK\r\n\r\n"}, ScriptedServer::After::RepeatFiller,
                               QByteArray(1000, 'z')));
  FakeMessageBoxService messages;
  const auto text = FetchUrlText(server.url(), messages);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, QString(10000, u'z'));
}

TEST(FetchUrlText, FollowsRedirectsBetweenWebAddressesOnly) {
  ScriptedServer target(Script({ScriptedServer::httpReply("moved here")}));
  ScriptedServer web(
      Script({"HTTP/1.0 302 Found\r\nLocation: " + target.url("/new").toLatin1() + "\r\n\r\n"}));
  // A redirect to a file: address is not followed, so the fetch fails and shows its two messages.
  ScriptedServer local(Script({"HTTP/1.0 302 Found\r\nLocation: file:///etc/hostname\r\n\r\n"}));
  FakeMessageBoxService messages;
  EXPECT_EQ(FetchUrlText(web.url(), messages), QStringLiteral("moved here"));
  EXPECT_TRUE(target.received().startsWith("GET /new HTTP/1."));
  EXPECT_FALSE(FetchUrlText(local.url(), messages).has_value());
  // Only the refused file redirect showed messages; the followed one added none.
  EXPECT_EQ(messages.shown.size(), 2);
}

// A server must not send the program to another machine: "localhost" is
// another host name than the "127.0.0.1" first asked, though the same box.
TEST(FetchUrlText, RedirectsToAnotherHostAreRefused) {
  ScriptedServer target(Script({ScriptedServer::httpReply("elsewhere")}));
  const QByteArray elsewhere =
      QByteArray("http://localhost:") + QByteArray::number(target.port()) + "/x";
  ScriptedServer web(Script({"HTTP/1.0 302 Found\r\nLocation: " + elsewhere + "\r\n\r\n"}));
  FakeMessageBoxService messages;
  EXPECT_FALSE(FetchUrlText(web.url(), messages).has_value());
  // The refusal comes before any connection, so the target never sees one.
  EXPECT_EQ(target.connections(), 0);
  EXPECT_EQ(messages.shown.size(), 2);
}

TEST(FetchUrlText, ARedirectKeepsTheHostAndNeverLeavesHttps) {
  struct Case {
    const char* from;
    const char* to;
    bool followed;
  };
  // The host is compared without regard to case and the port may change. A move from http to https
  // is followed, but not one from https to http, to another host, to another scheme, or from a
  // source that does not parse.
  for (const Case& c : {Case{"http://op.example/a", "http://op.example:8080/b", true},
                        Case{"http://op.example/a", "https://OP.example/b", true},
                        Case{"https://op.example/a", "https://op.example/b", true},
                        Case{"https://op.example/a", "http://op.example/b", false},
                        Case{"http://op.example/a", "http://other.example/b", false},
                        Case{"http://op.example/a", "file:///etc/hostname", false},
                        Case{"not a url", "http://op.example/b", false}})
    EXPECT_EQ(redirectKeepsTheServer(c.from, c.to), c.followed) << c.from << " -> " << c.to;
}

TEST(FetchUrlText, EndlessRedirectsEndInAFailure) {
  ScriptedServer loop(Script({"HTTP/1.0 302 Found\r\nLocation: /again\r\n\r\n"}));
  FakeMessageBoxService messages;
  EXPECT_FALSE(FetchUrlText(loop.url(), messages).has_value());
  // One first request plus ten followed redirects make eleven connections; the eleventh redirect
  // ends the fetch as a failure.
  EXPECT_EQ(loop.connections(), 11);
}

// Python's web server answers a folder's address without its "/" with a
// redirect to the same host.
TEST(FetchUrlText, FollowsARealServersRedirectOnItsOwnHost) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("calls")));
  QFile page(root.filePath(QStringLiteral("calls/index.html")));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<status>true</status>");
  page.close();
  // closedPort() gives a port that was free a moment ago, for the Python server to take.
  const int port = ScriptedServer::closedPort();
  QProcess server;
  server.start(QStringLiteral("python3"),
               {QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"),
                QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), root.path(),
                QString::number(port)});
  ASSERT_TRUE(server.waitForStarted(5000));
  const QString url = QStringLiteral("http://127.0.0.1:%1/calls").arg(port);
  FakeMessageBoxService messages;
  std::optional<QString> text;
  // The Python server needs time before it listens, so the fetch is tried up to 50 times, 100 ms
  // apart, each with a 2 s timeout.
  for (int attempt = 0; attempt < 50 && !text; ++attempt) {
    text = FetchUrlText(url, messages, kOpenUrlExceptionMessage, 2s);
    if (!text) std::this_thread::sleep_for(100ms);
  }
  server.kill();
  server.waitForFinished(5000);
  EXPECT_EQ(text, QStringLiteral("<status>true</status>"));
}

struct FailureCase {
  const char* name;
  QString url;
};

class FetchUrlTextFailure : public testing::TestWithParam<FailureCase> {};

// The first message is the caller's own text and the second is the fixed OpenURL error.
TEST_P(FetchUrlTextFailure, ShowsBothMessagesInTurn) {
  FakeMessageBoxService messages;
  EXPECT_FALSE(FetchUrlText(GetParam().url, messages, QStringLiteral("custom"), 300ms));
  EXPECT_EQ(messages.shown,
            QStringList({QStringLiteral("custom"), QStringLiteral("Error in OpenURL")}));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, FetchUrlTextFailure,
    testing::Values(FailureCase{"Refused", QStringLiteral("http://127.0.0.1:%1/")
                                               .arg(ScriptedServer::closedPort())},
                    FailureCase{"LocalFile", QStringLiteral("file:///etc/hostname")},
                    FailureCase{"OtherProtocol", QStringLiteral("gopher://127.0.0.1/")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FetchUrlText, SilentServerFailsWithinTheTimeout) {
  // The server reads the request but never answers, so only the 300 ms timeout can end the wait.
  // kOpenUrlExceptionMessage then shows as the first message.
  ScriptedServer server(Script({}, ScriptedServer::After::StaySilent));
  FakeMessageBoxService messages;
  EXPECT_FALSE(FetchUrlText(server.url(), messages, kOpenUrlExceptionMessage, 300ms));
  EXPECT_EQ(messages.shown, QStringList({QStringLiteral("Received Exception from OpenURL()"),
                                         QStringLiteral("Error in OpenURL")}));
}

TEST(FetchUrlText, UnansweredConnectFailsWithinTheTimeout) {
  // BlackHole's full accept queue leaves the connect unanswered, so the timeout must cover the
  // connect phase as well.
  const BlackHole blackHole;
  FakeMessageBoxService messages;
  EXPECT_FALSE(FetchUrlText(blackHole.url(), messages, kOpenUrlExceptionMessage, 300ms));
  EXPECT_EQ(messages.shown.size(), 2);
}

}  // namespace
