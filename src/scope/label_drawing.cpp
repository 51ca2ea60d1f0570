/*
 * Lays out and draws the scope's guideline labels. layOutLabels takes one text layout per
 * guideline from the shared label cache, or from resources.layOut, under the resource lock, then
 * positions them with placeLabels; an exception leaves the labels out. drawLabels renders the
 * placed blocks into a float field only as wide as the label column. When the same blocks, offsets
 * and size were drawn into that field last time, it only composites the field again. Both work
 * through the LabelResources the caller passes: its lock, cache, targets, text programs and
 * failure flag.
 */
#include "scope/label_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "gl/quad_maths.h"
#include "gl/texture.h"
#include "text_render/text_blocks.h"
#include "text_render/text_composite.h"

namespace plugin::Scopes {
namespace {

// Prefixes that select each thread's own text programs, so the two threads never share uniforms.
constexpr char kRenderThreadText[] = "RenderThread";
constexpr char kInterfaceThreadText[] = "UIThread";

// The label pass's own targets: a float field and a depth texture of the scope's size.
vtpl::HostTexture fieldRecord(const Plugin::gl::Texture& texture) {
  vtpl::HostTexture record{};
  record.name = texture.name();
  // The field is used in full: its allocated size equals its size.
  record.width = record.allocatedWidth = texture.width();
  record.height = record.allocatedHeight = texture.height();
  record.format = GL_RGBA32F;
  record.pixelType = GL_FLOAT;
  record.uMax = record.vMax = record.factor1 = record.factor2 = 1.0f;
  return record;
}

}  // namespace

LabelLayout layOutLabel(const std::u16string& text, const Plugin::Text::ParagraphSettings& settings,
                        const vesk::project::FontRecord& font) {
  vesk::plugin::lib::TextLayoutEngines engines;
  vesk::plugin::lib::createTextLayout(text, font, settings, engines);
  return engines.front();
}

PlacedLabels layOutLabels(LabelResources& resources, const GuidelineList& guidelines,
                          float fontSize, float boxWidth, float margin) {
  // Without a font or guidelines nothing is laid out and no labels are placed.
  if (!resources.font || guidelines.empty()) {
    return {};
  }
  const vesk::project::FontRecord& font = *resources.font;
  const Plugin::Text::ParagraphSettings settings = labelParagraphSettings(fontSize, boxWidth);
  try {
    std::vector<LabelLayout> blocks;
    {
      // Both threads use the cache, so lookups and new layouts happen under the lock; placing
      // happens after the lock is released.
      const std::lock_guard<std::recursive_mutex> guard(resources.lock);
      for (const Guideline& guideline : guidelines) {
        blocks.push_back(resources.cache.find(guideline.label, settings, font, [&] {
          return resources.layOut(guideline.label, settings, font);
        }));
      }
    }
    return placeLabels(std::move(blocks), guidelines, fontSize, font.strikeoutPosition, margin);
  } catch (const std::exception& error) {
    // The scope is worth more than its numbers: it goes on without them.
    if (resources.verbose && !resources.failureReported.exchange(true)) {
      std::fprintf(stderr, "Waveform: the IRE labels are left out: %s\n", error.what());
    }
    return {};
  }
}

void drawLabels(const Plugin::host::HostCalls& host, LabelResources& resources,
                const PlacedLabels& labels, bool interfaceThread,
                const std::array<float, 2>& size) {
  // With nothing placed, the viewport and the targets stay untouched.
  if (labels.blocks.empty()) {
    return;
  }
  // Only the label column is drawn: the text passes then clear, fill and composite a strip a
  // few label widths wide instead of the whole scope. The column's part of the caller's viewport
  // shows it, pixel for pixel as the scope.
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  // Example: a column of 37.4 pixels in a 300-wide scope gives 38; a column of 0 gives 1; a column
  // wider than the scope is cut to 300.
  const auto width = static_cast<uint32_t>(
      std::clamp(std::ceil(labels.columnWidth), 1.0f, std::max(std::ceil(size[0]), 1.0f)));
  const auto height = static_cast<uint32_t>(std::ceil(size[1]));
  LabelTargets& targets = resources.targets;
  const std::array<uint32_t, 2> fieldSize = {width, height};
  // The field is reused only if it exists and last held exactly these blocks and offsets at this
  // size.
  const bool drawn = targets.field != nullptr && targets.size == fieldSize &&
                     targets.blocks == labels.blocks && targets.offsets == labels.offsets;
  if (!drawn) {
    // The targets are created and redefined under the resource lock that the other thread also
    // takes.
    const std::lock_guard<std::recursive_mutex> guard(resources.lock);
    if (targets.field == nullptr) {
      targets.field = Plugin::gl::Texture::create();
      targets.depth = Plugin::gl::Texture::create();
    }
    targets.field->define(width, height, GL_RGBA32F, 1.0f);
    targets.depth->define(width, height, GL_DEPTH_COMPONENT24, 1.0f);
    // If the text pass below throws, the cleared blocks stop the next call from taking a
    // half-drawn field for a finished one.
    targets.blocks.clear();  // until the field holds these labels
  }
  const char* prefix = interfaceThread ? kInterfaceThreadText : kRenderThreadText;
  const Plugin::gl::Matrix4 projection =
      Plugin::gl::orthographicMatrix(static_cast<float>(width), static_cast<float>(height));
  // Only the width changes: the origin and the full height stay, so the column covers the left
  // strip of the caller's viewport.
  glViewport(viewport[0], viewport[1], static_cast<GLsizei>(width), viewport[3]);
  // The caller's viewport comes back however the passes end.
  struct ViewportBack {
    const std::array<GLint, 4>& saved;
    ~ViewportBack() { glViewport(saved[0], saved[1], saved[2], saved[3]); }
  } viewportBack{viewport};
  if (drawn) {
    // Reused field: only the composite pass runs.
    Plugin::gl::compositeTextField(host, resources.textPrograms, prefix, fieldSize,
                                   fieldRecord(*targets.field), projection,
                                   {kLabelColour, {0.0f, 0.0f}, 0.0f, 0.0f});
  } else {
    Plugin::gl::renderTextBlocks(host, resources.textPrograms, prefix, fieldSize,
                                 fieldRecord(*targets.field), targets.depth->name(), labels.blocks,
                                 labels.offsets, projection, Plugin::gl::kIdentityMatrix,
                                 kLabelColour, {0.0f, 0.0f}, 0.0f);
    // Recorded only after renderTextBlocks returns, so the next call with the same labels
    // composites this field instead of drawing it again.
    targets.blocks = labels.blocks;
    targets.offsets = labels.offsets;
    targets.size = fieldSize;
  }
}

}  // namespace plugin::Scopes
