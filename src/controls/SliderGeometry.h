#pragma once

// The mapping between a slider's values and the pixels of its channel, along
// one axis. Plain arithmetic so that it can be tested without a widget.
struct SliderGeometry {
  int minimum = 0;
  int maximum = 100;
  int length = 0;       // the control's width (height when vertical)
  int marginStart = 0;  // left (top when vertical)
  int marginEnd = 0;    // right (bottom when vertical)
  int thumbLength = 0;  // thumb width (height when vertical)

  int clampValue(int value) const;
  // The value under a pixel, truncated and clamped to the range.
  int valueFromPixel(int pixel) const;
  // The pixel of a thumb centre for a value.
  int pixelFromValue(int value) const;
  // The pixels a thumb centre may take: the channel between the margins.
  int firstPixel() const;
  int lastPixel() const;
  int clampPixel(int pixel) const;

 private:
  int travel() const;
};
