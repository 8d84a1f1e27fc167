// A click-to-call link reaching the real main window over the fake engine:
// it waits for the registration, then dials like a number called from a
// list, or is refused with the dialler's message.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "FakeEngineTest.h"
#include "account/AccountTable.h"
#include "app/EngineConnection.h"
#include "app/PendingCallLink.h"
#include "app/PhoneBackend.h"
#include "mainwindow/CZEPSoftPhoneDlg.h"
#include "mainwindow/SoundCardProbe.h"
#include "support/FakeServices.h"
#include "support/SessionFakes.h"
#include "web/BalanceQuery.h"

namespace {

using EngineCalls = std::vector<std::string>;

// Always reports a sound card as present, so the window's start goes ahead as if a device were
// available.
class PresentSoundCard : public SoundCardProbe {
 public:
  bool present() override { return true; }
};

// Throws away every balance and status text, because here the balance query is only something the
// backend needs in order to be built.
class NullBalanceView : public BalanceView {
 public:
  void setBalanceText(const QString&) override {}
  void showBalanceHeaderAndFooter() override {}
  void setStatusText(const QString&) override {}
};

// Members are built in the order they are declared, and each initialiser uses members declared
// above it: phone before session, session before window. SetUp then connects the link queue to the
// session.
class CallLinkWindow : public FakeEngineTest {
 protected:
  void SetUp() override {
    FakeEngineTest::SetUp();
    phone.adopt({saved, true, std::nullopt});
    session.attachCalls(window.callView());
    // The first function decides whether a link may be dialled: links stay queued while it returns
    // false, which is the case until the fake confirms the registration. The second function dials
    // the link through the session, the same path a number called from a list takes.
    links.setTarget({[this] { return session.isRegistered(); },
                     [this](const QString& link) { session.callLink(link); }});
  }
  void signIn() {
    // The 200 for account 7 is fired 50 ms later by a timer, so it arrives while initialise() is
    // already blocked waiting for it.
    QTimer::singleShot(50, [this] { fake.fireRegistration(7, 200); });
    ASSERT_TRUE(window.initialise());
  }
  EngineCalls callsMade() const {
    EngineCalls made;
    for (const std::string& call : fake.calls())
      if (call.rfind("dll_makeCall", 0) == 0) made.push_back(call);
    return made;
  }

  FakeServices fakes;
  ScriptedProvisioning provisioning;
  NullSessionView phoneView;
  EngineConnection phone{engine, fakes.services, provisioning, phoneView};
  NullBalanceView balanceView;
  BalanceQuery balance{QStringLiteral("http://127.0.0.1:1"), QStringLiteral("balancer"),
                       fakes.network, balanceView};
  AccountTable accounts;
  PhoneBackend session{phone, engine, fakes.services, balance, accounts, [] { return false; },
                       [] {}};
  PresentSoundCard soundCard;
  CZEPSoftPhoneDlg window{fakes.services, session, soundCard};
  PendingCallLink links;
  const SavedLogin saved{1, QString(), QStringLiteral("bob"), QStringLiteral("pw")};
};

TEST_F(CallLinkWindow, ALinkReceivedBeforeTheSignInIsDialledOnceRegistered) {
  // Queued before any sign-in, while the registration check still returns false.
  links.add(QStringLiteral("tel:+49 30 1234"));
  EXPECT_TRUE(links.waiting());
  signIn();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !links.waiting(); }, 3000));
  // The link's number +49 30 1234 is dialled as 0049301234 on account 7, once and with no message.
  EXPECT_EQ(callsMade(), EngineCalls{"dll_makeCall(7,sip:0049301234@sip.example)"});
  EXPECT_TRUE(fakes.messages.shown.isEmpty());
}

TEST_F(CallLinkWindow, ALinkWithoutANumberIsRefusedAndNothingIsDialled) {
  signIn();
  // This link has a name but no digits, so the dialler refuses it with its empty-number message.
  links.add(QStringLiteral("sip:alice@example.org"));
  EXPECT_TRUE(callsMade().empty());
  EXPECT_EQ(fakes.messages.shown,
            QStringList{QStringLiteral("Please enter destination phone number")});
}

TEST_F(CallLinkWindow, ALinkDuringACallIsRefusedAsACallFromAList) {
  signIn();
  // The first link's call gets id 41. Reporting state 1 for that id gives the current line a call,
  // so the next link runs into the one-call rule.
  fake.setNextCallId(41);
  links.add(QStringLiteral("sip:2000@example.org"));
  fake.fireCallState(41, 1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return session.currentLineHasCall(); }, 3000));
  links.add(QStringLiteral("sip:2001"));
  EXPECT_EQ(callsMade(), EngineCalls{"dll_makeCall(7,sip:2000@sip.example)"});
  EXPECT_EQ(fakes.messages.shown,
            QStringList{QStringLiteral("Multiple calls are not allowed in the application")});
}

}  // namespace
