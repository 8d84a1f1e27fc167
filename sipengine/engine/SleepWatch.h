#pragma once

// Tells the engine when the machine resumes from suspend: logind's
// PrepareForSleep(false) signal on the system bus. Without a system bus
// (containers, minimal systems) it watches nothing.

struct DBusConnection;

namespace kestrovia {

class SleepWatch {
 public:
  SleepWatch();
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  int fd() const { return m_fd; }  // -1 without a system bus
  // Reads what is pending; true when the machine has just resumed.
  bool resumed();

 private:
  void close();
  DBusConnection* m_bus = nullptr;
  int m_fd = -1;
};

}  // namespace kestrovia
