// Small video clips the tests make with the system's encoder: columns of known YUV levels
// (stripes, ramps), different in every frame, so a reader of the clip can tell each frame by its
// content.
#ifndef WAVEFORM_TEST_TEST_CLIPS_H
#define WAVEFORM_TEST_TEST_CLIPS_H

#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "av_handles.h"

namespace waveform_test {

// A column's signal: luma from 0 (black) to 1 (white), beyond them for illegal levels; the
// colour differences Cb and Cr from -0.5 to 0.5.
struct Stripe {
  double luma = 0;
  double cb = 0;
  double cr = 0;
};

// Equal stripes of these signals, left to right, at a position across the picture.
Stripe stripeAt(const std::vector<Stripe>& stripes, double position);

// The stripe of an RGB colour (0 to 1) under a matrix's red and blue luma weights.
Stripe stripeOfRgb(double red, double green, double blue, double kr, double kb);

struct TestClip {
  std::filesystem::path path;  // .mkv
  int width = 64;
  int height = 36;
  int pixelFormat = 0;  // a planar YUV AVPixelFormat FFV1 takes: yuv420p, yuv422p10le, ...
  int frames = 6;
  vtpl::host::Rational frameRate = {25, 1};
  int colourMatrix = 1;  // AVColorSpace: BT.709
  bool fullRange = false;
  // The signal of frame i at a position across the picture, from 0 (left) to 1 (right).
  std::function<Stripe(int frame, double position)> content;
};

// Writes the clip, the samples quantised to the format's depth and range. FFV1 is lossless, so a
// reader decodes exactly these samples.
void writeTestClip(const TestClip& clip);

}  // namespace waveform_test

#endif  // WAVEFORM_TEST_TEST_CLIPS_H
