// The declared defaults and ranges of the effect's number parameters: declared to the host from
// here, and enforced from here on every value read back, since a host may answer anything.
#ifndef WAVEFORM_PLUGIN_PARAMETER_RANGES_H
#define WAVEFORM_PLUGIN_PARAMETER_RANGES_H

#include <algorithm>
#include <array>
#include <cmath>

namespace plugin::Scopes {

struct FloatRange {
  float min;
  float max;
  float defaultValue;
};

// "waveformBrightness": the slider's own span is narrower (kBrightnessSliderMax).
inline constexpr FloatRange kBrightnessRange = {0.1f, 10.0f, 1.0f};
inline constexpr float kBrightnessSliderMax = 2.0f;
// "renderToLayerLabelScale" and "renderToLayerBackgroundAlpha".
inline constexpr FloatRange kLabelScaleRange = {1.0f, 10.0f, 2.0f};
inline constexpr FloatRange kBackgroundAlphaRange = {0.0f, 1.0f, 0.0f};
// Colour components, as the host's colour parameters hold them; the background's default grey.
inline constexpr FloatRange kColourComponentRange = {0.0f, 1.0f, 47.0f / 255.0f};

// The interface's text scale a control record carries (2 on a high-density screen).
inline constexpr FloatRange kInterfaceScaleRange = {0.25f, 10.0f, 1.0f};

// A host may answer any number, whatever was declared. The passes divide by these values and
// convert them to integers, so what they get is always a number inside its range: NaN becomes
// the default, anything else outside the range its nearest end.
inline float withinRange(double value, const FloatRange& range) {
  return std::isnan(value)
             ? range.defaultValue
             : static_cast<float>(std::clamp(value, double{range.min}, double{range.max}));
}

// Angles and points have no range, only defaults.
inline constexpr float kDirectionDefault = 0.0f;
inline constexpr std::array<float, 2> kClipStartDefault = {-640.0f, -360.0f};
inline constexpr std::array<float, 2> kClipEndDefault = {640.0f, 360.0f};
inline constexpr std::array<float, 2> kScopePositionTLDefault = {-640.0f, 360.0f};
inline constexpr std::array<float, 2> kScopePositionBRDefault = {640.0f, -360.0f};

}  // namespace plugin::Scopes

#endif  // WAVEFORM_PLUGIN_PARAMETER_RANGES_H
