// The glyphs of one laid-out text block drawn with the bound text program: their distance bands
// or their filled shapes.
#ifndef WAVEFORM_TEXT_RENDER_GLYPH_DRAWING_H
#define WAVEFORM_TEXT_RENDER_GLYPH_DRAWING_H

#include "gl/effect_data.h"
#include "gl/quad_maths.h"
#include "host_access/host_calls.h"
#include "text/text_layout_engine.h"

namespace Plugin::gl {

// Draws the band triangles of every contour that has at least 6 band vertices, through the
// host's vertex array and a host buffer.
void drawBands(const qvtl::geometry::CharacterOutline& outline, const host::HostCalls& host);

// For every glyph of the block, sets the program's model-view matrix to blockMatrix x the glyph's
// placement transform (column-major) and draws its bands (distanceMode) or its fill. Outlines
// are only read: their bands were built with the widths they were made with.
void drawGlyphs(const host::HostCalls& host, const EffectData& programs,
                const vesk::plugin::lib::TextLayoutEngine& block, const Matrix4& blockMatrix,
                bool distanceMode);

}  // namespace Plugin::gl

#endif  // WAVEFORM_TEXT_RENDER_GLYPH_DRAWING_H
