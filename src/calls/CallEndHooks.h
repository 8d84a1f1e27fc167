#pragma once

struct LineRecord;

// What other parts of the program do when a call ends. UI thread only.
class CallEndHooks {
 public:
  virtual ~CallEndHooks() = default;
  // The call log entries of a finished call; `ended` is the line record
  // before it is reset.
  virtual void logEndedCall(const LineRecord& ended) = 0;
  virtual void queryBalance() = 0;
  virtual void fetchCallRecords() = 0;
  // The recent calls window rebuilds its server list.
  virtual void refreshRecentCalls() = 0;
};
