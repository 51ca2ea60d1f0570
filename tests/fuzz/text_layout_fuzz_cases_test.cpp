// Inputs the text layout fuzzer (fuzz/text_layout_fuzzer.cpp) found wanting, replayed through
// createTextLayouts in the same way, each with the result it must give now.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ci_or_skip.h"
#include "fonts/font_cache.h"
#include "fonts/freetype_font.h"
#include "platform/system_services.h"
#include "text/text_layout_setup.h"
#include "text_layout_input.h"

namespace {

using vesk::plugin::lib::TextLayoutEngines;

// DejaVu Sans, left aligned, 20 px in a 200 px box, vertical scale 0 (code 0xFFF3), text
// "ab cd". The clip rectangle of every glyph divided by the vertical scale: a division by zero.
const std::vector<uint8_t> kZeroVerticalScale = {
    0x00, 0xc5, 0x18, 0x90, 0x24, 0xf3, 0xff, 0x60, 0x66, 0xf8, 0x7f, 0xfc, 0x3f,
    0xf3, 0xbf, 0x61, 0x00, 0x62, 0x00, 0x20, 0x00, 0x63, 0x00, 0x64, 0x00};

TEST(TextLayoutFuzzCases, ZeroVerticalScaleGivesEmptyClipRectangles) {
  const text_layout_fuzz::Input input =
      text_layout_fuzz::decode(kZeroVerticalScale.data(), kZeroVerticalScale.size());
  ASSERT_EQ(input.settings.verticalScale, 0.0f);
  const auto catalogue = vesk::project::FontCache::instance();
  if (!catalogue->hasFont(u"DejaVuSans", u"DejaVu Sans", u"DejaVu Sans")) {
    CI_OR_SKIP("DejaVu Sans is not installed (install it with scripts/setup.sh)");
  }
  const vesk::project::FontRecord record =
      catalogue->findFont(u"DejaVuSans", u"DejaVu Sans", u"DejaVu Sans");
  vesk::plugin::lib::FreeTypeFont font(catalogue, platform::systemServices(), WAVEFORM_BUILD_DIR);
  TextLayoutEngines engines;
  vesk::plugin::lib::createTextLayouts(font, {input.text}, {record}, {input.settings}, engines,
                                       input.mirror);
  ASSERT_EQ(engines.size(), 1u);
  size_t glyphs = 0;
  for (const auto& paragraph : engines.front()->paragraphs) {
    for (const auto& line : paragraph.lines) {
      for (const auto& run : line.runs) {
        for (const auto& glyph : run.glyphs) {
          ++glyphs;
          EXPECT_TRUE(glyph.clipped);
          EXPECT_EQ(glyph.clip[2], 0.0f) << "glyph " << glyph.glyphIndex() << " bottom";
          EXPECT_EQ(glyph.clip[3], 0.0f) << "glyph " << glyph.glyphIndex() << " top";
          EXPECT_TRUE(std::isfinite(glyph.clip[0]) && std::isfinite(glyph.clip[1]))
              << "glyph " << glyph.glyphIndex();
        }
      }
    }
  }
  EXPECT_GE(glyphs, 4u);
}

}  // namespace
