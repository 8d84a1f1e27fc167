/*
 * Checks SliderGeometry's mapping between a value range and the pixel at which the thumb centre
 * sits. valueFromPixel truncates its result and clamps it to the range. pixelFromValue clamps its
 * result to the thumb's travel. An empty range, or a channel shorter than the thumb, collapses the
 * travel to a single pixel.
 */
#include <gtest/gtest.h>

#include "controls/SliderGeometry.h"

namespace {

// A 120-pixel channel, 10-pixel margins, a 20-pixel thumb: the thumb centre
// travels from pixel 20 to pixel 100 (80 pixels).
SliderGeometry channel(int minimum, int maximum) { return {minimum, maximum, 120, 10, 10, 20}; }

struct PixelCase {
  // Each case is read in both directions: ValueFromPixel maps pixel to value, and PixelFromValue
  // maps value to pixel.
  int minimum, maximum, pixel, value;
};

class ValueFromPixel : public ::testing::TestWithParam<PixelCase> {};

TEST_P(ValueFromPixel, TruncatesAndClamps) {
  const PixelCase& c = GetParam();
  EXPECT_EQ(channel(c.minimum, c.maximum).valueFromPixel(c.pixel), c.value);
}

// Pixel 61 lies 41 of 80 pixels along the travel, so 41*100/80 = 51.25 truncates to 51. With range
// 0..65535, pixel 21 gives 65535/80 = 819.19, which truncates to 819. Pixels 0 and 119 lie outside
// 20..100 and clamp to the ends. For range -50..50, pixel 60 is halfway along and maps to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ValueFromPixel,
                         ::testing::Values(PixelCase{0, 100, 20, 0}, PixelCase{0, 100, 100, 100},
                                           PixelCase{0, 100, 60, 50}, PixelCase{0, 100, 61, 51},
                                           PixelCase{0, 100, 0, 0}, PixelCase{0, 100, 119, 100},
                                           PixelCase{0, 65535, 100, 65535},
                                           PixelCase{0, 65535, 21, 819},
                                           PixelCase{-50, 50, 60, 0}));

class PixelFromValue : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelFromValue, MapsValueToThumbCentre) {
  const PixelCase& c = GetParam();
  EXPECT_EQ(channel(c.minimum, c.maximum).pixelFromValue(c.value), c.pixel);
}

// Values outside the range, such as 500 and -7, clamp to the last and first thumb pixels, 100 and
// 20.
INSTANTIATE_TEST_SUITE_P(Cases, PixelFromValue,
                         ::testing::Values(PixelCase{0, 100, 20, 0}, PixelCase{0, 100, 100, 100},
                                           PixelCase{0, 100, 60, 50}, PixelCase{0, 100, 100, 500},
                                           PixelCase{0, 100, 20, -7},
                                           PixelCase{0, 65535, 100, 65535}));

TEST(SliderGeometry, EmptyRangeKeepsTheThumbAtTheStart) {
  const SliderGeometry empty = channel(5, 5);
  EXPECT_EQ(empty.pixelFromValue(5), 20);
  EXPECT_EQ(empty.valueFromPixel(90), 5);
}

TEST(SliderGeometry, ChannelShorterThanTheThumbHasNoTravel) {
  // A 15-pixel channel with no margins and a 20-pixel thumb leaves no room to travel, so
  // firstPixel equals lastPixel and pixel 14 maps to the minimum.
  const SliderGeometry cramped{0, 100, 15, 0, 0, 20};
  EXPECT_EQ(cramped.valueFromPixel(14), 0);
  EXPECT_EQ(cramped.firstPixel(), cramped.lastPixel());
}

TEST(SliderGeometry, PixelsAreClampedToTheChannelBetweenTheMargins) {
  const SliderGeometry geometry = channel(0, 100);
  // Clamping uses the thumb-centre limits 20 and 100, not the channel edges 0 and 119.
  EXPECT_EQ(geometry.clampPixel(-30), 20);
  EXPECT_EQ(geometry.clampPixel(500), 100);
  EXPECT_EQ(geometry.clampPixel(42), 42);
}

}  // namespace
