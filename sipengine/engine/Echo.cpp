#include "Echo.h"

#include <unistd.h>

#include <cstdio>

#include "AudioFiles.h"

namespace kestrovia {

namespace {

const char* recordFile(LinphoneCall* call) {
  const LinphoneCallParams* params = linphone_call_get_current_params(call);
  return params ? linphone_call_params_get_record_file(params) : nullptr;
}

}  // namespace

void Echo::begin(LinphoneCall* call, Clock::time_point now) {
  if (m_calls.count(call) || !recordFile(call)) return;
  record(call, m_calls[call], now);
}

void Echo::end(LinphoneCall* call) {
  auto found = m_calls.find(call);
  if (found == m_calls.end()) return;
  if (found->second.playing) linphone_player_close(linphone_call_get_player(call));
  m_calls.erase(found);
}

void Echo::advance(Clock::time_point now) {
  for (auto& [call, turn] : m_calls) {
    if (now < turn.until) continue;
    if (turn.playing)
      record(call, turn, now);
    else
      playBack(call, turn, now);
  }
}

void Echo::record(LinphoneCall* call, Turn& turn, Clock::time_point now) {
  if (turn.playing) linphone_player_close(linphone_call_get_player(call));
  // Reopened over an existing file, the recorder keeps its old audio: a
  // fresh file holds this turn only.
  ::unlink(recordFile(call));
  linphone_call_start_recording(call);
  turn = {false, now + m_turn};
}

void Echo::playBack(LinphoneCall* call, Turn& turn, Clock::time_point now) {
  linphone_call_stop_recording(call);
  LinphonePlayer* player = linphone_call_get_player(call);
  if (linphone_player_open(player, recordFile(call)) != 0 || linphone_player_start(player) != 0) {
    std::fprintf(stderr, "kestrovia-engine: echo: cannot play back %s\n", recordFile(call));
    turn = {true, now};  // closed, and recording again, at the next step
    return;
  }
  // The call's player cannot tell its file's duration: the file can.
  const int durationMs = wavDurationMs(recordFile(call));
  turn = {true, now + (durationMs > 0 ? std::chrono::milliseconds(durationMs) : m_turn)};
}

}  // namespace kestrovia
