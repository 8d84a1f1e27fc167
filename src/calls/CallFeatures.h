#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>

#include "calls/CallFeatureHooks.h"

struct CallContext;
struct LineRecord;
struct SessionData;
class CallView;
class ClockService;
class EngineLibrary;
class LineSelector;

// Hold, blind transfer, conference and recording: the in-call buttons of the
// main window, acting on the selected line. UI thread only.
class CallFeatures : public CallFeatureHooks {
 public:
  CallFeatures(CallContext& context, EngineLibrary& engine, ClockService& clock,
               const SessionData& session, CallView& view, LineSelector& lines);

  void OnHold();          // 1084
  void OnTransferMode();  // 1234
  void OnConference();    // 1235
  void OnRecord();        // 1085
  // The selected line stays with the user; the other members wait on hold.
  void endConference();
  // Where recordings go; the working folder until this is given.
  void setRecordingsFolder(std::function<QString()> folder) {
    m_recordingsFolder = std::move(folder);
  }

  // The engine ends a call's recording with the call.
  void callEnded(int callId);

  // CallFeatureHooks
  void transferCall(const QString& number) override;
  void leaveTransferMode() override;
  void stopRecording() override;

  // "SoftphoneRecording_" + day, month, year + "_" + hour of 12, minute,
  // second + "_AM_" (hours 0 to 12) or "_PM" (13 to 23) + ".wav".
  static QString recordingFileName(const QDateTime& localTime);
  // `fileName` in `folder`, or with "_2", "_3"... before ".wav" when a file
  // of that name exists or is in `taken`.
  static QString unusedRecordingPath(const QString& folder, const QString& fileName,
                                     const QSet<QString>& taken);
  // "Conference Line (1:3)" for connected lines 1 and 3.
  static QString conferenceLabel(const CallContext& context);

 private:
  void startConference();
  void startRecording();

  CallContext& m_context;
  EngineLibrary& m_engine;
  ClockService& m_clock;
  const SessionData& m_session;
  CallView& m_view;
  LineSelector& m_lines;
  std::function<QString()> m_recordingsFolder;
  int m_recordedCallId = -1;
  // The engine writes a recording when it ends: these names are taken
  // before their files exist.
  QSet<QString> m_recordingPaths;
};
