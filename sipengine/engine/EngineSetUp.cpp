/*
 * Builds the liblinphone core and keeps the accounts registered, with transport, TLS trust, media
 * encryption and codec settings on top. onInit and onEncryption only store values until the first
 * onRegister or onCodecs calls ensureCore, which reads them into the configuration and the running
 * core; after that, onEncryption and onCodecPriority apply their changes to the core directly.
 * onRegister creates an Account entry with a deadline. accountRegistration then updates it from
 * liblinphone's callbacks and schedules the next refresh. checkRegistrationTimeouts and
 * retryRegistrations act on the deadline, retryAt and refreshAt timers kept in each entry.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "DataFolder.h"
#include "Engine.h"
#include "EngineLog.h"
#include "LocalAddress.h"
#include "PayloadTypes.h"
#include "SipTls.h"
#include "SoundDevices.h"

namespace kestrovia {

using protocol::Event;
using protocol::Field;
using protocol::Message;

// Takes all three values or none: with any one missing, m_size, m_sprt and m_nextIncomingId keep
// their previous values (0, 0 and 100000 at construction).
void Engine::onInit(const Message& m) {
  if (!m.integer(0) || !m.integer(1) || !m.integer(2)) {
    logf("init request with missing fields; using defaults");
    return;
  }
  m_size = *m.integer(0);
  m_sprt = *m.integer(1);
  m_nextIncomingId = *m.integer(2);
}

// Creates the core only once; every later caller gets true at once, and the first bind address
// stays in force even when a later registrar is reached through another one.
bool Engine::ensureCore(const std::string& bindAddress) {
  if (m_core) {
    if (!bindAddress.empty() && bindAddress != m_bindAddress)
      logf("a second registrar is reached through %s, but the engine is bound to %s",
           bindAddress.c_str(), m_bindAddress.c_str());
    return true;
  }
  // Used only for the timing line logged when KESTROVIA_ENGINE_DEBUG is set.
  const auto started = Clock::now();
  m_bindAddress = bindAddress;
  m_soundCard = hasSoundCard();
  if (!m_soundCard) {
    // Without a sound card the PulseAudio client library still starts and
    // creates ~/.config/pulse: keep it in the engine's folder instead.
    const std::string config = m_dataDir + "/xdg-config";
    makeDirs(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  LinphoneFactory* factory = linphone_factory_get();
  // liblinphone appends file names to these without a separator.
  const std::string folder = m_dataDir + "/";
  linphone_factory_set_data_dir(factory, folder.c_str());
  linphone_factory_set_config_dir(factory, folder.c_str());
  // Debian's only mediastreamer plugin is a Qt OpenGL video display: loading
  // it costs ~70 ms and ~30 MB. Plugins come from our own (empty) folder.
  const std::string plugins = m_dataDir + "/msplugins";
  makeDirs(plugins);
  linphone_factory_set_msplugins_dir(factory, plugins.c_str());
  // Every setting below is written to the configuration before the core is created from it, so
  // values that are only read at creation, such as bind_address and keepalive_period, take effect
  // here and not later.
  LinphoneConfig* config = linphone_factory_create_config(factory, nullptr);
  // The program keeps its own call log: liblinphone's database lives in memory.
  linphone_config_set_string(config, "storage", "backend", "sqlite3");
  linphone_config_set_string(config, "storage", "uri", ":memory:");
  linphone_config_set_string(config, "storage", "call_logs_db_uri", ":memory:");
  linphone_config_set_string(config, "storage", "zrtp_secrets_db_uri", ":memory:");
  linphone_config_set_int(config, "sip", "use_ipv6", 0);
  // A fixed port is used only when m_sprt is within 1..65535; any other value, 0 included, asks
  // for a random port, as applyTransports does.
  linphone_config_set_int(config, "sip", "sip_random_port", m_sprt > 0 && m_sprt < 65536 ? 0 : 1);
  linphone_config_set_int(config, "sip", "use_info", 0);
  linphone_config_set_int(config, "sip", "use_rfc2833", 1);
  linphone_config_set_int(config, "sip", "register_only_when_network_is_up", 0);
  // A caller whose engine restarted leaves a ghost call here until its RTP
  // times out: a new call from the same address must ring, not get 486.
  linphone_config_set_int(config, "sip", "reject_duplicated_calls", 0);
  // keepalive_period is in milliseconds, so 30 s becomes 30000; m_keepAliveSeconds has to be set
  // before this point, which onRegister does.
  if (m_keepAliveSeconds > 0)
    linphone_config_set_int(config, "sip", "keepalive_period", m_keepAliveSeconds * 1000);
  // SIP and RTP both bind to the one local address chosen towards the registrar; an empty address
  // leaves both unbound to any address.
  if (!bindAddress.empty()) {
    linphone_config_set_string(config, "sip", "bind_address", bindAddress.c_str());
    linphone_config_set_string(config, "rtp", "bind_address", bindAddress.c_str());
  }
  linphone_config_set_int(config, "video", "automatically_initiate", 0);
  linphone_config_set_int(config, "video", "automatically_accept", 0);
  linphone_config_set_int(config, "video", "capture", 0);
  linphone_config_set_int(config, "video", "display", 0);
  linphone_config_set_int(config, "misc", "enable_basic_to_client_group_chat_room_migration", 0);
  linphone_config_set_int(config, "net", "firewall_policy", 0);

  m_core = linphone_factory_create_core_with_config_3(factory, config, nullptr);
  linphone_config_unref(config);
  if (!m_core) {
    logf("cannot create the liblinphone core");
    return false;
  }
  // The callbacks are static and reach the engine through s_current; the local reference to the
  // callback set is dropped once it has been added to the core.
  LinphoneCoreCbs* cbs = linphone_factory_create_core_cbs(factory);
  linphone_core_cbs_set_call_state_changed(cbs, &Engine::onCallStateChanged);
  linphone_core_cbs_set_account_registration_state_changed(cbs, &Engine::onAccountRegistration);
  linphone_core_cbs_set_dtmf_received(cbs, &Engine::onDtmfReceived);
  linphone_core_cbs_set_transfer_state_changed(cbs, &Engine::onTransferStateChanged);
  linphone_core_add_callbacks(m_core, cbs);
  linphone_core_cbs_unref(cbs);

  linphone_core_enable_ipv6(m_core, FALSE);
  linphone_core_enable_video_capture(m_core, FALSE);
  linphone_core_enable_video_display(m_core, FALSE);
  // STUN, ICE and UPnP are all switched off, so the core advertises the bound local address as it
  // stands.
  LinphoneNatPolicy* nat = linphone_core_create_nat_policy(m_core);
  linphone_nat_policy_enable_stun(nat, FALSE);
  linphone_nat_policy_enable_ice(nat, FALSE);
  linphone_nat_policy_enable_upnp(nat, FALSE);
  linphone_core_set_nat_policy(m_core, nat);
  linphone_nat_policy_unref(nat);

  applyTransports();
  // Port -1 gives each call its own random RTP port.
  linphone_core_set_audio_port(m_core, -1);  // random
  linphone_core_set_use_rfc2833_for_dtmf(m_core, TRUE);
  linphone_core_set_use_info_for_dtmf(m_core, FALSE);
  linphone_core_set_ring(m_core, nullptr);
  linphone_core_set_ringback(m_core, nullptr);
  linphone_core_set_remote_ringback_tone(m_core, nullptr);
  // m_size is taken as the upload packet time only within 10..120; outside that range the core
  // keeps its own default.
  if (m_size >= 10 && m_size <= 120) linphone_core_set_upload_ptime(m_core, m_size);
  // Without a sound card, m_playFile stands in for the microphone, so choosePlayFile has to run
  // before the core is created.
  if (!m_soundCard) {
    linphone_core_set_use_files(m_core, TRUE);
    linphone_core_set_play_file(m_core, m_playFile.c_str());
    linphone_core_set_record_file(m_core, nullptr);
  }
  if (linphone_core_start(m_core) != 0) {
    logf("cannot start the liblinphone core");
  }
  offerG729WithoutAnnexB(m_core);
  applyEncryption();
  applyCodecs();
  findSipSockets();
  if (std::getenv("KESTROVIA_ENGINE_DEBUG"))
    logf("core ready in %lld ms, bound to %s",
         static_cast<long long>(
             std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()),
         m_bindAddress.empty() ? "any" : m_bindAddress.c_str());
  return true;
}

// Needs all eleven fields; any one missing, or an address that cannot be parsed, gets result -1
// and creates no account.
void Engine::onRegister(const Message& m) {
  const auto id = m.integer(0);
  const auto identity = m.text(1), registrar = m.text(2), realm = m.text(3), user = m.text(4),
             password = m.text(5), proxy = m.text(6);
  const auto one = m.integer(7), rereg = m.integer(8), rtrp = m.integer(9), keep = m.integer(10);
  if (!id || !identity || !registrar || !realm || !user || !password || !proxy || !one || !rereg ||
      !rtrp || !keep) {
    logf("register request with missing fields; ignored");
    return reply(m.sequence, -1);
  }
  LinphoneFactory* factory = linphone_factory_get();
  LinphoneAddress* server = linphone_factory_create_address(factory, registrar->c_str());
  LinphoneAddress* identityAddress = linphone_factory_create_address(factory, identity->c_str());
  LinphoneAddress* route =
      proxy->empty() ? nullptr : linphone_factory_create_address(factory, proxy->c_str());
  auto cleanup = [&] {
    if (server) linphone_address_unref(server);
    if (identityAddress) linphone_address_unref(identityAddress);
    if (route) linphone_address_unref(route);
  };
  // A registrar URI without a domain is refused as well, because nextHop, nextHost and the bind
  // address are all derived from a domain.
  if (!server || !identityAddress || (!proxy->empty() && !route) ||
      !linphone_address_get_domain(server)) {
    logf("account %d: registrar \"%s\", identity \"%s\" or proxy \"%s\" is not a SIP URI", *id,
         registrar->c_str(), identity->c_str(), proxy->c_str());
    cleanup();
    return reply(m.sequence, -1);
  }
  // A REGISTER request URI carries no user part.
  linphone_address_set_username(server, nullptr);
  if (m_sipEncryption) {
    useTls(server);
    if (route) useTls(route);
  }
  // REGISTER goes to the proxy when one is given, otherwise straight to the registrar; the same
  // address becomes the account's only route.
  const LinphoneAddress* next = route ? route : server;
  // An address with no port counts as 5060, so a proxy host h given without a port gives the next
  // hop "h:5060".
  const int nextPort = linphone_address_get_port(next) > 0 ? linphone_address_get_port(next) : 5060;
  const std::string nextHop = linphone_address_get_domain(next) + (":" + std::to_string(nextPort));
  const std::string nextHost = linphone_address_get_domain(next);
  // Stored before ensureCore, which reads it into keepalive_period the first time the core is
  // created.
  m_keepAliveSeconds = std::clamp(*keep, 0, 3600);
  if (!ensureCore(localAddressTowards(linphone_address_get_domain(next), nextPort))) {
    cleanup();
    return reply(m.sequence, -1);
  }
  linphone_core_enable_keep_alive(m_core, m_keepAliveSeconds > 0);

  // A realm of "*" gives no realm, so the credentials are offered for any realm the server asks
  // for.
  const std::string realmText = *realm == "*" ? std::string() : *realm;
  LinphoneAuthInfo* auth =
      linphone_factory_create_auth_info(factory, user->c_str(), nullptr, password->c_str(), nullptr,
                                        realmText.empty() ? nullptr : realmText.c_str(),
                                        linphone_address_get_domain(identityAddress));
  linphone_core_add_auth_info(m_core, auth);
  linphone_auth_info_unref(auth);

  LinphoneAccountParams* params = linphone_core_create_account_params(m_core);
  linphone_account_params_set_identity_address(params, identityAddress);
  linphone_account_params_set_server_address(params, server);
  // Only the list cells are freed below; the address itself is released by cleanup().
  bctbx_list_t* routes = bctbx_list_append(nullptr, const_cast<LinphoneAddress*>(next));
  linphone_account_params_set_routes_addresses(params, routes);
  bctbx_list_free(routes);
  // A positive interval is clamped to 30..86400 s, so 10 becomes 30; zero or a negative value
  // gives 600 s.
  linphone_account_params_set_expires(params, *rereg > 0 ? std::clamp(*rereg, 30, 86400) : 600);
  linphone_account_params_set_register_enabled(params, *one != 0);
  LinphoneAccount* account = linphone_core_create_account(m_core, params);
  linphone_account_params_unref(params);
  cleanup();
  // An id seen before reuses its entry, and fields not set below (offline, retryAt, refreshAt)
  // keep their earlier values.
  Account& entry = m_accounts[*id];
  entry.account = account;
  entry.user = *user;
  // The answer timeout is clamped to 1..60 s; zero or a negative value gives 8 s.
  entry.timeoutSeconds = *rtrp > 0 ? std::clamp(*rtrp, 1, 60) : 8;
  entry.registering = *one != 0;
  entry.tls = m_sipEncryption;
  entry.nextHop = nextHop;
  // The deadline starts now, so checkRegistrationTimeouts can report 408 even if liblinphone never
  // sends a Progress state.
  entry.deadline = Clock::now() + std::chrono::seconds(entry.timeoutSeconds);
  entry.nextHost = nextHost;
  entry.nextPort = nextPort;
  linphone_core_add_account(m_core, account);
  // The first account becomes the default; onMakeCall sets the calling account as default again
  // for each call.
  if (m_accounts.size() == 1) linphone_core_set_default_account(m_core, account);
  reply(m.sequence, 0);
}

void Engine::onAccountRegistration(LinphoneCore*, LinphoneAccount* account,
                                   LinphoneRegistrationState state, const char*) {
  if (s_current) s_current->accountRegistration(account, state);
}

void Engine::accountRegistration(LinphoneAccount* account, LinphoneRegistrationState state) {
  // While shutting down, registration changes, including those from unregistering, are neither
  // reported nor retried.
  if (m_shuttingDown) return;
  for (auto& [id, entry] : m_accounts) {
    if (entry.account != account) continue;
    if (state == LinphoneRegistrationProgress) {
      // The deadline is restarted only when no try is already timed; a try started by
      // refreshRegistration keeps its shorter offline window.
      if (!entry.registering)
        entry.deadline = Clock::now() + std::chrono::seconds(entry.timeoutSeconds);
      entry.registering = true;
    } else if (state == LinphoneRegistrationOk) {
      entry.registering = false;
      if (entry.tls) findSipSockets();  // the connection to the server is new
      // A 200 ends an outage, so the next unanswered registration reports 408 again.
      entry.offline = false;
      entry.retryAt.reset();
      const int expires =
          linphone_account_params_get_expires(linphone_account_get_params(entry.account));
      // The refresh is scheduled at 80% of the expiry: 600 s gives 480000 ms, that is 480 s.
      entry.refreshAt = Clock::now() + std::chrono::milliseconds(expires * 800);
      send(Event::RegState, {id, 200});
    } else if (state == LinphoneRegistrationFailed) {
      const LinphoneErrorInfo* error = linphone_account_get_error_info(account);
      int code = error ? linphone_error_info_get_protocol_code(error) : 0;
      // No answer at all (time-out, unreachable, no route): 408.
      if (entry.tls) code = tlsFailureCode(id, entry, error, code);
      // A failure with no protocol code (0) counts as unanswered; a real refusal such as 403 is
      // reported as it stands and is not retried.
      if (code < 100) code = 408;
      if (code == 408) {
        registrationUnanswered(id, entry);
      } else {
        entry.retryAt.reset();  // refused: trying again would not help
        send(Event::RegState, {id, code});
      }
      // Cleared so that checkRegistrationTimeouts does not report the same try a second time.
      entry.registering = false;
    }
    return;
  }
}

void Engine::checkRegistrationTimeouts() {
  const auto now = Clock::now();
  for (auto& [id, entry] : m_accounts) {
    // Clearing registering first makes each try time out once; the retry that follows arms a new
    // deadline.
    if (entry.registering && now >= entry.deadline) {
      entry.registering = false;
      registrationUnanswered(id, entry);
    }
  }
}

// The program hears of an outage once (408); the engine keeps trying, 1, 2,
// 4 ... up to 30 s apart, until the registrar answers. A first registration
// that times out ends the program, which then shuts the engine down.
void Engine::registrationUnanswered(int id, Account& entry) {
  // offline stays set until a 200 arrives, so a long outage sends a single 408.
  if (!entry.offline) {
    logf("account %d: no answer from the registrar within %d s; trying again with back-off", id,
         entry.timeoutSeconds);
    entry.offline = true;
    send(Event::RegState, {id, 408});
  }
  // A retry that is already scheduled is not pushed back.
  if (entry.retryAt) return;
  // With kOfflineTrySeconds 4 and an 8 s timeout, an outage loops through a 4 s try and a 1 s
  // pause, one REGISTER every 5 s.
  entry.retryAt = Clock::now() + std::chrono::seconds(kOfflinePauseSeconds);
}

void Engine::retryRegistrations() {
  const auto now = Clock::now();
  // Both the outage retries and the scheduled 80% refreshes go through refreshRegistration.
  for (auto& [id, entry] : m_accounts)
    if ((entry.retryAt && now >= *entry.retryAt) || (entry.refreshAt && now >= *entry.refreshAt))
      refreshRegistration(entry);
}

void Engine::refreshRegistration(Account& entry) {
  // Both timers are cleared first, so each fires once; an account whose registration is disabled
  // is left with neither timer set.
  entry.retryAt.reset();
  entry.refreshAt.reset();
  if (!linphone_account_params_get_register_enabled(linphone_account_get_params(entry.account)))
    return;
  linphone_account_refresh_register(entry.account);
  // Offline, tries are short and follow each other closely: with
  // liblinphone's retransmissions at 0.5, 1.5 and 3.5 s of each, a server
  // that returns hears a REGISTER within 2 s, however long it was gone.
  const int window =
      entry.offline ? std::min(entry.timeoutSeconds, kOfflineTrySeconds) : entry.timeoutSeconds;
  // The deadline is set only when no try is running; offline, the window is min(timeout, 4), so an
  // 8 s timeout gives 4 s tries.
  if (!entry.registering) entry.deadline = Clock::now() + std::chrono::seconds(window);
  entry.registering = true;
}

void Engine::onEncryption(const Message& m) {
  // Missing fields count as off; the switches are stored even before the core exists, and
  // ensureCore applies them when it creates it.
  const bool sip = m.integer(0).value_or(0) != 0;
  const bool sipChanged = sip != m_sipEncryption;
  m_sipEncryption = sip;
  m_rtpEncryption = m.integer(1).value_or(0) != 0;
  if (!m_core) return;
  applyEncryption();
  // Transports are rebuilt only when the SIP switch actually changes; the media switch needs only
  // applyEncryption.
  if (sipChanged) {
    // Accounts registered already keep their transport.
    applyTransports();
    findSipSockets();
  }
}

void Engine::applyEncryption() {
  // With RTP encryption on, SRTP is required, so a peer that offers plain RTP cannot connect.
  linphone_core_set_media_encryption(
      m_core, m_rtpEncryption ? LinphoneMediaEncryptionSRTP : LinphoneMediaEncryptionNone);
  linphone_core_set_media_encryption_mandatory(m_core, m_rtpEncryption);
  if (m_sipEncryption) applyTlsTrust();
}

void Engine::applyTransports() {
  LinphoneTransports* transports = linphone_factory_create_transports(linphone_factory_get());
  // The same port serves UDP or TLS, whichever the SIP switch selects; TCP and DTLS are always
  // off.
  const int port = m_sprt > 0 && m_sprt < 65536 ? m_sprt : LC_SIP_TRANSPORT_RANDOM;
  // With the SIP switch on, signalling is TLS only: no request can go out,
  // or come in, as plain SIP.
  linphone_transports_set_udp_port(transports, m_sipEncryption ? LC_SIP_TRANSPORT_DISABLED : port);
  linphone_transports_set_tcp_port(transports, LC_SIP_TRANSPORT_DISABLED);
  linphone_transports_set_tls_port(transports, m_sipEncryption ? port : LC_SIP_TRANSPORT_DISABLED);
  linphone_transports_set_dtls_port(transports, LC_SIP_TRANSPORT_DISABLED);
  linphone_core_set_transports(m_core, transports);
  linphone_transports_unref(transports);
}

// The server's certificate must chain to the system's CA store or to the
// deployment's CA, and name the host we asked for. liblinphone's own CA
// bundle is not used.
void Engine::applyTlsTrust() {
  // Set before the work is done, so later calls return at once.
  if (m_tlsTrustSet) return;
  m_tlsTrustSet = true;
  // Started before any connection, so takeTlsHandshakeError in tlsFailureCode can give the
  // handshake error behind a failed registration.
  watchTlsHandshakes();
  const TrustedRoots roots = trustedRoots(deploymentCaFile());
  for (const auto& problem : roots.problems) logf("TLS: %s", problem.c_str());
  // The system bundle is given as the CA file, with the deployment's roots added as extra PEM
  // data; any problems found in them are only logged.
  linphone_core_set_root_ca(m_core, kSystemCaBundle);
  linphone_core_set_root_ca_data(m_core, roots.pem.c_str());
  linphone_core_verify_server_certificates(m_core, TRUE);
  linphone_core_verify_server_cn(m_core, TRUE);
}

// A TLS connection that could not be made (an untrusted certificate, no
// TLS server there) is reported like an unreachable server, never retried
// over UDP: 408, and standard error says why.
int Engine::tlsFailureCode(int id, const Account& account, const LinphoneErrorInfo* error,
                           int code) {
  // Only an I/O failure is taken as a failed TLS connection; any other failure keeps its own code.
  if (!error || linphone_error_info_get_reason(error) != LinphoneReasonIOError) return code;
  const std::string handshake = takeTlsHandshakeError();
  if (!handshake.empty())
    logf(
        "account %d: certificate not trusted: the TLS server %s failed verification (%s); "
        "registration failed (408)",
        id, account.nextHop.c_str(), handshake.c_str());
  else
    logf("account %d: no TLS connection to %s; registration failed (408)", id,
         account.nextHop.c_str());
  // Only the first 408 of a spell reaches the program; its reason goes first.
  if (!account.offline)
    send(Event::RegReason, {id, 408,
                            handshake.empty() ? "No secure connection to the server"
                                              : "The server's certificate is not trusted"});
  // Every failure that gets past the first check becomes 408, so it goes into the offline retry
  // loop and is not taken as a refusal.
  return 408;
}

std::vector<std::string> Engine::codecIds() {
  std::vector<std::string> ids;
  // Each payload type in the list carries a reference, which bctbx_list_free_with_data drops once
  // its id has been read.
  bctbx_list_t* types = linphone_core_get_audio_payload_types(m_core);
  for (bctbx_list_t* it = types; it; it = bctbx_list_next(it)) {
    auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(it));
    ids.push_back(codecId(type));
  }
  bctbx_list_free_with_data(types,
                            reinterpret_cast<bctbx_list_free_func>(linphone_payload_type_unref));
  return ids;
}

void Engine::applyCodecs() {
  // Nothing changes until at least one priority has been given; ensureCore calls this again once
  // the core exists.
  if (!m_core || m_codecPriorities.empty()) return;
  bctbx_list_t* types = linphone_core_get_audio_payload_types(m_core);
  std::vector<std::pair<LinphonePayloadType*, int>> ordered;  // priority -1: not mentioned
  std::vector<bool> used(m_codecPriorities.size(), false);
  for (bctbx_list_t* it = types; it; it = bctbx_list_next(it)) {
    auto* type = static_cast<LinphonePayloadType*>(bctbx_list_get_data(it));
    const std::string id = lower(codecId(type));
    // -1 marks a codec no priority names, and its enabled state is left as it is; 0 disables and
    // anything above 0 enables.
    int priority = -1;
    for (std::size_t k = 0; k < m_codecPriorities.size(); ++k)
      if (lower(m_codecPriorities[k].first) == id) {
        priority = m_codecPriorities[k].second;
        used[k] = true;
      }
    if (priority == 0) linphone_payload_type_enable(type, FALSE);
    if (priority > 0) linphone_payload_type_enable(type, TRUE);
    ordered.emplace_back(type, priority);
  }
  // Positive priorities move ahead, highest first, and everything else keeps its order: A(-1),
  // B(10), C(0), D(20) becomes D, B, A, C.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
    return a.second > b.second && a.second > 0;
  });
  bctbx_list_t* list = nullptr;
  for (const auto& entry : ordered) list = bctbx_list_append(list, entry.first);
  // The list is built from the references in types, so types is freed only after the new order has
  // been set.
  linphone_core_set_audio_payload_types(m_core, list);
  bctbx_list_free(list);
  bctbx_list_free_with_data(types,
                            reinterpret_cast<bctbx_list_free_func>(linphone_payload_type_unref));
  // Each unknown name is logged once per engine, even if its priority is sent again.
  for (std::size_t k = 0; k < used.size(); ++k)
    if (!used[k] && m_warnedCodecs.insert(lower(m_codecPriorities[k].first)).second)
      logf("codec \"%s\" is not offered by this engine; its priority is ignored",
           m_codecPriorities[k].first.c_str());
}

void Engine::onCodecPriority(const Message& m) {
  const auto id = m.text(0);
  const auto priority = m.integer(1);
  if (!id || !priority) return logf("codec priority request with missing fields; ignored");
  bool found = false;
  for (auto& entry : m_codecPriorities)
    if (lower(entry.first) == lower(*id)) {
      // Priorities are clamped to 0..255, so -5 becomes 0 and disables the codec.
      entry.second = std::clamp(*priority, 0, 255);
      found = true;
    }
  // A new name is appended, and its priority is applied at once if the core exists.
  if (!found) m_codecPriorities.emplace_back(*id, std::clamp(*priority, 0, 255));
  applyCodecs();
}

void Engine::onCodecs(const Message& m) {
  // Creates the core without a bind address if none exists yet, so the codec list can be given
  // before any registration.
  if (!m_core) ensureCore({});
  std::vector<Field> fields;
  // Codecs beyond protocol::kMaxFields are left out of the reply, which carries the request's
  // sequence number.
  for (const auto& id : codecIds())
    if (fields.size() < protocol::kMaxFields) fields.emplace_back(id);
  send(Event::Codecs, std::move(fields), m.sequence);
}

}  // namespace kestrovia
