#include "scope/label_drawing.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "gl/quad_maths.h"
#include "gl/texture.h"
#include "text_render/text_blocks.h"

namespace plugin::Scopes {
namespace {

constexpr char kRenderThreadText[] = "RenderThread";
constexpr char kInterfaceThreadText[] = "UIThread";

// The label pass's own targets: a float field and a depth texture of the scope's size.
vtpl::HostTexture fieldRecord(const Plugin::gl::Texture& texture) {
  vtpl::HostTexture record{};
  record.name = texture.name();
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
  if (!resources.font || guidelines.empty()) {
    return {};
  }
  const vesk::project::FontRecord& font = *resources.font;
  const Plugin::Text::ParagraphSettings settings = labelParagraphSettings(fontSize, boxWidth);
  try {
    std::vector<LabelLayout> blocks;
    {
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
  if (labels.blocks.empty()) {
    return;
  }
  const auto width = static_cast<uint32_t>(std::ceil(size[0]));
  const auto height = static_cast<uint32_t>(std::ceil(size[1]));
  std::shared_ptr<Plugin::gl::Texture> field;
  std::shared_ptr<Plugin::gl::Texture> depth;
  {
    const std::lock_guard<std::recursive_mutex> guard(resources.lock);
    field = Plugin::gl::Texture::create();
    field->define(width, height, GL_RGBA32F, 1.0f);
    depth = Plugin::gl::Texture::create();
    depth->define(width, height, GL_DEPTH_COMPONENT24, 1.0f);
  }
  Plugin::gl::renderTextBlocks(
      host, resources.textPrograms, interfaceThread ? kInterfaceThreadText : kRenderThreadText,
      {width, height}, fieldRecord(*field), depth->name(), labels.blocks, labels.offsets,
      Plugin::gl::orthographicMatrix(static_cast<float>(width), static_cast<float>(height)),
      Plugin::gl::kIdentityMatrix, kLabelColour, {0.0f, 0.0f}, 0.0f);
}

}  // namespace plugin::Scopes
