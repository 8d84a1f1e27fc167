/*
 * Selects a line and redraws the line buttons. OnLineButton checks the button, makes the line
 * current and shows its rate. It then branches on whether the line is a conference member. Outside
 * a conference, the line's call is retrieved and every other connected call is held. Inside a
 * conference, the other members stay connected and held members are retrieved and rejoined. A
 * conference with fewer than two members breaks up. Both paths redraw the other lines' buttons for
 * offered calls, and they share CallContext with Dialer, whose OnDial is used for auto-answer.
 */
#include "calls/LineSelector.h"

#include "calls/CallContext.h"
#include "calls/CallSounds.h"
#include "calls/CallView.h"
#include "calls/Dialer.h"
#include "engine/EngineLibrary.h"
#include "platform/Services.h"

LineSelector::LineSelector(CallContext& context, EngineLibrary& engine, SoundService& sound,
                           CallView& view, Dialer& dialer)
    : m_context(context), m_engine(engine), m_sound(sound), m_view(view), m_dialer(dialer) {}

void LineSelector::OnLineButton(int line) {
  if (line < 0 || line >= kLineCount) return;
  m_context.lineButtonChecks.fill(false);
  m_context.lineButtonChecks[line] = true;
  m_view.setLineButtonChecks(m_context.lineButtonChecks);
  m_context.nCurrentLine = line;
  m_view.setRateText(m_context.lines[line].strRate);
  if (m_context.lines[line].bInConference)
    selectInConference(line);
  else
    selectOutsideConference(line);
  m_view.focusNumberEntry();
}

void LineSelector::UpdateLineButton(int line) {
  m_view.setLineButtonFace(line, lineButtonFace(line, m_context.lines[line]));
}

// The selected line keeps its "Line N" face; its look follows its call.
void LineSelector::UpdateSelectedLineButton() {
  const int line = m_context.nCurrentLine;
  m_view.setLineButtonFace(line, selectedLineButtonFace(line, m_context.lines[line]));
}

void LineSelector::selectOutsideConference(int line) {
  LineRecord& record = m_context.lines[line];
  m_view.setCallTimerVisible(true);
  for (auto button : {CallView::FeatureButton::Hold, CallView::FeatureButton::Transfer,
                      CallView::FeatureButton::Conference})
    m_view.setFeatureButtonChecked(button, false);
  // An unregistered phone shows "Registering..." instead of the line's status.
  m_view.setStatusText(m_context.bRegistered ? record.strStatus : QStringLiteral("Registering..."));
  m_view.setTransferStatusText(record.strTransferStatus);
  // Selecting a line always leaves transfer mode.
  m_context.bTransferMode = false;
  // A connected line keeps the timer text its call timer writes.
  if (!record.bConnected) m_view.setCallTimerText(QString());
  // An offered call loops the ring tone. Any other line stops whatever is playing, key tones
  // included.
  if (record.bIncoming)
    m_sound.play(callsounds::ringTonePath(), SoundService::Repeat::Loop);
  else
    m_sound.stop();
  showNumberOf(record);
  // Another line's call may have ended with Hang Up disabled.
  if (record.bBusy) m_view.setHangUpEnabled(true);
  // The selected call comes off hold before the other lines are held.
  if (record.bConnected && record.bOnHold) retrieve(record);
  m_view.setLineButtonFace(line, selectedLineButtonFace(line, record));
  holdOtherLines(line, ConferenceMembers::Hold);
  refreshOtherIncomingLines(line);
  // OnDial answers here because the line is offered and not connected, provided the phone is
  // registered.
  if (m_context.bAutoAnswer && record.bIncoming) m_dialer.OnDial();
}

void LineSelector::selectInConference(int line) {
  LineRecord& record = m_context.lines[line];
  m_view.setCallTimerVisible(false);
  // Fewer than two members ends the conference. This line leaves it, but stays connected.
  if (m_context.conferenceMemberCount() < 2) {
    m_context.bConference = false;
    m_view.setFeatureButtonChecked(CallView::FeatureButton::Conference, false);
    record.bInConference = false;
    UpdateLineButton(line);
    m_view.setStatusText(record.strStatus);
    // A line talking alone again shows its call time.
    m_view.setCallTimerVisible(true);
  } else {
    m_view.setFeatureButtonChecked(CallView::FeatureButton::Conference, true);
    m_view.setStatusText(m_context.strConferenceLabel);
  }
  // The conference stays connected together while one of its lines is selected.
  holdOtherLines(line, ConferenceMembers::Keep);
  for (int member = 0; member < kLineCount; ++member) {
    LineRecord& other = m_context.lines[member];
    // After a break-up above, bConference is false, so rejoinConference does nothing and members
    // are only retrieved.
    if (other.bConnected && other.bOnHold && other.bInConference) {
      retrieve(other);
      rejoinConference(other);
      UpdateLineButton(member);
    }
  }
  refreshOtherIncomingLines(line);
}

void LineSelector::showNumberOf(const LineRecord& record) {
  QString number;
  // Dialling is checked first: outgoing lines show the dialled number, offered or received lines
  // show the caller, and any other line shows an empty number.
  if (record.bDialing || record.chCallType == 'C')
    number = record.strDialedNumber;
  else if (record.bIncoming || record.chCallType == 'I')
    number = record.strCallerNumber;
  m_context.strNumber = number;
  m_view.setNumberText(number);
}

void LineSelector::holdOtherLines(int selected, ConferenceMembers members) {
  for (int line = 0; line < kLineCount; ++line) {
    const LineRecord& other = m_context.lines[line];
    const bool keep = other.bInConference && members == ConferenceMembers::Keep;
    // Only connected calls not yet on hold are held, never the selected line's. Conference members
    // are skipped with Keep.
    if (line != selected && other.bConnected && !other.bOnHold && !keep) hold(line);
  }
}

// A line waiting for its transfer call is marked but not asked of the engine.
void LineSelector::hold(int line) {
  LineRecord& record = m_context.lines[line];
  if (record.nTransferCallId == -1) m_engine.holdCall(record.nCallId);
  record.bOnHold = true;
  // Redraws the button so it shows the held picture.
  UpdateLineButton(line);
}

void LineSelector::retrieve(LineRecord& record) {
  // Retrieval does not redraw the button, so callers update the face themselves.
  if (record.nTransferCallId == -1) m_engine.retrieveCall(record.nCallId);
  record.bOnHold = false;
}

// Held, a member left the engine's mix.
void LineSelector::rejoinConference(const LineRecord& record) {
  // A member is mixed back in only while the conference is still running.
  if (m_context.bConference && record.bInConference) m_engine.conference(record.nCallId);
}

void LineSelector::refreshOtherIncomingLines(int selected) {
  for (int line = 0; line < kLineCount; ++line)
    if (line != selected && m_context.lines[line].bIncoming) UpdateLineButton(line);
}
