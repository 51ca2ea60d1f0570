// The GPU text passes on laid-out text: the GL state they leave, the field texture's channels,
// the composite's coverage, and digits compared with FreeType's own anti-aliased rendering.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ci_or_skip.h"
#include "fonts/freetype_font.h"
#include "freetype_face.h"
#include "gl/effect_data.h"
#include "gl/framebuffer.h"
#include "gl/quad_maths.h"
#include "gl_test_context.h"
#include "gl_test_host.h"
#include "platform/utf16_text.h"
#include "text/text_layout_setup.h"
#include "text_render/text_blocks.h"
#include "text_render/text_composite.h"
#include "text_render/text_programs.h"

namespace waveform_test {
namespace {

using Plugin::gl::Matrix4;
using vesk::plugin::lib::TextLayoutEngine;
using Rgba = std::array<float, 4>;

// SetUp creates the text programs under this prefix, and every render and composite call passes
// the same prefix so that it finds them.
constexpr char kPrefix[] = "RenderThread";

// Allocates level 0 with no data. The nearest minifying filter matters because the default filter
// uses mipmaps, and a texture with only level 0 would then be incomplete for sampling. The texture
// is unbound at the end so the unit-0 binding stays 0.
GLuint makeTexture(GLint internalFormat, GLenum format, GLenum type, GLsizei width,
                   GLsizei height) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return name;
}

// An RGBA float target bound as colour attachment 0 of a framebuffer of our own, a float field
// texture and a depth texture of the same size.
class Scene {
 public:
  // Members are initialised in declaration order, so framebuffer_ already has a name when the body
  // binds it. The body leaves that framebuffer bound for the render calls. It clears the target to
  // transparent black so that ink sums and reference comparisons start from zero.
  Scene(uint32_t width, uint32_t height) : width_(width), height_(height) {
    const auto w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    target_ = makeTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, w, h);
    field_ = makeTexture(GL_RGBA32F, GL_RGBA, GL_FLOAT, w, h);
    depth_ = makeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.name());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The framebuffer is unbound before the textures are deleted. The FBO member is destroyed after
  // this body runs.
  ~Scene() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLuint names[] = {target_, field_, depth_};
    glDeleteTextures(3, names);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Describes the field texture to the passes as a host texture whose allocated size and used size
  // are both the scene size, with the full 0 to 1 texture range used.
  vtpl::HostTexture field() const {
    vtpl::HostTexture texture{};
    texture.name = field_;
    texture.pixelType = GL_FLOAT;
    texture.format = GL_RGBA;
    texture.allocatedWidth = texture.width = width_;
    texture.allocatedHeight = texture.height = height_;
    texture.uMax = texture.vMax = 1;
    return texture;
  }
  GLuint target() const { return target_; }
  GLuint depth() const { return depth_; }
  std::array<uint32_t, 2> size() const { return {width_, height_}; }
  // RGBA per pixel, rows from the bottom.
  std::vector<Rgba> read(GLuint texture) const {
    // One element per pixel. glGetTexImage writes the bottom row first, as GL stores it, and the
    // texture is unbound again afterwards.
    std::vector<Rgba> pixels(static_cast<size_t>(width_) * height_);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
  }
  // Index is y times the width, plus x. In a 72 by 48 scene, (71, 47) is 47 × 72 + 71 = 3455, the
  // last element.
  Rgba at(const std::vector<Rgba>& pixels, uint32_t x, uint32_t y) const {
    return pixels[static_cast<size_t>(y) * width_ + x];
  }

 private:
  uint32_t width_, height_;
  Plugin::gl::FBO framebuffer_;
  GLuint target_ = 0, field_ = 0, depth_ = 0;
};

// The defaults that tests get from {}: the text 4 pixels in from the bottom-left corner, no
// transform, opaque white, no fade and no outline.
struct Placement {
  std::array<float, 2> offset{4, 4};
  Matrix4 modelView = Plugin::gl::kIdentityMatrix;
  std::array<float, 4> colour{1, 1, 1, 1};
  std::array<float, 2> fade{0, 0};
  float outlineWidth = 0;
};

