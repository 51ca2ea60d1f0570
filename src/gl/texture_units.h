// Attaching host textures to the bound framebuffer and binding textures to texture units, with
// the sampling state the passes expect.
#ifndef WAVEFORM_GL_TEXTURE_UNITS_H
#define WAVEFORM_GL_TEXTURE_UNITS_H

#include "gl/gl_api.h"
#include "vtpl/host_interface.h"

namespace Plugin::gl {

// Attaches the texture to the bound framebuffer and sets the viewport to the level's size.
void attachTexture(const vtpl::HostTexture& texture, GLuint level, GLenum attachment,
                   GLenum target);
void bindTextureUnit(GLenum unit, GLenum target, GLuint name, bool linear);
void resetTextureUnit(GLenum unit, GLenum target, bool nearest);
void unbindTextureUnit(GLenum unit, GLenum target, bool nearest);

// Whether a texture the host lent has GL storage covering its width and height: a host may hand
// out the name of a texture whose allocation failed, and drawing into it draws nothing.
bool holdsStorage(const vtpl::HostTexture& texture);
// Whether a layer the host reports as fetched can be analysed: storage as above and an RGBA
// colour format that a waveform texture can be defined in.
bool isUsableLayer(const vtpl::HostTexture& layer);

}  // namespace Plugin::gl

#endif  // WAVEFORM_GL_TEXTURE_UNITS_H
