#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The general settings in application_Kestrovia.bin: three flags (1 is on,
// anything else off) and two texts.
struct ApplicationSettings {
  int alwaysOnTop = 0;
  int confirmBeforeClosing = 0;
  int launchAtStartup = 0;
  QString numberOfCalls;
  QString recordLocation;

  // A short or damaged file keeps the fields read before the damage; the
  // others keep their values in `base`.
  static ApplicationSettings read(const QByteArray& fileBytes);
  static ApplicationSettings read(const QByteArray& fileBytes, ApplicationSettings base);
  QByteArray fileBytes() const;
  // The data folder's settings file read over `base` (what it does not hold
  // keeps base's values).
  static ApplicationSettings load(ApplicationSettings base);

  // The number of calls kept as the main window uses it: "10" when empty.
  QString callsKeptOrDefault() const;
  // The recordings folder: `workingFolder` when empty.
  QString recordLocationOr(const QString& workingFolder) const;
};

// The general page's checks of "Number of calls", in the order they are
// shown; empty when the text may be saved. Letters alone give two messages.
QStringList numberOfCallsProblems(const QString& text);
