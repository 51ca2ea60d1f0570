// The steps of a layout, each over one paragraph: cutting the resolved text into runs, shaping
// a run in its font, splitting words wider than the line, filling and reordering lines.
#ifndef WAVEFORM_TEXT_LAYOUT_STEPS_H
#define WAVEFORM_TEXT_LAYOUT_STEPS_H

#include <memory>
#include <vector>

#include "fonts/font_cache.h"
#include "text/bidi_levels.h"
#include "text/text_layout_engine.h"

namespace vesk::plugin::lib {

// One paragraph per paragraph entry, its text cut into runs: a run ends where white space
// starts or stops, where the level or the script changes (characters of no script of their
// own, such as digits and marks, stay with their run), where the format's font or size
// changes, and after kMaxRunCodePoints code points.
std::vector<LayoutParagraph> paragraphsOf(UnicodeHelper& unicodeData,
                                          const std::vector<BidiEntry>& entries);

// The format a run is set in: its start token's, or for a paragraph token its first
// character's. Null when the text has none.
std::shared_ptr<vesk::project::TextTokenFormat> runFormat(const LayoutRun& run);

// Shapes runs in their fonts through the font object (whose mutex the caller holds).
class RunShaper {
 public:
  explicit RunShaper(FreeTypeFont& font) : font_(font) {}
  // Fills the run's direction, glyphs, clusters, height, top and bottom. Paragraph tokens are
  // never shaped; tokens the bidi algorithm removes (joiners, soft hyphens) are.
  void shape(LayoutRun& run);

 private:
  void selectFont(const std::shared_ptr<vesk::project::TextTokenFormat>& format);

  FreeTypeFont& font_;
  std::shared_ptr<vesk::project::TextTokenFormat> lastFormat_;
  vesk::project::FontRecord record_;
};

// Splits every word of the paragraph wider than `firstLineWidth` at its break points (before
// white space, a hyphen or a character above U+24FF) where the first part fits best.
void splitLongWords(LayoutParagraph& paragraph, RunShaper& shaper, float firstLineWidth);

// Fills the paragraph's lines greedily with its runs and puts each line in visual order.
void fillLines(LayoutParagraph& paragraph, float firstLineWidth, float lineWidthAfterFirst,
               float emptyHeight);

}  // namespace vesk::plugin::lib

#endif  // WAVEFORM_TEXT_LAYOUT_STEPS_H
