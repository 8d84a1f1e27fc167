#pragma once

#include <QString>

// The in-call features (hold, transfer, conference, recording) that the call
// logic asks for. UI thread only.
class CallFeatureHooks {
 public:
  virtual ~CallFeatureHooks() = default;
  // Blind transfer of the selected line's call to `number`; leaves transfer
  // mode.
  virtual void transferCall(const QString& number) = 0;
  // Unchecks the transfer button and clears the transfer mode flag.
  virtual void leaveTransferMode() = 0;
  // Stops the running recording and gives the record button its normal
  // pictures back.
  virtual void stopRecording() = 0;
};
