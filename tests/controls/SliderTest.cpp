/*
 * Drives a CBitmapSlider with synthetic mouse and key events and checks the positions it reports.
 * The slider's size comes from its channel bitmap. The slider built with id 1080 emits
 * positionMoving while dragged and positionChanged once per release or key press. Each signal
 * carries the id followed by the position, and two spies record both signals. Cases cover clamping
 * past both ends, ignoring moves within the same pixel, grabbing the thumb without a jump, page
 * and arrow keys, disabled input, narrowing the range, and vertical orientation.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "controls/CBitmapSlider.h"

namespace {

QPixmap filled(int width, int height, const QColor& colour) {
  QPixmap pixmap(width, height);
  pixmap.fill(colour);
  return pixmap;
}

void sendMouse(QWidget& widget, QEvent::Type type, int x, int y = 10) {
  // Press and move events report the left button as held; a release reports no button held, as Qt
  // delivers after the button goes up.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  // For a move, the button field is NoButton because no button changed state; press and release
  // name the left button.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(x, y), widget.mapToGlobal(QPointF(x, y)), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

// Channel 120x20, thumb 20x20, margins 10: the thumb centre travels from
// pixel 20 to pixel 100.
class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slider.setBitmapChannel(filled(120, 20, Qt::gray));
    slider.setBitmapThumb(filled(20, 20, Qt::blue));
    slider.setMargin(10, 0, 10, 0);
  }
  QList<int> positions(const QSignalSpy& spy) const {
    QList<int> result;
    for (const QList<QVariant>& call : spy) {
      // Every emission must carry the slider id 1080 first; only the second argument, the
      // position, is collected.
      EXPECT_EQ(call.at(0).toInt(), 1080);
      result.append(call.at(1).toInt());
    }
    return result;
  }

  // The spies are declared after the slider, so member initialisation order builds them after it
  // and they connect to a live object.
  CBitmapSlider slider{1080};
  QSignalSpy moving{&slider, &CBitmapSlider::positionMoving};
  QSignalSpy changed{&slider, &CBitmapSlider::positionChanged};
};

TEST_F(SliderTest, TakesTheChannelBitmapsSize) { EXPECT_EQ(slider.size(), QSize(120, 20)); }

TEST_F(SliderTest, DraggedPastBothEndsReportsOnlyValuesInTheRange) {
  // The other tests rely on the default range, in which pixel 100 maps to value 100.
  slider.setRange(0, 65535);
  sendMouse(slider, QEvent::MouseButtonPress, 20);
  // The moves to 130 and 400 lie beyond pixel 100 and must clamp to 65535 rather than overshoot.
  for (const int x : {40, 90, 100, 130, 400}) sendMouse(slider, QEvent::MouseMove, x);
  sendMouse(slider, QEvent::MouseButtonRelease, 400);
  ASSERT_FALSE(moving.isEmpty());
  EXPECT_EQ(positions(moving).last(), 65535);
  // Only the release emits positionChanged, exactly once, carrying the final clamped value.
  EXPECT_EQ(positions(changed), QList<int>({65535}));

  moving.clear();
  sendMouse(slider, QEvent::MouseButtonPress, 100);
  // A move far to the left of the channel clamps to 0; no reported position may leave 0..65535.
  sendMouse(slider, QEvent::MouseMove, -300);
  EXPECT_EQ(positions(moving).last(), 0);
  for (const int position : positions(moving)) {
    EXPECT_GE(position, 0);
    EXPECT_LE(position, 65535);
  }
}

TEST_F(SliderTest, MovesWithinTheSamePixelAreNotReported) {
  sendMouse(slider, QEvent::MouseButtonPress, 60);
  moving.clear();
  // The press at 60 already reported 50, so a move to the same pixel must emit no new
  // positionMoving.
  sendMouse(slider, QEvent::MouseMove, 60);
  EXPECT_TRUE(moving.isEmpty());
}

TEST_F(SliderTest, PressOnTheThumbsEdgeDoesNotMoveIt) {
  slider.setPos(50);  // centre at pixel 60, the thumb spans 50 to 70
  // Pixel 68 lies inside the thumb, so the press neither moves it nor emits anything.
  sendMouse(slider, QEvent::MouseButtonPress, 68);
  EXPECT_TRUE(moving.isEmpty());
  EXPECT_EQ(slider.getPos(), 50);
  sendMouse(slider, QEvent::MouseMove, 78);  // the grab keeps 8 pixels: centre 70
  // A centre at 70 is 50 of 80 pixels along, and 50*100/80 = 62.5 truncates to 62.
  EXPECT_EQ(slider.getPos(), 62);
}

TEST_F(SliderTest, PressAwayFromTheThumbJumpsToTheCursor) {
  slider.setPos(50);
  sendMouse(slider, QEvent::MouseButtonPress, 100);
  // Pixel 100 lies outside the thumb at 50..70, so the centre jumps there: 80 of 80 pixels gives
  // 100, reported once.
  EXPECT_EQ(positions(moving), QList<int>({100}));
}

TEST_F(SliderTest, ReleaseReportsThePositionOnce) {
  sendMouse(slider, QEvent::MouseButtonPress, 60);
  sendMouse(slider, QEvent::MouseButtonRelease, 60);
  // Pixel 60 is 40 of 80 pixels along, which gives 50; a press and release at the same spot
  // produce one positionChanged.
  EXPECT_EQ(positions(changed), QList<int>({50}));
}

struct KeyCase {
  Qt::Key key;
  int start;
  int expected;
};

class SliderKeys : public SliderTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SliderKeys, MoveClampAndReportOnce) {
  // With a page size of 20, PageUp and PageDown move the position by 20; the arrow keys move it by
  // 1, and Right and Down both increase it.
  slider.setPageSize(20);
  slider.setPos(GetParam().start);
  QTest::keyClick(&slider, GetParam().key);
  EXPECT_EQ(slider.getPos(), GetParam().expected);
  EXPECT_EQ(positions(changed), QList<int>({GetParam().expected}));
  // Keys report only through positionChanged and never through positionMoving.
  EXPECT_TRUE(moving.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SliderKeys,
    ::testing::Values(KeyCase{Qt::Key_PageUp, 50, 30}, KeyCase{Qt::Key_PageDown, 50, 70},
                      KeyCase{Qt::Key_PageDown, 95, 100}, KeyCase{Qt::Key_PageUp, 5, 0},
                      KeyCase{Qt::Key_End, 50, 100}, KeyCase{Qt::Key_Home, 50, 0},
                      KeyCase{Qt::Key_Home, 0, 0}, KeyCase{Qt::Key_Right, 50, 51},
                      KeyCase{Qt::Key_Down, 50, 51}, KeyCase{Qt::Key_Left, 50, 49},
                      KeyCase{Qt::Key_Up, 0, 0}));

TEST_F(SliderTest, DisabledSliderIgnoresMouseAndKeys) {
  // The disabled slider must ignore both the press and the End key, so the position stays 0 and
  // neither signal fires.
  slider.setEnabled(false);
  sendMouse(slider, QEvent::MouseButtonPress, 100);
  QTest::keyClick(&slider, Qt::Key_End);
  EXPECT_EQ(slider.getPos(), 0);
  EXPECT_TRUE(moving.isEmpty());
  EXPECT_TRUE(changed.isEmpty());
}

TEST_F(SliderTest, NarrowerRangeClampsThePosition) {
  slider.setPos(80);
  // Lowering the maximum to 50 pulls 80 down to 50; the later minimum of 60 then lifts the
  // position to 60.
  slider.setRange(0, 50);
  EXPECT_EQ(slider.getPos(), 50);
  slider.setRangeMin(60);
  EXPECT_EQ(slider.getPos(), 60);
}

TEST(VerticalSlider, CountsFromTheTop) {
  CBitmapSlider slider(1081);
  slider.setVertical(true);
  slider.setBitmapChannel(filled(20, 120, Qt::gray));
  slider.setBitmapThumb(filled(20, 20, Qt::blue));
  QSignalSpy moving(&slider, &CBitmapSlider::positionMoving);
  // With no margins, the centre travels from 10 to 110, counted from the top, so y = 110 is value
  // 100 and y = 0 clamps to value 0.
  sendMouse(slider, QEvent::MouseButtonPress, 10, 110);
  EXPECT_EQ(slider.getPos(), 100);
  sendMouse(slider, QEvent::MouseMove, 10, 0);
  EXPECT_EQ(slider.getPos(), 0);
}

}  // namespace