class TextRender : public GlTest {
 protected:
  // One font serves every test of the suite. It is released after the last test.
  static void SetUpTestSuite() {
    font_ = std::make_shared<vesk::plugin::lib::FreeTypeFont>(vesk::project::FontCache::instance(),
                                                              nullptr, WAVEFORM_UNICODE_DIR);
  }
  static void TearDownTestSuite() { font_.reset(); }

  void SetUp() override {
    GlTest::SetUp();
    // With no context, GlTest has skipped the test, so no GL calls or font lookups are made.
    if (IsSkipped()) {
      return;
    }
    // programs_ belongs to the fixture instance, so each test builds its own text programs.
    Plugin::gl::createTextPrograms(programs_, kPrefix, false);
    const std::u16string name = u"DejaVu Sans";
    auto catalogue = vesk::project::FontCache::instance();
    if (catalogue->hasFont(name, name, name)) {
      record_ = catalogue->findFont(name, name, name);
    }
    // record_ keeps an empty path when the font catalogue lacks the face, and the test is then
    // skipped or failed through CI_OR_SKIP.
    if (record_.filePath.empty()) {
      CI_OR_SKIP("DejaVu Sans is not installed (install it with scripts/setup.sh)");
    }
  }

  // Lays one string out in a box 4000 units wide. The tests read only paragraphs[0].lines[0], and
  // the digit test expects all 11 glyphs there.
  std::shared_ptr<TextLayoutEngine> layout(const std::u16string& text, float size) const {
    Plugin::Text::ParagraphSettings settings;
    settings.fontSize = size;
    settings.boxWidth = 4000;
    vesk::plugin::lib::TextLayoutEngines engines;
    vesk::plugin::lib::createTextLayouts(*font_, {text}, {record_}, {settings}, engines, false);
    return engines.front();
  }

  // Passes exactly one offset, so only the first block can be placed. The projection maps the
  // scene's pixels one to one.
  void render(const Scene& scene, const Plugin::gl::TextBlocks& blocks, const Placement& p) {
    const auto size = scene.size();
    Plugin::gl::renderTextBlocks(host_.calls(), programs_, kPrefix, size, scene.field(),
                                 scene.depth(), blocks, {p.offset},
                                 Plugin::gl::orthographicMatrix(float(size[0]), float(size[1])),
                                 p.modelView, p.colour, p.fade, p.outlineWidth);
  }

  static inline std::shared_ptr<vesk::plugin::lib::FreeTypeFont> font_;
  vesk::project::FontRecord record_;
  Plugin::gl::EffectData programs_;
  GlTestHost host_;
};

// The value stays -1 if the query writes nothing, so a failed query cannot pass for GL_FALSE or 0.
GLint integer(GLenum name) {
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

// The object name is queried only when something is attached, so an empty attachment point reads
// as {GL_NONE, 0}.
std::array<GLint, 2> attachment(GLenum point) {
  std::array<GLint, 2> typeAndName{GL_NONE, 0};
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &typeAndName[0]);
  if (typeAndName[0] != GL_NONE) {
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &typeAndName[1]);
  }
  return typeAndName;
}

std::array<float, 4> floats(GLenum name) {
  std::array<float, 4> value{};
  glGetFloatv(name, value.data());
  return value;
}

// The caller's framebuffer: the target, a stencil buffer, an odd viewport and clear colour.
class CallerState {
 public:
  // Gives render state that differs from the Scene's: a stencil attachment, a viewport one row
  // short of the target, and a clear colour that is not black. render must put each of these back.
  explicit CallerState(const Scene& scene) : target_(scene.target()) {
    glGenRenderbuffers(1, &stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
    const auto size = scene.size();
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, GLsizei(size[0]), GLsizei(size[1]));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    glViewport(0, 0, GLsizei(size[0]), GLsizei(size[1]) - 1);
    glClearColor(0.125f, 0.25f, 0.5f, 0.75f);
  }
  ~CallerState() { glDeleteRenderbuffers(1, &stencil_); }
  CallerState(const CallerState&) = delete;
  CallerState& operator=(const CallerState&) = delete;

