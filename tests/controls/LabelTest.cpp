#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "controls/CZEPLabel.h"
#include "support/HostileTexts.h"

namespace {

// A window painted with a striped "skin", so a label that painted its own
// background or left old text behind would show against it.
class SkinnedWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (int x = 0; x < width(); x += 8)
      painter.fillRect(x, 0, 4, height(), QColor(x % 16 ? "#2a7fc9" : "#eaf7fe"));
  }
};

QImage onScreen(QWidget& window) {
  QTest::qWait(20);
  return window.screen()
      ->grabWindow(window.winId())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

TEST(Label, ShorterTextLeavesNoTraceOfTheLonger) {
  SkinnedWindow window;
  window.resize(240, 40);
  CZEPLabel label(1015, &window);
  label.setGeometry(10, 10, 220, 20);
  label.setText(QStringLiteral("Registering...Please wait"));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  onScreen(window);
  label.setText(QStringLiteral("Ready"));
  const QImage after = onScreen(window);
  const QImage skin = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

  // Right of the short text, the screen shows the bare skin again.
  const int textEnd = 10 + label.fontMetrics().horizontalAdvance(label.text()) + 2;
  const QRect oldTextOnly(textEnd, 10, 230 - textEnd, 20);
  SkinnedWindow bare;
  bare.resize(240, 40);
  const QImage bareSkin = bare.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(after.copy(oldTextOnly), bareSkin.copy(oldTextOnly));
  EXPECT_EQ(after, skin);
}

TEST(Label, DrawsNoBackgroundOfItsOwn) {
  SkinnedWindow window;
  window.resize(100, 30);
  CZEPLabel label(1126, &window);
  label.setGeometry(0, 0, 100, 30);
  const QImage image = window.grab().toImage();
  EXPECT_EQ(image.pixelColor(1, 1), QColor("#eaf7fe"));
  EXPECT_EQ(image.pixelColor(9, 1), QColor("#2a7fc9"));
  EXPECT_EQ(label.property("controlId").toInt(), 1126);
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::black));
}

// Whatever a caller, the operator or a file puts in a label is shown as the
// characters it is made of; drawing it loads nothing.
TEST(Label, ShowsHostileTextLiterally) {
  SkinnedWindow window;
  window.resize(400, 40);
  CZEPLabel label(1016, &window);
  label.setGeometry(0, 0, 400, 40);
  for (const QString& text : hostileTexts()) {
    label.setText(text);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), text);
    window.grab();
  }
}

}  // namespace
