/*
 * Supplies two recording fakes for call-control tests: a CallView that keeps the latest value from
 * every setter, and a CallEndHooks that notes each request by name. Tests drive call control
 * against them and then read the public fields directly, so each field is the visible result of
 * its matching override. Status texts, messages and hook requests keep their order. Faces, feature
 * checks and timers are maps keyed by line, button or timer id, so a later call replaces an
 * earlier one. The hook fake can be told to throw, which lets tests check how call control carries
 * on when a neighbour fails.
 */
#pragma once

#include <QStringList>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "calls/CallEndHooks.h"
#include "calls/CallView.h"
#include "calls/LineRecord.h"

// Keeps the window's current texts, checks, faces and timers, and the
// messages and status texts in the order they were shown.
class RecordingCallView : public CallView {
 public:
  struct Timer {
    int intervalMs;
    TimerMode mode;
  };

  // status keeps only the latest text, while statusHistory keeps every text in order, repeats
  // included.
  void setStatusText(const QString& text) override {
    status = text;
    statusHistory.append(text);
  }
  void setTransferStatusText(const QString& text) override { transferStatus = text; }
  void setNumberText(const QString& text) override { number = text; }
  void setCallTimerText(const QString& text) override { callTimer = text; }
  void setCallTimerVisible(bool visible) override { callTimerVisible = visible; }
  void setRateText(const QString& text) override { rate = text; }
  void setDialTooltip(const QString& text) override { dialTooltip = text; }
  void setHangUpEnabled(bool enabled) override { hangUpEnabled = enabled; }
  void setLineButtonFace(int line, const LineButtonFace& face) override { faces[line] = face; }
  void setLineButtonChecks(const LineButtonChecks& checks) override { lineChecks = checks; }
  void setFeatureButtonChecked(FeatureButton button, bool checked) override {
    featureChecks[button] = checked;
  }
  // Starting an id that is already present replaces its interval and mode, so one id never has two
  // entries.
  void startTimer(int timerId, int intervalMs, TimerMode mode) override {
    timers[timerId] = {intervalMs, mode};
  }
  // Erasing an id that is not present leaves the map unchanged.
  void stopTimer(int timerId) override { timers.erase(timerId); }
  void flashWindow() override { ++flashes; }
  void focusNumberEntry() override { ++focusReturns; }
  void showMessage(const QString& text) override { messages.append(text); }
  bool isPopupOpen() const override { return popupOpen; }

  // A timer counts as running exactly while it has an entry, from its start until its stop.
  bool isRunning(int timerId) const { return timers.count(timerId) != 0; }

  QString status;
  QStringList statusHistory;
  QString transferStatus;
  QString number;
  // The timer starts at zero and visible, so a test sees a change only when call control rewrites
  // or hides it.
  QString callTimer = QStringLiteral("00:00:00");
  bool callTimerVisible = true;
  QString rate;
  QString dialTooltip;
  bool hangUpEnabled = false;
  std::map<int, LineButtonFace> faces;
  LineButtonChecks lineChecks{};
  std::map<FeatureButton, bool> featureChecks;
  std::map<int, Timer> timers;
  int flashes = 0;
  int focusReturns = 0;
  QStringList messages;
  // Tests set this to make isPopupOpen report an open popup.
  bool popupOpen = false;
};

// Records what call control asks of its neighbours, in order.
class RecordingCallHooks : public CallEndHooks {
 public:
  // The request is noted and the record kept before the throw, so a test can see the attempt even
  // when logging fails.
  void logEndedCall(const LineRecord& ended) override {
    requests.append(QStringLiteral("log"));
    logged.push_back(ended);
    if (logThrows) throw std::runtime_error("call log full");
  }
  // When told to throw, it does so before the optional real query, so that query never runs.
  void queryBalance() override {
    requests.append(QStringLiteral("balance"));
    if (balanceThrows) throw std::runtime_error("balance reply unreadable");
    if (balanceQuery) balanceQuery();
  }
  void fetchCallRecords() override { requests.append(QStringLiteral("records")); }
  void refreshRecentCalls() override { requests.append(QStringLiteral("recent")); }

  QStringList requests;
  std::vector<LineRecord> logged;
  bool balanceThrows = false;
  bool logThrows = false;
  std::function<void()> balanceQuery;  // the real query, where a test wants it
};
