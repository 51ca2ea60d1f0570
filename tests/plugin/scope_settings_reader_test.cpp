// The settings the passes work from, read from the host: every field from its own parameter, at
// the time the scope reads it.
#include "plugin/scope_settings_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "plugin/parameter_ids.h"

namespace {

using namespace plugin::Scopes;
namespace Id = plugin::Scopes::ParamId;
using vtpl::HostContext;

// Every number a parameter answers is its position in this list plus 1000 x the time it was read
// at, so that a field read from another parameter or at another time shows, unless a test gives
// the parameter's answer at kGivenTime. Bools are true only for the one id a test names.
const std::vector<std::string> kIds = {Id::kWaveformMode,
                                       Id::kWaveformDirection,
                                       Id::kAnalysisDownsample,
                                       Id::kColorSpace,
                                       Id::kWaveformBrightness,
                                       Id::kClipStartPos,
                                       Id::kClipEndPos,
                                       Id::kScopeComparisonType,
                                       Id::kOverlayChannels,
                                       Id::kBlendType,
                                       Id::kScopePositionTL,
                                       Id::kScopePositionBR,
                                       Id::kRenderToLayerLabelScale,
                                       Id::kRenderToLayerBackgroundColor,
                                       Id::kRenderToLayerBackgroundAlpha};
std::string trueId;
constexpr int32_t kGivenTime = 7;
std::map<std::string, std::array<float, 3>> given;  // x, y or red, green, blue; a float is x

std::array<float, 3> answers(const char* id, int32_t time) {
  const auto found = given.find(id);
  if (found != given.end() && time == kGivenTime) {
    return found->second;
  }
  for (size_t i = 0; i < kIds.size(); ++i) {
    if (kIds[i] == id) {
      const float number = static_cast<float>(i) + 1000.0f * static_cast<float>(time);
      return {number, -number, number + 0.25f};
    }
  }
  return {-1.0f, 1.0f, -0.75f};
}
float answer(const char* id, int32_t time) {
  return answers(id, time)[0];
}
float getFloat(HostContext, const char* id, int32_t time) {
  return answer(id, time);
}
int32_t getInt(HostContext, const char* id, int32_t time) {
  return static_cast<int32_t>(answer(id, time));
}
uint8_t getBool(HostContext, const char* id, int32_t) {
  return trueId == id ? 1 : 0;
}
void getPoint(HostContext, const char* id, int32_t time, float* x, float* y) {
  *x = answers(id, time)[0];
  *y = answers(id, time)[1];
}
void getColor(HostContext, const char* id, int32_t time, float* red, float* green, float* blue) {
  *red = answers(id, time)[0];
  *green = answers(id, time)[1];
  *blue = answers(id, time)[2];
}

class ScopeSettingsReader : public testing::Test {
 protected:
  ScopeSettingsReader() {
    record_.getFloat = getFloat;
    record_.getAngle = getFloat;
    record_.getInt = getInt;
    record_.getBool = getBool;
    record_.getPoint = getPoint;
    record_.getColor = getColor;
  }
  Plugin::host::HostCalls host() { return {nullptr, record_}; }
  static float at(const char* id, int32_t time) { return answer(id, time); }

