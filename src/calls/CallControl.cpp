/*
 * Moves the four line records through the engine's call states and runs the view's timers for
 * them. OnCallState passes each state code to a handler. Each handler checks, in order, the
 * selected line's transfer call, the selected line's own call, and then any other line carrying
 * the call id. The selected line writes the status label directly, while other lines only store
 * their status text. Ending a call clears the line and may end a conference or recording; it also
 * starts a single-shot pause whose expiry queries the balance and refreshes the call records.
 * CallFeatures, Dialer and LineSelector are built here on the same CallContext.
 */
#include "calls/CallControl.h"

#include <exception>

#include "account/SessionData.h"
#include "calls/CallEndHooks.h"
#include "calls/CallFailure.h"
#include "calls/CallSounds.h"
#include "calls/CallView.h"
#include "calls/CallerUri.h"
#include "engine/EngineLibrary.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

// Shown when an exception escapes the state handlers or the disconnect pause steps.
const QString kStepsFailedText = QStringLiteral("Error occured above updaterecentcall");

// Plain functions, because CallContext::anyLine takes a function pointer rather than a lambda with
// captures.
bool isIncoming(const LineRecord& line) { return line.bIncoming; }
bool isBusy(const LineRecord& line) { return line.bBusy; }

}  // namespace

// Members are built in declaration order, so m_features and m_dialer receive m_lineSelector before
// it is constructed and may only store that reference here.
CallControl::CallControl(EngineLibrary& engine, Services& services, const SessionData& session,
                         CallView& view, CallEndHooks& endHooks)
    : m_engine(engine),
      m_services(services),
      m_session(session),
      m_view(view),
      m_endHooks(endHooks),
      m_features(m_context, engine, services.clock, session, view, m_lineSelector),
      m_dialer(m_context, engine, services.sound, session, view, m_features),
      m_lineSelector(m_context, engine, services.sound, view, m_dialer) {}

// bRecording, bBalanceDue, bHangingUp, bFailureShown and the number and conference texts are left
// as they are. Only the view's line buttons and transfer button are set back to match the reset
// records.
void CallControl::resetCallDisplay() {
  m_view.stopTimer(kRingTimerId);
  for (int line = 0; line < kLineCount; ++line) stopCallTimer(line);
  for (LineRecord& line : m_context.lines) line.reset();
  m_context.nCurrentLine = 0;
  m_context.bRegistered = false;
  m_context.bAutoAnswer = false;
  m_context.bDoNotDisturb = false;
  m_context.bTransferMode = false;
  m_context.bConference = false;
  m_context.lineButtonChecks = {true, false, false, false, false, false};
  m_view.setLineButtonChecks(m_context.lineButtonChecks);
  m_view.setFeatureButtonChecked(CallView::FeatureButton::Transfer, false);
}

bool CallControl::OnCallState(int callId, int state) {
  try {
    applyCallState(callId, state);
  } catch (const std::exception&) {
    m_view.showMessage(kStepsFailedText);
    // A failed event skips the network check.
    return false;
  }
  // The event is applied first: dropping it would leave a line showing a
  // call the engine has already ended.
  if (!m_services.network.internetReachable()) {
    m_view.showMessage(QStringLiteral("Internet is not available!"));
    return false;
  }
  return true;
}

// Codes outside kCalling to kDisconnected (1 to 6) are ignored.
void CallControl::applyCallState(int callId, int state) {
  switch (state) {
    case kCalling:
      return onCalling(callId);
    case kIncoming:
      return onIncoming(callId);
    case kRinging:
      return onRinging(callId);
    case kAnswering:
      return onAnswering(callId);
    case kConnected:
      return onConnected(callId);
    case kDisconnected:
      return onDisconnected(callId);
    default:
      return;
  }
}

// A second outgoing call on the busy selected line is its transfer call.
void CallControl::onCalling(int callId) {
  // Outgoing calls are matched only against the selected line.
  LineRecord& line = m_context.currentLine();
  if (line.bBusy && line.nCallId != callId) {
    line.nTransferCallId = callId;
    line.strTransferStatus = QStringLiteral("Transfering...");
    m_view.setTransferStatusText(line.strTransferStatus);
  }
  // A busy line keeps its own id, so a transfer call does not replace it.
  if (!line.bBusy) line.nCallId = callId;
  // Only a call the line carries goes on to mark the line as dialling.
  if (!line.carries(callId)) return;
  // A failure text left by the previous call, flagged by bFailureShown, gives way to the line's
  // transfer status once a new call starts.
  if (m_context.bFailureShown) {
    m_view.setTransferStatusText(line.strTransferStatus);
    m_context.bFailureShown = false;
  }
  line.bDialing = true;
  line.bBusy = true;
  setSelectedStatus(QStringLiteral("Calling..."));
  m_view.setHangUpEnabled(true);
}

