// The composite pass of the GPU text: one quad over the output samples the field texture and
// blends the text colour onto the bound framebuffer by coverage.
#ifndef WAVEFORM_TEXT_RENDER_TEXT_COMPOSITE_H
#define WAVEFORM_TEXT_RENDER_TEXT_COMPOSITE_H

#include <array>
#include <cstdint>
#include <string>

#include "gl/effect_data.h"
#include "gl/quad_maths.h"
#include "host_access/host_calls.h"
#include "vtpl/host_interface.h"

namespace Plugin::gl {

struct TextCompositeStyle {
  std::array<float, 4> textColour{};  // premultiplied RGBA, scaled by coverage
  std::array<float, 2> fadeRange{};   // (near, far) depth; near 0 fades nothing
  float outlineWidth = 0;             // 0: filled text
  float margin = 0;                   // how far a thin outline may widen, in layout units
};

// Draws textureQuad(fieldTexture, outputSize) through `projection` with the prefix's
// "TextDistFieldToText" program, the field texture on unit 0 with linear filtering, blended with
// (1, 1 - source alpha). Leaves blending off with function (1, 1), unit 0 empty with
// clamp-to-edge and nearest filtering, and no program bound.
void compositeTextField(const host::HostCalls& host, const EffectData& programs,
                        const std::string& prefix, const std::array<uint32_t, 2>& outputSize,
                        const vtpl::HostTexture& fieldTexture, const Matrix4& projection,
                        const TextCompositeStyle& style);

}  // namespace Plugin::gl

#endif  // WAVEFORM_TEXT_RENDER_TEXT_COMPOSITE_H