 private:
  vtpl::HostEffectRecord record_{};
};

TEST_F(ScopeSettingsReader, NumbersComeFromTheirOwnParameterAtTheirTime) {
  // Parameters with a range answer values inside it; read elsewhere they would read another.
  given = {{Id::kWaveformBrightness, {3.5f}},
           {Id::kRenderToLayerLabelScale, {4.5f}},
           {Id::kRenderToLayerBackgroundColor, {0.125f, 0.375f, 0.625f}},
           {Id::kRenderToLayerBackgroundAlpha, {0.25f}}};
  const AnalysisSettings analysis = readAnalysisSettings(host(), 7);
  EXPECT_EQ(analysis.mode, at(Id::kWaveformMode, 7));
  EXPECT_EQ(analysis.directionDegrees, at(Id::kWaveformDirection, 7));
  EXPECT_EQ(analysis.downsample, at(Id::kAnalysisDownsample, 7));
  EXPECT_EQ(analysis.colorSpace, at(Id::kColorSpace, 7));
  EXPECT_EQ(analysis.brightness, 3.5f);
  EXPECT_EQ(analysis.clipStart, (FramePoint{at(Id::kClipStartPos, 7), -at(Id::kClipStartPos, 7)}));
  EXPECT_EQ(analysis.clipEnd, (FramePoint{at(Id::kClipEndPos, 7), -at(Id::kClipEndPos, 7)}));

  // The picture's layout and the comparison type are read at time 0 whatever the frame.
  const CompositionSettings composition = readCompositionSettings(host());
  EXPECT_EQ(composition.mode, at(Id::kWaveformMode, 0));
  EXPECT_EQ(composition.comparison.type, at(Id::kScopeComparisonType, 0));
  EXPECT_EQ(composition.overlayChannels, at(Id::kOverlayChannels, 0));
  EXPECT_EQ(composition.colorSpace, at(Id::kColorSpace, 0));
  EXPECT_EQ(readComparisonSettings(host(), 7).type, at(Id::kScopeComparisonType, 0));

  const RenderToLayerSettings layer = readRenderToLayerSettings(host(), 7);
  EXPECT_EQ(layer.blend, at(Id::kBlendType, 7));
  EXPECT_EQ(readBlendType(host(), 7), at(Id::kBlendType, 7));
  EXPECT_EQ(layer.topLeft[0], at(Id::kScopePositionTL, 7));
  EXPECT_EQ(layer.bottomRight[1], -at(Id::kScopePositionBR, 7));
  EXPECT_EQ(layer.labelScale, 4.5f);
  EXPECT_EQ(layer.backgroundColour, (std::array<float, 3>{0.125f, 0.375f, 0.625f}));
  EXPECT_EQ(layer.backgroundAlpha, 0.25f);
  given.clear();
}

TEST_F(ScopeSettingsReader, EachFlagComesFromItsOwnParameter) {
  struct Case {
    const char* id;
    bool showComparison, layerGuidelines, layerLabels, layerColourBars;
  };
  const Case cases[] = {
      {Id::kShowComparison, true, false, false, false},
      {Id::kRenderToLayerShowGuidelines, false, true, false, false},
      {Id::kRenderToLayerShowsAxisLabel, false, false, true, false},
      {Id::kRenderToLayerShowStandardColorBars, false, false, false, true},
  };
  for (const Case& c : cases) {
    trueId = c.id;
    const RenderToLayerSettings layer = readRenderToLayerSettings(host(), 7);
    EXPECT_EQ(readComparisonSettings(host(), 7).showComparison, c.showComparison) << c.id;
    EXPECT_EQ(readCompositionSettings(host()).comparison.showComparison, c.showComparison) << c.id;
    EXPECT_EQ(layer.showGuidelines, c.layerGuidelines) << c.id;
    EXPECT_EQ(layer.showAxisLabels, c.layerLabels) << c.id;
    EXPECT_EQ(layer.showColourBars, c.layerColourBars) << c.id;
  }
  trueId.clear();
}

// Whatever a host answers, the settings hold numbers the passes can divide by and convert: NaN
// gives the declared default, a value outside the declared range its nearest end, and a value
// that is not finite gives the default where there is no range (angles and points).
TEST_F(ScopeSettingsReader, ValuesOutsideTheDeclaredRangesAreReplaced) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kGrey = 47.0f / 255.0f;
  const std::array<float, 8> answered = {kNaN, kInf, -kInf, 0.0f, -3.0f, 0.5f, 5.0f, 1e9f};
  struct Readings {
    AnalysisSettings analysis;
    RenderToLayerSettings layer;
  };
  struct Field {
    const char* name;
    const char* id;
    size_t component;  // which of the answered x, y or red, green, blue is the value under test
    float (*read)(const Readings&);
    std::array<float, 8> expected;  // for each answered value in turn
  };
  // One component of each colour and point: the others are read by the same code.
  // clang-format off
  const Field fields[] = {
      {"brightness", Id::kWaveformBrightness, 0,
       [](const Readings& r) { return r.analysis.brightness; },
       {1.0f, 10.0f, 0.1f, 0.1f, 0.1f, 0.5f, 5.0f, 10.0f}},
      {"label scale", Id::kRenderToLayerLabelScale, 0,
       [](const Readings& r) { return r.layer.labelScale; },
       {2.0f, 10.0f, 1.0f, 1.0f, 1.0f, 1.0f, 5.0f, 10.0f}},
      {"background alpha", Id::kRenderToLayerBackgroundAlpha, 0,
       [](const Readings& r) { return r.layer.backgroundAlpha; },
       {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f}},
      {"background green", Id::kRenderToLayerBackgroundColor, 1,
       [](const Readings& r) { return r.layer.backgroundColour[1]; },
       {kGrey, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1.0f}},
      {"direction", Id::kWaveformDirection, 0,
       [](const Readings& r) { return r.analysis.directionDegrees; },
       {0.0f, 0.0f, 0.0f, 0.0f, -3.0f, 0.5f, 5.0f, 1e9f}},
      {"clip start y", Id::kClipStartPos, 1,
       [](const Readings& r) { return r.analysis.clipStart[1]; },
       {-360.0f, -360.0f, -360.0f, 0.0f, -3.0f, 0.5f, 5.0f, 1e9f}},
      {"bottom-right x", Id::kScopePositionBR, 0,
       [](const Readings& r) { return r.layer.bottomRight[0]; },
       {640.0f, 640.0f, 640.0f, 0.0f, -3.0f, 0.5f, 5.0f, 1e9f}},
  };
  // clang-format on
  for (const Field& field : fields) {
    for (size_t i = 0; i < answered.size(); ++i) {
      std::array<float, 3> answer = {0.25f, 0.25f, 0.25f};
      answer[field.component] = answered[i];
      given = {{field.id, answer}};
      const Readings readings = {readAnalysisSettings(host(), kGivenTime),
                                 readRenderToLayerSettings(host(), kGivenTime)};
      EXPECT_EQ(field.read(readings), field.expected[i])
          << field.name << " answered " << answered[i];
    }
  }
  given.clear();
}

}  // namespace
