#pragma once

#include <QString>

// A click-to-call link as a desktop hands it over (`sip:2001@example.org`,
// `sip:2001`, `tel:+49 30 1234`), read into the number the dialler takes.
// The number passes the checks a typed number passes: the dial keys only,
// at most 25 of them. Anything else is refused with the message the
// dialler would show, never dialled as given.
class CallLink {
 public:
  struct Result {
    QString number;   // empty when refused
    QString refusal;  // the message to show when refused
    bool accepted() const { return !number.isEmpty(); }
  };

  static Result read(const QString& link);

 private:
  static QString userPart(const QString& link);
  static QString withoutSeparators(const QString& user);
};
