#include "platform/desktop/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/desktop/EnterOnRelease.h"

namespace {
QString titleOr(const QString& caption) {
  return caption.isEmpty() ? QApplication::applicationName() : caption;
}
}  // namespace

int QtMessageBoxService::run(QMessageBox::Icon icon, const QString& text, const QString& caption,
                             QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, titleOr(caption), text, buttons, QApplication::activeWindow());
  EnterOnRelease enter(box);
  return box.exec();
}

void QtMessageBoxService::show(const QString& text, const QString& caption) {
  run(QMessageBox::Information, text, caption, QMessageBox::Ok);
}

MessageBoxService::Answer QtMessageBoxService::askOkCancel(const QString& text,
                                                           const QString& caption) {
  const int button =
      run(QMessageBox::Question, text, caption, QMessageBox::Ok | QMessageBox::Cancel);
  return button == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}
