/*
 * Declares the effect's parameters to the host in one fixed order: the custom control first,
 * outside any group, then a "Controls" group holding the mode, direction and brightness, followed
 * by the nested Clip, Comparison, Options and Render to Layer groups. Each group is opened with
 * beginGroup and closed with endGroup, and these calls must pair, since the host sees only this
 * sequence of declarations. Small helpers wrap host.declare for each kind of parameter and pass
 * the host's flag words unchanged.
 */
#include "plugin/parameter_declarations.h"

#include <array>
#include <vector>

#include "plugin/parameter_ids.h"
#include "plugin/parameter_ranges.h"
#include "scope/parameter_choices.h"

namespace plugin::Scopes {
namespace {

using Plugin::host::HostCalls;
using vtpl::HostEffectRecord;
namespace id = ParamId;

// The empty text is passed as the unit text of floats and the slider, and as the control's label
// texts.
constexpr char16_t kEmpty[] = u"";

// The flag words passed with each declaration belong to the host and are passed as they stand.

// The control's aspect is 5/3 as a float, widened to the double the host takes.
constexpr double kControlAspect = static_cast<double>(5.0f / 3.0f);
constexpr uint8_t kAngleOption = 1;

void beginGroup(const HostCalls& host, const char16_t* label) {
  host.declare(&HostEffectRecord::beginGroup, label);
}

void endGroup(const HostCalls& host) {
  host.declare(&HostEffectRecord::endGroup);
}

// The default travels as a uint8_t of 0 or 1.
void defineBool(const HostCalls& host, const char16_t* label, const char* paramId, uint32_t flags,
                bool defaultValue) {
  host.declare(&HostEffectRecord::defineBool, label, paramId, flags,
               static_cast<uint8_t>(defaultValue));
}

void definePoint(const HostCalls& host, const char16_t* label, const char* paramId, uint32_t flags,
                 const std::array<float, 2>& defaultPoint) {
  host.declare(&HostEffectRecord::definePoint, label, paramId, flags, defaultPoint[0],
               defaultPoint[1]);
}

// Every float is declared with two decimals and no unit text; the range's minimum, maximum and
// default are passed in that order.
void defineFloat(const HostCalls& host, const char16_t* label, const char* paramId, uint32_t flags,
                 const FloatRange& range) {
  constexpr int32_t kDecimals = 2;
  host.declare(&HostEffectRecord::defineFloat, label, kEmpty, paramId, flags, range.min, range.max,
               range.defaultValue, kDecimals);
}

// The values are collected in the same order as the items, so the n-th value belongs to the n-th
// text in the joined string; both pointers stay valid only until declare returns, because `texts`
// and `values` are locals.
template <typename Items>
void defineChoice(const HostCalls& host, const char16_t* label, const char* paramId, uint32_t flags,
                  const Items& items, int32_t defaultIndex) {
  const std::u16string texts = joinChoiceTexts(items);
  std::vector<int32_t> values;
  for (const ChoiceItem& item : items) {
    values.push_back(item.value);
  }
  host.declare(&HostEffectRecord::defineChoice, label, paramId, flags, texts.c_str(), values.data(),
               defaultIndex);
}

void declareControl(const HostCalls& host) {
  // The host's answer is not checked: a host without custom controls still gets the parameters.
  host.call(&HostEffectRecord::defineControl, kEmpty, id::kWaveformControl, 0x60, kEmpty,
            kControlAspect, 250, 150, 500, 300);
}

void declareClip(const HostCalls& host) {
  beginGroup(host, u"Clip");
  definePoint(host, u"Start", id::kClipStartPos, 0x1, kClipStartDefault);
  definePoint(host, u"End", id::kClipEndPos, 0x1, kClipEndDefault);
  endGroup(host);
}

// The host version is read before the group opens and is used only to pick the layer parameter's
// label.
void declareComparison(const HostCalls& host) {
  const int32_t hostVersion = host.call(&HostEffectRecord::hostVersion);
  beginGroup(host, u"Comparison");
  host.declare(&HostEffectRecord::defineLayer, overlayLayerLabel(hostVersion), id::kOverlayLayer,
               0x0);
  defineChoice(host, u"Render Mode", id::kScopeComparisonType, 0x0, kComparisonTypeChoices, 0);
  defineBool(host, u"Comparison Layer", id::kShowComparison, 0x2, true);
  defineChoice(host, u"Output Channels", id::kOverlayChannels, 0x2, kOverlayChannelChoices, 0);
  endGroup(host);
}

void declareOptions(const HostCalls& host) {
  beginGroup(host, u"Options");
  defineChoice(host, u"Analysis Downsample", id::kAnalysisDownsample, 0x100,
               kAnalysisDownsampleChoices, 0);
  defineBool(host, u"Use Default Color Space", id::kDefaultColorSpace, 0x62, true);
  // Unlike the other choices here, Color Space defaults to index 2 rather than 0.
  defineChoice(host, u"Color Space", id::kColorSpace, 0x100, kColorSpaceChoices, 2);
  defineBool(host, u"Guidelines", id::kShowGuidelines, 0x2, true);
  defineBool(host, u"IRE Labels", id::kShowsAxisLabel, 0x2, true);
  defineBool(host, u"Standard Color Bars", id::kShowStandardColorBars, 0x100, true);
  endGroup(host);
}

void declareRenderToLayer(const HostCalls& host) {
  beginGroup(host, u"Render to Layer");
  defineChoice(host, u"Blend", id::kBlendType, 0x0, kBlendTypeChoices, 0);
  // Position is nested inside Render to Layer, and its own endGroup comes before the remaining
  // render-to-layer parameters.
  beginGroup(host, u"Position");
  definePoint(host, u"Top-Left", id::kScopePositionTL, 0x3, kScopePositionTLDefault);
  definePoint(host, u"Bottom-Right", id::kScopePositionBR, 0x3, kScopePositionBRDefault);
  endGroup(host);
  defineBool(host, u"Guidelines", id::kRenderToLayerShowGuidelines, 0x3, false);
  defineBool(host, u"Standard Color Bars", id::kRenderToLayerShowStandardColorBars, 0x3, false);
  defineBool(host, u"IRE Labels", id::kRenderToLayerShowsAxisLabel, 0x3, false);
  defineFloat(host, u"Label Scale", id::kRenderToLayerLabelScale, 0x2, kLabelScaleRange);
  // All three colour components start at the colour range's default.
  host.declare(&HostEffectRecord::defineColor, u"Background Color",
               id::kRenderToLayerBackgroundColor, 0x3, kColourComponentRange.defaultValue,
               kColourComponentRange.defaultValue, kColourComponentRange.defaultValue);
  defineFloat(host, u"Background Alpha", id::kRenderToLayerBackgroundAlpha, 0x3,
              kBackgroundAlphaRange);
  endGroup(host);
}

}  // namespace

// The label is chosen by exact version match: a hostVersion of 5200 gives "Compare To", while 5300
// or any other value not listed gives "Layer".
const char16_t* overlayLayerLabel(int32_t hostVersion) {
  switch (hostVersion) {
    case 5100:
    case 5200:
    case 5600:
    case 6001:
      return u"Compare To";
    default:
      return u"Layer";
  }
}

void declareParameters(const HostCalls& host) {
  // The control comes before the first beginGroup, so it belongs to no group.
  declareControl(host);
  beginGroup(host, u"Controls");
  defineChoice(host, u"Mode", id::kWaveformMode, 0x100, kWaveformModeChoices, 0);
  host.declare(&HostEffectRecord::defineAngle, u"Direction", id::kWaveformDirection, 0x101,
               kAngleOption, kDirectionDefault);
  // The range minimum is passed twice, once beside the range maximum and once beside
  // kBrightnessSliderMax, followed by the default; the last argument is spelled int32_t{2} so its
  // type is fixed.
  host.declare(&HostEffectRecord::defineSlider, u"Brightness", kEmpty, id::kWaveformBrightness,
               0x101, kBrightnessRange.min, kBrightnessRange.max, kBrightnessRange.min,
               kBrightnessSliderMax, kBrightnessRange.defaultValue, int32_t{2});
  declareClip(host);
  declareComparison(host);
  declareOptions(host);
  declareRenderToLayer(host);
  // This closes the Controls group, which holds every group declared by the calls above.
  endGroup(host);  // Controls
}

}  // namespace plugin::Scopes
