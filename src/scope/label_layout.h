// The scope's IRE labels as text layouts: their paragraph settings, the cache that keeps their
// layouts from frame to frame, and where they go beside the waveform.
#ifndef WAVEFORM_SCOPE_LABEL_LAYOUT_H
#define WAVEFORM_SCOPE_LABEL_LAYOUT_H

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fonts/font_cache.h"
#include "scope/guidelines.h"
#include "text/text_format.h"
#include "text/text_layout_setup.h"

namespace plugin::Scopes {

using LabelLayout = std::shared_ptr<vesk::plugin::lib::TextLayoutEngine>;

// A label `fontSize` pixels high, right-aligned in a box `boxWidth` wide, single-spaced.
Plugin::Text::ParagraphSettings labelParagraphSettings(float fontSize, float boxWidth);

// Laid-out labels by text, paragraph settings and font. The render thread and the interface
// thread draw at different label scales, so each keeps its own entries rather than replacing the
// other's every frame. Past kCapacity entries it starts afresh. Not locked itself: the instance's
// resource lock guards it.
class LabelLayoutCache {
 public:
  static constexpr size_t kCapacity = 256;

  // The cached layout of the text in these settings and font, or the one `layOut` makes, kept.
  LabelLayout find(const std::u16string& text, const Plugin::Text::ParagraphSettings& settings,
                   const vesk::project::FontRecord& font,
                   const std::function<LabelLayout()>& layOut);
  size_t size() const { return entries_.size(); }

 private:
  // Fixed-size arrays: the key is built for every label of every drawing.
  using Key = std::tuple<std::u16string, std::array<float, 11>, std::array<uint32_t, 3>,
                         std::u16string, std::u16string, int32_t, int32_t>;
  std::map<Key, LabelLayout> entries_;
};

// The layouts of a guideline list, each placed beside the waveform.
struct PlacedLabels {
  std::vector<LabelLayout> blocks;            // one per guideline, in list order
  std::vector<std::array<float, 2>> offsets;  // where each block's origin goes
  float columnWidth = 0;                      // the width the labels take at the scope's left
};

// The left edge of a layout's glyphs: the smallest x of a glyph with an advance; 0 without any.
float layoutLeftBound(const vesk::plugin::lib::TextLayoutEngine& layout);
// The width of a layout's first line; 0 without lines.
float layoutWidth(const vesk::plugin::lib::TextLayoutEngine& layout);

// Places one layout per guideline. With w the first label's width, the column is 1.3 w wide and
// every block moves so that the first label's left bound lands 0.15 w from the scope's left edge
// (the labels are right-aligned, so the others end where it ends); vertically each goes to
// margin + its guideline's y - strikeoutPosition x fontSize, which puts the middle of the
// digits (the strikeout line) on the guideline.
PlacedLabels placeLabels(std::vector<LabelLayout> blocks, const GuidelineList& guidelines,
                         float fontSize, float strikeoutPosition, float margin);

}  // namespace plugin::Scopes

#endif  // WAVEFORM_SCOPE_LABEL_LAYOUT_H