void CallControl::onIncoming(int callId) {
  const int free = firstFreeLine();
  if (free >= 0) m_context.lines[free].nCallId = callId;
  if (free >= 0 && free == m_context.nCurrentLine) {
    LineRecord& line = m_context.currentLine();
    line.bIncoming = true;
    line.bBusy = true;
    setSelectedStatus(QStringLiteral("Incoming..."));
    m_services.sound.play(callsounds::ringTonePath(), SoundService::Repeat::Loop);
    m_lineSelector.UpdateSelectedLineButton();
  } else if (const int other = m_context.lineOfCall(callId); other >= 0) {
    LineRecord& line = m_context.lines[other];
    line.bIncoming = true;
    line.bBusy = true;
    line.strStatus = QStringLiteral("Incoming...");
    m_lineSelector.UpdateLineButton(other);
  }
  // The window flashes for every offered call, even one that found no line; endCall stops the
  // flashing once no line is incoming.
  m_view.startTimer(kRingTimerId, kRingTimerIntervalMs, CallView::TimerMode::Repeating);
}

void CallControl::onRinging(int callId) {
  LineRecord& selected = m_context.currentLine();
  // A ringing transfer target changes nothing on the line.
  if (selected.hasTransferCall(callId)) return;
  if (selected.carries(callId)) {
    selected.bRinging = true;
    setSelectedStatus(QStringLiteral("Ringing..."));
  } else if (const int other = m_context.lineOfCall(callId); other >= 0) {
    m_context.lines[other].bRinging = true;
    m_context.lines[other].strStatus = QStringLiteral("Ringing...");
  }
}

// The transfer target answering ends the line's own call.
void CallControl::onAnswering(int callId) {
  LineRecord& selected = m_context.currentLine();
  if (selected.hasTransferCall(callId)) {
    // Releases the line's original call. Its later disconnect reaches endCall's handed-over
    // branch, which moves the transfer id into nCallId.
    m_engine.releaseCall(selected.nCallId);
  } else if (selected.carries(callId)) {
    selected.bAnswering = true;
    setSelectedStatus(QStringLiteral("Answer..."));
  } else if (const int other = m_context.lineOfCall(callId); other >= 0) {
    m_context.lines[other].bAnswering = true;
    m_context.lines[other].strStatus = QStringLiteral("Answer...");
  }
}

void CallControl::onConnected(int callId) {
  LineRecord& selected = m_context.currentLine();
  // This branch returns before the ring timer is stopped.
  if (selected.hasTransferCall(callId)) return completeTransfer(selected);
  if (selected.carries(callId)) {
    connectSelectedLine();
  } else if (const int other = m_context.lineOfCall(callId); other >= 0) {
    connectOtherLine(other);
  } else {
    return;
  }
  // Reached only when a known line's call connected.
  m_view.stopTimer(kRingTimerId);
}

void CallControl::completeTransfer(LineRecord& line) {
  // The transfer target's call becomes the line's own call, and bBalanceDue makes the next pause
  // query the balance.
  line.nCallId = line.nTransferCallId;
  line.nTransferCallId = -1;
  setSelectedStatus(QStringLiteral("Connected..."));
  m_context.bBalanceDue = true;
  line.strTransferStatus = QStringLiteral("Transfer Succed...");
  m_view.setTransferStatusText(line.strTransferStatus);
  line.bTransferring = false;
  if (m_context.bTransferMode) m_features.leaveTransferMode();
}

void CallControl::connectSelectedLine() {
  LineRecord& line = m_context.currentLine();
  // chCallType keeps the direction: 'C' for a dialled call, 'I' for an answered one. A line that
  // was neither keeps its previous type.
  if (line.bDialing)
    line.chCallType = 'C';
  else if (line.bIncoming)
    line.chCallType = 'I';
  line.bConnected = true;
  line.bDialing = false;
  line.bIncoming = false;
  m_context.bBalanceDue = true;
  setSelectedStatus(QStringLiteral("Connected..."));
  // The timer id is kCallTimerIdBase plus the line index; OnTimer maps each tick back to the line.
  startCallTimer(m_context.nCurrentLine);
  // Stops whatever sound is playing, such as the looping ring tone from onIncoming.
  m_services.sound.stop();
  m_lineSelector.UpdateSelectedLineButton();
}

