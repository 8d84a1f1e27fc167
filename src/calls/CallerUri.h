#pragma once

#include <QString>

// The caller's number from the remote address of an incoming call, as the
// engine reports it: `"Display Name" <sip:user;params@host;params>` or a
// bare `sip:user@host`. The display name and everything but the user part
// are the caller's own words and never reach the screen, the call log or a
// redial.
class CallerUri {
 public:
  // The longest number kept; a longer user part is no telephone number.
  static constexpr qsizetype kMaxNumberLength = 32;

  // The user part of a sip:, sips: or tel: address, percent-decoded and
  // without its parameters; empty when there is none or the text is no
  // such address.
  static QString userPart(const QString& remote);

  // The user part cut down to what can be dialled: digits, "*", "#" and a
  // leading "+", at most kMaxNumberLength characters.
  static QString number(const QString& remote);

 private:
  static QString bareAddress(const QString& remote);
  static QString dialable(const QString& user);
};
