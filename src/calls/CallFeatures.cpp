/*
 * Runs the hold, transfer, conference and recording commands on the shared CallContext, mostly on
 * the selected line. Each command changes the line records, asks the engine, and sets the matching
 * feature button's check so the view follows the flags. Line buttons are refreshed through
 * LineSelector. Recording keeps the recorded call id so callEnded can clear the recording state
 * when that call ends.
 */
#include "calls/CallFeatures.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "account/SessionData.h"
#include "calls/CallContext.h"
#include "calls/CallView.h"
#include "calls/LineSelector.h"
#include "engine/EngineLibrary.h"
#include "platform/DataFolder.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

using Button = CallView::FeatureButton;

// Predicate for the count of connected lines.
bool isConnected(const LineRecord& line) { return line.bConnected; }

int connectedLineCount(const CallContext& context) {
  return static_cast<int>(std::count_if(context.lines.begin(), context.lines.end(), isConnected));
}

}  // namespace

CallFeatures::CallFeatures(CallContext& context, EngineLibrary& engine, ClockService& clock,
                           const SessionData& session, CallView& view, LineSelector& lines)
    : m_context(context),
      m_engine(engine),
      m_clock(clock),
      m_session(session),
      m_view(view),
      m_lines(lines) {}

// The line keeps its own status: selecting it again shows that.
void CallFeatures::OnHold() {
  LineRecord& line = m_context.currentLine();
  // Three cases: a connected line that is not held is held, a held connected line is retrieved,
  // and any other line just has the button unchecked.
  if (line.bConnected && !line.bOnHold) {
    line.bOnHold = true;
    m_view.setStatusText(QStringLiteral("On Hold..."));
    m_engine.holdCall(line.nCallId);
    m_view.setFeatureButtonChecked(Button::Hold, true);
    m_lines.UpdateLineButton(m_context.nCurrentLine);
  } else if (line.bConnected) {
    line.bOnHold = false;
    m_view.setStatusText(QStringLiteral("Connected..."));
    m_engine.retrieveCall(line.nCallId);
    m_lines.rejoinConference(line);
    // Inside a running conference, the conference label replaces "Connected...".
    if (m_context.bConference && line.bInConference)
      m_view.setStatusText(m_context.strConferenceLabel);
    m_view.setFeatureButtonChecked(Button::Hold, false);
    m_lines.UpdateLineButton(m_context.nCurrentLine);
  } else {
    m_view.setFeatureButtonChecked(Button::Hold, false);
  }
  // The keypad gets focus back after every press.
  m_view.focusNumberEntry();
}

// While transfer mode is on, the keypad builds the target's number although
// the line is busy; the dial command then transfers.
void CallFeatures::OnTransferMode() {
  const LineRecord& line = m_context.currentLine();
  // Enters transfer mode only for a connected line that is not already transferring; any other
  // press leaves the mode.
  if (!m_context.bTransferMode && line.bConnected && !line.bTransferring) {
    m_context.strNumber.clear();
    m_view.setNumberText(QString());
    m_view.setFeatureButtonChecked(Button::Transfer, true);
    m_view.setTransferStatusText(QStringLiteral("Enter Number + Press Call"));
    m_context.bTransferMode = true;
  } else {
    leaveTransferMode();
  }
}

void CallFeatures::leaveTransferMode() {
  m_view.setFeatureButtonChecked(Button::Transfer, false);
  m_context.bTransferMode = false;
  m_view.setTransferStatusText(m_context.currentLine().strTransferStatus);
}

// The engine's events for the new call drive the outcome (see CallControl).
void CallFeatures::transferCall(const QString& number) {
  LineRecord& line = m_context.currentLine();
  // For number "1001" the target is "sip:1001@" followed by the registrar.
  const QString target = QStringLiteral("sip:%1@%2").arg(number, m_session.provisioning.registrar);
  m_engine.transferCall(line.nCallId, text::toAnsi(target));
  // bTransferring makes CallControl::OnTransferState accept progress events for this line.
  line.bTransferring = true;
  line.strTransferStatus = QStringLiteral("Transferring...");
  m_view.setTransferStatusText(line.strTransferStatus);
  leaveTransferMode();
}

void CallFeatures::OnConference() {
  // Built before the check and cleared again when no conference starts.
  m_context.strConferenceLabel = conferenceLabel(m_context);
  const LineRecord& selected = m_context.currentLine();
  // Needs the selected line connected and outside a conference, with at least two lines connected.
  if (!selected.bInConference && selected.bConnected && connectedLineCount(m_context) >= 2) {
    startConference();
    return;
  }
  m_context.strConferenceLabel.clear();
  // The status and call timer are restored only while registered.
  if (m_context.bRegistered) {
    m_view.setStatusText(selected.strStatus);
    m_view.setCallTimerVisible(true);
  }
  m_view.setFeatureButtonChecked(Button::Conference, false);
  if (selected.bInConference) endConference();
}

