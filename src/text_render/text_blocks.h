// Laid-out text drawn on the GPU as distance-field text: a distance pass over the glyphs'
// bands, a fill pass over their shapes and a quad pass over each block write the field texture;
// a composite pass blends the text colour onto the caller's framebuffer from it.
#ifndef WAVEFORM_TEXT_RENDER_TEXT_BLOCKS_H
#define WAVEFORM_TEXT_RENDER_TEXT_BLOCKS_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gl/effect_data.h"
#include "gl/quad_maths.h"
#include "host_access/host_calls.h"
#include "text/text_layout_engine.h"
#include "vtpl/host_interface.h"

namespace Plugin::gl {

using TextBlocks = std::vector<std::shared_ptr<vesk::plugin::lib::TextLayoutEngine>>;
using BlockOffsets = std::vector<std::array<float, 2>>;

// Draws `blocks` (block i moved by blockOffsets[i]; blocks without an offset are left out) with
// the prefix's text programs. `fieldTexture` is an RGBA float texture of `outputSize` and
// `depthTexture` a depth texture of the same size, both the caller's; `projection` maps layout
// units onto (0, 0)..outputSize and `modelView` places the blocks (both column-major).
// textColour is premultiplied RGBA, scaled by coverage and blended with (1, 1 - source alpha).
// fadeRange (near, far) fades text by its depth when near > 0; outlineWidth 0 fills the glyphs,
// a positive width draws an outline of about that width outside them.
// Afterwards the bound framebuffer has its attachments, viewport and clear colour back; depth
// test and blending are off with function (1, 1), the colour mask all true, unit 0 empty and no
// program bound. The attachments and clear colour come back also when an exception leaves.
// Nothing happens without blocks.
void renderTextBlocks(const host::HostCalls& host, const EffectData& programs,
                      const std::string& prefix, const std::array<uint32_t, 2>& outputSize,
                      const vtpl::HostTexture& fieldTexture, GLuint depthTexture,
                      const TextBlocks& blocks, const BlockOffsets& blockOffsets,
                      const Matrix4& projection, const Matrix4& modelView,
                      const std::array<float, 4>& textColour, const std::array<float, 2>& fadeRange,
                      float outlineWidth);

}  // namespace Plugin::gl

#endif  // WAVEFORM_TEXT_RENDER_TEXT_BLOCKS_H
