#include "gl/draw_checks.h"

#include <algorithm>
#include <array>

#include "gl/texture_units.h"
#include "host_access/plugin_exception.h"

namespace Plugin::gl {
namespace {

[[noreturn]] void fail() {
  throw host::PluginException(host::kPluginErrorText);
}

// glGetError can keep answering in a context that is lost; the queue holds one flag per error
// kind, so a handful of reads empties any real one.
constexpr int kMostQueuedErrors = 16;

}  // namespace

GLint largestDrawableSide() {
  GLint texture = 0;
  std::array<GLint, 2> viewport{};
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport.data());
  return std::min({texture, viewport[0], viewport[1]});
}

void requireCompleteFramebuffer() {
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    fail();
  }
}

void requireTextureStorage(const vtpl::HostTexture& texture) {
  const auto largest = static_cast<uint32_t>(std::max(largestDrawableSide(), 0));
  if (texture.width > largest || texture.height > largest || !holdsStorage(texture)) {
    fail();
  }
}

GlErrorWatch::GlErrorWatch() {
  for (int i = 0; i < kMostQueuedErrors && glGetError() != GL_NO_ERROR; ++i) {
  }
}

void GlErrorWatch::check() const {
  if (glGetError() != GL_NO_ERROR) {
    fail();
  }
}

}  // namespace Plugin::gl
