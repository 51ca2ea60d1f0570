// Message 10 on frames the effect cannot draw: the output or the layer without storage, a texture
// larger than the GL's largest, one GL cannot render to. Each answers the failed result, never
// "handled", and leaves no working texture lent. (A working texture without storage is one of the
// hostile host's faults.)
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "gl/framebuffer.h"
#include "gl/quad_maths.h"
#include "gl_test_context.h"
#include "gl_test_host.h"
#include "plugin/instance_lifecycle.h"
#include "plugin/notify.h"

namespace waveform_test {
namespace {

using namespace plugin::Scopes;

class UndrawableFrames : public GlTest {};

constexpr GLsizei kSide = 16;
constexpr char kIdentifier[] = "12345678-1234-1234-1234-123456789012";

enum class Fault {
  kNone,
  kOutputUnnamed,
  kOutputWithoutStorage,
  kOutputNotRenderable,
  kLayerWithoutStorage,
  kOutputBeyondLargestTexture
};

// A host texture of kSide pixels a side, every pixel `value`; a bare name without storage.
vtpl::HostTexture hostTexture(bool storage, float value, GLenum internalFormat = GL_RGBA32F) {
  vtpl::HostTexture texture{};
  texture.format = GL_RGBA32F;
  texture.pixelType = GL_FLOAT;
  texture.width = texture.height = texture.allocatedWidth = texture.allocatedHeight = kSide;
  texture.uMax = texture.vMax = texture.factor1 = texture.factor2 = 1;
  glGenTextures(1, &texture.name);
  glBindTexture(GL_TEXTURE_2D, texture.name);
  if (storage) {
    const std::vector<float> pixels(4 * kSide * kSide, value);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), kSide, kSide, 0, GL_RGBA,
                 GL_FLOAT, pixels.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

// Renders one frame with the fault through Notify; checks the output of a sound frame and that no
// working texture stays lent.
int32_t renderWith(vtpl::HostEffectRecord& instanceRecord, Fault fault) {
  GlTestHost host;
  host.record().instance = instanceRecord.instance;
  vtpl::HostTexture source = hostTexture(fault != Fault::kLayerWithoutStorage, 0.5f);
  // Shared exponents: a format GL samples from but never renders to.
  vtpl::HostTexture output =
      hostTexture(fault != Fault::kOutputWithoutStorage, 0,
                  fault == Fault::kOutputNotRenderable ? GL_RGB9_E5 : GL_RGBA32F);
  if (fault == Fault::kOutputUnnamed) {
    glDeleteTextures(1, &output.name);
    output.name = 0;
  }
  if (fault == Fault::kOutputBeyondLargestTexture) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    output.width = output.allocatedWidth = static_cast<uint32_t>(largest) + 1;
  }
  const Plugin::gl::Matrix4 projection = Plugin::gl::orthographicMatrix(kSide, kSide);
  vtpl::HostRenderRecord frame{};
  frame.identifier = kIdentifier;
  frame.source = &source;
  frame.destination = &output;
  frame.projection = projection.data();
  frame.modelView = Plugin::gl::kIdentityMatrix.data();
  frame.frameWidth = frame.frameHeight = kSide;
  host.record().messageRecord = &frame;

  const Plugin::gl::FBO framebuffer;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name());
  const int32_t result = notify(&host, &host.record(), vtpl::kMessageRender);
  if (fault == Fault::kNone) {
    std::array<float, 4> pixel{};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, pixel.data());
    EXPECT_FLOAT_EQ(pixel[0], 0.5f) << "the layer copied";
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteTextures(1, &source.name);
  glDeleteTextures(1, &output.name);
  EXPECT_EQ(host.releasedLayers.size(), host.allocations.size()) << "working textures kept";
  return result;
}

TEST_F(UndrawableFrames, AnswerFailedInsteadOfHandled) {
  vtpl::HostEffectRecord record{};
  ASSERT_EQ(notify(nullptr, &record, vtpl::kMessageCreateInstance), vtpl::kResultHandled);
  ASSERT_EQ(notify(nullptr, &record, vtpl::kMessageSetUp), vtpl::kResultHandled);
  const std::pair<const char*, Fault> cases[] = {
      {"a drawable frame", Fault::kNone},
      {"output without a name", Fault::kOutputUnnamed},
      {"output without storage", Fault::kOutputWithoutStorage},
      {"output GL cannot render to", Fault::kOutputNotRenderable},
      {"layer without storage", Fault::kLayerWithoutStorage},
      {"output beyond the largest texture", Fault::kOutputBeyondLargestTexture},
  };
  for (const auto& [name, fault] : cases) {
    EXPECT_EQ(renderWith(record, fault),
              fault == Fault::kNone ? vtpl::kResultHandled : vtpl::kResultFailed)
        << name;
  }
  EXPECT_EQ(notify(nullptr, &record, vtpl::kMessageDestroyInstance), vtpl::kResultHandled);
}

}  // namespace
}  // namespace waveform_test
