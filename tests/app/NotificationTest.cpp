// Incoming-call notices over a private D-Bus session bus, with a small
// notification service of our own that records what it is asked and
// invokes the actions a user would click.
#include <gtest/gtest.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/FreedesktopNotifications.h"
#include "app/IncomingCallAlert.h"
#include "calls/CallControlFixture.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The notification service: records each Notify and CloseNotification.
class NotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Notice {
    QString appName, icon, summary, body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = -1;
  };

  // Sends the signal a click on an action sends.
  void invoke(uint id, const QString& actionKey) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    bus->send(signal);
  }

  QDBusConnection* bus = nullptr;

  std::vector<Notice> notices;
  std::vector<uint> closed;

 public slots:
  uint Notify(const QString& appName, uint, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int expireTimeout) {
    notices.push_back({appName, icon, summary, body, actions, hints, expireTimeout});
    return static_cast<uint>(notices.size()) + 40;  // ids 41, 42, ...
  }
  void CloseNotification(uint id) { closed.push_back(id); }
  QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// A dbus-daemon of our own, in a temporary folder, ended with the test.
class PrivateBus {
 public:
  PrivateBus() {
    m_daemon.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
         QStringLiteral("--address=unix:dir=") + m_folder.path()});
    if (m_daemon.waitForReadyRead(10000))
      address = QString::fromUtf8(m_daemon.readLine().trimmed());
  }
  ~PrivateBus() {
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
  }
  QDBusConnection connect(const QString& name) {
    return QDBusConnection::connectToBus(address, name);
  }
  QString address;

 private:
  QTemporaryDir m_folder;
  QProcess m_daemon;
};

