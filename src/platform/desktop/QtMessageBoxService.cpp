#include "platform/desktop/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/desktop/EnterOnRelease.h"

namespace {

QString titleOr(const QString& caption) {
  return caption.isEmpty() ? QApplication::applicationName() : caption;
}

}  // namespace

// Messages carry texts of the operator and of callers (friend names, server
// replies): they are shown as they are, never read as markup.
int QtMessageBoxService::run(QMessageBox::Icon icon, const QString& text, const QString& caption,
                             QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, titleOr(caption), QString(), buttons, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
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
