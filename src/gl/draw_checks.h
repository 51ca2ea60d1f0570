// Whether a pass can draw what it was asked to. GL reports most such failures only as state (an
// incomplete framebuffer, a texture without storage) or as a queued error; a pass that ignores
// them leaves an unchanged or black picture behind and still reports success. These checks turn
// them into the effect's own failure.
#ifndef WAVEFORM_GL_DRAW_CHECKS_H
#define WAVEFORM_GL_DRAW_CHECKS_H

#include "gl/gl_api.h"
#include "vtpl/host_interface.h"

namespace Plugin::gl {

// The largest side a texture may have and still be drawn into whole: the smaller of the GL's
// largest texture and its largest viewport.
GLint largestDrawableSide();

// Each throws PluginException when its condition fails.
// The bound framebuffer can be drawn into.
void requireCompleteFramebuffer();
// The host texture's size in use fits the GL's limits and its name holds level-0 storage of
// that size (sampling a texture without storage reads black).
void requireTextureStorage(const vtpl::HostTexture& texture);

// GL errors raised between construction and check(). Errors queued before construction belong to
// earlier work and are dropped, so that only the watched passes are judged.
class GlErrorWatch {
 public:
  GlErrorWatch();
  void check() const;
};

}  // namespace Plugin::gl

#endif  // WAVEFORM_GL_DRAW_CHECKS_H