  // The depth attachment must be empty again, even though render is given the scene's depth
  // texture.
  void expectRestored(const Scene& scene) const {
    const auto size = scene.size();
    EXPECT_EQ(attachment(GL_COLOR_ATTACHMENT0), (std::array<GLint, 2>{GL_TEXTURE, GLint(target_)}));
    EXPECT_EQ(attachment(GL_STENCIL_ATTACHMENT),
              (std::array<GLint, 2>{GL_RENDERBUFFER, GLint(stencil_)}));
    EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT)[0], GL_NONE);
    EXPECT_EQ(floats(GL_VIEWPORT),
              (std::array<float, 4>{0, 0, float(size[0]), float(size[1] - 1)}));
    EXPECT_EQ(floats(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0.125f, 0.25f, 0.5f, 0.75f}));
  }

 private:
  GLuint target_;
  GLuint stencil_ = 0;
};

TEST_F(TextRender, LeavesTheStateItListsAndRestoresTheFramebuffer) {
  const Scene scene(64, 32);
  const CallerState caller(scene);
  // Lays out a hyphen and a zero at 20 pixels and draws them with the default placement.
  render(scene, {layout(u"-0", 20)}, {});

  caller.expectRestored(scene);
  struct Expected {
    const char* what;
    GLenum name;
    GLint value;
  };
  // These are the values render is expected to leave behind, not the caller's values: depth test
  // off with function ALWAYS, and blending off with ONE, ONE, ADD.
  for (const Expected& e : {Expected{"depth test", GL_DEPTH_TEST, GL_FALSE},
                            Expected{"depth function", GL_DEPTH_FUNC, GL_ALWAYS},
                            Expected{"blending", GL_BLEND, GL_FALSE},
                            Expected{"blend source", GL_BLEND_SRC_RGB, GL_ONE},
                            Expected{"blend destination", GL_BLEND_DST_RGB, GL_ONE},
                            Expected{"blend equation", GL_BLEND_EQUATION_RGB, GL_FUNC_ADD},
                            Expected{"program", GL_CURRENT_PROGRAM, 0},
                            Expected{"active unit", GL_ACTIVE_TEXTURE, GL_TEXTURE0},
                            Expected{"unit 0 texture", GL_TEXTURE_BINDING_2D, 0}}) {
    EXPECT_EQ(integer(e.name), e.value) << e.what;
  }
  std::array<GLboolean, 4> mask{};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
  EXPECT_EQ(mask, (std::array<GLboolean, 4>{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE}));
  // At least one host buffer was used, and every one was released.
  EXPECT_GT(host_.buffersCreated, 0);
  EXPECT_EQ(host_.buffersReleased, host_.buffersCreated);
  // The text reached the caller's target.
  float ink = 0;
  for (const Rgba& p : scene.read(scene.target())) {
    ink += p[3];
  }
  // The alphas must add up to more than 20 fully covered pixels' worth.
  EXPECT_GT(ink, 20);
}

TEST_F(TextRender, AFailingHostLeavesTheFramebufferAndClearColourAsTheyWere) {
  const Scene scene(64, 32);
  const CallerState caller(scene);
  // Makes the host's buffer calls fail. render then throws, and the framebuffer, clear colour,
  // depth test and program must still be as they were.
  host_.failBuffers = true;
  EXPECT_ANY_THROW(render(scene, {layout(u"0", 20)}, {}));
  caller.expectRestored(scene);
  EXPECT_EQ(integer(GL_DEPTH_TEST), GL_FALSE);
  EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
}

TEST_F(TextRender, BlocksWithoutAnOffsetAreLeftOut) {
  const Scene scene(48, 32);
  // The second block has no offset, so this render must match the render of "1" alone, pixel for
  // pixel.
  render(scene, {layout(u"1", 20), layout(u"8", 20)}, {});  // one offset for two blocks
  const std::vector<Rgba> both = scene.read(scene.target());
  // render restored the Scene's transparent-black clear colour, so this clear empties the target
  // again.
  glClear(GL_COLOR_BUFFER_BIT);
  render(scene, {layout(u"1", 20)}, {});
  EXPECT_EQ(scene.read(scene.target()), both);
}

