#pragma once

#include <QString>

class MainWindowBackend;
class MainWindowView;
class Popups;
class SoundCardProbe;

// Values the settings file gives the window; these are the defaults that
// stand until that file is read.
struct MainWindowSettings {
  QString callsKept = QStringLiteral("10");
  QString recordingsFolder;  // the working folder
};

// The main window's start-up, step by step. The window builds its controls,
// fonts, bitmaps and tooltips before this runs.
class DialogInitialisation {
 public:
  DialogInitialisation(MainWindowView& view, MainWindowBackend& session, Popups& popups,
                       SoundCardProbe& soundCard);

  // False when the window must close at once (the engine start-up failed
  // for good).
  bool run(MainWindowSettings& settings);

 private:
  MainWindowView& m_view;
  MainWindowBackend& m_session;
  Popups& m_popups;
  SoundCardProbe& m_soundCard;
};
