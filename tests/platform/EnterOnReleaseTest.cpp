#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/desktop/EnterOnRelease.h"

namespace {

// Runs `keys` against an open box, then closes it with Escape if it is
// still open; returns the button the box ended with.
int runBox(QMessageBox::StandardButtons buttons, const std::function<void(QMessageBox&)>& keys) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Kestrovia"), QStringLiteral("Sure?"),
                  buttons);
  EnterOnRelease enter(box);
  QTimer::singleShot(0, &box, [&box, &keys] {
    keys(box);
    if (box.isVisible()) QTest::keyClick(&box, Qt::Key_Escape);
  });
  return box.exec();
}

QWidget* focused(QMessageBox& box) { return box.focusWidget() ? box.focusWidget() : &box; }

TEST(EnterOnRelease, PressAloneKeepsTheBoxAndTheReleaseClicks) {
  bool openAfterPress = false;
  const int result = runBox(QMessageBox::Ok | QMessageBox::Cancel, [&](QMessageBox& box) {
    QTest::keyPress(focused(box), Qt::Key_Return);
    openAfterPress = box.isVisible();
    QTest::keyRelease(focused(box), Qt::Key_Return);
  });
  EXPECT_TRUE(openAfterPress);
  EXPECT_EQ(result, QMessageBox::Ok);
}

// The Enter that opened the box comes up inside it: that must not answer it.
TEST(EnterOnRelease, ReleaseWithoutItsPressDoesNothing) {
  bool openAfterRelease = false;
  const int result = runBox(QMessageBox::Ok | QMessageBox::Cancel, [&](QMessageBox& box) {
    QTest::keyRelease(focused(box), Qt::Key_Enter);
    openAfterRelease = box.isVisible();
  });
  EXPECT_TRUE(openAfterRelease);
  EXPECT_EQ(result, QMessageBox::Cancel);
}

}  // namespace