TEST_F(TextRender, AnEmptyBlockListLeavesTheFramebufferUntouched) {
  // Checks that an empty list returns before touching anything: the pixels keep this clear colour,
  // the odd viewport stays, and no host buffer is created.
  const Scene scene(16, 8);
  glClearColor(0.25f, 0.5f, 0.75f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(1, 2, 3, 4);
  render(scene, {}, {});
  for (const Rgba& p : scene.read(scene.target())) {
    ASSERT_EQ(p, (Rgba{0.25f, 0.5f, 0.75f, 1}));
  }
  EXPECT_EQ(floats(GL_VIEWPORT), (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(attachment(GL_COLOR_ATTACHMENT0)[1], GLint(scene.target()));
  EXPECT_EQ(host_.buffersCreated, 0);
}

// Distance from p to the nearest edge of the outline's resolved loops.
float distanceToOutline(const qvtl::geometry::Shape2f& node, qvtl::geometry::Point2f p) {
  // 1e9 stands for no edge. A loop of fewer than 3 points adds nothing, and the index wraps so
  // that each loop is closed.
  float nearest = 1e9f;
  const auto& points = node.path.points;
  for (size_t i = 0; i < points.size() && points.size() >= 3; ++i) {
    const auto a = points[i], b = points[(i + 1) % points.size()];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    // Projects p onto segment a-b and clamps to its ends. A zero-length segment uses a. For a =
    // (0, 0), b = (2, 0) and p = (1, 1): t = 0.5, giving distance 1.
    const float t =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0;
    nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  for (const auto& child : node.children) {
    nearest = std::min(nearest, distanceToOutline(child, p));
  }
  return nearest;
}

struct FieldCase {
  float scale;  // of the model-view matrix: one pixel is 1 / scale layout units
  float depth;  // view-space z of the text
};

// gtest prints this in place of the raw bytes when it names a parameter in failures.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << "scale " << c.scale << ", depth " << c.depth;
}

class FieldChannels : public TextRender, public testing::WithParamInterface<FieldCase> {};

TEST_P(FieldChannels, HoldDistanceInsideMaskDepthAndPixelSize) {
  const FieldCase c = GetParam();
  constexpr float kPixelSize = 20;
  const Scene scene(72, 48);
  Placement placement;
  placement.offset = {8, 16};
  placement.modelView = Plugin::gl::kIdentityMatrix;
  // Elements 0 and 5 scale x and y. Element 14 is the z translation of the column-major matrix, so
  // text at depth -0.5 should read 0.5 in the depth channel.
  placement.modelView[0] = placement.modelView[5] = c.scale;
  placement.modelView[14] = c.depth;
  const auto block = layout(u"-", kPixelSize);
  const vesk::plugin::lib::LayoutGlyph* first = nullptr;
  // Takes the first glyph of the first non-empty run.
  for (const auto& run : block->paragraphs.at(0).lines.at(0).runs) {
    first = first == nullptr && !run.glyphs.empty() ? &run.glyphs.front() : first;
  }
  ASSERT_NE(first, nullptr);
  const auto& glyph = *first;
  render(scene, {block}, placement);
  const std::vector<Rgba> field = scene.read(scene.field().name);

  // The band reaches half the pixel size, 10 layout units here. Within 9.95 units the exact
  // distance is expected; beyond 15 units the no-band value 1000 is expected; in between nothing
  // is checked.
  const float halfBand = kPixelSize / 2;
  // The block quad: the glyph's advance and the line's ascent and descent, widened by the margin
  // (0.4 x the pixel size); a pixel on its edge may go either way.
  float top = 0, bottom = 0;
  for (const auto& run : block->paragraphs.at(0).lines.at(0).runs) {
    top = std::max(top, run.top);
    bottom = std::min(bottom, run.bottom);
  }
  // For 20 pixels the margin is 8 units. edge is one pixel in layout units, and points within it
  // of the quad border are not checked.
  const float margin = 0.4f * kPixelSize, edge = 1 / c.scale;
  const float quad[] = {glyph.transform[12] - margin, bottom - margin,
                        glyph.transform[12] + glyph.width() + margin, top + margin};
  int reached = 0, inside = 0;
  for (uint32_t y = 0; y < 48; ++y) {
    for (uint32_t x = 0; x < 72; ++x) {
      // The pixel centre in the glyph's own units.
      const qvtl::geometry::Point2f p{
          (x + 0.5f - placement.offset[0]) / c.scale - glyph.transform[12],
          (y + 0.5f - placement.offset[1]) / c.scale - glyph.transform[13]};
      const float exact = distanceToOutline(glyph.outline->shape, p);
      const Rgba f = scene.at(field, x, y);
      // Channel 0 is the distance, 1 the inside mask, 2 the depth and 3 the pixel size.
      if (exact < halfBand - 0.05f) {
        ++reached;
        EXPECT_NEAR(f[0], exact, 0.01f) << "(" << x << ", " << y << ")";
        EXPECT_NEAR(f[2], -c.depth, 1e-4f) << "(" << x << ", " << y << ")";
      } else if (exact > halfBand * 1.5f) {
        EXPECT_EQ(f[0], 1000) << "(" << x << ", " << y << ")";
      }
      inside += f[1] == 1 ? 1 : 0;
      // Glyph units and block units differ by the glyph's translation only.
      const float bx = p.x + glyph.transform[12], by = p.y + glyph.transform[13];
      const bool inQuad =
          bx > quad[0] + edge && bx < quad[2] - edge && by > quad[1] + edge && by < quad[3] - edge;
      const bool outsideQuad =
          bx < quad[0] - edge || bx > quad[2] + edge || by < quad[1] - edge || by > quad[3] + edge;
      if (inQuad) {
        EXPECT_NEAR(f[3], 1 / c.scale, 1e-4f) << "(" << x << ", " << y << ")";
      } else if (outsideQuad && f[0] == 1000) {
        EXPECT_EQ(f[3], 0) << "(" << x << ", " << y << ")";
      }
      EXPECT_TRUE(f[1] == 0 || f[1] == 1);
    }
  }
  // More than 100 pixels inside the band, so the distance check is not passed vacuously.
  EXPECT_GT(reached, 100);
  EXPECT_GT(inside, 0);
  // The hyphen's middle is ink; a corner far from the block is untouched.
  const auto& bounds = glyph.outline->shape.children.at(0).path.bounds;
  // The centre of the first contour's bounds, taken as (left, bottom, right, top) as the midpoint
  // arithmetic does, mapped to pixels.
  const float midX =
      ((bounds[0] + bounds[2]) / 2 + glyph.transform[12]) * c.scale + placement.offset[0];
  const float midY =
      ((bounds[1] + bounds[3]) / 2 + glyph.transform[13]) * c.scale + placement.offset[1];
  EXPECT_EQ(scene.at(field, uint32_t(midX), uint32_t(midY))[1], 1);
  // The top-right corner is far from the text and keeps the no-band value with no mask, depth or
  // pixel size.
  EXPECT_EQ(scene.at(field, 71, 47), (Rgba{1000, 0, 0, 0}));
  // Inside the block quad alpha is one pixel in layout units.
  EXPECT_NEAR(scene.at(field, uint32_t(midX), uint32_t(midY))[3], 1 / c.scale, 1e-4f);
}

// An unscaled block at depth 0, and a doubled block at depth -0.5.
INSTANTIATE_TEST_SUITE_P(Scales, FieldChannels,
                         testing::Values(FieldCase{1, 0}, FieldCase{2, -0.5f}));

struct CompositeCase {
  const char* what;
  Rgba field;  // distance, inside, depth, pixel size
  float outlineWidth, margin;
  std::array<float, 2> fade;
  float coverage;
};

void PrintTo(const CompositeCase& c, std::ostream* os) {
  *os << c.what;
}

class Composite : public TextRender, public testing::WithParamInterface<CompositeCase> {};

// One field texel composited in white onto a transparent pixel: the result is the coverage.
TEST_P(Composite, CoverageFromDistanceMaskPixelSizeAndFade) {
  const CompositeCase c = GetParam();
  const Scene scene(1, 1);
  // Overwrites the single field texel with the case's channels before compositing.
  glBindTexture(GL_TEXTURE_2D, scene.field().name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, c.field.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  Plugin::gl::compositeTextField(host_.calls(), programs_, kPrefix, scene.size(), scene.field(),
                                 Plugin::gl::orthographicMatrix(1, 1),
                                 {{1, 1, 1, 1}, c.fade, c.outlineWidth, c.margin});
  // The target was cleared to transparent and the colour is white, so both alpha and red should
  // equal the coverage.
  const Rgba out = scene.read(scene.target()).at(0);
  EXPECT_NEAR(out[3], c.coverage, 1e-4f) << c.what;
  EXPECT_NEAR(out[0], c.coverage, 1e-4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Composite,
    testing::Values(
        CompositeCase{"no band, outside: nothing", {1000, 0, 0, 0}, 0, 0, {0, 0}, 0},
        CompositeCase{"no band, inside: the mask alone", {1000, 1, 0, 0}, 0, 0, {0, 0}, 1},
        CompositeCase{"filled, a quarter pixel outside", {0.25f, 0, 0, 1}, 0, 0, {0, 0}, 0.25f},
        CompositeCase{"filled, a quarter pixel inside", {0.25f, 1, 0, 1}, 0, 0, {0, 0}, 0.75f},
        CompositeCase{"filled, half-unit pixels", {0.1f, 0, 0, 0.5f}, 0, 0, {0, 0}, 0.3f},
        CompositeCase{"outline 2, one pixel outside", {1, 0, 0, 1}, 2, 8, {0, 0}, 0.5f},
        CompositeCase{"outline 2, inside the ink", {1, 1, 0, 1}, 2, 8, {0, 0}, 0},
        CompositeCase{"outline 2, no band", {1000, 0, 0, 0}, 2, 8, {0, 0}, 0},
        CompositeCase{
            "outline 0.5 widened to 2.5, a third", {2.5f, 0, 0, 1}, 0.5f, 8, {0, 0}, 0.5f / 3},
        CompositeCase{
            "outline 0.5 widened to the margin only", {2.5f, 0, 0, 1}, 0.5f, 2, {0, 0}, 0},
        CompositeCase{"fade (0, 0) fades nothing", {1000, 1, 3, 0}, 0, 0, {0, 0}, 1},
        CompositeCase{"fade (5, 5), nearer", {1000, 1, 4, 0}, 0, 0, {5, 5}, 0},
        CompositeCase{"fade (5, 5), at it", {1000, 1, 5, 0}, 0, 0, {5, 5}, 1},
        CompositeCase{"fade (2, 6), halfway", {1000, 1, 4, 0}, 0, 0, {2, 6}, 0.5f}));

// FreeType's anti-aliased rendering of one glyph, its outline moved by the sub-pixel part of
// its origin, added into `reference` (rows from the bottom) at the whole-pixel part. Returns
// the glyph's box on the image (left, bottom, right, top; exclusive) and its inked area.
struct ReferenceGlyph {
  // Stays all zero when FreeType cannot load or render the glyph. The zero inked area then fails
  // the caller's check.
  int left = 0, bottom = 0, right = 0, top = 0;
  double inked = 0;
};

ReferenceGlyph addFreeTypeGlyph(FT_Face face, uint32_t glyph, float originX, float originY,
                                int width, int height, std::vector<double>& reference) {
  ReferenceGlyph out;
  // Splits the origin into whole and sub-pixel parts. An x of 4.3 moves the outline by lround(0.3
  // × 64) = 19 units of 1/64 pixel and places the bitmap at 4.
  const float wholeX = std::floor(originX), wholeY = std::floor(originY);
  if (FT_Load_Glyph(face, glyph, 0) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    return out;
  }
  FT_Outline_Translate(&face->glyph->outline, std::lround((originX - wholeX) * 64),
                       std::lround((originY - wholeY) * 64));
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    return out;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // bitmap_top counts upward from the origin, so the box's top is the whole y plus bitmap_top, and
  // its bottom is the top less the row count.
  out.left = int(wholeX) + face->glyph->bitmap_left;
  out.top = int(wholeY) + face->glyph->bitmap_top;
  out.right = out.left + int(bitmap.width);
  out.bottom = out.top - int(bitmap.rows);
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    for (unsigned c = 0; c < bitmap.width; ++c) {
      const double value = bitmap.buffer[r * bitmap.pitch + c] / 255.0;
      // Bitmap rows run top-down, so row r lands on image row top - 1 - r in the bottom-up image.
      const int x = out.left + int(c), y = out.top - 1 - int(r);
      // The inked area counts every bitmap pixel, including pixels clipped off the image.
      out.inked += value;
      if (x >= 0 && y >= 0 && x < width && y < height) {
        double& pixel = reference[size_t(y) * width + x];
        // Overlapping neighbours add up but saturate at full coverage.
        pixel = std::min(1.0, pixel + value);
      }
    }
  }
  return out;
}

// The digits and the hyphen rendered through the passes, compared glyph by glyph with FreeType:
// the wrongly covered area (sum of |ours - FreeType| over the glyph's box and a pixel around it)
// over FreeType's inked area.
TEST_F(TextRender, DigitsCoverWhatFreeTypeRenders) {
  const FreeTypeFace face(platform::toUtf8(record_.filePath), record_.faceIndex);
  ASSERT_NE(face.get(), nullptr);
  // The 10-pixel size is measured and printed but not held to the limit below.
  for (const int size : {10, 20, 40}) {
    const auto block = layout(u"0123456789-", float(size));
    std::vector<const vesk::plugin::lib::LayoutGlyph*> glyphs;
    float right = 0;
    for (const auto& run : block->paragraphs.at(0).lines.at(0).runs) {
      for (const auto& glyph : run.glyphs) {
        glyphs.push_back(&glyph);
        right = std::max(right, glyph.transform[12] + glyph.width());
      }
    }
    ASSERT_EQ(glyphs.size(), 11u);
    // For size 20, the height is ceil(28) + 8 = 36 and the baseline sits at ceil(6) + 4 = 10
    // pixels up.
    const int width = int(std::ceil(right)) + 8, height = int(std::ceil(size * 1.4f)) + 8;
    Placement placement;
    placement.offset = {4, std::ceil(size * 0.3f) + 4};
    const Scene scene(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    render(scene, {block}, placement);
    const std::vector<Rgba> ours = scene.read(scene.target());

    FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(size));
    std::vector<double> reference(size_t(width) * height, 0);
    std::vector<ReferenceGlyph> boxes;
    for (const auto* glyph : glyphs) {
      boxes.push_back(addFreeTypeGlyph(
          face.get(), glyph->glyphIndex(), placement.offset[0] + glyph->transform[12],
          placement.offset[1] + glyph->transform[13], width, height, reference));
    }
    double worst = 0, sum = 0;
    for (size_t g = 0; g < glyphs.size(); ++g) {
      const ReferenceGlyph& box = boxes[g];
      double wrong = 0;
      // The glyph's box widened by one pixel on each side and clamped to the image. Pixels shared
      // with a neighbouring glyph's box count in both.
      for (int y = std::max(0, box.bottom - 1); y < std::min(height, box.top + 1); ++y) {
        for (int x = std::max(0, box.left - 1); x < std::min(width, box.right + 1); ++x) {
          const size_t i = size_t(y) * width + x;
          wrong += std::fabs(double(ours[i][3]) - reference[i]);
        }
      }
      ASSERT_GT(box.inked, 0) << "glyph " << g;
      const double ratio = wrong / box.inked;
      worst = std::max(worst, ratio);
      sum += ratio;
      if (size >= 20) {
        // The literal is indexed by glyph position to name the failing character.
        EXPECT_LE(ratio, 0.08) << "size " << size << ", glyph " << g << " ('"
                               << "0123456789-"[g] << "')";
      }
    }
    std::printf("pixel size %d: wrongly covered area over inked area, worst %.4f, mean %.4f\n",
                size, worst, sum / double(glyphs.size()));
  }
}

}  // namespace
}  // namespace waveform_test
