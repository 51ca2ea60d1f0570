// From a label's text, font record and paragraph settings to a laid-out TextLayoutEngine.
#ifndef WAVEFORM_TEXT_TEXT_LAYOUT_SETUP_H
#define WAVEFORM_TEXT_TEXT_LAYOUT_SETUP_H

#include <memory>
#include <string>
#include <vector>

#include "fonts/font_cache.h"
#include "text/text_format.h"
#include "text/text_layout_engine.h"

namespace vesk::plugin::lib {

using TextLayoutEngines = std::vector<std::shared_ptr<TextLayoutEngine>>;

// Lays out texts[i] in fontRecords[i] with settings[i] (texts decides the count; a missing
// record or setting is a std::invalid_argument) and appends one engine per text to `engines`.
// Every text starts at the end offset of the last engine `engines` held before the call, and
// every engine of this call ends at the largest end offset among them. With
// `mirrorForRightToLeft`, left and right alignment swap for right-to-left text. Holds the
// font's mutex for each text.
void createTextLayouts(FreeTypeFont& font, const std::vector<std::u16string>& texts,
                       const std::vector<vesk::project::FontRecord>& fontRecords,
                       const std::vector<Plugin::Text::ParagraphSettings>& settings,
                       TextLayoutEngines& engines, bool mirrorForRightToLeft);
// The same with the process-wide font.
void createTextLayouts(const std::vector<std::u16string>& texts,
                       const std::vector<vesk::project::FontRecord>& fontRecords,
                       const std::vector<Plugin::Text::ParagraphSettings>& settings,
                       TextLayoutEngines& engines, bool mirrorForRightToLeft);
// One text, not mirrored, with the process-wide font.
void createTextLayout(const std::u16string& text, const vesk::project::FontRecord& fontRecord,
                      const Plugin::Text::ParagraphSettings& paragraphSettings,
                      TextLayoutEngines& engines);

// The alignment code of a paragraph set with `alignment` (a ParagraphSettings value).
uint32_t paragraphAlignment(uint32_t alignment, bool rightToLeft, bool mirrorForRightToLeft);

// Font sizes are clamped to this many pixels (and to at least one).
inline constexpr int32_t kMaxLayoutPixelSize = 4096;

}  // namespace vesk::plugin::lib

#endif  // WAVEFORM_TEXT_TEXT_LAYOUT_SETUP_H
