#pragma once

#include <QMessageBox>

#include "platform/Services.h"

class QtMessageBoxService : public MessageBoxService {
 public:
  void show(const QString& text, const QString& caption) override;
  Answer askOkCancel(const QString& text, const QString& caption) override;

 private:
  // Runs a modal box whose Enter acts on its release; the button pressed.
  static int run(QMessageBox::Icon icon, const QString& text, const QString& caption,
                 QMessageBox::StandardButtons buttons);
};
