#include "platform/desktop/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString titleOr(const QString& caption) {
  return caption.isEmpty() ? QApplication::applicationName() : caption;
}

// Messages carry texts of the operator and of callers (friend names, server
// replies): they are shown as they are, never read as markup.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& text, const QString& caption,
                                QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, titleOr(caption), QString(), buttons, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.exec();
  return box.standardButton(box.clickedButton());
}

}  // namespace

void QtMessageBoxService::show(const QString& text, const QString& caption) {
  ask(QMessageBox::Information, text, caption, QMessageBox::Ok);
}

MessageBoxService::Answer QtMessageBoxService::askOkCancel(const QString& text,
                                                           const QString& caption) {
  const auto button =
      ask(QMessageBox::Question, text, caption, QMessageBox::Ok | QMessageBox::Cancel);
  return button == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}
