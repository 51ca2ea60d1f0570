/*
 * Reads the effect's parameters from the host into the settings structs that the analysis, the
 * comparison and the render-to-layer pass use, and makes every float fit for use on the way.
 * Ranged numbers and colour components are clamped through withinRange. Angles and points only
 * have their non-finite values replaced by defaults. Integers and booleans pass through as the
 * host answers them. The comparison type and everything readCompositionSettings reads come from
 * time zero; the rest come from the time the caller passes.
 */
#include "plugin/scope_settings_reader.h"

#include <algorithm>
#include <cmath>

#include "plugin/parameter_ids.h"
#include "plugin/parameter_ranges.h"

namespace plugin::Scopes {
namespace {

using Plugin::host::HostCalls;
using vtpl::HostEffectRecord;

// Time at which layout choices are read, whatever the frame time.
constexpr int32_t kLayoutTime = 0;

// Angles and points have no range to clamp to: a value that is not finite becomes the default.
float finiteOr(float value, float defaultValue) {
  // Example: NaN or infinity gives the default; -1e6 is finite and is kept.
  return std::isfinite(value) ? value : defaultValue;
}

float readFloat(const HostCalls& host, const char* id, int32_t time, const FloatRange& range) {
  // The answer is clamped as a double before narrowing. For brightness, 50 becomes 10, 0 becomes
  // 0.1, and NaN becomes the default 1.
  return withinRange(host.call(&HostEffectRecord::getFloat, id, time), range);
}

FramePoint readPoint(const HostCalls& host, const char* id, int32_t time,
                     const FramePoint& defaultPoint) {
  // Zero-initialised, so a coordinate the host leaves unwritten reads as 0.
  FramePoint point{};
  host.call(&HostEffectRecord::getPoint, id, time, &point[0], &point[1]);
  // Each coordinate falls back on its own, so a NaN x keeps a valid y.
  return {finiteOr(point[0], defaultPoint[0]), finiteOr(point[1], defaultPoint[1])};
}

std::array<float, 3> readColour(const HostCalls& host, const char* id, int32_t time) {
  std::array<float, 3> colour{};
  host.call(&HostEffectRecord::getColor, id, time, &colour[0], &colour[1], &colour[2]);
  for (float& component : colour) {
    // Each component is clamped to 0..1; a NaN component becomes the default grey of 47/255.
    component = withinRange(component, kColourComponentRange);
  }
  return colour;
}

}  // namespace

bool readBool(const HostCalls& host, const char* id, int32_t time) {
  // Any non-zero answer counts as true.
  return host.call(&HostEffectRecord::getBool, id, time) != 0;
}

int32_t readInt(const HostCalls& host, const char* id, int32_t time) {
  // Returned unclamped: callers compare it with choice constants, so an unknown value matches none
  // of them.
  return host.call(&HostEffectRecord::getInt, id, time);
}

ComparisonSettings readComparisonSettings(const HostCalls& host, int32_t time) {
  ComparisonSettings settings;
  settings.showComparison = readBool(host, ParamId::kShowComparison, time);
  // The comparison type is a layout choice read at time zero, while showComparison follows the
  // given time.
  settings.type = readInt(host, ParamId::kScopeComparisonType, kLayoutTime);
  return settings;
}

AnalysisSettings readAnalysisSettings(const HostCalls& host, int32_t time) {
  AnalysisSettings settings;
  settings.mode = readInt(host, ParamId::kWaveformMode, time);
  // The angle has no range, so only a non-finite answer falls back to 0 degrees.
  settings.directionDegrees = finiteOr(
      host.call(&HostEffectRecord::getAngle, ParamId::kWaveformDirection, time), kDirectionDefault);
  settings.downsample = readInt(host, ParamId::kAnalysisDownsample, time);
  settings.colorSpace = readInt(host, ParamId::kColorSpace, time);
  // Clamped to the declared 0.1 to 10, not to the slider's narrower maximum of 2.
  settings.brightness = readFloat(host, ParamId::kWaveformBrightness, time, kBrightnessRange);
  settings.clipStart = readPoint(host, ParamId::kClipStartPos, time, kClipStartDefault);
  settings.clipEnd = readPoint(host, ParamId::kClipEndPos, time, kClipEndDefault);
  return settings;
}

CompositionSettings readCompositionSettings(const HostCalls& host) {
  CompositionSettings settings;
  // Every composition value is read at time zero, so the scope's layout follows those values
  // whatever frame is shown.
  settings.mode = readInt(host, ParamId::kWaveformMode, kLayoutTime);
  settings.comparison = readComparisonSettings(host, kLayoutTime);
  settings.overlayChannels = readInt(host, ParamId::kOverlayChannels, kLayoutTime);
  settings.colorSpace = readInt(host, ParamId::kColorSpace, kLayoutTime);
  return settings;
}

int32_t readBlendType(const HostCalls& host, int32_t time) {
  return readInt(host, ParamId::kBlendType, time);
}

RenderToLayerSettings readRenderToLayerSettings(const HostCalls& host, int32_t time) {
  RenderToLayerSettings settings;
  settings.blend = readBlendType(host, time);
  settings.topLeft = readPoint(host, ParamId::kScopePositionTL, time, kScopePositionTLDefault);
  settings.bottomRight = readPoint(host, ParamId::kScopePositionBR, time, kScopePositionBRDefault);
  settings.showGuidelines = readBool(host, ParamId::kRenderToLayerShowGuidelines, time);
  settings.showAxisLabels = readBool(host, ParamId::kRenderToLayerShowsAxisLabel, time);
  settings.showColourBars = readBool(host, ParamId::kRenderToLayerShowStandardColorBars, time);
  // Clamped to 1..10, with NaN giving 2.
  settings.labelScale = readFloat(host, ParamId::kRenderToLayerLabelScale, time, kLabelScaleRange);
  settings.backgroundColour = readColour(host, ParamId::kRenderToLayerBackgroundColor, time);
  // Clamped to 0..1, with NaN giving 0, which is fully transparent.
  settings.backgroundAlpha =
      readFloat(host, ParamId::kRenderToLayerBackgroundAlpha, time, kBackgroundAlphaRange);
  return settings;
}

}  // namespace plugin::Scopes
