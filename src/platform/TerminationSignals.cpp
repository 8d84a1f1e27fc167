/*
 * Routes termination signals to the UI thread through a self-pipe. The asynchronous handler writes
 * the signal number as one byte to the pipe's write end. A socket notifier on the read end then
 * calls drain, which passes each byte to the handler. The constructor publishes the write end in a
 * global before installing the actions. The destructor restores the previous actions before
 * clearing that global and closing the pipe.
 */
#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<int> g_writeEnd{-1};

extern "C" void onTerminationSignal(int signalNumber) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  const int writeEnd = g_writeEnd.load();
  if (writeEnd >= 0) {
    // Nothing can be done about a failed write inside a handler.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(Handler handler) : m_handler(std::move(handler)) {
  // When the pipe cannot be made, no action is installed and the signals keep their previous
  // handling.
  if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_writeEnd = m_pipe[1];
  m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (std::size_t index = 0; index < std::size(kSignals); ++index)
    ::sigaction(kSignals[index], &action, &m_previous[index]);
  m_installed = true;
}

TerminationSignals::~TerminationSignals() {
  if (m_installed)
    for (std::size_t index = 0; index < std::size(kSignals); ++index)
      ::sigaction(kSignals[index], &m_previous[index], nullptr);
  g_writeEnd = -1;
  m_notifier.reset();
  for (int end : m_pipe)
    if (end >= 0) ::close(end);
}

void TerminationSignals::drain() {
  unsigned char byte = 0;
  while (::read(m_pipe[0], &byte, 1) == 1) m_handler(byte);
}
