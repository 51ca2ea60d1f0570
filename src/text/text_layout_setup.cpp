/*
 * Turns each text, with its font record and ParagraphSettings, into a laid-out TextLayoutEngine.
 * Under the font's mutex it selects the face, takes the direction from the first strong character
 * and makes a new format with a fresh id. It sets the text into a box centred on x 0 that wraps at
 * boxWidth, then lays it out and places it with the identity transform. All engines of one call
 * start at the same offset and end at the largest end offset among them.
 */
#include "text/text_layout_setup.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "fonts/freetype_font.h"
#include "platform/utf16_text.h"
#include "text/unicode_helper.h"

namespace vesk::plugin::lib {
namespace {

using Plugin::Text::ParagraphSettings;
using vesk::project::FontRecord;
using vesk::project::TextTokenFormat;

// The direction of a text from its first strong character; left to right without one.
bool isRightToLeft(UnicodeHelper& unicodeData, const std::u32string& codePoints) {
  for (const char32_t c : codePoints) {
    const BidiClass bidiClass = unicodeData.bidiClass(c);
    // Weak and neutral characters are skipped: in "123 abc" the digits and space pass, and the L
    // class of 'a' gives left to right.
    if (bidiClass == BidiClass::L) {
      return false;
    }
    if (bidiClass == BidiClass::R || bidiClass == BidiClass::AL) {
      return true;
    }
  }
  return false;
}

vesk::project::FormatId newFormatId() {
  const std::array<uint8_t, 16> bytes = platform::systemServices()->newGuid();
  vesk::project::FormatId id;
  // Packed with the first byte highest: bytes 0 to 3 form data1, bytes 4 and 5 data2, bytes 6 and
  // 7 data3, and the remaining eight data4.
  id.data1 =
      uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  id.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  id.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  std::copy(bytes.begin() + 8, bytes.end(), id.data4.begin());
  return id;
}

// A font size the layout can use: one to kMaxLayoutPixelSize pixels, 1 for a size that is not
// a number. Paragraph spacing is measured in it too.
float usableFontSize(float fontSize) {
  // NaN is tested first because std::clamp returns NaN for it. Example: 0.3 becomes 1 and 5000
  // becomes 4096.
  return std::isnan(fontSize) ? 1.0f
                              : std::clamp(fontSize, 1.0f, static_cast<float>(kMaxLayoutPixelSize));
}

// Whole pixels, rounded up.
int32_t pixelSizeFor(float fontSize) {
  // Example: 12.2 becomes 13; NaN becomes 1.
  return static_cast<int32_t>(std::ceil(usableFontSize(fontSize)));
}

std::shared_ptr<TextTokenFormat> formatFor(const FontRecord& record, const ParagraphSettings& s) {
  auto format = std::make_shared<TextTokenFormat>();
  format->id = newFormatId();
  format->familyName = record.familyName;
  format->styleName = record.styleName;
  format->postScriptName = record.postScriptName;
  format->pixelSize = pixelSizeFor(s.fontSize);
  // Example: leading 1.2 at vertical scale 2 gives 2.4. Tracking, horizontal scale and baseline
  // shift keep their defaults.
  format->leading = s.leading * s.verticalScale;
  format->verticalScale = s.verticalScale;
  return format;
}

}  // namespace

uint32_t paragraphAlignment(uint32_t alignment, bool rightToLeft, bool mirrorForRightToLeft) {
  switch (alignment) {
    case 0:
      // Left swaps to right only for right-to-left text when mirroring.
      return rightToLeft && mirrorForRightToLeft ? vesk::project::kAlignRight
                                                 : vesk::project::kAlignLeft;
    case 1:
      return vesk::project::kAlignCentre;
    case 2:
      return rightToLeft && mirrorForRightToLeft ? vesk::project::kAlignLeft
                                                 : vesk::project::kAlignRight;
    case 3:
      // Justified text ends its last line on the reading side whether or not mirroring is on.
      return rightToLeft ? vesk::project::kJustifyLastRight : vesk::project::kJustifyLastLeft;
    default:
      // Any value above 3 justifies every line.
      return vesk::project::kJustifyAll;
  }
}

void createTextLayouts(FreeTypeFont& font, const std::vector<std::u16string>& texts,
                       const std::vector<FontRecord>& fontRecords,
                       const std::vector<ParagraphSettings>& settings, TextLayoutEngines& engines,
                       bool mirrorForRightToLeft) {
  // Checked before any engine is made, so engines is unchanged when this throws.
  if (fontRecords.size() < texts.size() || settings.size() < texts.size()) {
    throw std::invalid_argument("createTextLayouts: a font record and settings for every text");
  }
  // Computed once: when engines started empty, every engine of this call is a first layout and
  // keeps its first line's height aside.
  const bool isFirst = engines.empty();
  const float startOffset = isFirst ? 0.0f : engines.back()->endOffset;
  const size_t firstNew = engines.size();
  float maxEnd = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const ParagraphSettings& s = settings[i];
    // The mutex is recursive, so the engine's constructor can lock it again on this thread.
    std::lock_guard<std::recursive_mutex> lock(font.mutex());
    font.setFont(fontRecords[i]);
    const std::u32string codePoints = vesk::project::codePointsOf(texts[i]);
    const bool rightToLeft = isRightToLeft(*font.unicodeHelper(), codePoints);
    const std::shared_ptr<TextTokenFormat> format = formatFor(fontRecords[i], s);
    auto box = std::make_shared<TextBox>();
    box->wrap = 1;
    box->left = -s.boxWidth * 0.5f;
    box->right = s.boxWidth * 0.5f;
    // Spacing is measured in font sizes: 2 at size 50 gives 100 pixels. The stretch share is 1
    // minus the clamped word-spacing share, so a share of 1 gives 0 and justification widens only
    // spaces; NaN counts as 1.
    box->setText(
        platform::toUtf8(texts[i]), format,
        paragraphAlignment(s.alignment, rightToLeft, mirrorForRightToLeft),
        s.paragraphSpacing * usableFontSize(s.fontSize),
        s.finalParagraphSpacing * usableFontSize(s.fontSize),
        // A share outside 0..1 would shrink glyphs or spaces below nothing.
        1.0f -
            (std::isnan(s.wordSpacingShare) ? 1.0f : std::clamp(s.wordSpacingShare, 0.0f, 1.0f)));
    auto engine = std::make_shared<TextLayoutEngine>(font, box, nullptr, isFirst, startOffset);
    engine->rendererValue = s.rendererValue;
    engine->place(*box, qvtl::geometry::kIdentityMatrix);
    engines.push_back(engine);
    maxEnd = std::max(maxEnd, engine->endOffset);
  }
  // The next call starts below the tallest text of this one.
  for (size_t i = firstNew; i < engines.size(); ++i) {
    engines[i]->endOffset = maxEnd;
  }
}

void createTextLayouts(const std::vector<std::u16string>& texts,
                       const std::vector<FontRecord>& fontRecords,
                       const std::vector<ParagraphSettings>& settings, TextLayoutEngines& engines,
                       bool mirrorForRightToLeft) {
  createTextLayouts(*FreeTypeFont::instance(), texts, fontRecords, settings, engines,
                    mirrorForRightToLeft);
}

void createTextLayout(const std::u16string& text, const FontRecord& fontRecord,
                      const ParagraphSettings& paragraphSettings, TextLayoutEngines& engines) {
  createTextLayouts({text}, {fontRecord}, {paragraphSettings}, engines, false);
}

}  // namespace vesk::plugin::lib
