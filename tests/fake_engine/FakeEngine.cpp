// A stand-in for Kestrovia.so: exports every engine entry point, records each
// call with its arguments, and lets a test fire any callback from a thread of
// its own, as the real engine does.
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kestrovia/engine_exports.h"

namespace {

// All of the fake's mutable state sits here behind one mutex: the recorded call lines, the ids it
// hands out, one slot per engine callback, and the codec list. The engine exports and the test
// control functions read and write the same instance.
struct State {
  std::mutex mutex;
  std::vector<std::string> calls;
  // dll_registerAccount returns this id. fake_engine_reset puts it back to 7.
  int accountId = 7;
  // dll_makeCall returns this value and then bumps it, so after a reset the first three calls get
  // 100, 101 and 102.
  int nextCallId = 100;
  RegStateCallback registration = nullptr;
  CallStateCallback callState = nullptr;
  CallIncomingCallback incoming = nullptr;
  DtmfDigitCallback dtmf = nullptr;
  CallHoldConfirmCallback holdConfirm = nullptr;
  CallEndReasonCallback endReason = nullptr;
  CallTransferStateCallback transferState = nullptr;
  RegistrationReasonCallback registrationReason = nullptr;
  // Filled only by fake_engine_set_codecs and read by dll_getNumOfCodecs and dll_getCodec, so it
  // stays empty until a test sets it.
  std::vector<std::string> codecs;
};

// A function-local static is built on first use, and C++ makes that first use thread-safe. Every
// export and control function in one loaded copy of the library shares this instance.
State& state() {
  static State instance;
  return instance;
}

// A null text is recorded as the word null, so a test can tell a null argument from an empty one
// in the recorded line.
std::string describe(const char* text) { return text ? std::string(text) : std::string("null"); }
std::string describe(int value) { return std::to_string(value); }

// Formats the call as name(arg,arg,...), for example record("dll_init", 4, 5) stores
// "dll_init(4,5)". A call with no arguments stores "name()". The text is built before locking, so
// the mutex is held only for the push_back.
template <typename... Args>
void record(const char* name, Args... args) {
  std::ostringstream line;
  line << name << '(';
  // The comma fold writes no separator before the first argument and then sets first to false, so
  // a comma goes before each later argument.
  bool first = true;
  ((line << (first ? "" : ",") << describe(args), first = false), ...);
  line << ')';
  std::lock_guard lock(state().mutex);
  state().calls.push_back(line.str());
}

// Records that the program registered the callback, with empty parentheses, and then replaces the
// slot under the lock. Storing nullptr empties the slot, after which the matching fire function
// returns 0.
template <typename Callback>
void store(Callback& slot, Callback callback, const char* name) {
  record(name);
  std::lock_guard lock(state().mutex);
  slot = callback;
}

// Copies the pointer under the lock and returns it. The callback then runs with the mutex
// released, so a callback that calls back into an export, which takes the same non-recursive
// mutex, does not block on it.
template <typename Callback>
Callback load(Callback& slot) {
  std::lock_guard lock(state().mutex);
  return slot;
}

// Runs `fire` on a thread of its own and waits for it, so a test knows the
// callback has returned when the control function does.
template <typename Fire>
void onEngineThread(Fire fire) {
  // The callable is copied into the new thread. Joining makes any callback run strictly between
  // the fire function's entry and its return.
  std::thread thread(fire);
  thread.join();
}

// With KESTROVIA_FAKE_ENGINE_ANSWER set to a SIP status, a registration is
// answered with it by itself, shortly after, as a server would: for driving
// the whole program, where no test holds the control functions.
void answerRegistrationByItself(int accountId) {
  // std::atoi gives 0 for text that is not a number, so such a value is passed on as status 0. The
  // value "200" is passed on as 200.
  const char* answer = std::getenv("KESTROVIA_FAKE_ENGINE_ANSWER");
  if (!answer) return;
  const int status = std::atoi(answer);
  // The thread is detached and looks up the callback only after the 100 ms sleep. A callback
  // registered just after dll_registerAccount returns is therefore still used. If no callback is
  // registered by then, nothing is called.
  std::thread([accountId, status] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (auto callback = load(state().registration)) callback(accountId, status);
  }).detach();
}

}  // namespace

