#include <unistd.h>

#include <cstring>

#include "Engine.h"
#include "EngineLog.h"
#include "PayloadTypes.h"
#include "kestrovia/engine_api.h"

namespace kestrovia {

using protocol::Event;
using protocol::Message;
using protocol::Request;

namespace {

// A REFER sent this soon after the media came up may cross our ACK.
constexpr auto kTransferSettleTime = std::chrono::milliseconds(500);

}  // namespace

Engine::Call* Engine::findCall(LinphoneCall* call) {
  for (auto& [id, entry] : m_calls)
    if (entry.call == call) return &entry;
  return nullptr;
}

Engine::Call* Engine::findCall(int id) {
  auto it = m_calls.find(id);
  return it == m_calls.end() ? nullptr : &it->second;
}

void Engine::onMakeCall(const Message& m) {
  const auto id = m.integer(0), accountId = m.integer(1);
  const auto uri = m.text(2);
  if (!id || !accountId || !uri) {
    logf("make-call request with missing fields; ignored");
    return reply(m.sequence, -1);
  }
  auto account = m_accounts.find(*accountId);
  if (!m_core || account == m_accounts.end()) {
    logf("call %d: account %d is not registered with this engine", *id, *accountId);
    return reply(m.sequence, -1);
  }
  LinphoneAddress* address = linphone_core_interpret_url(m_core, uri->c_str());
  if (!address) {
    logf("call %d: \"%s\" is not a callable address", *id, uri->c_str());
    return reply(m.sequence, -1);
  }
  linphone_core_set_default_account(m_core, account->second.account);
  Call entry;
  entry.id = *id;
  entry.outgoing = true;
  LinphoneCallParams* params = linphone_core_create_call_params(m_core, nullptr);
  setRecordFile(params, entry);
  mapStaticPayloads(m_core, params);
  m_inviting = true;
  LinphoneCall* call = linphone_core_invite_address_with_params(m_core, address, params);
  m_inviting = false;
  linphone_call_params_unref(params);
  linphone_address_unref(address);
  if (!call) {
    logf("call %d: liblinphone refused to call \"%s\"", *id, uri->c_str());
    return reply(m.sequence, -1);
  }
  entry.call = linphone_call_ref(call);
  m_calls[*id] = entry;
  reply(m.sequence, 0);
  reportState(m_calls[*id], 1);
}

void Engine::reportState(Call& call, int state) {
  if (call.reportedEnd) return;
  if (state == 3) {
    if (call.reportedRinging) return;
    call.reportedRinging = true;
  }
  if (state == 5) {
    if (call.reportedConnected) return;
    if (call.outgoing && !call.reportedRinging) reportState(call, 3);
    call.reportedConnected = true;
  }
  if (state == 6) {
    reportEndReason(call);
    call.reportedEnd = true;
  }
  send(Event::CallState, {call.id, state});
}

// An outgoing call that never connected tells the program why; a call this
// side cancelled needs no explanation.
void Engine::reportEndReason(Call& call) {
  if (!call.outgoing || call.reportedConnected || call.releaseRequested) return;
  const LinphoneErrorInfo* error = linphone_call_get_error_info(call.call);
  int status = error ? linphone_error_info_get_protocol_code(error) : 0;
  const char* phrase = error ? linphone_error_info_get_phrase(error) : nullptr;
  std::string reason = phrase ? phrase : "";
  // Ended without any answer: liblinphone gives no status of its own.
  if (status == 0 && linphone_call_get_reason(call.call) == LinphoneReasonIOError)
    reason = "No answer from the server";
  if (status < 300 && reason.empty()) return;
  if (status < 300) status = 0;
  if (reason.size() > 128) reason.resize(128);
  send(Event::CallEndReason, {call.id, status, reason});
}

// A transfer that cannot even be sent fails at once, so the program never
// waits for an outcome that will not come.
void Engine::transfer(Call& call, const std::string& uri) {
  LinphoneAddress* target = linphone_core_interpret_url(m_core, uri.c_str());
  if (!target) {
    logf("call %d: transfer target is not a SIP address", call.id);
    return reportTransfer(call, KESTROVIA_TRANSFER_FAILED);
  }
  if (linphone_call_transfer_to(call.call, target) != 0) {
    logf("call %d cannot be transferred", call.id);
    reportTransfer(call, KESTROVIA_TRANSFER_FAILED);
  }
  linphone_address_unref(target);
}

void Engine::sendSettledTransfers() {
  const auto now = Clock::now();
  for (auto& [id, call] : m_calls) {
    if (call.pendingTransfer.empty() || call.reportedEnd ||
        now - call.runningSince < kTransferSettleTime)
      continue;
    transfer(call, std::exchange(call.pendingTransfer, std::string()));
  }
}

void Engine::reportTransfer(Call& call, int transferState) {
  if (!call.transferring) return;
  if (transferState != KESTROVIA_TRANSFER_PROGRESS) call.transferring = false;
  send(Event::TransferState, {call.id, transferState});
}

void Engine::onCallRequest(const Message& m) {
  const auto type = static_cast<Request>(m.type);
  const auto id = m.integer(0);
  if (!id) return logf("call request %d with missing call id; ignored", m.type);
  Call* call = findCall(*id);
  if (!call || call->reportedEnd) {
    logf("request %d for unknown or ended call %d; ignored", m.type, *id);
    return;
  }
  LinphoneCall* c = call->call;
  switch (type) {
    case Request::Release:
      call->releaseRequested = true;
      linphone_call_terminate(c);
      break;
    case Request::Hold:
      call->holdRequested = true;
      // Paused inside the conference it would stay in the mix: leaving it
      // pauses the call instead.
      if (linphone_call_get_conference(c)) {
        if (linphone_core_remove_from_conference(m_core, c) != 0)
          logf("call %d cannot leave the conference", *id);
      } else if (linphone_call_pause(c) != 0) {
        logf("call %d cannot be held in its state", *id);
      }
      break;
    case Request::Retrieve:
      call->holdRequested = false;
      // A call that is not held has nothing to retrieve (the program
      // retrieves every line before a conference).
      if (linphone_call_get_state(c) == LinphoneCallStatePaused && linphone_call_resume(c) != 0)
        logf("call %d cannot be retrieved in its state", *id);
      break;
    case Request::Answer: {
      const int status = m.integer(1).value_or(200);
      if (linphone_call_get_state(c) != LinphoneCallStateIncomingReceived &&
          linphone_call_get_state(c) != LinphoneCallStateIncomingEarlyMedia) {
        logf("call %d is not ringing; answer ignored", *id);
        break;
      }
      if (status >= 200 && status < 300) {
        // 4 first: accepting may reach Connected (5) before it returns.
        reportState(*call, 4);
        LinphoneCallParams* params = linphone_core_create_call_params(m_core, c);
        setRecordFile(params, *call);
        if (linphone_call_accept_with_params(c, params) != 0)
          logf("call %d could not be answered", *id);
        linphone_call_params_unref(params);
      } else if (status >= 300 && status < 700) {
        const LinphoneReason reason = status == 486   ? LinphoneReasonBusy
                                      : status == 404 ? LinphoneReasonNotFound
                                                      : LinphoneReasonDeclined;
        linphone_call_decline(c, reason);
      } else {
        logf("call %d: answer status %d is not a final status; ignored", *id, status);
      }
      break;
    }
    case Request::Transfer: {
      call->transferring = true;
      call->heldForTransfer = false;
      // A REFER right behind our ACK can reach the peer before it, and the
      // peer refuses it (491): a call just set up waits a moment.
      const std::string uri = m.text(1).value_or("");
      if (!uri.empty() && Clock::now() - call->runningSince < kTransferSettleTime) {
        call->pendingTransfer = uri;
        break;
      }
      transfer(*call, uri);
      break;
    }
    case Request::RecordStart: {
      const auto path = m.text(1);
      if (!path || path->empty()) break;
      if (call->recordFile.empty()) {
        logf("call %d was not set up for recording", *id);
        break;
      }
      call->recordTarget = *path;
      linphone_call_start_recording(c);
      call->recording = true;
      break;
    }
    case Request::Conference:
      joinConference(*call);
      break;
    case Request::Dtmf: {
      const auto digit = m.text(1);
      const char d = digit && !digit->empty() ? (*digit)[0] : 0;
      if (!d || !std::strchr("0123456789*#ABCDabcd", d)) {
        logf("call %d: \"%s\" is not a DTMF digit; ignored", *id, digit ? digit->c_str() : "");
        break;
      }
      linphone_call_send_dtmf(c, static_cast<char>(std::toupper(static_cast<unsigned char>(d))));
      break;
    }
    default:
      break;
  }
}

// One request joins the call and every other connected call: the program
// asks once for all of its connected lines, after retrieving them. A call
// still held here is one the user keeps out of the conference.
void Engine::joinConference(Call& requested) {
  addToConference(requested);
  for (auto& [id, other] : m_calls)
    if (&other != &requested && other.reportedConnected && !other.reportedEnd && !heldHere(other))
      addToConference(other);
}

bool Engine::heldHere(const Call& call) {
  const LinphoneCallState state = linphone_call_get_state(call.call);
  return state == LinphoneCallStatePaused || state == LinphoneCallStatePausing;
}

void Engine::addToConference(Call& call) {
  if (linphone_call_get_conference(call.call)) return;
  // A call whose hold or retrieve is still under way would leave the mix
  // again when that completes: it joins once that is done.
  const LinphoneCallState state = linphone_call_get_state(call.call);
  if (state != LinphoneCallStateStreamsRunning && state != LinphoneCallStatePaused) {
    call.joinConference = true;
    return;
  }
  call.joinConference = false;
  // The result is not reliable in 5.1 (it fails while the call joins):
  // check that the call is in a conference afterwards.
  linphone_core_add_to_conference(m_core, call.call);
  if (!linphone_call_get_conference(call.call)) logf("call %d cannot join the conference", call.id);
}

void Engine::onCallStateChanged(LinphoneCore*, LinphoneCall* call, LinphoneCallState state,
                                const char*) {
  if (s_current) s_current->callStateChanged(call, state);
}

void Engine::onDtmfReceived(LinphoneCore*, LinphoneCall* call, int dtmf) {
  if (!s_current) return;
  if (Call* entry = s_current->findCall(call)) s_current->send(Event::DtmfDigit, {entry->id, dtmf});
}

void Engine::onTransferStateChanged(LinphoneCore*, LinphoneCall* transferred,
                                    LinphoneCallState targetState) {
  if (s_current) s_current->transferStateChanged(transferred, targetState);
}

// liblinphone reports the state of the call the transferee places to the
// target (from the REFER's NOTIFYs); a refused REFER arrives as an error.
void Engine::transferStateChanged(LinphoneCall* transferred, LinphoneCallState targetState) {
  m_lastActivity = Clock::now();
  Call* entry = findCall(transferred);
  if (!entry) return;
  switch (targetState) {
    case LinphoneCallStateOutgoingProgress:
    case LinphoneCallStateOutgoingRinging:
      return reportTransfer(*entry, KESTROVIA_TRANSFER_PROGRESS);
    case LinphoneCallStateConnected:
    case LinphoneCallStateStreamsRunning:
      return reportTransfer(*entry, KESTROVIA_TRANSFER_SUCCEEDED);
    case LinphoneCallStateError:
    case LinphoneCallStateEnd:
      return reportTransfer(*entry, KESTROVIA_TRANSFER_FAILED);
    default:
      return;
  }
}

void Engine::callStateChanged(LinphoneCall* call, LinphoneCallState state) {
  m_lastActivity = Clock::now();
  Call* entry = findCall(call);
  if (!entry) {
    if (state == LinphoneCallStateIncomingReceived) {
      // Refuse requests for another user before they ring (scanners probe SIP ports).
      const LinphoneAddress* to = linphone_call_get_to_address(call);
      const char* user = to ? linphone_address_get_username(to) : nullptr;
      bool ours = false;
      for (const auto& [id, account] : m_accounts)
        if (user && account.user == user) ours = true;
      if (!ours || m_shuttingDown) {
        logf("refused an incoming call for \"%s\" (404)", user ? user : "");
        linphone_call_decline(call, LinphoneReasonNotFound);
        return;
      }
      Call added;
      added.id = m_nextIncomingId++;
      added.call = linphone_call_ref(call);
      m_calls[added.id] = added;
      char* remote = linphone_call_get_remote_address_as_string(call);
      const std::string remoteUri = remote ? remote : "";
      bctbx_free(remote);
      reportState(m_calls[added.id], 2);
      send(Event::CallIncoming, {added.id, remoteUri});
      return;
    }
    if (state == LinphoneCallStateOutgoingInit && !m_inviting) {
      // A call liblinphone places itself: the transferee side of a blind transfer.
      Call added;
      added.id = m_nextIncomingId++;
      added.outgoing = true;
      added.call = linphone_call_ref(call);
      m_calls[added.id] = added;
      reportState(m_calls[added.id], 1);
    }
    return;
  }
  switch (state) {
    case LinphoneCallStateOutgoingRinging:
    case LinphoneCallStateOutgoingEarlyMedia:
      reportState(*entry, 3);
      break;
    case LinphoneCallStateConnected:
      reportState(*entry, 5);
      break;
    case LinphoneCallStatePausedByRemote:
      if (entry->transferring) entry->heldForTransfer = true;
      break;
    case LinphoneCallStateStreamsRunning:
      if (entry->runningSince == Clock::time_point{}) entry->runningSince = Clock::now();
      reportState(*entry, 5);
      // A transferee that takes the call back has given the target up. Its
      // NOTIFY saying so can be lost: liblinphone answers it 491 while the
      // transferee's resuming re-INVITE is under way, and it is not resent.
      if (entry->transferring && entry->heldForTransfer)
        reportTransfer(*entry, KESTROVIA_TRANSFER_FAILED);
      // Recording needs running streams.
      if (m_echo && !entry->outgoing) m_echo->begin(call, Clock::now());
      if (entry->joinConference) addToConference(*entry);
      break;
    case LinphoneCallStatePaused:
      if (entry->holdRequested) {
        entry->holdRequested = false;
        send(Event::HoldConfirm, {entry->id});
      }
      // Retrieving one call pauses the others: they join from here.
      if (entry->joinConference) addToConference(*entry);
      break;
    case LinphoneCallStateEnd:
    case LinphoneCallStateError:
      if (m_echo) m_echo->end(call);
      finishRecording(*entry);
      reportState(*entry, 6);
      break;
    case LinphoneCallStateReleased: {
      if (m_echo) m_echo->end(call);
      finishRecording(*entry);
      reportState(*entry, 6);
      if (!entry->recordFile.empty()) ::unlink(entry->recordFile.c_str());
      linphone_call_unref(entry->call);
      m_calls.erase(entry->id);
      // The program keeps its own call log: do not let liblinphone's grow.
      ++m_callsEnded;
      ++m_totalCallsEnded;
      break;
    }
    default:
      break;
  }
}

}  // namespace kestrovia
