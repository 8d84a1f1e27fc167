#include "platform/desktop/QtMessageBoxService.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QString titleOr(const QString& caption) {
  return caption.isEmpty() ? QApplication::applicationName() : caption;
}
}  // namespace

void QtMessageBoxService::show(const QString& text, const QString& caption) {
  QMessageBox::information(QApplication::activeWindow(), titleOr(caption), text, QMessageBox::Ok);
}

MessageBoxService::Answer QtMessageBoxService::askOkCancel(const QString& text,
                                                           const QString& caption) {
  const auto button = QMessageBox::question(QApplication::activeWindow(), titleOr(caption), text,
                                            QMessageBox::Ok | QMessageBox::Cancel);
  return button == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}