// Every connected line joins, held ones taken off hold first. One request
// is enough: the engine joins all of its connected calls.
void CallFeatures::startConference() {
  // The caller ensures at least two lines are connected, so lastConnected ends as a valid index:
  // the highest connected line.
  int lastConnected = -1;
  for (int index = 0; index < kLineCount; ++index) {
    LineRecord& line = m_context.lines[index];
    if (!line.bConnected) continue;
    m_engine.retrieveCall(line.nCallId);
    line.bOnHold = false;
    line.bInConference = true;
    m_lines.UpdateLineButton(index);
    lastConnected = index;
  }
  m_view.setStatusText(m_context.strConferenceLabel);
  m_engine.conference(m_context.lines[lastConnected].nCallId);
  m_view.setCallTimerVisible(false);
  m_view.setFeatureButtonChecked(Button::Conference, true);
  m_context.bConference = true;
}

void CallFeatures::endConference() {
  m_context.bConference = false;
  // Members other than the selected line are held. The second loop then clears membership on every
  // line and refreshes every button.
  for (int index = 0; index < kLineCount; ++index) {
    LineRecord& line = m_context.lines[index];
    if (line.bInConference && index != m_context.nCurrentLine && !line.bOnHold) {
      m_engine.holdCall(line.nCallId);
      line.bOnHold = true;
    }
  }
  for (int index = 0; index < kLineCount; ++index) {
    m_context.lines[index].bInConference = false;
    m_lines.UpdateLineButton(index);
  }
}

void CallFeatures::OnRecord() {
  if (m_context.bRecording) {
    stopRecording();
  } else {
    startRecording();
  }
}

// The engine records only a connected call: for an idle or still ringing
// line the button stays off rather than claim a recording that never
// happens.
void CallFeatures::startRecording() {
  const LineRecord& line = m_context.currentLine();
  // An empty folder keeps the button off, the same as an unconnected line.
  const QString folder = m_recordingsFolder ? m_recordingsFolder() : datafolder::workingFolder();
  if (!line.bConnected || folder.isEmpty()) {
    m_view.setFeatureButtonChecked(Button::Record, false);
    return;
  }
  const QString path =
      unusedRecordingPath(folder, recordingFileName(m_clock.now()), m_recordingPaths);
  m_recordingPaths.insert(path);
  m_engine.startRecording(line.nCallId, text::toAnsi(path));
  m_recordedCallId = line.nCallId;
  m_context.bRecording = true;
  m_view.setFeatureButtonChecked(Button::Record, true);
}

void CallFeatures::stopRecording() {
  m_engine.stopRecording();
  m_recordedCallId = -1;
  m_context.bRecording = false;
  m_view.setFeatureButtonChecked(Button::Record, false);
}

void CallFeatures::callEnded(int callId) {
  // Only the end of the recorded call clears the state. The engine has already stopped that
  // recording, so no stop request is sent.
  if (!m_context.bRecording || callId != m_recordedCallId) return;
  m_recordedCallId = -1;
  m_context.bRecording = false;
  m_view.setFeatureButtonChecked(Button::Record, false);
}

QString CallFeatures::unusedRecordingPath(const QString& folder, const QString& fileName,
                                          const QSet<QString>& taken) {
  const QDir dir(folder);
  // Relies on the name ending in ".wav", as recordingFileName's names do. For example, if "X.wav"
  // is taken the result is "X_2.wav", then "X_3.wav".
  const QString stem = fileName.chopped(4);  // without ".wav"
  QString path = dir.filePath(fileName);
  for (int suffix = 2; QFileInfo::exists(path) || taken.contains(path); ++suffix)
    path = dir.filePath(QStringLiteral("%1_%2.wav").arg(stem).arg(suffix));
  return path;
}

QString CallFeatures::recordingFileName(const QDateTime& localTime) {
  const QDate date = localTime.date();
  const QTime time = localTime.time();
  // Pads with zeros to at least two digits.
  const auto twoDigits = [](int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
  };
  // For 14:05:09 the time part is "020509" and the suffix is "PM".
  return QStringLiteral("SoftphoneRecording_") + twoDigits(date.day()) + twoDigits(date.month()) +
         twoDigits(date.year()) + u'_' + twoDigits(time.hour() % 12) + twoDigits(time.minute()) +
         twoDigits(time.second()) + u'_' +
         (time.hour() <= 12 ? QStringLiteral("AM_") : QStringLiteral("PM")) +
         QStringLiteral(".wav");
}

QString CallFeatures::conferenceLabel(const CallContext& context) {
  QStringList members;
  // Members appear in line order, numbered from 1.
  for (int index = 0; index < kLineCount; ++index)
    if (context.lines[index].bConnected) members.append(QString::number(index + 1));
  return QStringLiteral("Conference Line (") + members.join(u':') + u')';
}