// A dialled call that connects while its line is not selected is held at
// once. The button is refreshed in either case, so an answered call no
// longer shows the incoming-call picture.
void CallControl::connectOtherLine(int index) {
  LineRecord& line = m_context.lines[index];
  if (line.bDialing) {
    line.chCallType = 'C';
    // Holds through the engine and sets bOnHold, so the line button shows the held call.
    holdCall(index);
  } else if (line.bIncoming) {
    line.chCallType = 'I';
  }
  line.bConnected = true;
  line.bDialing = false;
  line.bIncoming = false;
  line.strStatus = QStringLiteral("Connected...");
  startCallTimer(index);
  m_lineSelector.UpdateLineButton(index);
}

// The engine has ended the call's recording, if it had one, whether or not
// the steps below stopped it.
void CallControl::onDisconnected(int callId) {
  endCall(callId);
  // Runs after endCall. If afterLineCallEnded already stopped the recording, bRecording is false
  // and this does nothing.
  m_features.callEnded(callId);
}

void CallControl::endCall(int callId) {
  LineRecord& selected = m_context.currentLine();
  // A failing transfer target leaves the line's own call in place.
  if (selected.hasTransferCall(callId)) return failTransfer(selected);
  if (selected.nTransferCallId != -1 && selected.carries(callId)) {
    // The own call ended after the transfer was handed over.
    m_view.setTransferStatusText(QStringLiteral("Transfering..."));
    selected.nCallId = selected.nTransferCallId;
    selected.nTransferCallId = -1;
    return;
  }
  if (selected.carries(callId)) {
    endSelectedLineCall();
  } else if (const int other = m_context.lineOfCall(callId); other >= 0) {
    endOtherLineCall(other);
  } else {
    // A call that found no free line has given up: stop flashing for it.
    if (!m_context.anyLine(isIncoming)) m_view.stopTimer(kRingTimerId);
    return;
  }
  // Reached only when a line's call ended.
  afterLineCallEnded();
}

void CallControl::failTransfer(LineRecord& line) {
  // Stored on the line, so leaveTransferMode shows it again later.
  line.strTransferStatus = QStringLiteral("Transfer Failed...");
  m_view.setTransferStatusText(line.strTransferStatus);
  line.nTransferCallId = -1;
  line.bTransferring = false;
  if (m_context.bTransferMode) m_features.leaveTransferMode();
}

// The balance and the call records follow after a pause, without blocking:
// see OnDisconnectPause. A call rejected under do not disturb skips them.
void CallControl::endSelectedLineCall() {
  const int index = m_context.nCurrentLine;
  LineRecord& line = m_context.currentLine();
  // OnCallIncoming releases calls offered under do not disturb, so their disconnect counts as
  // missed. A missed call skips the timer stop, the redial setup and the pause.
  const bool missed = m_context.bDoNotDisturb && line.bIncoming;
  if (missed) {
    m_view.setStatusText(QStringLiteral("Missed Call..."));
  } else {
    m_view.setStatusText(QStringLiteral("Disconnected..."));
    stopCallTimer(index);
    m_view.setCallTimerText(QString());
    m_view.setDialTooltip(QStringLiteral("ReDial"));
    line.bCanRedial = true;
    m_view.setHangUpEnabled(false);
    m_view.setFeatureButtonChecked(CallView::FeatureButton::Hold, false);
    m_view.startTimer(kDisconnectPauseTimerId, kDisconnectPauseMs, CallView::TimerMode::SingleShot);
  }
  // An offered call that ends unanswered must not leave the ring tone looping.
  if (line.bIncoming) m_services.sound.stop();
  m_endHooks.logEndedCall(line);
  // Read before clearCall resets the record.
  const bool wasTransferring = line.bTransferring;
  const bool wasInConference = line.bInConference;
  const QString failure = line.strFailure;
  line.clearCall();
  m_context.strNumber.clear();
  m_view.setNumberText(QString());
  m_view.setRateText(QString());
  // A missed call starts no pause, so the recent calls list is refreshed here instead.
  if (missed) m_endHooks.refreshRecentCalls();
  m_lineSelector.UpdateLineButton(index);
  if (m_context.bTransferMode) m_features.leaveTransferMode();
  if (wasTransferring) m_view.setTransferStatusText(QStringLiteral("Call Transfered"));
  // The text from OnCallEndReason shows only for a call that was neither transferred nor missed.
  // bFailureShown lets the next onCalling replace it.
  if (!failure.isEmpty() && !wasTransferring && !missed) {
    m_view.setTransferStatusText(failure);
    m_context.bFailureShown = true;
  }
  if (wasInConference) leaveConferenceAfterCallEnded(index);
}

