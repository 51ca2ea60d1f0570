/*
 * Draws vertex arrays through the host's vertex array and a host buffer. Each draw binds the
 * vertex array, fills a buffer with the vertices for that draw only, points the attributes at it,
 * draws, disables the attributes and unbinds the vertex array.
 */
#include "gl/vertex_buffer.h"

#include "gl/vertex_attributes.h"

namespace Plugin::gl {
namespace {

// Four floats per vertex (x, y, u, v), 16 bytes, so 4 vertices take 64 bytes.
constexpr GLsizei kVertexStride = 4 * sizeof(float);

}  // namespace

VertexBufferObjectRAII::VertexBufferObjectRAII(const host::HostCalls& host, const void* data,
                                               GLuint sizeBytes, GLenum usage, GLenum target)
    : buffer_(host, target, data, sizeBytes, usage), target_(target) {
  glBindBuffer(target_, buffer_.name());
}

VertexBufferObjectRAII::~VertexBufferObjectRAII() {
  // The body runs before the buffer_ member is destroyed, so the target is unbound before the
  // buffer goes back to the host.
  glBindBuffer(target_, 0);
}

void bindHostVertexArray(const host::HostCalls& host) {
  const GLuint vertexArray = host.call(&vtpl::HostEffectRecord::vertexArray);
  if (vertexArray == 0) {
    throw host::PluginException(host::kPluginErrorText);
  }
  glBindVertexArray(vertexArray);
}

void drawQuadArrays(const host::HostCalls& host, const float* vertices, GLsizei vertexCount,
                    GLenum mode) {
  bindHostVertexArray(host);
  {
    const VertexBufferObjectRAII buffer(
        host, vertices, static_cast<GLuint>(vertexCount) * kVertexStride, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(kPositionLocation);
    glVertexAttribPointer(kPositionLocation, 2, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
    glEnableVertexAttribArray(kTexCoordLocation);
    glVertexAttribPointer(kTexCoordLocation, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glDrawArrays(mode, 0, vertexCount);
    // Disabling keeps the attributes from staying enabled on the host's vertex array for later
    // draws.
    glDisableVertexAttribArray(kPositionLocation);
    glDisableVertexAttribArray(kTexCoordLocation);
  }
  glBindVertexArray(0);
}

void drawPositionArrays(const host::HostCalls& host, const float* vertices, GLsizei vertexCount,
                        GLenum mode) {
  // Two floats per vertex, 8 bytes, so 6 vertices take 48 bytes.
  constexpr GLsizei kPositionStride = 2 * sizeof(float);
  bindHostVertexArray(host);
  {
    const VertexBufferObjectRAII buffer(
        host, vertices, static_cast<GLuint>(vertexCount) * kPositionStride, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(kPositionLocation);
    glVertexAttribPointer(kPositionLocation, 2, GL_FLOAT, GL_FALSE, kPositionStride, nullptr);
    glDrawArrays(mode, 0, vertexCount);
    glDisableVertexAttribArray(kPositionLocation);
  }
  glBindVertexArray(0);
}

}  // namespace Plugin::gl
