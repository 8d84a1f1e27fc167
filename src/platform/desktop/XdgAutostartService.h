#pragma once

#include <QString>

#include "platform/Services.h"

// Autostart as an XDG autostart entry named after the program's Run value.
class XdgAutostartService : public AutostartService {
 public:
  explicit XdgAutostartService(QString command);
  bool isEnabled() const override;
  bool setEnabled(bool enabled) override;

 private:
  QString entryPath() const;
  QString m_command;
};