class IncomingCallNotice : public CallControlTest {
 protected:
  void SetUp() override {
    CallControlTest::SetUp();
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    serverBus = std::make_unique<QDBusConnection>(bus.connect(QStringLiteral("server")));
    ASSERT_TRUE(serverBus->isConnected());
    server.bus = serverBus.get();
    ASSERT_TRUE(serverBus->registerService(kService));
    ASSERT_TRUE(serverBus->registerObject(kPath, &server, QDBusConnection::ExportAllSlots));
    notifications = std::make_unique<FreedesktopNotifications>(
        bus.connect(QStringLiteral("program")),
        [this](const QString& title, const QString& text) { fallbacks << title + ": " + text; });
    alert = std::make_unique<IncomingCallAlert>(
        calls, engine, *notifications,
        IncomingCallAlert::Window{[this] { return windowActive; }, [this] { ++broughtToFront; }});
  }
  void TearDown() override {
    alert.reset();
    notifications.reset();
    serverBus.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    // A reply that arrived late leaves objects to delete: deleted here, not
    // left over when the test program ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  // The call is offered as the engine offers it, and the alert hears of it
  // after call control, as EngineConnection tells it.
  void ring(int callId, const char* uri) {
    state(callId, 2);
    alert->callState(callId, 2);
    incoming(callId, uri);
    alert->callIncoming(callId, QByteArray(uri));
  }
  void stateSeen(int callId, int code) {
    state(callId, code);
    alert->callState(callId, code);
  }
  bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

  PrivateBus bus;
  NotificationServer server;
  std::unique_ptr<QDBusConnection> serverBus;
  std::unique_ptr<FreedesktopNotifications> notifications;
  std::unique_ptr<IncomingCallAlert> alert;
  QStringList fallbacks;
  bool windowActive = false;
  int broughtToFront = 0;
};

TEST_F(IncomingCallNotice, AnswerFromTheNoticeAnswersTheCallAndWithdrawsIt) {
  ring(5, "\"Mallory <b>\" <sip:2001@sip.example>");
  ASSERT_TRUE(waitFor([this] { return !server.notices.empty(); }));
  const NotificationServer::Notice& notice = server.notices.front();
  EXPECT_EQ(notice.appName, QStringLiteral("Kestrovia"));
  EXPECT_EQ(notice.summary, QStringLiteral("Incoming call"));
  EXPECT_EQ(notice.body, QStringLiteral("2001"));  // the caller's number only
  EXPECT_EQ(notice.hints.value(QStringLiteral("category")).toString(),
            QStringLiteral("call.incoming"));
  EXPECT_EQ(notice.actions, (QStringList{"answer", "Answer", "reject", "Reject"}));
  EXPECT_EQ(notice.expireTimeout, 0);

  QTest::qWait(50);  // the reply with the notice's id comes back first
  fake.reset();
  server.invoke(41, QStringLiteral("answer"));
  ASSERT_TRUE(waitFor([this] { return !fake.calls().empty(); }));
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_answerCall(5,200)"}));
  EXPECT_EQ(broughtToFront, 1);

  stateSeen(5, 5);
  ASSERT_TRUE(waitFor([this] { return !server.closed.empty(); }));
  EXPECT_EQ(server.closed, std::vector<uint>{41});
  EXPECT_TRUE(fallbacks.isEmpty());
}

TEST_F(IncomingCallNotice, RejectReleasesTheCallOnItsLineAndTheEndWithdrawsIt) {
  connectOutgoing("100", 4);  // Line 1 is busy: the call rings on Line 2
  ring(6, "sip:2002@sip.example");
  ASSERT_TRUE(waitFor([this] { return !server.notices.empty(); }));
  QTest::qWait(50);
  fake.reset();
  server.invoke(41, QStringLiteral("reject"));
  ASSERT_TRUE(waitFor([this] { return !fake.calls().empty(); }));
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_releaseCall(6)"}));
  stateSeen(6, 6);
  ASSERT_TRUE(waitFor([this] { return !server.closed.empty(); }));
  EXPECT_EQ(context().nCurrentLine, 0);  // the selection stays on the call in progress
}

TEST_F(IncomingCallNotice, ActionOfAnotherNoticeOrAnEndedCallDoesNothing) {
  ring(5, "sip:2001@sip.example");
  ASSERT_TRUE(waitFor([this] { return server.notices.size() == 1; }));
  fake.reset();
  stateSeen(5, 6);
  server.invoke(41, QStringLiteral("answer"));
  ring(7, "sip:2003@sip.example");
  ASSERT_TRUE(waitFor([this] { return server.notices.size() == 2; }));
  server.invoke(99, QStringLiteral("answer"));  // some other program's notice
  // The bus keeps the server's order: once the answer to call 7's notice has
  // arrived, the actions before it have been seen.
  server.invoke(42, QStringLiteral("answer"));
  ASSERT_TRUE(waitFor([this] { return !fake.calls().empty(); }));
  QTest::qWait(20);
  EXPECT_EQ(fake.calls(), (EngineCalls{"dll_answerCall(7,200)"}));
}

TEST_F(IncomingCallNotice, NothingIsShownUnderDoNotDisturbOrWhileTheWindowIsActive) {
  context().bDoNotDisturb = true;
  ring(5, "sip:2001@sip.example");
  context().bDoNotDisturb = false;
  windowActive = true;
  ring(6, "sip:2002@sip.example");
  QTest::qWait(200);
  EXPECT_TRUE(server.notices.empty());
  EXPECT_TRUE(fallbacks.isEmpty());
}

TEST_F(IncomingCallNotice, WithoutTheServiceTheFallbackShowsTheCall) {
  serverBus->unregisterService(kService);
  ring(5, "sip:2001@sip.example");
  ASSERT_TRUE(waitFor([this] { return !fallbacks.isEmpty(); }));
  EXPECT_EQ(fallbacks, QStringList{QStringLiteral("Incoming call: 2001")});
}

TEST_F(IncomingCallNotice, ACallEndedBeforeTheServiceRepliedIsClosedOnTheReply) {
  ring(5, "sip:2001@sip.example");
  stateSeen(5, 6);  // before the event loop has seen the reply
  ASSERT_TRUE(waitFor([this] { return !server.closed.empty(); }));
  EXPECT_EQ(server.closed, std::vector<uint>{41});
}

}  // namespace

#include "NotificationTest.moc"
