/*
 * Builds the labels' paragraph settings, keeps their text layouts per text, settings and font, and
 * places the laid-out blocks beside the waveform. A caller makes settings with
 * labelParagraphSettings, fetches each label's layout through LabelLayoutCache::find, then hands
 * the blocks to placeLabels, which measures only the first block.
 */
#include "scope/label_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plugin::Scopes {

Plugin::Text::ParagraphSettings labelParagraphSettings(float fontSize, float boxWidth) {
  Plugin::Text::ParagraphSettings settings;
  settings.fontSize = fontSize;
  settings.boxWidth = boxWidth;
  settings.verticalScale = 1.0f;
  settings.leading = 1.0f;
  settings.paragraphSpacing = 1.0f;
  settings.finalParagraphSpacing = 0.0f;
  settings.alignment = 2;  // right
  settings.reserved1 = 1;
  settings.rendererValue = 0.0f;
  settings.wordSpacingShare = 1.0f;
  settings.reserved2 = 1.0f;
  settings.reserved3 = 1.0f;
  settings.reserved4 = 0.0f;
  settings.labelFlag = false;
  return settings;
}

LabelLayout LabelLayoutCache::find(const std::u16string& text,
                                   const Plugin::Text::ParagraphSettings& s,
                                   const vesk::project::FontRecord& font,
                                   const std::function<LabelLayout()>& layOut) {
  // Every float and integer field of the settings goes into the key, with the font's face index
  // and instance, so faces sharing a name keep separate entries.
  Key key{text,
          {s.fontSize, s.boxWidth, s.verticalScale, s.leading, s.paragraphSpacing,
           s.finalParagraphSpacing, s.rendererValue, s.wordSpacingShare, s.reserved2, s.reserved3,
           s.reserved4},
          {s.alignment, s.reserved1, s.labelFlag ? 1u : 0u},
          font.postScriptName,
          font.filePath,
          font.faceIndex,
          font.instanceId};
  const auto found = entries_.find(key);
  if (found != entries_.end()) {
    return found->second;
  }
  // Runs only on a miss; whatever it returns is stored.
  LabelLayout layout = layOut();
  // A full cache is emptied whole rather than trimmed, so it holds at most kCapacity entries.
  if (entries_.size() >= kCapacity) {
    entries_.clear();
  }
  entries_.emplace(std::move(key), layout);
  return layout;
}

float layoutLeftBound(const vesk::plugin::lib::TextLayoutEngine& layout) {
  float left = std::numeric_limits<float>::infinity();
  for (const auto& paragraph : layout.paragraphs) {
    for (const auto& line : paragraph.lines) {
      for (const auto& run : line.runs) {
        for (const auto& glyph : run.glyphs) {
          if (glyph.xAdvance > 0) {
            left = std::min(left, glyph.transform[12]);
          }
        }
      }
    }
  }
  // With no advancing glyph, left stays infinite and 0 is returned.
  return std::isinf(left) ? 0.0f : left;
}

float layoutWidth(const vesk::plugin::lib::TextLayoutEngine& layout) {
  for (const auto& paragraph : layout.paragraphs) {
    if (!paragraph.lines.empty()) {
      return paragraph.lines.front().width;
    }
  }
  return 0.0f;
}

PlacedLabels placeLabels(std::vector<LabelLayout> blocks, const GuidelineList& guidelines,
                         float fontSize, float strikeoutPosition, float margin) {
  PlacedLabels placed;
  // Without a first layout to measure, nothing is placed and the column width stays 0.
  if (blocks.empty() || blocks.front() == nullptr) {
    return placed;
  }
  const float width = layoutWidth(*blocks.front());
  placed.columnWidth = 1.3f * width;
  // With width 40 and left bound 2: column 52, x = 6 - 2 = 4.
  const float x = 0.15f * width - layoutLeftBound(*blocks.front());
  for (size_t i = 0; i < blocks.size() && i < guidelines.size(); ++i) {
    // With margin 10, guideline y 100, strikeout 0.3 and font size 10, the offset's y is 10 + 100
    // - 3 = 107.
    placed.offsets.push_back({x, margin + guidelines[i].y - strikeoutPosition * fontSize});
  }
  // Blocks beyond the guideline count are dropped so blocks and offsets pair up.
  blocks.resize(placed.offsets.size());
  placed.blocks = std::move(blocks);
  return placed;
}

}  // namespace plugin::Scopes
