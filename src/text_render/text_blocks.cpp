/*
 * Renders laid-out text blocks through a distance field. renderTextBlocks saves the caller's
 * framebuffer, then renderField fills the field texture in three passes: band distances and view
 * depth into red and blue, an inside mask into green, each block's pixel size into alpha. The
 * framebuffer is then restored and the composite pass turns the field into coloured text; on an
 * exception the GL state is put back before rethrowing.
 */
#include "text_render/text_blocks.h"

#include <algorithm>

#include "gl/texture_units.h"
#include "gl/textured_quad_program.h"
#include "gl/vertex_buffer.h"
#include "text_render/framebuffer_snapshot.h"
#include "text_render/glyph_drawing.h"
#include "text_render/text_composite.h"
#include "text_render/text_programs.h"

namespace Plugin::gl {
namespace {

using vesk::plugin::lib::TextLayoutEngine;

// Red holds the distance, so a clear to 1000 means "no contour near".
constexpr float kNoDistance = 1000;
// How far beyond the glyphs the block quad reaches, in multiples of the largest pixel size.
constexpr float kMarginPerPixelSize = 0.4f;

// Only paragraph tokens' formats count, and a missing or expired format adds nothing, so blocks
// without formats give 0 and a zero margin.
float largestPixelSize(const TextBlocks& blocks) {
  int32_t largest = 0;
  for (const auto& block : blocks) {
    for (const auto& paragraph : block->paragraphs) {
      const auto format = paragraph.token ? paragraph.token->format.lock() : nullptr;
      if (format) {
        largest = std::max(largest, format->pixelSize);
      }
    }
  }
  return static_cast<float>(largest);
}

// The block's model-view matrix: modelView moved by the block's offset.
Matrix4 blockMatrix(const Matrix4& modelView, const std::array<float, 2>& offset) {
  Matrix4 matrix = modelView;
  // Entries 12 and 13 are the column-major translation, so the offset is added after modelView's
  // scale and rotation, in its output units.
  matrix[12] += offset[0];
  matrix[13] += offset[1];
  return matrix;
}

struct Bounds {
  // left starts far to the right so the first glyph with width sets it; empty stays true until
  // such a glyph is found.
  float left = 1e8f, right = 0, top = 0, bottom = 0;
  bool empty = true;
};

// The block's extent in layout units (y up): from its glyphs horizontally, from the ascent of
// its first line to the descent of its last line vertically.
Bounds blockBounds(const TextLayoutEngine& block) {
  Bounds bounds;
  const vesk::plugin::lib::LayoutLine* first = nullptr;
  const vesk::plugin::lib::LayoutLine* last = nullptr;
  for (const auto& paragraph : block.paragraphs) {
    for (const auto& line : paragraph.lines) {
      first = first != nullptr ? first : &line;
      last = &line;
      for (const auto& run : line.runs) {
        for (const auto& glyph : run.glyphs) {
          const float x = glyph.transform[12];
          // Zero-width glyphs do not move left but still stretch right out to their x.
          if (glyph.width() > 0) {
            bounds.left = std::min(bounds.left, x);
            bounds.empty = false;
          }
          bounds.right = std::max(bounds.right, x + glyph.width());
        }
      }
    }
  }
  // A block without lines keeps empty set and is skipped by drawBlockQuads.
  if (first == nullptr) {
    return bounds;
  }
  // With first->y = 12 and one run whose top is 20, top = max(-12, 8) = 8.
  bounds.top = -first->y;
  for (const auto& run : first->runs) {
    bounds.top = std::max(bounds.top, run.top - first->y);
  }
  bounds.bottom = -last->y;
  for (const auto& run : last->runs) {
    bounds.bottom = std::min(bounds.bottom, run.bottom - last->y);
  }
  return bounds;
}

void setMatrix(const EffectData& programs, const char* uniform, const Matrix4& matrix) {
  programs.setUniformMatrix(programs.uniformLocation(uniform), 4, 1, false, matrix.data());
}

void drawBlocks(const host::HostCalls& host, const EffectData& programs, const TextBlocks& blocks,
                const BlockOffsets& offsets, const Matrix4& modelView, bool distanceMode) {
  for (std::size_t i = 0; i < blocks.size() && i < offsets.size(); ++i) {
    drawGlyphs(host, programs, *blocks[i], blockMatrix(modelView, offsets[i]), distanceMode);
  }
}

// Alpha of each block's quad: the size of one screen pixel in layout units.
void drawBlockQuads(const host::HostCalls& host, const EffectData& programs,
                    const TextBlocks& blocks, const BlockOffsets& offsets, const Matrix4& modelView,
                    float margin) {
  for (std::size_t i = 0; i < blocks.size() && i < offsets.size(); ++i) {
    const Bounds b = blockBounds(*blocks[i]);
    if (b.empty) {
      continue;
    }
    setMatrix(programs, kModelViewUniform, blockMatrix(modelView, offsets[i]));
    const float quad[] = {b.left - margin, b.top + margin,    b.right + margin, b.top + margin,
                          b.left - margin, b.bottom - margin, b.right + margin, b.bottom - margin};
    drawPositionArrays(host, quad, 4, GL_TRIANGLE_STRIP);
  }
}

// The distance, fill and quad passes into the field texture.
void renderField(const host::HostCalls& host, const EffectData& programs, const std::string& prefix,
                 const vtpl::HostTexture& fieldTexture, GLuint depthTexture,
                 const TextBlocks& blocks, const BlockOffsets& offsets, const Matrix4& projection,
                 const Matrix4& modelView, float margin) {
  // The depth texture is attached before the clear so depth is reset together with the field,
  // which is cleared to red 1000 where no band will reach.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
  glClearColor(kNoDistance, 0, 0, 0);
  attachTexture(fieldTexture, 0, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  programs.useProgram(prefix + kTextRenderSuffix);
  setMatrix(programs, kProjectionUniform, projection);
  programs.setUniform1i(programs.uniformLocation(kDistanceModeUniform), 1);
  programs.setUniform4f(programs.uniformLocation(kFillColourUniform), 0, 0, 0, 0);
  // Each band fragment's depth is its distance times 0.0001, so LEQUAL keeps the nearest contour's
  // distance and view depth in red and blue.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  drawBlocks(host, programs, blocks, offsets, modelView, true);

  // The fill pass runs without depth: the test is off and the depth texture detached, and the mask
  // below lets fills write green = 1 only, which the composite reads as inside the ink.
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  programs.setUniform1i(programs.uniformLocation(kDistanceModeUniform), 0);
  programs.setUniform4f(programs.uniformLocation(kFillColourUniform), 0, 1, 0, 0);
  glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
  drawBlocks(host, programs, blocks, offsets, modelView, false);

  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Only alpha is written now, so the quads store each pixel's size there and leave red, green and
  // blue from the earlier passes.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  programs.useProgram(prefix + kTextQuadRenderSuffix);
  // The quad program is a separate program, so the projection is set on it again.
  setMatrix(programs, kProjectionUniform, projection);
  drawBlockQuads(host, programs, blocks, offsets, modelView, margin);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace

void renderTextBlocks(const host::HostCalls& host, const EffectData& programs,
                      const std::string& prefix, const std::array<uint32_t, 2>& outputSize,
                      const vtpl::HostTexture& fieldTexture, GLuint depthTexture,
                      const TextBlocks& blocks, const BlockOffsets& blockOffsets,
                      const Matrix4& projection, const Matrix4& modelView,
                      const std::array<float, 4>& textColour, const std::array<float, 2>& fadeRange,
                      float outlineWidth) {
  if (blocks.empty()) {
    return;
  }
  FramebufferSnapshot snapshot = takeFramebufferSnapshot();
  // Attaching renderbuffer 0 empties each point whatever it held, so the caller's colour, stencil
  // and depth attachments cannot mix into the passes; the snapshot holds them.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  // With a largest pixel size of 50, the quads reach 20 layout units beyond the glyphs.
  const float margin = kMarginPerPixelSize * largestPixelSize(blocks);
  std::array<GLfloat, 4> clearColour{};
  // renderField replaces the clear colour, so the caller's is read first.
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
  try {
    renderField(host, programs, prefix, fieldTexture, depthTexture, blocks, blockOffsets,
                projection, modelView, margin);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    // The framebuffer comes back before compositing, so the text is blended into the caller's
    // attachments.
    restoreFramebuffer(snapshot);
    compositeTextField(host, programs, prefix, outputSize, fieldTexture, projection,
                       {textColour, fadeRange, outlineWidth, margin});
  } catch (...) {
    // The caller's clear colour and attachments come back, and the passes' own switches are put
    // to where a normal return leaves them, so that the host's next draw is not depth-tested,
    // masked or blended by a half-done pass.
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    // A normal restore clears valid, so an exception from compositing does not restore a second
    // time.
    if (snapshot.valid) {
      restoreFramebuffer(snapshot);
    }
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    programs.releaseProgram();
    throw;
  }
}

}  // namespace Plugin::gl
