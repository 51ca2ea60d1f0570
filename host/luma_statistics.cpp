/*
 * Computes per-frame luma figures in IRE from float RGBA pictures and merges them into a clip-wide
 * summary. measureLuma weights each pixel's red, green and blue with the coefficients from
 * lumaWeightsOf. It tracks extremes, a sum and out-of-range counts, and scales to IRE only at the
 * end. summarise combines FrameLuma values, and framesAbove counts the frames whose out-of-range
 * share exceeds a limit.
 */
#include "luma_statistics.h"

#include <algorithm>
#include <string>

#include "host_error.h"

namespace vtpl::host {
namespace {

// Luma 1.0 maps to 100 IRE.
constexpr double kIrePerLuma = 100.0;

// A zero pixel count gives 0 rather than a division by zero. For example, 30 of 1200 pixels gives
// 2.5.
double percentOf(int64_t count, int64_t pixels) {
  return pixels > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(pixels) : 0.0;
}

double lumaOf(const float* rgba, const LumaWeights& weights) {
  return rgba[0] * weights.red + rgba[1] * weights.green + rgba[2] * weights.blue;
}

}  // namespace

// Each triple sums to 1, so white (1, 1, 1) has luma 1, that is 100 IRE.
LumaWeights lumaWeightsOf(int colourSpace) {
  switch (colourSpace) {
    case 601:
      return {0.299, 0.587, 0.114};
    case 709:
      return {0.2126, 0.7152, 0.0722};
    case 2020:
      return {0.2627, 0.678, 0.0593};
    default:
      throw HostError("unknown colour space " + std::to_string(colourSpace) +
                      " (601, 709 or 2020)");
  }
}

std::string colourSpaceName(int colourSpace) {
  return "Rec. " + std::to_string(colourSpace);
}

double FrameLuma::belowZeroPercent() const {
  return percentOf(pixelsBelowZero, pixels);
}

double FrameLuma::aboveHundredPercent() const {
  return percentOf(pixelsAboveHundred, pixels);
}

double FrameLuma::outOfRangePercent() const {
  return percentOf(pixelsBelowZero + pixelsAboveHundred, pixels);
}

FrameLuma measureLuma(const Image& picture, const LumaWeights& weights, int64_t frame,
                      double seconds) {
  FrameLuma result;
  result.frame = frame;
  result.seconds = seconds;
  result.pixels = static_cast<int64_t>(picture.width) * picture.height;
  if (result.pixels == 0) {
    return result;
  }
  // The extremes are seeded with the first pixel, not 0, so a frame whose pixels are all above
  // black does not report a 0 minimum.
  double minimum = lumaOf(picture.rgba.data(), weights);
  double maximum = minimum;
  double sum = 0;
  for (int64_t index = 0; index < result.pixels; ++index) {
    const double luma = lumaOf(&picture.rgba[4 * static_cast<size_t>(index)], weights);
    minimum = std::min(minimum, luma);
    maximum = std::max(maximum, luma);
    sum += luma;
    // With the tolerance, luma 1.000005 is not counted above 100 IRE, while 1.00002 is.
    result.pixelsBelowZero += luma < -kLumaTolerance ? 1 : 0;
    result.pixelsAboveHundred += luma > 1.0 + kLumaTolerance ? 1 : 0;
  }
  result.minimumIre = minimum * kIrePerLuma;
  result.maximumIre = maximum * kIrePerLuma;
  // For example, a luma sum of 600 over 1000 pixels gives 0.6, which is 60 IRE.
  result.averageIre = sum / static_cast<double>(result.pixels) * kIrePerLuma;
  return result;
}

FrameLuma summarise(const std::vector<FrameLuma>& frames) {
  FrameLuma whole;
  if (frames.empty()) {
    return whole;
  }
  whole.frame = frames.front().frame;
  whole.seconds = frames.front().seconds;
  bool measured = false;  // frames without pixels have no extremes to contribute
  double weightedSum = 0;
  for (const FrameLuma& one : frames) {
    if (one.pixels > 0) {
      whole.minimumIre = measured ? std::min(whole.minimumIre, one.minimumIre) : one.minimumIre;
      whole.maximumIre = measured ? std::max(whole.maximumIre, one.maximumIre) : one.maximumIre;
      measured = true;
    }
    // The average is weighted by pixel count. Frames of 100 pixels at 10 IRE and 300 pixels at 50
    // IRE give (1000 + 15000) / 400 = 40 IRE.
    weightedSum += one.averageIre * static_cast<double>(one.pixels);
    whole.pixels += one.pixels;
    whole.pixelsBelowZero += one.pixelsBelowZero;
    whole.pixelsAboveHundred += one.pixelsAboveHundred;
  }
  whole.averageIre = whole.pixels > 0 ? weightedSum / static_cast<double>(whole.pixels) : 0.0;
  return whole;
}

int64_t framesAbove(const std::vector<FrameLuma>& frames, double percent) {
  return std::count_if(frames.begin(), frames.end(), [percent](const FrameLuma& one) {
    // The test is strict, so a frame exactly at `percent` is not counted.
    return one.outOfRangePercent() > percent;
  });
}

}  // namespace vtpl::host