// The next conference line, else Line 1, becomes the selected line.
void CallControl::leaveConferenceAfterCallEnded(int endedLine) {
  removeFromConferenceLabel(endedLine);
  // The loop runs downward, so next ends as the lowest-numbered line still in the conference, or 0
  // if none is. For example, with indices 1 and 3 still in, next is 1.
  int next = 0;
  for (int line = kLineCount - 1; line >= 0; --line)
    if (m_context.lines[line].bInConference) next = line;
  m_lineSelector.OnLineButton(next);
  // The ended line's button is refreshed again only when another line was selected.
  if (next != endedLine) m_lineSelector.UpdateLineButton(endedLine);
}

void CallControl::endOtherLineCall(int index) {
  // A line that is not selected is cleared without touching the status label, except to rewrite
  // the conference label while a conference runs.
  stopCallTimer(index);
  m_endHooks.logEndedCall(m_context.lines[index]);
  m_context.lines[index].clearCall();
  m_lineSelector.UpdateLineButton(index);
  removeFromConferenceLabel(index);
  if (m_context.bConference) m_view.setStatusText(m_context.strConferenceLabel);
}

void CallControl::afterLineCallEnded() {
  // Flashing stops once no line is incoming, and recording stops once no line is busy. A
  // conference with fewer than two members ends.
  if (!m_context.anyLine(isIncoming)) m_view.stopTimer(kRingTimerId);
  if (!m_context.anyLine(isBusy) && m_context.bRecording) m_features.stopRecording();
  if (m_context.bConference && m_context.conferenceMemberCount() < 2) endConference();
}

// The last member left talks alone; the others stay held.
void CallControl::endConference() {
  // The status label returns to the selected line's own status, and the call timer is shown again
  // after being hidden during the conference.
  m_view.setStatusText(m_context.currentLine().strStatus);
  m_view.setCallTimerVisible(true);
  m_view.setFeatureButtonChecked(CallView::FeatureButton::Conference, false);
  m_features.endConference();
}

// "Conference Line (1:2:3)" without line 1 is "Conference Line (2:3)".
void CallControl::removeFromConferenceLabel(int line) {
  QString& label = m_context.strConferenceLabel;
  // Removes every occurrence of the line's digit, then collapses the separators. For example,
  // "(1:2:3)" without 2 becomes "(1::3)", then "(1:3)".
  label.remove(QString::number(line + 1));
  label.replace(QStringLiteral("::"), QStringLiteral(":"));
  label.replace(QStringLiteral(":)"), QStringLiteral(")"));
  label.replace(QStringLiteral("(:"), QStringLiteral("("));
}

void CallControl::OnCallIncoming(int callId, const QByteArray& remoteUri) {
  const int line = m_context.lineOfCall(callId);
  if (line >= 0) {
    LineRecord& record = m_context.lines[line];
    record.strCallerNumber = CallerUri::number(text::fromAnsi(remoteUri));
    if (line == m_context.nCurrentLine) {
      m_context.strNumber = record.strCallerNumber;
      m_view.setNumberText(record.strCallerNumber);
    }
  }
  // Do not disturb releases every offered call, even one that found no line.
  if (m_context.bDoNotDisturb) {
    m_engine.releaseCall(callId);
  } else if (m_context.bAutoAnswer && line >= 0 && line == m_context.nCurrentLine) {
    // The dial command answers only the selected line's offered call; on
    // any other line it would dial or complain instead.
    m_dialer.OnDial();
  }
}

void CallControl::OnCallEndReason(int callId, int sipStatus, const QByteArray& reasonPhrase) {
  const int line = m_context.lineOfCall(callId);
  // Kept on the line until endSelectedLineCall shows it; a call with no line is ignored.
  if (line >= 0)
    m_context.lines[line].strFailure = callFailureText(sipStatus, text::fromAnsi(reasonPhrase));
}

