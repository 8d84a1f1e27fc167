#pragma once

#include "platform/Services.h"

class QtMessageBoxService : public MessageBoxService {
 public:
  void show(const QString& text, const QString& caption) override;
  Answer askOkCancel(const QString& text, const QString& caption) override;
};
