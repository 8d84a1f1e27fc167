#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CallFakes.h"
#include "FakeEngineControl.h"
#include "account/SessionData.h"
#include "calls/CallControl.h"
#include "calls/CallSounds.h"
#include "engine/EngineLibrary.h"
#include "support/FakeServices.h"

using EngineCalls = std::vector<std::string>;

// Call control over the fake engine, a recording view and recording hooks,
// signed in as "bob" with account 7 at registrar "sip.example".
class CallControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.load(QString::fromUtf8(FakeEngineControl::libraryPath())));
    engine.lookupCallOperations();
    fake.reset();
    session.provisioning.registrar = QStringLiteral("sip.example");
    session.accountId = 7;
    session.readyUserName = QStringLiteral("bob");
    calls.resetCallDisplay();
    context().bRegistered = true;
  }

  CallContext& context() { return calls.context(); }
  LineRecord& line(int index) { return context().lines[index]; }
  void state(int callId, int code) { calls.OnCallState(callId, code); }
  void incoming(int callId, const char* uri) { calls.OnCallIncoming(callId, QByteArray(uri)); }

  void typeNumber(const char* number) {
    for (const char* key = number; *key; ++key) calls.dialer().OnKeypadKey(QLatin1Char(*key));
  }
  // Dials `number` on the selected line; the fake engine gives it `callId`.
  void dial(const char* number, int callId) {
    fake.setNextCallId(callId);
    typeNumber(number);
    calls.dialer().OnUserAction();
    calls.dialer().OnDial();
  }
  // An outgoing call on the selected line, up to connected.
  void connectOutgoing(const char* number, int callId) {
    dial(number, callId);
    for (int code : {1, 3, 5}) state(callId, code);
  }
  // An incoming call offered and answered on the selected line.
  void connectIncoming(int callId, const char* uri) {
    state(callId, 2);
    incoming(callId, uri);
    calls.dialer().OnDial();
    state(callId, 5);
  }
  // Runs a single-shot timer of the view as if it had expired.
  void expire(int timerId) {
    ASSERT_TRUE(view.isRunning(timerId));
    view.stopTimer(timerId);
    calls.OnTimer(timerId);
  }
  static QString ring() { return callsounds::ringTonePath() + QStringLiteral(" (loop)"); }

  EngineLibrary engine;
  FakeEngineControl fake;
  FakeServices fakes;
  SessionData session;
  RecordingCallView view;
  RecordingCallHooks hooks;
  CallControl calls{engine, fakes.services, session, view, hooks};
};
