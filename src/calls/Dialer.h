#pragma once

#include <QChar>
#include <QString>

struct CallContext;
struct LineRecord;
struct SessionData;
class CallFeatureHooks;
class CallView;
class EngineLibrary;
class SoundService;

// The number entry, the dial and hang-up commands and DTMF of the main
// window, acting on the selected line. UI thread only.
class Dialer {
 public:
  static constexpr int kMaxNumberLength = 25;

  Dialer(CallContext& context, EngineLibrary& engine, SoundService& sound,
         const SessionData& session, CallView& view, CallFeatureHooks& features);

  // Keypad buttons 1000 to 1011: "0" to "9", "*" and "#".
  void OnKeypadKey(QChar key);
  // A character typed while registered; Backspace is '\b'.
  void OnKeyCharacter(QChar character);
  void OnEnterKey();
  // F1 to F6 as 0 to 5: check that line button only; the selection stays.
  void OnFunctionKey(int lineButton);

  // A fresh key press or click: the next dial may place one call. A call
  // is only ever placed on behalf of an action, so nothing redials by itself.
  void OnUserAction() { m_callAllowed = true; }

  void OnDial();
  // Shows `number` and runs the dial command (a number called back from a
  // list).
  void DialNumber(const QString& number);
  // Puts `text` in the number label, as a list does when it has no number.
  void ShowNumber(const QString& text) { showNumber(text); }
  void OnHangUp();
  void OnRedial();
  void OnClearNumber();
  void OnBackspace();

  static bool isDialKey(QChar key);

 private:
  bool acceptsNumber() const;
  // Appends `key` unless the number is full; false when it is.
  bool appendToNumber(QChar key);
  void sendDtmfIfConnected(QChar key);
  void playKeyTone(QChar key);
  void showNumber(const QString& number);
  void offerLastDialedNumber();
  void placeCall(LineRecord& line);
  void refuseCall(LineRecord& line);
  LineRecord& line();

  CallContext& m_context;
  EngineLibrary& m_engine;
  SoundService& m_sound;
  const SessionData& m_session;
  CallView& m_view;
  CallFeatureHooks& m_features;
  bool m_callAllowed = false;
};
