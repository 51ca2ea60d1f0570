/*
 * Reacts to host parameter notifications. parameterChanged picks a reaction by the changed
 * identifier: it shows or hides dependent controls, or picks a colour space from a new parent
 * layer's height. parameterEdited turns off the follow-layer flag once the colour space is edited.
 * Every read goes through readInt and readBool, and every write goes back through the host's
 * setParamVisible, setInt and setBool calls.
 */
#include "plugin/parameter_reactions.h"

#include <initializer_list>
#include <string_view>

#include "plugin/parameter_ids.h"
#include "plugin/scope_settings_reader.h"
#include "scope/parameter_choices.h"

namespace plugin::Scopes {
namespace {

using Plugin::host::HostCalls;
using vtpl::HostEffectRecord;
namespace id = ParamId;

// Every read and write here uses time zero rather than a frame time.
constexpr int32_t kTimeZero = 0;

void setVisible(const HostCalls& host, const char* paramId, bool visible) {
  // The host takes visibility as a pointer to one byte: 1 for shown, 0 for hidden.
  const uint8_t shown = visible ? 1 : 0;
  host.call(&HostEffectRecord::setParamVisible, paramId, &shown);
}

void showComparisonOptions(const HostCalls& host) {
  const int32_t type = readInt(host, id::kScopeComparisonType, kTimeZero);
  // One of the two options is shown for the single-scope and overlay types; any other type hides
  // both.
  setVisible(host, id::kShowComparison, type == kComparisonSingleScope);
  setVisible(host, id::kOverlayChannels, type == kComparisonOverlay);
}

void showColorSpace(const HostCalls& host) {
  const int32_t mode = readInt(host, id::kWaveformMode, kTimeZero);
  // Colour space is shown only for the luminance and CbCr modes.
  setVisible(host, id::kColorSpace, mode == kModeLuminance || mode == kModeCbCr);
}

void showRenderToLayerOptions(const HostCalls& host) {
  const bool blending = readInt(host, id::kBlendType, kTimeZero) != kBlendNone;
  // All eight render-to-layer options follow one switch: they are shown for any blend type other
  // than none.
  for (const char* paramId :
       {id::kScopePositionTL, id::kScopePositionBR, id::kRenderToLayerShowGuidelines,
        id::kRenderToLayerShowsAxisLabel, id::kRenderToLayerShowStandardColorBars,
        id::kRenderToLayerLabelScale, id::kRenderToLayerBackgroundColor,
        id::kRenderToLayerBackgroundAlpha}) {
    setVisible(host, paramId, blending);
  }
}

// While the colour space follows the layer, pick it from the new layer's height.
void followLayerColorSpace(const HostCalls& host) {
  if (!readBool(host, id::kDefaultColorSpace, kTimeZero)) {
    return;
  }
  // The message record carries the new parent layer; a missing record or layer leaves the colour
  // space as it is.
  const auto* reference = static_cast<const vtpl::HostLayerReference*>(host.record().messageRecord);
  if (reference == nullptr || reference->layer == nullptr) {
    return;
  }
  vtpl::HostLayerInfo info{};
  // A layer without rows says nothing about its colour space: the choice stays as it is.
  if (host.call(&HostEffectRecord::getLayerInfo, reference->layer, reference->time, &info) !=
          vtpl::kStatusOk ||
      info.height <= 0) {
    return;
  }
  host.call(&HostEffectRecord::setInt, id::kColorSpace, kTimeZero,
            colorSpaceForLayerHeight(info.height), 0);
}

}  // namespace

// Example: 2160 rows gives Rec.2020; 1080 is not above 1080 and gives Rec.709, as 720 does; 576 or
// fewer gives Rec.601.
int32_t colorSpaceForLayerHeight(int32_t height) {
  if (height > 1080) {
    return kRec2020;
  }
  if (height > 576) {
    return kRec709;
  }
  return kRec601;
}

void parameterChanged(const HostCalls& host, const char* changedId) {
  // A null identifier is ignored, and an identifier with no reaction falls through the chain
  // untouched.
  if (changedId == nullptr) {
    return;
  }
  const std::string_view changed(changedId);
  if (changed == id::kScopeComparisonType) {
    showComparisonOptions(host);
  } else if (changed == id::kWaveformMode) {
    showColorSpace(host);
  } else if (changed == kEffectParentLayer) {
    followLayerColorSpace(host);
  } else if (changed == id::kBlendType) {
    showRenderToLayerOptions(host);
  }
}

void parameterEdited(const HostCalls& host, const char* changedId) {
  // Once the colour space is edited, a later parent-layer change no longer overwrites it, because
  // followLayerColorSpace returns early while the flag is off.
  if (changedId != nullptr && std::string_view(changedId) == id::kColorSpace) {
    host.call(&HostEffectRecord::setBool, id::kDefaultColorSpace, kTimeZero, uint8_t{0}, 0);
  }
}

}  // namespace plugin::Scopes
