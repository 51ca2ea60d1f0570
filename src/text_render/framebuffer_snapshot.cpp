/*
 * Saves and puts back the bound framebuffer's viewport and attachments around borrowed passes.
 * readAttachment records each attachment point's object type and, for textures and renderbuffers,
 * its name; reattach replays those pairs. A snapshot is valid from takeFramebufferSnapshot until
 * restoreFramebuffer.
 */
#include "text_render/framebuffer_snapshot.h"

#include <algorithm>

namespace Plugin::gl {
namespace {

// When the type has no object, name keeps the value it came in with, -1 in a fresh snapshot.
void readAttachment(GLenum attachment, GLint& name, GLint& type) {
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  // The default framebuffer's own buffers and empty attachments have no object name to read.
  if (type == GL_TEXTURE || type == GL_RENDERBUFFER) {
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
  }
}

// An attachment point that was empty is emptied again, so that nothing the passes attached
// there stays behind; a point that could not be read (-1) is left alone.
void reattach(GLenum attachment, GLint name, GLint type) {
  if (type == GL_NONE) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
  } else if (type == GL_TEXTURE) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, static_cast<GLuint>(name), 0);
  } else if (type == GL_RENDERBUFFER) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                              static_cast<GLuint>(name));
  }
}

}  // namespace

FramebufferSnapshot takeFramebufferSnapshot() {
  FramebufferSnapshot snapshot;
  glGetIntegerv(GL_VIEWPORT, snapshot.viewport.data());
  GLint drawBuffers = 0;
  // The count is clamped to the snapshot's eight slots: a context reporting 16 draw buffers saves
  // attachments 0 to 7 only, and a negative answer saves none.
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
  snapshot.colourAttachments =
      std::clamp(drawBuffers, 0, FramebufferSnapshot::kMaxColourAttachments);
  for (GLint i = 0; i < snapshot.colourAttachments; ++i) {
    readAttachment(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), snapshot.colourNames[i],
                   snapshot.colourTypes[i]);
  }
  readAttachment(GL_DEPTH_ATTACHMENT, snapshot.depthName, snapshot.depthType);
  readAttachment(GL_STENCIL_ATTACHMENT, snapshot.stencilName, snapshot.stencilType);
  snapshot.valid = true;
  return snapshot;
}

void restoreFramebuffer(FramebufferSnapshot& snapshot) {
  // Clearing valid first marks the snapshot spent, so a caller that checks valid before restoring
  // does not restore it twice.
  snapshot.valid = false;
  glViewport(snapshot.viewport[0], snapshot.viewport[1], snapshot.viewport[2],
             snapshot.viewport[3]);
  for (GLint i = 0; i < snapshot.colourAttachments; ++i) {
    reattach(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), snapshot.colourNames[i],
             snapshot.colourTypes[i]);
  }
  reattach(GL_DEPTH_ATTACHMENT, snapshot.depthName, snapshot.depthType);
  reattach(GL_STENCIL_ATTACHMENT, snapshot.stencilName, snapshot.stencilType);
}

}  // namespace Plugin::gl
