#pragma once

#include <QByteArray>

// Told of each call event after call control has applied it. UI thread only.
class CallObserver {
 public:
  virtual ~CallObserver() = default;
  virtual void callIncoming(int callId, const QByteArray& remoteUri) = 0;
  virtual void callState(int callId, int state) = 0;
};
