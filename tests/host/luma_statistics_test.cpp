// Luma figures of hand-made frames whose luma follows from the colour space's weights: primaries,
// exact black and white (legal), values just past the tolerance, super-white and super-black.
#include "luma_statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host_error.h"

namespace vtpl::host {
namespace {

// One row of the given pixels; alpha varies so that a sum that took it in would show.
Image rowOf(const std::vector<std::array<float, 3>>& pixels) {
  Image picture{static_cast<int>(pixels.size()), 1, 8, {}};
  for (const auto& rgb : pixels) {
    picture.rgba.insert(picture.rgba.end(),
                        {rgb[0], rgb[1], rgb[2], picture.rgba.size() % 8 * 0.1f});
  }
  return picture;
}

Image grey(float value) {
  return rowOf({{value, value, value}});
}

TEST(LumaStatistics, PrimariesGiveTheirColourSpacesWeights) {
  const struct {
    int colourSpace;
    std::array<double, 3> expectedIre;  // red, green, blue: the standard's weights in IRE
  } cases[] = {{601, {29.9, 58.7, 11.4}}, {709, {21.26, 71.52, 7.22}}, {2020, {26.27, 67.8, 5.93}}};
  for (const auto& test : cases) {
    // Each primary's luma equals its own weight, so blue gives the minimum and green the maximum
    // in all three standards. The average is the mean of the three weights; for 709 that is 100 /
    // 3 IRE.
    const FrameLuma luma =
        measureLuma(rowOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), lumaWeightsOf(test.colourSpace));
    SCOPED_TRACE(test.colourSpace);
    EXPECT_NEAR(luma.minimumIre, test.expectedIre[2], 1e-9);
    EXPECT_NEAR(luma.maximumIre, test.expectedIre[1], 1e-9);
    EXPECT_NEAR(luma.averageIre,
                (test.expectedIre[0] + test.expectedIre[1] + test.expectedIre[2]) / 3, 1e-9);
  }
}

// A grey of level v has luma v because each standard's weights sum to one, so maximumIre is 100 v.
// The cases put the tolerance between 5e-6 and 2e-5 of full scale on either side: 1.000005 still
// counts as legal, while 1.00002 does not.
TEST(LumaStatistics, OnlyLumaBeyondTheToleranceIsOutOfRange) {
  const struct {
    const char* name;
    float value;  // grey level of a one-pixel frame
    int64_t below, above;
  } cases[] = {
      {"black", 0.0f, 0, 0},
      {"white", 1.0f, 0, 0},
      {"white rounded", 1.0000001f, 0, 0},
      {"black rounded", -0.0000001f, 0, 0},
      {"within above", 1.000005f, 0, 0},
      {"within below", -0.000005f, 0, 0},
      {"beyond above", 1.00002f, 0, 1},
      {"beyond below", -0.00002f, 1, 0},
      {"super-white", 1.09f, 0, 1},
      {"super-black", -0.07f, 1, 0},
  };
  for (const int colourSpace : {601, 709, 2020}) {
    for (const auto& test : cases) {
      const FrameLuma luma = measureLuma(grey(test.value), lumaWeightsOf(colourSpace));
      SCOPED_TRACE(std::string(test.name) + " in " + std::to_string(colourSpace));
      EXPECT_EQ(luma.pixelsBelowZero, test.below);
      EXPECT_EQ(luma.pixelsAboveHundred, test.above);
      EXPECT_NEAR(luma.maximumIre, 100.0 * test.value, 1e-5);
    }
  }
}

TEST(LumaStatistics, SummaryWeighsFramesByTheirPixels) {
  const LumaWeights weights = lumaWeightsOf(601);
  // Frame 2 holds 109, 120, 30 and -7 IRE. One pixel of four is below 0 and two are above 100,
  // hence 25 %, 50 % and 75 %.
  const std::vector<FrameLuma> frames = {
      measureLuma(rowOf({{0.2f, 0.2f, 0.2f}, {1, 1, 1}}), weights, 0),
      measureLuma(Image{}, weights, 1),  // no pixels: no extremes
      measureLuma(rowOf({{1.09f, 1.09f, 1.09f},
                         {1.2f, 1.2f, 1.2f},
                         {0.3f, 0.3f, 0.3f},
                         {-0.07f, -0.07f, -0.07f}}),
                  weights, 2, 0.08),
  };
  EXPECT_EQ(frames[2].frame, 2);
  EXPECT_EQ(frames[2].seconds, 0.08);
  EXPECT_DOUBLE_EQ(frames[2].belowZeroPercent(), 25.0);
  EXPECT_DOUBLE_EQ(frames[2].aboveHundredPercent(), 50.0);
  EXPECT_DOUBLE_EQ(frames[2].outOfRangePercent(), 75.0);
  // The summary adds pixels, 2 + 0 + 4 = 6, and averages over them, (20 + 100 + 109 + 120 + 30 -
  // 7) / 6 = 62 IRE, rather than averaging the frames' averages.
  const FrameLuma whole = summarise(frames);
  EXPECT_EQ(whole.pixels, 6);
  EXPECT_NEAR(whole.minimumIre, -7.0, 1e-4);
  EXPECT_NEAR(whole.maximumIre, 120.0, 1e-4);
  EXPECT_NEAR(whole.averageIre, (20 + 100 + 109 + 120 + 30 - 7) / 6.0, 1e-4);
  EXPECT_EQ(whole.pixelsBelowZero, 1);
  EXPECT_EQ(whole.pixelsAboveHundred, 2);
  // A frame with no pixels must not lend its empty extremes to the summary: joined to a 40 IRE
  // grey, the minimum stays 40, not 0.
  EXPECT_NEAR(summarise({frames[1], measureLuma(grey(0.4f), weights)}).minimumIre, 40.0, 1e-4);
}

TEST(LumaStatistics, AFrameFailsOnlyWithMoreThanTheLimit) {
  // One pixel below and one above in eight: 25 % out of range.
  const std::vector<FrameLuma> frames = {
      measureLuma(grey(0.5f), lumaWeightsOf(709)),
      measureLuma(rowOf({{-0.1f, -0.1f, -0.1f}, {1.2f, 1.2f, 1.2f}, {}, {}, {}, {}, {}, {}}),
                  lumaWeightsOf(709)),
  };
  // Two of eight pixels out of range is exactly 25 %. That does not exceed a limit of 25 but does
  // exceed 24.99. The six empty pixels are black and legal.
  EXPECT_EQ(framesAbove(frames, 25.0), 0);
  EXPECT_EQ(framesAbove(frames, 24.99), 1);
}

TEST(LumaStatistics, UnknownColourSpaceIsNamed) {
  try {
    lumaWeightsOf(600);
    FAIL() << "600 accepted";
  } catch (const HostError& error) {
    // The error text must carry the rejected number.
    EXPECT_NE(std::string(error.what()).find("600"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace vtpl::host
