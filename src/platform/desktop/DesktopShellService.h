/*
 * Declares the shell service backed by the desktop's URL handlers.
 */
#pragma once

#include "platform/Services.h"

class DesktopShellService : public ShellService {
 public:
  bool open(const QString& target) override;
};
