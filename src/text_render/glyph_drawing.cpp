#include "text_render/glyph_drawing.h"

#include <array>

#include "gl/textured_quad_program.h"
#include "gl/vertex_attributes.h"
#include "gl/vertex_buffer.h"
#include "text_render/glyph_fill.h"

namespace Plugin::gl {
namespace {

constexpr std::size_t kMinBandVertices = 6;
// Past this band width a glyph's bands are large enough to be worth handing to the GPU at once.
constexpr float kFlushBandWidth = 300;

void drawBand(const qvtl::geometry::OutlineContour& contour, const host::HostCalls& host) {
  using Vertex = std::array<float, 4>;
  constexpr GLsizei kStride = sizeof(Vertex);
  bindHostVertexArray(host);
  {
    const VertexBufferObjectRAII buffer(
        host, contour.bandVertices.data(),
        static_cast<GLuint>(contour.bandVertices.size() * sizeof(Vertex)), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(kPositionLocation);
    glVertexAttribPointer(kPositionLocation, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(contour.bandVertices.size()));
    glDisableVertexAttribArray(kPositionLocation);
  }
  glBindVertexArray(0);
}

}  // namespace

void drawBands(const qvtl::geometry::CharacterOutline& outline, const host::HostCalls& host) {
  for (const qvtl::geometry::OutlineContour& contour : outline.contours) {
    if (contour.bandVertices.size() < kMinBandVertices) {
      continue;
    }
    drawBand(contour, host);
    if (contour.innerWidth > kFlushBandWidth || contour.outerWidth > kFlushBandWidth) {
      glFlush();
    }
  }
}

// The glyph transforms from the layout's placement step already hold each line's position, so
// the block matrix is applied to them as they are.
void drawGlyphs(const host::HostCalls& host, const EffectData& programs,
                const vesk::plugin::lib::TextLayoutEngine& block, const Matrix4& blockMatrix,
                bool distanceMode) {
  for (const auto& paragraph : block.paragraphs) {
    for (const auto& line : paragraph.lines) {
      for (const auto& run : line.runs) {
        for (const auto& glyph : run.glyphs) {
          if (!glyph.outline) {
            continue;
          }
          const Matrix4 modelView = multiplyMatrices(glyph.transform, blockMatrix);
          programs.setUniformMatrix(programs.uniformLocation(kModelViewUniform), 4, 1, false,
                                    modelView.data());
          if (distanceMode) {
            drawBands(*glyph.outline, host);
          } else {
            drawFill(*glyph.outline, host);
          }
        }
      }
    }
  }
}

}  // namespace Plugin::gl
