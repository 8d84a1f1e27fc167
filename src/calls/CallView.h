#pragma once

#include <QString>

#include "calls/CallContext.h"
#include "calls/LineButtonFace.h"

// Window timers the call logic runs. The view owns one timer per id and
// hands each expiry back to CallControl::OnTimer.
inline constexpr int kRingTimerId = 3002;
inline constexpr int kRingTimerIntervalMs = 500;
inline constexpr int kDisconnectPauseTimerId = 3003;
// The operator books a call shortly after it ends: the balance and the call
// records are asked for only after this pause.
inline constexpr int kDisconnectPauseMs = 300;
inline constexpr int kCallTimerIdBase = 4000;  // + line index
inline constexpr int kCallTimerIntervalMs = 1000;

// What the call logic changes in the main window. UI thread only.
class CallView {
 public:
  enum class TimerMode { Repeating, SingleShot };
  enum class FeatureButton { Hold, Transfer, Conference, Record };

  virtual ~CallView() = default;

  virtual void setStatusText(const QString& text) = 0;                       // label 1015
  virtual void setTransferStatusText(const QString& text) = 0;               // label 1236
  virtual void setNumberText(const QString& text) = 0;                       // label 1016
  virtual void setCallTimerText(const QString& text) = 0;                    // label 1126
  virtual void setCallTimerVisible(bool visible) = 0;                        // label 1126
  virtual void setRateText(const QString& text) = 0;                         // label 1220
  virtual void setDialTooltip(const QString& text) = 0;                      // button 1012
  virtual void setHangUpEnabled(bool enabled) = 0;                           // button 1013
  virtual void setLineButtonFace(int line, const LineButtonFace& face) = 0;  // 1018 + line
  virtual void setLineButtonChecks(const LineButtonChecks& checks) = 0;      // 1018 to 1023
  virtual void setFeatureButtonChecked(FeatureButton button,
                                       bool checked) = 0;  // 1084, 1234, 1235, 1085

  virtual void startTimer(int timerId, int intervalMs, TimerMode mode) = 0;
  virtual void stopTimer(int timerId) = 0;
  virtual void flashWindow() = 0;
  virtual void focusNumberEntry() = 0;  // hidden edit 1164

  // The window's modal message: it hides the side windows first and keeps
  // the popup guard set while the message is open. Nothing is shown while
  // the guard is already set, so messages never stack.
  virtual void showMessage(const QString& text) = 0;
  // The popup guard: one of the window's messages is open.
  virtual bool isPopupOpen() const = 0;
};