// The outcome lands on the line that carries the transferred call, whichever
// line is selected; a failed transfer leaves the call up to try again.
void CallControl::OnTransferState(int callId, int transferState) {
  const int index = m_context.lineOfCall(callId);
  // Ignores ids with no line, and lines that transferCall did not mark as transferring.
  if (index < 0 || !m_context.lines[index].bTransferring) return;
  LineRecord& line = m_context.lines[index];
  switch (transferState) {
    case KESTROVIA_TRANSFER_PROGRESS:
      return showLineTransferStatus(index, QStringLiteral("Transfering..."));
    case KESTROVIA_TRANSFER_SUCCEEDED:
      // bTransferring stays: the end of the line's call says "Call Transfered".
      return showLineTransferStatus(index, QStringLiteral("Transfer Succed..."));
    case KESTROVIA_TRANSFER_FAILED:
      line.bTransferring = false;
      return showLineTransferStatus(index, QStringLiteral("Transfer Failed..."));
    default:
      return;
  }
}

void CallControl::showLineTransferStatus(int index, const QString& status) {
  m_context.lines[index].strTransferStatus = status;
  // The stored text is shown at once only when the line is selected.
  if (index == m_context.nCurrentLine) m_view.setTransferStatusText(status);
}

void CallControl::OnTimer(int timerId) {
  // Call timer ids run from kCallTimerIdBase to kCallTimerIdBase + kLineCount - 1, one per line;
  // any other id is ignored.
  if (timerId == kRingTimerId)
    OnRingTimer();
  else if (timerId == kDisconnectPauseTimerId)
    OnDisconnectPause();
  else if (timerId >= kCallTimerIdBase && timerId < kCallTimerIdBase + kLineCount)
    OnCallTimer(timerId - kCallTimerIdBase);
}

void CallControl::OnRingTimer() { m_view.flashWindow(); }

void CallControl::OnCallTimer(int index) {
  LineRecord& line = m_context.lines[index];
  // The text is formatted before the increment. Lines that are not selected or not connected still
  // count and store their duration.
  line.strDuration = durationText(line.nSeconds);
  if (index == m_context.nCurrentLine && line.bConnected) m_view.setCallTimerText(line.strDuration);
  ++line.nSeconds;
}

void CallControl::OnDisconnectPause() {
  try {
    finishDisconnection();
  } catch (const std::exception&) {
    m_view.showMessage(kStepsFailedText);
  }
}

// The balance query writes "Ready : " into the status label; it stands only
// while the selected line is idle. A running conference, or a call started
// during the pause, gets its own status back.
void CallControl::finishDisconnection() {
  // The balance is queried at most once per pause, and only after a call connected.
  if (m_context.bBalanceDue) {
    m_endHooks.queryBalance();
    m_context.bBalanceDue = false;
  }
  const LineRecord& selected = m_context.currentLine();
  if (m_context.bConference)
    m_view.setStatusText(m_context.strConferenceLabel);
  else if (selected.hasCall() || selected.nCallId != -1)
    m_view.setStatusText(selected.strStatus);
  else
    m_view.setStatusText(QStringLiteral("Ready : ") + m_session.readyUserName);
  m_endHooks.fetchCallRecords();
  m_endHooks.refreshRecentCalls();
}

void CallControl::setSelectedStatus(const QString& status) {
  // The status is stored on the line as well, so endConference and finishDisconnection can show it
  // again.
  m_context.currentLine().strStatus = status;
  m_view.setStatusText(status);
}

// A line whose dialled call has not reported its first state yet is taken.
int CallControl::firstFreeLine() const {
  for (int line = 0; line < kLineCount; ++line) {
    const LineRecord& record = m_context.lines[line];
    // A line is free only when it is neither busy nor holding a call id.
    if (!record.bBusy && record.nCallId == -1) return line;
  }
  return -1;
}

void CallControl::startCallTimer(int line) {
  // nTimerId records the running timer; stopCallTimer sets it back to 0.
  m_context.lines[line].nTimerId = kCallTimerIdBase + line;
  m_view.startTimer(kCallTimerIdBase + line, kCallTimerIntervalMs, CallView::TimerMode::Repeating);
}

void CallControl::stopCallTimer(int line) {
  m_view.stopTimer(kCallTimerIdBase + line);
  m_context.lines[line].nTimerId = 0;
}

void CallControl::holdCall(int line) {
  // Holds in the engine first, then records the hold on the line.
  m_engine.holdCall(m_context.lines[line].nCallId);
  m_context.lines[line].bOnHold = true;
}
