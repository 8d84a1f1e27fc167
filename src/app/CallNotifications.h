#pragma once

#include <QString>
#include <functional>

// The desktop's notice of an incoming call, with an "Answer" and a "Reject"
// action. UI thread only.
class CallNotifications {
 public:
  struct Actions {
    std::function<void(int callId)> answer;
    std::function<void(int callId)> reject;
  };

  virtual ~CallNotifications() = default;
  virtual void setActions(Actions actions) = 0;
  virtual void showIncomingCall(int callId, const QString& number) = 0;
  // The call was answered or ended: its notice goes away.
  virtual void withdraw(int callId) = 0;
};
