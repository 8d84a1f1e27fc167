#pragma once

// The sandbox demo peer's echo test: an answered call records what the caller
// says for a few seconds, then plays it back to them, and so on until the call
// ends. Recording and playback take turns, so the playback is never recorded
// again, and the engine sends silence meanwhile, so the caller hears only
// their own voice.

#include <linphone/core.h>

#include <chrono>
#include <map>

namespace kestrovia {

class Echo {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Echo(std::chrono::milliseconds turn) : m_turn(turn) {}

  // The call's media is up; it must have a record file in its parameters.
  void begin(LinphoneCall* call, Clock::time_point now);
  void end(LinphoneCall* call);
  // Switches the calls whose turn is over.
  void advance(Clock::time_point now);

 private:
  struct Turn {
    bool playing = false;
    Clock::time_point until{};
  };

  void record(LinphoneCall* call, Turn& turn, Clock::time_point now);
  void playBack(LinphoneCall* call, Turn& turn, Clock::time_point now);

  std::chrono::milliseconds m_turn;
  std::map<LinphoneCall*, Turn> m_calls;
};

}  // namespace kestrovia
