/*
 * Lets a test steer the fake engine through its control exports: it opens the library, looks up
 * each fake_engine_ function by name, and calls it through a stored pointer. The constructor
 * resets the fake state, so each new object starts with an empty record, account id 7 and next
 * call id 100. calls() copies the recorded lines out one by one through a fixed buffer. The fire
 * wrappers turn the export's 0 or 1 into a bool. Copying is disabled, so the handle is closed
 * exactly once.
 */
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

// Drives the fake engine library from a test: reads what the program called
// and fires callbacks from an engine thread. It opens the same file the
// program loads, so both see one library instance.
class FakeEngineControl {
 public:
  // KESTROVIA_FAKE_ENGINE_PATH must be defined wherever this header is compiled, since this is the
  // only place the path comes from.
  static const char* libraryPath() { return KESTROVIA_FAKE_ENGINE_PATH; }

  // RTLD_NOW resolves every symbol when the library is opened, so an unresolved dependency fails
  // here. Its dlerror text becomes the exception message.
  FakeEngineControl() : m_handle(::dlopen(libraryPath(), RTLD_NOW | RTLD_LOCAL)) {
    if (!m_handle) throw std::runtime_error(::dlerror());
    bind(m_reset, "fake_engine_reset");
    bind(m_count, "fake_engine_call_count");
    bind(m_call, "fake_engine_call");
    bind(m_setAccountId, "fake_engine_set_account_id");
    bind(m_setNextCallId, "fake_engine_set_next_call_id");
    bind(m_fireRegistration, "fake_engine_fire_registration");
    bind(m_fireCallState, "fake_engine_fire_call_state");
    bind(m_fireIncoming, "fake_engine_fire_incoming");
    bind(m_fireDtmf, "fake_engine_fire_dtmf");
    bind(m_fireHoldConfirm, "fake_engine_fire_hold_confirm");
    bind(m_fireEndReason, "fake_engine_fire_end_reason");
    bind(m_fireTransferState, "fake_engine_fire_transfer_state");
    bind(m_fireRegistrationReason, "fake_engine_fire_registration_reason");
    bind(m_setCodecs, "fake_engine_set_codecs");
    // Clears whatever an earlier test recorded before the new test starts.
    m_reset();
  }
  // dlclose drops this object's reference. The library stays loaded while another handle to it is
  // still open.
  ~FakeEngineControl() { ::dlclose(m_handle); }
  FakeEngineControl(const FakeEngineControl&) = delete;
  FakeEngineControl& operator=(const FakeEngineControl&) = delete;

  void reset() { m_reset(); }
  std::vector<std::string> calls() const {
    std::vector<std::string> result;
    // A recorded line of 4096 characters or more makes m_call return -1. That line is skipped, so
    // the result can hold fewer lines than the count.
    char buffer[4096];
    // The count is read once, so lines recorded while this loop runs are not returned.
    for (int i = 0, count = m_count(); i < count; ++i)
      if (m_call(i, buffer, sizeof buffer) >= 0) result.emplace_back(buffer);
    return result;
  }
  void setAccountId(int id) { m_setAccountId(id); }
  void setNextCallId(int id) { m_setNextCallId(id); }
  // The codecs the engine reports, separated by spaces.
  void setCodecs(const char* codecs) { m_setCodecs(codecs); }
  // Each returns false when the program has not registered that callback.
  bool fireRegistration(int accountId, int status) { return m_fireRegistration(accountId, status); }
  bool fireCallState(int callId, int state) { return m_fireCallState(callId, state); }
  bool fireIncoming(int callId, const char* uri) { return m_fireIncoming(callId, uri); }
  bool fireDtmf(int callId, int digit) { return m_fireDtmf(callId, digit); }
  bool fireHoldConfirm(int value) { return m_fireHoldConfirm(value); }
  bool fireEndReason(int callId, int status, const char* phrase) {
    return m_fireEndReason(callId, status, phrase);
  }
  bool fireTransferState(int callId, int state) { return m_fireTransferState(callId, state); }
  bool fireRegistrationReason(int accountId, int status, const char* reason) {
    return m_fireRegistrationReason(accountId, status, reason);
  }

 private:
  // Casts the dlsym result to the member's pointer type and throws with the missing name. The
  // constructor therefore fails at once rather than leaving a null pointer to be called later.
  template <typename Function>
  void bind(Function& pointer, const char* name) {
    pointer = reinterpret_cast<Function>(::dlsym(m_handle, name));
    if (!pointer) throw std::runtime_error(std::string("fake engine lacks ") + name);
  }

  void* m_handle;
  void (*m_reset)() = nullptr;
  int (*m_count)() = nullptr;
  int (*m_call)(int, char*, int) = nullptr;
  void (*m_setAccountId)(int) = nullptr;
  void (*m_setNextCallId)(int) = nullptr;
  int (*m_fireRegistration)(int, int) = nullptr;
  int (*m_fireCallState)(int, int) = nullptr;
  int (*m_fireIncoming)(int, const char*) = nullptr;
  int (*m_fireDtmf)(int, int) = nullptr;
  int (*m_fireHoldConfirm)(int) = nullptr;
  int (*m_fireEndReason)(int, int, const char*) = nullptr;
  int (*m_fireTransferState)(int, int) = nullptr;
  int (*m_fireRegistrationReason)(int, int, const char*) = nullptr;
  void (*m_setCodecs)(const char*) = nullptr;
};
