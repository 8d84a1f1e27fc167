#include "calls/Dialer.h"

#include <algorithm>

#include "account/SessionData.h"
#include "calls/CallContext.h"
#include "calls/CallFeatureHooks.h"
#include "calls/CallSounds.h"
#include "calls/CallView.h"
#include "engine/EngineLibrary.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

const QString kDialTooltip = QStringLiteral("Dial");
const QString kRedialTooltip = QStringLiteral("ReDial");
const QString kCallNotPlaced = QStringLiteral("Call failed: the phone could not start the call");

bool isDigit(QChar key) { return key >= QLatin1Char('0') && key <= QLatin1Char('9'); }

// An empty number passes, but OnDial handles an empty number before it gets here. A number holding
// "*" or "#" fails and is refused.
bool isDialableNumber(const QString& number) {
  return std::all_of(number.begin(), number.end(), isDigit);
}

}  // namespace

Dialer::Dialer(CallContext& context, EngineLibrary& engine, SoundService& sound,
               const SessionData& session, CallView& view, CallFeatureHooks& features)
    : m_context(context),
      m_engine(engine),
      m_sound(sound),
      m_session(session),
      m_view(view),
      m_features(features) {}

bool Dialer::isDialKey(QChar key) {
  return isDigit(key) || key == QLatin1Char('*') || key == QLatin1Char('#');
}

void Dialer::OnKeypadKey(QChar key) {
  // Unregistered or non-dial keys do nothing but still return focus to the number entry.
  if (m_context.bRegistered && isDialKey(key)) {
    if (isDigit(key)) m_view.setDialTooltip(kDialTooltip);
    sendDtmfIfConnected(key);
    m_view.setHangUpEnabled(true);
    // On a busy line outside transfer mode the key is only DTMF, so the tone plays without
    // appending. A full number shows the limit message and plays no tone.
    if (!acceptsNumber() || appendToNumber(key)) playKeyTone(key);
  }
  m_view.focusNumberEntry();
}

// The limit message shows only for a key that would go into the number: a
// digit sent into a call whose dialled number is 25 long is no error.
void Dialer::OnKeyCharacter(QChar character) {
  if (!m_context.bRegistered) return;
  if (character == QLatin1Char('\b')) return OnBackspace();
  // Dots and spaces are dropped silently, with no message.
  if (character == QLatin1Char('.') || character == QLatin1Char(' ')) return;
  if (!isDialKey(character)) {
    if (acceptsNumber() && m_context.strNumber.size() >= kMaxNumberLength)
      m_view.showMessage(QStringLiteral("You can enter upto 25 digits"));
    return;
  }
  // Unlike a keypad key, a typed key that hits the limit still sends DTMF and plays its tone after
  // the message.
  if (acceptsNumber() && appendToNumber(character)) m_view.setDialTooltip(kDialTooltip);
  sendDtmfIfConnected(character);
  playKeyTone(character);
  m_view.setHangUpEnabled(true);
}

void Dialer::OnEnterKey() {
  const LineRecord& current = line();
  // An offered call is not listed here, so Enter on it goes to OnDial and answers it. bHangingUp
  // keeps repeated Enter presses from hanging up twice.
  if (current.bDialing || current.bConnected || current.bRinging || current.bTransferring) {
    if (!m_context.bHangingUp) OnHangUp();
  } else {
    OnDial();
  }
}

void Dialer::OnFunctionKey(int lineButton) {
  if (lineButton < 0 || lineButton >= kLineButtonCount) return;
  m_context.lineButtonChecks.fill(false);
  m_context.lineButtonChecks[lineButton] = true;
  m_view.setLineButtonChecks(m_context.lineButtonChecks);
}

void Dialer::OnDial() {
  // Cleared here so that Enter can hang up the next call.
  m_context.bHangingUp = false;
  m_view.setHangUpEnabled(true);
  LineRecord& current = line();
  if (!m_context.bRegistered) {
    m_view.showMessage(QStringLiteral("You are not Registered"));
  } else if (current.bIncoming && !current.bConnected) {
    // Answers with 200, SIP's OK response.
    m_engine.answerCall(current.nCallId, 200);
  } else {
    // The number also continues through the checks below after the transfer.
    if (m_context.bTransferMode && !m_context.strNumber.isEmpty())
      m_features.transferCall(m_context.strNumber);
    if (m_context.strNumber.isEmpty()) {
      offerLastDialedNumber();
    } else {
      m_view.setDialTooltip(kDialTooltip);
      if (!isDialableNumber(m_context.strNumber))
        m_view.showMessage(QStringLiteral("Please enter destination phone number"));
      else if (current.nCallId == -1)
        placeCall(current);
    }
  }
  m_view.focusNumberEntry();
}

void Dialer::DialNumber(const QString& number) {
  showNumber(number);
  OnDial();
}

