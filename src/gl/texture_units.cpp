/*
 * Sets the texture state the passes rely on and checks host textures before use. attachTexture
 * points the bound framebuffer at one level of a host texture and sizes the viewport to it. The
 * unit helpers select a unit and set clamp-to-edge wrapping with optional filtering. holdsStorage
 * and isUsableLayer ask GL whether a lent texture really has storage of its reported size.
 */
#include "gl/texture_units.h"

#include <algorithm>

namespace Plugin::gl {
namespace {

void clampToEdge(GLenum target) {
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void filter(GLenum target, GLint mode) {
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mode);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mode);
}

GLint levelParameter(GLenum parameter) {
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
  return value;
}

}  // namespace

void attachTexture(const vtpl::HostTexture& texture, GLuint level, GLenum attachment,
                   GLenum target) {
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, texture.name,
                         static_cast<GLint>(level));
  // Each level halves the size by shifting, so a 1920 by 1080 texture at level 2 gets a 480 by 270
  // viewport.
  glViewport(0, 0, static_cast<GLsizei>(texture.width >> level),
             static_cast<GLsizei>(texture.height >> level));
}

void bindTextureUnit(GLenum unit, GLenum target, GLuint name, bool linear) {
  glActiveTexture(unit);
  glBindTexture(target, name);
  clampToEdge(target);
  if (linear) {
    filter(target, GL_LINEAR);
  }
}

// Binds nothing: the parameters land on whatever texture is already bound to the unit's target.
void resetTextureUnit(GLenum unit, GLenum target, bool nearest) {
  glActiveTexture(unit);
  clampToEdge(target);
  if (nearest) {
    filter(target, GL_NEAREST);
  }
}

void unbindTextureUnit(GLenum unit, GLenum target, bool nearest) {
  // Resetting before unbinding makes the parameters apply to the texture being released, not to
  // texture 0.
  resetTextureUnit(unit, target, nearest);
  glBindTexture(target, 0);
}

bool holdsStorage(const vtpl::HostTexture& texture) {
  if (texture.name == 0 || texture.width == 0 || texture.height == 0 ||
      glIsTexture(texture.name) == GL_FALSE) {
    return false;
  }
  // The query needs the texture bound; the unit's binding is put back after it.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, texture.name);
  // A negative or failed query is clamped to 0 before the unsigned cast, and 0 is below the
  // nonzero size checked above.
  const auto width = static_cast<GLuint>(std::max(levelParameter(GL_TEXTURE_WIDTH), 0));
  const auto height = static_cast<GLuint>(std::max(levelParameter(GL_TEXTURE_HEIGHT), 0));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  // Storage larger than the reported size passes; only a smaller level 0 fails.
  return width >= texture.width && height >= texture.height;
}

bool isUsableLayer(const vtpl::HostTexture& layer) {
  const bool colourFormat = layer.format == GL_RGBA || layer.format == GL_RGBA8 ||
                            layer.format == GL_RGBA16F || layer.format == GL_RGBA32F;
  return colourFormat && holdsStorage(layer);
}

}  // namespace Plugin::gl
