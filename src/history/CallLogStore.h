#pragma once

#include <QString>
#include <optional>

#include "platform/StoreFile.h"

class CallLog;

// The call log on disk. Nothing reads it back, so it is written at least
// once per run, and again whenever it changed since. UI thread only.
class CallLogStore {
 public:
  CallLogStore(const CallLog& callLog, QString path);

  // Saves at once unless the file already holds this log.
  void saveNow();

 private:
  const CallLog& m_callLog;
  StoreFile m_file;
  std::optional<int> m_savedRevision;
};
