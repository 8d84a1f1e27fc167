#pragma once

#include <QDateTime>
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

  // CallFeatureHooks
  void transferCall(const QString& number) override;
  void leaveTransferMode() override;
  void stopRecording() override;

  // "SoftphoneRecording_" + day, month, year + "_" + hour of 12, minute,
  // second + "_AM_" (hours 0 to 12) or "_PM" (13 to 23) + ".wav".
  static QString recordingFileName(const QDateTime& localTime);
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
};