KESTROVIA_EXPORT void onRegStateCallback(RegStateCallback callback) {
  store(state().registration, callback, __func__);
}
KESTROVIA_EXPORT void dll_init(int size, int sprt) { record(__func__, size, sprt); }
KESTROVIA_EXPORT int dll_registerAccount(const char* identity, const char* registrar,
                                         const char* realm, const char* user, const char* password,
                                         const char* proxy, int one, int rereg, int rtrp,
                                         int keep) {
  record(__func__, identity, registrar, realm, user, password, proxy, one, rereg, rtrp, keep);
  // The id is read under the lock. The same value is both passed to the automatic answer and
  // returned, so both agree even if a test changes the id afterwards.
  int accountId = 0;
  {
    std::lock_guard lock(state().mutex);
    accountId = state().accountId;
  }
  answerRegistrationByItself(accountId);
  return accountId;
}
KESTROVIA_EXPORT void dll_setSIPEncryptionConfiguration(int enable, int a, int b) {
  record(__func__, enable, a, b);
}
KESTROVIA_EXPORT void dll_setRTPEncryptionConfiguration(int enable, int a, int b, int c, int d,
                                                        int e, int f) {
  record(__func__, enable, a, b, c, d, e, f);
}
KESTROVIA_EXPORT void dll_setSIPEncryptionConfiguration2(int enable, const char* key) {
  record(__func__, enable, key);
}
KESTROVIA_EXPORT void dll_setRTPEncryptionConfiguration2(int enable, const char* key) {
  record(__func__, enable, key);
}
KESTROVIA_EXPORT void dll_new_setSIPEncryptionConfiguration(int enable, int a, int b, int c) {
  record(__func__, enable, a, b, c);
}
KESTROVIA_EXPORT void dll_set_new_RTPEncryptionConfiguration(int enable, int a, int b, int c, int d,
                                                             int e, int f, int g) {
  record(__func__, enable, a, b, c, d, e, f, g);
}
KESTROVIA_EXPORT void onCallStateCallback(CallStateCallback callback) {
  store(state().callState, callback, __func__);
}
KESTROVIA_EXPORT void onCallIncoming(CallIncomingCallback callback) {
  store(state().incoming, callback, __func__);
}
KESTROVIA_EXPORT void onDtmfDigitCallback(DtmfDigitCallback callback) {
  store(state().dtmf, callback, __func__);
}
KESTROVIA_EXPORT void onCallHoldConfirmCallback(CallHoldConfirmCallback callback) {
  store(state().holdConfirm, callback, __func__);
}
KESTROVIA_EXPORT void onCallEndReasonCallback(CallEndReasonCallback callback) {
  store(state().endReason, callback, __func__);
}
KESTROVIA_EXPORT void onCallTransferStateCallback(CallTransferStateCallback callback) {
  store(state().transferState, callback, __func__);
}
KESTROVIA_EXPORT void onRegistrationReasonCallback(RegistrationReasonCallback callback) {
  store(state().registrationReason, callback, __func__);
}
// Post-increment returns the current id and leaves the next one for the following call.
KESTROVIA_EXPORT int dll_makeCall(int accountId, const char* uri) {
  record(__func__, accountId, uri);
  std::lock_guard lock(state().mutex);
  return state().nextCallId++;
}
KESTROVIA_EXPORT void dll_releaseCall(int callId) { record(__func__, callId); }
KESTROVIA_EXPORT void dll_retrieveCall(int callId) { record(__func__, callId); }
KESTROVIA_EXPORT void dll_holdCall(int callId) { record(__func__, callId); }
KESTROVIA_EXPORT void dll_answerCall(int callId, int status) { record(__func__, callId, status); }
KESTROVIA_EXPORT void dll_shutdown(void) { record(__func__); }
KESTROVIA_EXPORT void dll_setCodecPriority(const char* codec, int priority) {
  record(__func__, codec, priority);
}
KESTROVIA_EXPORT int dll_getNumOfCodecs(void) {
  record(__func__);
  std::lock_guard lock(state().mutex);
  return static_cast<int>(state().codecs.size());
}
// Only the index is recorded, not the buffer or its size.
KESTROVIA_EXPORT int dll_getCodec(int index, char* buffer, int size) {
  record(__func__, index);
  std::lock_guard lock(state().mutex);
  // Returns -1 for an index outside the list, which includes every index while no codecs are set,
  // and for a null buffer.
  if (index < 0 || index >= static_cast<int>(state().codecs.size()) || !buffer) return -1;
  const std::string& codec = state().codecs[static_cast<size_t>(index)];
  // The size must leave room for the terminator: a four-letter codec needs at least 5, and a size
  // of 4 returns -1 without writing anything.
  if (size <= static_cast<int>(codec.size())) return -1;
  // std::string::copy writes no terminator, so the next line adds it. The return value is the
  // length without it.
  codec.copy(buffer, codec.size());
  buffer[codec.size()] = '\0';
  return static_cast<int>(codec.size());
}
KESTROVIA_EXPORT void dll_xferCall(int callId, const char* target) {
  record(__func__, callId, target);
}
KESTROVIA_EXPORT void dll_callRecording_start(int callId, const char* path) {
  record(__func__, callId, path);
}
KESTROVIA_EXPORT void dll_callRecording_stop(void) { record(__func__); }
KESTROVIA_EXPORT void dll_callConference(int callId) { record(__func__, callId); }
KESTROVIA_EXPORT void dll_dialDtmf(int callId, const char* digit, int one) {
  record(__func__, callId, digit, one);
}

