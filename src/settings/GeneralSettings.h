#pragma once

#include <QString>

#include "settings/ApplicationSettings.h"

class AutostartService;

// What the general settings change elsewhere. UI thread only.
class GeneralSettingsHost {
 public:
  virtual ~GeneralSettingsHost() = default;
  virtual void setAlwaysOnTop(bool onTop) = 0;
  virtual AutostartService& autostart() = 0;
  // The main window takes the texts and the call log trims its lists.
  virtual void adoptCallSettings(const QString& numberOfCalls, const QString& recordLocation) = 0;
  // Writes the settings file; false when it could not.
  virtual bool saveSettings(const QByteArray& fileBytes) = 0;
  virtual void showMessage(const QString& text) = 0;
};

// The general page's Apply: the window and autostart follow the flags at
// once (the quit sequence always asks, so the confirm flag is only kept in
// the file); the number of calls is checked, and only a valid one saves the
// settings and reaches the main window and the call log.
class GeneralSettings {
 public:
  explicit GeneralSettings(GeneralSettingsHost& host) : m_host(host) {}

  // True when the settings were saved.
  bool Apply(const ApplicationSettings& values);

 private:
  GeneralSettingsHost& m_host;
};
