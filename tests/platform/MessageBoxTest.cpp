// The program's message boxes carry server replies and friend names: they
// show them as plain text, and their buttons answer as asked.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/desktop/QtMessageBoxService.h"
#include "support/HostileTexts.h"

namespace {

// What the timer callback read from the open box; AutoText as the start value makes a box that was
// never seen fail the PlainText check.
struct SeenBox {
  Qt::TextFormat format = Qt::AutoText;
  QString text;
};

TEST(QtMessageBox, ShowsHostileTextLiterally) {
  QtMessageBoxService service;
  MessageBoxService& messages = service;
  for (const QString& text : hostileTexts()) {
    SeenBox seen;
    // The zero-time timer runs once show has started the box's modal loop; it reads the box and
    // clicks Ok so that show returns.
    QTimer::singleShot(0, [&seen] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // ASSERT_NE inside the lambda only leaves the lambda; with no box the expectations after
      // show fail instead.
      ASSERT_NE(box, nullptr);
      seen = {box->textFormat(), box->text()};
      box->button(QMessageBox::Ok)->click();
    });
    messages.show(text);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, text);
  }
}

TEST(QtMessageBox, QuestionAnswersWithTheButtonPressed) {
  QtMessageBoxService service;
  MessageBoxService& messages = service;
  for (const auto& [button, answer] :
       {std::pair{QMessageBox::Ok, MessageBoxService::Answer::Ok},
        std::pair{QMessageBox::Cancel, MessageBoxService::Answer::Cancel}}) {
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&format, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      format = box->textFormat();
      box->button(button)->click();
    });
    // The prompt holds markup, so the PlainText check covers a text that rich text would render
    // differently.
    EXPECT_EQ(messages.askOkCancel(QStringLiteral("Delete <b>x</b>?"), QStringLiteral("Confirm")),
              answer);
    EXPECT_EQ(format, Qt::PlainText);
  }
}

}  // namespace
