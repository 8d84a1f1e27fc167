#include "controls/SliderGeometry.h"

#include <algorithm>

int SliderGeometry::clampValue(int value) const {
  return std::clamp(value, minimum, std::max(minimum, maximum));
}

// A channel shorter than the thumb has no travel; it counts as zero rather
// than dividing by a negative or zero length.
int SliderGeometry::travel() const {
  return std::max(0, length - marginStart - marginEnd - thumbLength);
}

int SliderGeometry::valueFromPixel(int pixel) const {
  if (travel() == 0) return minimum;
  const double share = double(pixel - marginStart - thumbLength / 2) / travel();
  return clampValue(minimum + int(share * (maximum - minimum)));
}

// An empty range (maximum equal to minimum) puts the thumb at the start
// instead of dividing by zero.
int SliderGeometry::pixelFromValue(int value) const {
  if (maximum == minimum) return firstPixel();
  const double share = double(clampValue(value) - minimum) / (maximum - minimum);
  return marginStart + thumbLength / 2 + int(share * travel());
}

int SliderGeometry::firstPixel() const { return marginStart + thumbLength / 2; }

int SliderGeometry::lastPixel() const { return firstPixel() + travel(); }

int SliderGeometry::clampPixel(int pixel) const {
  return std::clamp(pixel, firstPixel(), lastPixel());
}
