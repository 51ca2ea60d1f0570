/*
 * Owns one GL texture name and the sync fence marking when its contents were last produced. define
 * reserves level-0 storage only when the size or format changes. A producer calls placeFence after
 * drawing, and a consumer calls waitForFence before sampling, so the consumer's GL commands queue
 * behind the producer's.
 */
#include "gl/texture.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Plugin::gl {
namespace {

bool isDepthFormat(GLenum internalFormat) {
  return internalFormat == GL_DEPTH_COMPONENT || internalFormat == GL_DEPTH_COMPONENT16 ||
         internalFormat == GL_DEPTH_COMPONENT24 || internalFormat == GL_DEPTH_COMPONENT32;
}

std::string lowerCaseGlString(GLenum which) {
  const auto* text = reinterpret_cast<const char*>(glGetString(which));
  // A null answer from glGetString becomes an empty string, which matches neither name, so no
  // extra finish is added.
  std::string lower = text != nullptr ? text : "";
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// These drivers need the producer's work finished, not only fenced, before another context
// samples the texture. Asked once per process.
bool driverNeedsFinishAfterFence() {
  static const bool needed = [] {
    const std::string vendor = lowerCaseGlString(GL_VENDOR);
    const std::string renderer = lowerCaseGlString(GL_RENDERER);
    for (const char* name : {"intel", "nvidia"}) {
      if (vendor.find(name) != std::string::npos || renderer.find(name) != std::string::npos) {
        return true;
      }
    }
    return false;
  }();
  return needed;
}

}  // namespace

std::shared_ptr<Texture> Texture::create() {
  return std::make_shared<Texture>();
}

Texture::Texture() {
  glGenTextures(1, &name_);
}

Texture::~Texture() {
  deleteFence();
  glDeleteTextures(1, &name_);
}

void Texture::deleteFence() {
  if (fence_ != nullptr) {
    glDeleteSync(fence_);
    fence_ = nullptr;
  }
}

void Texture::waitForFence() const {
  if (fence_ != nullptr) {
    // The wait is queued on the GPU of the calling context, and the CPU does not block; glWaitSync
    // accepts only GL_TIMEOUT_IGNORED as its timeout.
    glWaitSync(fence_, 0, GL_TIMEOUT_IGNORED);
  }
}

void Texture::define(GLuint width, GLuint height, GLenum internalFormat, float scale) {
  if (width != width_ || height != height_ || internalFormat != internalFormat_) {
    // A depth internal format needs a depth pixel format to be accepted. The null data pointer
    // only reserves storage and leaves its contents undefined.
    const GLenum pixelFormat = isDepthFormat(internalFormat) ? GL_DEPTH_COMPONENT : GL_RED;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, pixelFormat, GL_UNSIGNED_BYTE, nullptr);
    width_ = width;
    height_ = height;
    internalFormat_ = internalFormat;
  }
  // The scale is updated on every call, even when the existing storage is kept.
  scale_ = scale;
}

void Texture::placeFence() {
  // The old sync object is deleted first, so each texture holds at most one fence.
  deleteFence();
  fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // A wait on another context ends only once the fence has reached the GPU.
  glFlush();
  if (driverNeedsFinishAfterFence()) {
    glFinish();
  }
}

}  // namespace Plugin::gl
