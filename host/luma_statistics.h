// Luma figures of rendered frames in IRE, for quality control: the lowest, highest and average luma
// of a frame and how many of its pixels lie outside the legal 0..100 IRE range. Frames are the
// host's float pictures, not clipped, so super-white and super-black show as luma beyond the range.
#ifndef VTPL_HOST_LUMA_STATISTICS_H
#define VTPL_HOST_LUMA_STATISTICS_H

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace vtpl::host {

struct LumaWeights {
  double red, green, blue;
};

// The scope's colour spaces by their number: 601, 709 and 2020. Throws HostError naming the number
// for any other.
LumaWeights lumaWeightsOf(int colourSpace);
// "Rec. 709" for 709.
std::string colourSpaceName(int colourSpace);

// Luma figures of one frame, in IRE (0 IRE = luma 0, black; 100 IRE = luma 1, white).
struct FrameLuma {
  int64_t frame = 0;   // the clip's frame number
  double seconds = 0;  // its presentation time
  double minimumIre = 0, maximumIre = 0, averageIre = 0;
  int64_t pixels = 0;
  int64_t pixelsBelowZero = 0;     // luma below 0 IRE
  int64_t pixelsAboveHundred = 0;  // luma above 100 IRE

  // Shares of the frame's pixels, 0..100; 0 for a frame without pixels.
  double belowZeroPercent() const;
  double aboveHundredPercent() const;
  double outOfRangePercent() const;
};

// How far beyond black or white a pixel's luma must lie to count as out of range, so that float
// rounding of a legal pixel at exactly black or white (1.0000001) never counts: 0.001 IRE, below
// a 16-bit code value's 0.0015 IRE.
constexpr double kLumaTolerance = 1e-5;

// Luma = weights . (r, g, b) per pixel, in double; alpha is ignored. A frame without pixels gives
// zeros throughout.
FrameLuma measureLuma(const Image& picture, const LumaWeights& weights, int64_t frame = 0,
                      double seconds = 0);

// The whole clip: minimum of minimums, maximum of maximums, pixel-weighted average, summed counts.
// Frame and time are those of the first frame; no frames give zeros throughout.
FrameLuma summarise(const std::vector<FrameLuma>& frames);

// How many frames have a larger out-of-range share than `percent` (strictly more): what
// --qc-fail gates on and the report's "frames_over_limit".
int64_t framesAbove(const std::vector<FrameLuma>& frames, double percent);

}  // namespace vtpl::host

#endif  // VTPL_HOST_LUMA_STATISTICS_H
