// Lays one TextBox out into positioned glyphs: bidi levels, runs of one level, font and kind
// (word or white space), shaping of each run, lines broken to the box, each line in visual
// order, lines placed downwards with alignment, indents and justification; then, in place(),
// a transform per glyph for the GPU text passes.
#ifndef WAVEFORM_TEXT_TEXT_LAYOUT_ENGINE_H
#define WAVEFORM_TEXT_TEXT_LAYOUT_ENGINE_H

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fonts/character_cache.h"
#include "geometry/matrix4.h"
#include "text/text_box.h"

namespace vesk::plugin::lib {

class FreeTypeFont;

using qvtl::geometry::Matrix4;

// HarfBuzz's direction values.
inline constexpr uint32_t kLeftToRight = 4;
inline constexpr uint32_t kRightToLeft = 5;

struct GlyphCluster {
  uint32_t cluster = std::numeric_limits<uint32_t>::max();  // index of its first code point
  std::vector<uint32_t> glyphs;                             // indices into the run's glyphs
  std::vector<std::shared_ptr<vesk::project::TextToken>> tokens;
};

struct LayoutGlyph {
  uint32_t clusterIndex = 0;
  CharacterOutlinePtr outline;
  std::shared_ptr<vesk::project::TextTokenFormat> format;
  float advanceScale = 1.0f;                                   // raised by justification
  float extraAdvance = 0.0f;                                   // the format's tracking in pixels
  float xOffset = 0, yOffset = 0, xAdvance = 0, yAdvance = 0;  // pixels
  Matrix4 transform = qvtl::geometry::kIdentityMatrix;
  bool clipped = false;
  std::array<float, 4> clip{};  // left, right, bottom, top in the glyph's scaled units

  uint32_t glyphIndex() const { return outline ? outline->glyphIndex : 0; }
  float width() const;
};

struct LayoutRun {
  std::shared_ptr<vesk::project::TextToken> start;
  std::shared_ptr<vesk::project::TextToken> end;  // the first token after the run; empty at the end
  bool isWhitespace = false;
  bool continuesWord = false;  // the rest of the previous run's word: no line starts here
  uint32_t direction = kLeftToRight;
  int32_t level = 0;
  int32_t index = 0;                // position in the paragraph
  std::vector<LayoutGlyph> glyphs;  // in HarfBuzz's output (visual) order
  std::vector<GlyphCluster> clusters;
  float height = 0;  // largest line height of its glyphs
  float top = 0;     // largest ascent
  float bottom = 0;  // smallest descent

  float width() const;
  // The code points of the run's character tokens.
  std::u32string text() const;
};

struct LayoutLine {
  float emptyHeight = 0;        // height of a line without glyphs
  std::vector<LayoutRun> runs;  // visual order
  float x = 0;                  // horizontal start
  float y = 0;                  // baseline, downwards
  // The width the line is aligned by: trailing white space hangs outside it.
  float width = 0;
  // How many runs of hanging white space come before the line's first counted run: a
  // right-to-left line hangs its trailing spaces on the left, outside its width.
  size_t hangingRuns = 0;
};

struct LayoutParagraph {
  std::shared_ptr<vesk::project::TextToken> token;
  uint32_t alignment = 0;
  float glyphStretchShare = 0;
  std::vector<LayoutRun> runs;  // logical order
  std::vector<LayoutLine> lines;
  uint32_t direction = kLeftToRight;
};

class TextLayoutEngine {
 public:
  // Lays the box out completely, holding the font's mutex. The text starts at `startOffset`;
  // when `isFirst` the first line's height is kept in firstLineHeight rather than added.
  // Throws what the font throws when no font can be chosen at all.
  TextLayoutEngine(FreeTypeFont& font, std::shared_ptr<TextBox> box,
                   std::shared_ptr<void> companion, bool isFirst, float startOffset);

  // Fills every glyph's transform (and, when the box wraps, its clip rectangle) from
  // `baseTransform` and the line positions; y turns upwards here.
  void place(const TextBox& box, const Matrix4& baseTransform);

  std::vector<LayoutParagraph> paragraphs;
  int32_t caretParagraph = -1;
  int32_t caretLine = -1;
  float rendererValue = 0;
  float endOffset = 0;
  float firstLineHeight = 0;
  std::shared_ptr<TextBox> box;
  std::shared_ptr<void> companion;

 private:
  // Places the lines downwards from `startOffset` and aligns, indents and justifies each.
  void positionLines(bool isFirst, float startOffset);
};

// A word (or white-space stretch) is cut into runs of at most this many code points before it
// is shaped: shaping cost grows faster than the length of a run.
inline constexpr size_t kMaxRunCodePoints = 256;

// The width of a line's runs: white space counts only when a word follows it on the line, and
// the last glyph's tracking does not count.
float lineWidth(const std::vector<LayoutRun>& runs);

}  // namespace vesk::plugin::lib

#endif  // WAVEFORM_TEXT_TEXT_LAYOUT_ENGINE_H
