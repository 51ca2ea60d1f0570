// The scope's IRE labels: laid out in the label font through the instance's label cache, placed
// in the label column, and drawn with the GPU text passes in the calling thread's text state.
#ifndef WAVEFORM_SCOPE_LABEL_DRAWING_H
#define WAVEFORM_SCOPE_LABEL_DRAWING_H

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "fonts/font_cache.h"
#include "gl/effect_data.h"
#include "gl/texture.h"
#include "host_access/host_calls.h"
#include "scope/guidelines.h"
#include "scope/label_layout.h"

namespace plugin::Scopes {

// The label colour, premultiplied.
inline constexpr std::array<float, 4> kLabelColour = {0.5703125f, 0.5703125f, 0.5703125f, 1.0f};

// One label laid out by the text engine (createTextLayout with the process-wide font).
LabelLayout layOutLabel(const std::u16string& text, const Plugin::Text::ParagraphSettings& settings,
                        const vesk::project::FontRecord& font);

// One thread's label field and depth textures and the labels they hold: a drawing of the same
// labels at the same size only composites the field again.
struct LabelTargets {
  std::shared_ptr<Plugin::gl::Texture> field;
  std::shared_ptr<Plugin::gl::Texture> depth;
  std::vector<LabelLayout> blocks;
  std::vector<std::array<float, 2>> offsets;
  std::array<uint32_t, 2> size{};
};

// What drawing labels needs of the effect instance. Both host threads draw labels at once.
struct LabelResources {
  const Plugin::gl::EffectData& textPrograms;  // both threads' text programs
  LabelLayoutCache& cache;
  std::recursive_mutex& lock;                     // guards the cache and texture creation
  std::optional<vesk::project::FontRecord> font;  // none: no label font, no labels
  bool verbose = false;
  std::atomic<bool>& failureReported;  // a text engine failure is printed once
  LabelTargets& targets;               // the calling thread's own
  // Lays one label out; the text engine unless a test stands in.
  std::function<LabelLayout(const std::u16string&, const Plugin::Text::ParagraphSettings&,
                            const vesk::project::FontRecord&)>
      layOut = layOutLabel;
};

// The labels of `guidelines` set `fontSize` pixels high, laid out (or taken from the cache) and
// placed beside a scope `boxWidth` wide whose waveform starts `margin` above the bottom. Nothing
// is placed without a label font, or when the text engine fails: the scope then goes without
// labels, and with the verbose flag the first failure is printed.
PlacedLabels layOutLabels(LabelResources& resources, const GuidelineList& guidelines,
                          float fontSize, float boxWidth, float margin);

// Draws placed labels into the bound framebuffer, whose viewport shows (0, 0)..size (y up), with
// the interface thread's or the render thread's text programs.
void drawLabels(const Plugin::host::HostCalls& host, LabelResources& resources,
                const PlacedLabels& labels, bool interfaceThread, const std::array<float, 2>& size);

}  // namespace plugin::Scopes

#endif  // WAVEFORM_SCOPE_LABEL_DRAWING_H