void Dialer::OnHangUp() {
  // Disables Hang Up, and makes Enter dial rather than hang up again until OnDial clears the flag.
  m_context.bHangingUp = true;
  m_view.setHangUpEnabled(false);
  LineRecord& current = line();
  // This loop also releases the selected line when it is a member, so the own-call release below
  // skips conference lines to avoid releasing it twice.
  if (current.bInConference) {
    for (const LineRecord& member : m_context.lines)
      if (member.bInConference) m_engine.releaseCall(member.nCallId);
  }
  if (current.bBusy && current.nCallId != -1) {
    if (!current.bInConference) m_engine.releaseCall(current.nCallId);
    if (current.nTransferCallId != -1) m_engine.releaseCall(current.nTransferCallId);
  } else {
    showNumber(QString());
    m_view.setDialTooltip(current.bCanRedial ? kRedialTooltip : kDialTooltip);
  }
  m_view.focusNumberEntry();
}

void Dialer::OnRedial() {
  const LineRecord& current = line();
  // Redials only a line that has dialled before and is free. The Conference button is unchecked in
  // either case.
  if (!current.strDialedNumber.isEmpty() && !current.bBusy) {
    showNumber(current.strDialedNumber);
    OnDial();
  }
  m_view.setFeatureButtonChecked(CallView::FeatureButton::Conference, false);
  m_view.focusNumberEntry();
}

void Dialer::OnClearNumber() {
  // The tooltip becomes "ReDial" even when a busy line keeps its number.
  m_view.setDialTooltip(kRedialTooltip);
  if (acceptsNumber()) showNumber(QString());
  m_view.focusNumberEntry();
}

void Dialer::OnBackspace() {
  const qsizetype length = m_context.strNumber.size();
  if (acceptsNumber() && length > 0) showNumber(m_context.strNumber.chopped(1));
  // Only a line marked for redial offers "ReDial" once the number is gone.
  if (!line().bCanRedial || length >= 2)
    m_view.setDialTooltip(kDialTooltip);
  else if (length == 1)
    m_view.setDialTooltip(kRedialTooltip);
  m_view.focusNumberEntry();
}

bool Dialer::acceptsNumber() const {
  // The number is editable on a free line, or in transfer mode where it holds the transfer target.
  return !m_context.currentLine().bBusy || m_context.bTransferMode;
}

bool Dialer::appendToNumber(QChar key) {
  if (m_context.strNumber.size() >= kMaxNumberLength) {
    m_view.showMessage(QStringLiteral("You can enter upto 25 digits"));
    return false;
  }
  showNumber(m_context.strNumber + key);
  if (std::none_of(m_context.lineButtonChecks.begin(), m_context.lineButtonChecks.end(),
                   [](bool checked) { return checked; })) {
    m_context.lineButtonChecks[0] = true;
    m_view.setLineButtonChecks(m_context.lineButtonChecks);
  }
  return true;
}

void Dialer::sendDtmfIfConnected(QChar key) {
  const LineRecord& current = line();
  if (current.bConnected) m_engine.dialDtmf(current.nCallId, text::toAnsi(QString(key)));
}

void Dialer::playKeyTone(QChar key) {
  // Callers pass only dial keys, so the path is never empty.
  m_sound.play(callsounds::keyTonePath(key), SoundService::Repeat::Once);
}

void Dialer::showNumber(const QString& number) {
  m_context.strNumber = number;
  m_view.setNumberText(number);
}

// An empty number brings back Line 1's last dialled number; a second press
// dials it.
void Dialer::offerLastDialedNumber() {
  // While a window message is open the press changes nothing, not even the number.
  if (m_view.isPopupOpen()) return;
  const QString& lastDialed = m_context.lines[0].strDialedNumber;
  if (lastDialed.isEmpty()) {
    m_view.setDialTooltip(kDialTooltip);
    m_view.showMessage(QStringLiteral("Please Enter Phone Number"));
    return;
  }
  m_view.setDialTooltip(kRedialTooltip);
  showNumber(lastDialed);
  // It ends on "Dial" because the shown number is now dialled by the next press.
  m_view.setDialTooltip(kDialTooltip);
}

void Dialer::placeCall(LineRecord& current) {
  // The flag is cleared before makeCall, so even a refused call needs a new user action before
  // another attempt.
  if (!m_callAllowed) return;
  m_callAllowed = false;
  // For example the number 12345 gives "sip:12345@" followed by the session's registrar.
  const QString uri =
      QStringLiteral("sip:%1@%2").arg(m_context.strNumber, m_session.provisioning.registrar);
  current.nCallId = m_engine.makeCall(m_session.accountId, text::toAnsi(uri));
  // The number is recorded even when the engine refuses the call, so a redial can retry it.
  current.strDialedNumber = m_context.strNumber;
  if (current.nCallId < 0) refuseCall(current);
}

// The engine took no call (no account, an address it cannot use, or it is
// restarting): no state event will follow, so say so here.
void Dialer::refuseCall(LineRecord& current) {
  // The line returns to having no call id, so the next dial can place a call on it.
  current.nCallId = -1;
  m_view.setHangUpEnabled(false);
  m_view.setTransferStatusText(kCallNotPlaced);
  m_context.bFailureShown = true;
}

LineRecord& Dialer::line() { return m_context.currentLine(); }
