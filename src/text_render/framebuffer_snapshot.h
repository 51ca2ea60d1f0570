// The attachments and viewport of the bound framebuffer, saved before the text passes borrow it
// and put back afterwards.
#ifndef WAVEFORM_TEXT_RENDER_FRAMEBUFFER_SNAPSHOT_H
#define WAVEFORM_TEXT_RENDER_FRAMEBUFFER_SNAPSHOT_H

#include <array>

#include "gl/gl_api.h"

namespace Plugin::gl {

struct FramebufferSnapshot {
  static constexpr int kMaxColourAttachments = 8;
  bool valid = false;
  std::array<GLint, 4> viewport{-1, -1, -1, -1};
  GLint colourAttachments = -1;  // how many were saved
  std::array<GLint, kMaxColourAttachments> colourNames{-1, -1, -1, -1, -1, -1, -1, -1};
  std::array<GLint, kMaxColourAttachments> colourTypes{-1, -1, -1, -1, -1, -1, -1, -1};
  GLint depthName = -1;
  GLint depthType = -1;
  GLint stencilName = -1;
  GLint stencilType = -1;
};

// Saves the viewport and the first min(GL_MAX_DRAW_BUFFERS, 8) colour attachments, the depth
// and the stencil attachment of the bound framebuffer; the snapshot is valid afterwards.
FramebufferSnapshot takeFramebufferSnapshot();

// Clears the valid flag, sets the viewport, re-attaches every saved texture or renderbuffer and
// empties every attachment point that was saved empty (one that could not be read is left).
void restoreFramebuffer(FramebufferSnapshot& snapshot);

}  // namespace Plugin::gl

#endif  // WAVEFORM_TEXT_RENDER_FRAMEBUFFER_SNAPSHOT_H
