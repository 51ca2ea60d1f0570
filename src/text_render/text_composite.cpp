/*
 * Blends the distance field onto the bound framebuffer in one quad pass, setting the composite
 * program's uniforms from the style and resetting blend and texture-unit state afterwards.
 */
#include "text_render/text_composite.h"

#include "gl/texture_units.h"
#include "gl/textured_quad_program.h"
#include "gl/vertex_buffer.h"
#include "text_render/text_programs.h"

namespace Plugin::gl {

void compositeTextField(const host::HostCalls& host, const EffectData& programs,
                        const std::string& prefix, const std::array<uint32_t, 2>& outputSize,
                        const vtpl::HostTexture& fieldTexture, const Matrix4& projection,
                        const TextCompositeStyle& style) {
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // The source factor is one because textColour is already premultiplied.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  programs.useProgram(prefix + kTextDistFieldToTextSuffix);
  programs.setUniformMatrix(programs.uniformLocation(kProjectionUniform), 4, 1, false,
                            projection.data());
  // The quad needs only the projection, so the model-view is the identity.
  programs.setUniformMatrix(programs.uniformLocation(kModelViewUniform), 4, 1, false,
                            kIdentityMatrix.data());
  const auto& colour = style.textColour;
  programs.setUniform4f(programs.uniformLocation(kTextColourUniform), colour[0], colour[1],
                        colour[2], colour[3]);
  // The outline uniform packs width and margin; the shader caps how far a thin outline widens at
  // the margin.
  programs.setUniform2f(programs.uniformLocation(kOutlineUniform), style.outlineWidth,
                        style.margin);
  programs.setUniform2f(programs.uniformLocation(kFadeRangeUniform), style.fadeRange[0],
                        style.fadeRange[1]);
  // Both samplers of the program read unit 0.
  const QuadVertices quad = textureQuad(fieldTexture, outputSize[0], outputSize[1]);
  bindTextureUnit(GL_TEXTURE0, GL_TEXTURE_2D, fieldTexture.name, true);
  drawQuadArrays(host, quad.data(), 4, GL_TRIANGLE_STRIP);

  glBindTexture(GL_TEXTURE_2D, 0);
  resetTextureUnit(GL_TEXTURE0, GL_TEXTURE_2D, true);
  programs.releaseProgram();
  // Blending is switched back to add with (1, 1) before it is turned off.
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_BLEND);
}

}  // namespace Plugin::gl
