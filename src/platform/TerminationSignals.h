#pragma once

#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>

// Turns SIGTERM, SIGINT and SIGHUP (the session manager ending the session,
// Ctrl-C, a closed terminal) into a call on the UI thread, so that the
// program ends through its orderly path. The handler only writes a byte
// into a pipe, which the event loop reads. A second signal of the same kind
// ends the process at once, should the orderly path hang. One instance at a
// time.
class TerminationSignals {
 public:
  using Handler = std::function<void(int signalNumber)>;

  explicit TerminationSignals(Handler handler);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  void drain();

  int m_pipe[2] = {-1, -1};
  struct sigaction m_previous[3]{};
  bool m_installed = false;
  std::unique_ptr<QSocketNotifier> m_notifier;
  Handler m_handler;
};
