#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "AudioFiles.h"
#include "Engine.h"
#include "EngineLog.h"
#include "PrivateFiles.h"

namespace kestrovia {

namespace {

// KESTROVIA_ENGINE_ECHO_SECONDS: the demo peer's echo turn; 0 when unset or invalid.
int echoSeconds() {
  const char* text = std::getenv("KESTROVIA_ENGINE_ECHO_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return std::clamp(seconds, 0, 60);
}

}  // namespace

// What the engine sends as the microphone without a sound card.
void Engine::choosePlayFile() {
  if (const int seconds = echoSeconds(); seconds > 0) {
    // The caller hears only their own voice, played back.
    m_echo.emplace(std::chrono::seconds(seconds));
    m_playFile = m_dataDir + "/silence-8k.wav";
    writeSilenceFile(m_playFile);
  } else if (const char* file = std::getenv("KESTROVIA_ENGINE_PLAY_FILE"); file && *file) {
    m_playFile = file;  // tests: audio they can recognise
  } else {
    m_playFile = m_dataDir + "/tone-8k.wav";
    writeToneFile(m_playFile);
  }
}

void Engine::setRecordFile(LinphoneCallParams* params, Call& call) {
  call.recordFile = m_dataDir + "/rec/call-" + std::to_string(::getpid()) + "-" +
                    std::to_string(call.id) + ".wav";
  linphone_call_params_set_record_file(params, call.recordFile.c_str());
}

void Engine::finishRecording(Call& call) {
  if (!call.recording) return;
  call.recording = false;
  if (linphone_call_get_state(call.call) != LinphoneCallStateReleased)
    linphone_call_stop_recording(call.call);
  if (call.recordTarget.empty()) return;
  ::chmod(call.recordFile.c_str(), 0600);
  std::string placed, problem;
  if (!moveToNewFile(call.recordFile, call.recordTarget, placed, problem))
    logf("cannot write the recording: %s", problem.c_str());
  else if (placed != call.recordTarget)
    logf("%s exists: the recording is %s", call.recordTarget.c_str(), placed.c_str());
}

void Engine::onRecordStop() {
  for (auto& [id, call] : m_calls) finishRecording(call);
}

}  // namespace kestrovia