// Control functions for tests.
KESTROVIA_EXPORT void fake_engine_reset(void) {
  std::lock_guard lock(state().mutex);
  state().calls.clear();
  state().accountId = 7;
  state().nextCallId = 100;
  state().codecs.clear();
}
// The codecs dll_getCodec reports, separated by spaces.
KESTROVIA_EXPORT void fake_engine_set_codecs(const char* codecs) {
  // A null text is read as empty, which clears the list. Splitting with >> skips runs of
  // whitespace, so "a  b" gives two codecs and leading spaces give none.
  std::istringstream words(codecs ? codecs : "");
  std::lock_guard lock(state().mutex);
  state().codecs.clear();
  for (std::string codec; words >> codec;) state().codecs.push_back(codec);
}
KESTROVIA_EXPORT int fake_engine_call_count(void) {
  std::lock_guard lock(state().mutex);
  return static_cast<int>(state().calls.size());
}
// Copies call `index` into buffer; returns its length or -1.
KESTROVIA_EXPORT int fake_engine_call(int index, char* buffer, int size) {
  std::lock_guard lock(state().mutex);
  // Uses the same size rule as dll_getCodec: the buffer must be longer than the line, and the
  // return value is the length without the terminator.
  if (index < 0 || index >= static_cast<int>(state().calls.size())) return -1;
  const std::string& call = state().calls[static_cast<size_t>(index)];
  if (size <= static_cast<int>(call.size())) return -1;
  call.copy(buffer, call.size());
  buffer[call.size()] = '\0';
  return static_cast<int>(call.size());
}
KESTROVIA_EXPORT void fake_engine_set_account_id(int accountId) {
  std::lock_guard lock(state().mutex);
  state().accountId = accountId;
}
KESTROVIA_EXPORT void fake_engine_set_next_call_id(int callId) {
  std::lock_guard lock(state().mutex);
  state().nextCallId = callId;
}
// Returns 0 when no callback is stored. Otherwise it returns 1 only after the callback has
// finished on its own thread.
KESTROVIA_EXPORT int fake_engine_fire_registration(int accountId, int status) {
  auto callback = load(state().registration);
  if (!callback) return 0;
  onEngineThread([=] { callback(accountId, status); });
  return 1;
}
KESTROVIA_EXPORT int fake_engine_fire_call_state(int callId, int callState) {
  auto callback = load(state().callState);
  if (!callback) return 0;
  onEngineThread([=] { callback(callId, callState); });
  return 1;
}
KESTROVIA_EXPORT int fake_engine_fire_incoming(int callId, const char* uri) {
  auto callback = load(state().incoming);
  if (!callback) return 0;
  // A null uri reaches the callback as an empty string, not as null. The copy outlives the joined
  // thread, so the pointer from c_str stays valid for the whole callback even though the lambda
  // captures by reference.
  const std::string copy = uri ? uri : "";
  onEngineThread([&] { callback(callId, copy.c_str()); });
  return 1;
}
KESTROVIA_EXPORT int fake_engine_fire_dtmf(int callId, int digit) {
  auto callback = load(state().dtmf);
  if (!callback) return 0;
  onEngineThread([=] { callback(callId, digit); });
  return 1;
}
KESTROVIA_EXPORT int fake_engine_fire_end_reason(int callId, int status, const char* phrase) {
  auto callback = load(state().endReason);
  if (!callback) return 0;
  const std::string copy = phrase ? phrase : "";
  onEngineThread([&] { callback(callId, status, copy.c_str()); });
  return 1;
}
KESTROVIA_EXPORT int fake_engine_fire_registration_reason(int accountId, int status,
                                                          const char* reason) {
  auto callback = load(state().registrationReason);
  if (!callback) return 0;
  const std::string copy = reason ? reason : "";
  onEngineThread([&] { callback(accountId, status, copy.c_str()); });
  return 1;
}
KESTROVIA_EXPORT int fake_engine_fire_transfer_state(int callId, int transferState) {
  auto callback = load(state().transferState);
  if (!callback) return 0;
  onEngineThread([=] { callback(callId, transferState); });
  return 1;
}
// The hold-confirm callback takes only the value, with no call id.
KESTROVIA_EXPORT int fake_engine_fire_hold_confirm(int value) {
  auto callback = load(state().holdConfirm);
  if (!callback) return 0;
  onEngineThread([=] { callback(value); });
  return 1;
}
