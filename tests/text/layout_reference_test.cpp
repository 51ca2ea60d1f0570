// The layout against HarfBuzz's own command-line shaper, hb-shape, on installed fonts: every run
// the layout cuts a text into is shaped again by hb-shape in the same face (collection index,
// named instance), size and direction, and the glyph ids, clusters, offsets and advances must be
// the same; the glyphs must then be placed at the pen positions those advances give. hb-shape
// uses FreeType's glyph functions (--font-funcs=ft) at the layout's scale: a face of N pixels is
// a HarfBuzz scale of N * 64.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "freetype_face.h"
#include FT_MULTIPLE_MASTERS_H
#include "layout_fixture.h"
#include "platform/utf16_text.h"

namespace waveform_test {
namespace {

using vesk::plugin::lib::LayoutRun;
using vesk::project::FontRecord;

constexpr float kPixelSize = 20;

struct FontTexts {
  const char16_t* font;            // a name in the catalogue
  std::vector<const char*> texts;  // UTF-8
};

// clang-format off
const FontTexts kFonts[] = {
    {u"DejaVuSans",
     {// Latin with kerning pairs, digits and signs, combining marks.
      "AV To Wa", "VA Ty Yo", "LT P. r.", "AVAWAY Tokyo", "We Fa yo T,", "-20", "100", "1 000,5",
      "120 110 -10", "3.14 +5% 1/2", "e\u0301 a\u0308o\u0308 n\u0303", "A\u030A i\u0307\u0323",
      "x\u0336y", "Wave\u0444\u043E\u0440\u043C\u0430",
      // Arabic: joining forms, lam-alef, Arabic-Indic digits, vowel marks, a joiner.
      "\u0644\u0627", "\u0633\u0644\u0627\u0645", "\u0628\u064A\u0628 \u0639\u0631\u0628\u064A",
      "\u0645\u0631\u062D\u0628\u0627", "\u0644\u0622", "\u0647\u0647\u0647",
      "\u0643\u062A\u0627\u0628 \u0661\u0662", "\u0628\u0650\u0633\u0652\u0645",
      "\u0644\u200D \u0628\u200C\u0628",
      // Hebrew with digits and points.
      "\u05E9\u05DC\u05D5\u05DD", "\u05E2\u05DE\u05D5\u05D3 12", "\u05D0 100",
      "\u05D1\u05BC \u05E9\u05C1\u05B8", "-20 \u05DE",
      // Mixed directions with brackets.
      "abc (\u05D0\u05D1\u05D2) def", "\u05D0\u05D1 [abc] \u05D2\u05D3", "a (b \u05D0) c",
      "\u0627\u0644\u0639\u062F\u062F (123) \u0647\u0646\u0627",
      "The word \u05E9\u05DC\u05D5\u05DD means peace.",
      "\u05DB\u05EA\u05D5\u05D1 \"quoted (text)\" \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA",
      "level -20 \u0625\u0644\u0649 120", "{\u05D0 [b] \u05D2}"}},
    {u"Cantarell-Regular",
     {"AV To", "Wa Ta Ye", "fi ff", "-20", "100", "1 000,5", "120", "e\u0301", "Typography",
      "office affine", "(-10)"}},
    {u"Inter",
     {"AV To Wa", "LT fi", "-20", "100", "1 000,5", "-> a\u0308", "1/2 Ly"}},
    {u"Inter Bold",  // a named instance of the variable font
     {"AV To Wa", "-20 100", "1 000,5", "Ly fi", "120 110"}},
    {u"WenQuanYi Micro Hei",
     {"\u4E2D\u6587", "\u6C34\u5E73\u6CE2\u5F62", "\u65E5\u672C\u8A9E", "\u3042\u3044\u3046",
      "\uD55C\uAD6D\uC5B4", "\u3001\u3002\u300C\u300D", "ABC 123", "\uFF11\uFF12\uFF13",
      "\u6CE2\u5F62 120 IRE"}},
    {u"WenQuanYi Micro Hei Mono",  // the second face of the same collection
     {"\u4E2D\u6587 ABC", "-20 100"}},
};
// clang-format on

// One glyph as hb-shape's text output prints it: [id=cluster@dx,dy+ax,ay].
std::string glyphText(long id, long cluster, long dx, long dy, long ax, long ay) {
  std::ostringstream out;
  out << '[' << id << '=' << cluster << '@' << dx << ',' << dy << '+' << ax << ',' << ay << ']';
  return out.str();
}

// hb-shape's --variations for the record's named instance; empty for a plain face.
std::string variationsOf(const FontRecord& record) {
  const FreeTypeFace face(platform::toUtf8(record.filePath), record.faceIndex);
  FT_MM_Var* variation = nullptr;
  std::ostringstream out;
  if (record.instanceId == 0 || face.get() == nullptr ||
      FT_Get_MM_Var(face.get(), &variation) != 0) {
    return "";
  }
  for (FT_UInt i = 0; i < variation->num_namedstyles; ++i) {
    if (variation->namedstyle[i].strid != static_cast<FT_UInt>(record.instanceId)) {
      continue;
    }
    for (FT_UInt a = 0; a < variation->num_axis; ++a) {
      const FT_ULong tag = variation->axis[a].tag;
      out << (a == 0 ? " --variations=" : ",") << char(tag >> 24) << char(tag >> 16)
          << char(tag >> 8) << char(tag) << '=' << variation->namedstyle[i].coords[a] / 65536.0;
    }
    break;
  }
  FT_Done_MM_Var(face.library(), variation);
  return out.str();
}

// hb-shape's glyphs for a run's code points; empty when hb-shape could not be run.
std::string referenceGlyphs(const FontRecord& record, const std::u32string& codePoints,
                            bool rightToLeft) {
  std::ostringstream command;
  command << "LC_ALL=C hb-shape --font-funcs=ft --font-size=" << kPixelSize * 64
          << " --face-index=" << record.faceIndex << variationsOf(record)
          << " --no-glyph-names --output-format=json"
          << " --direction=" << (rightToLeft ? "rtl" : "ltr") << " --unicodes=";
  for (size_t i = 0; i < codePoints.size(); ++i) {
    command << (i == 0 ? "" : ",") << "U+" << std::hex << uint32_t(codePoints[i]) << std::dec;
  }
  command << " '" << platform::toUtf8(record.filePath) << "' 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.str().c_str(), "r")) {
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
      output.append(chunk, n);
    }
    pclose(pipe);
  }
  std::string glyphs;
  for (size_t at = output.find('{'); at != std::string::npos; at = output.find('{', at + 1)) {
    long id, cluster, dx, dy, ax, ay;
    if (std::sscanf(output.c_str() + at,
                    R"({"g":%ld,"cl":%ld,"dx":%ld,"dy":%ld,"ax":%ld,"ay":%ld})", &id, &cluster, &dx,
                    &dy, &ax, &ay) == 6) {
      glyphs += glyphText(id, cluster, dx, dy, ax, ay);
    }
  }
  return glyphs;
}

std::string layoutGlyphs(const LayoutRun& run) {
  std::string glyphs;
  for (const auto& g : run.glyphs) {
    glyphs += glyphText(g.glyphIndex(), run.clusters[g.clusterIndex].cluster,
                        std::lround(g.xOffset * 64), std::lround(g.yOffset * 64),
                        std::lround(g.xAdvance * 64), std::lround(g.yAdvance * 64));
  }
  return glyphs;
}

class LayoutReference : public LayoutFixture {};

TEST_F(LayoutReference, EveryRunShapesAsHbShapeDoesAndIsPlacedByItsAdvances) {
  REQUIRE_FILE("/usr/bin/hb-shape");
  size_t strings = 0;
  size_t runs = 0;
  for (const FontTexts& font : kFonts) {
    const FontRecord record = installed(font.font);
    REQUIRE_FONT(record, platform::toUtf8(font.font));
    for (const char* text : font.texts) {
      SCOPED_TRACE(platform::toUtf8(font.font) + " \"" + text + "\"");
      // One line: every word is a run of its own, in visual order.
      const auto engine = layout(platform::toUtf16(text), record, settings(kPixelSize, 1e6f));
      ASSERT_EQ(engine->paragraphs.size(), 1u);
      ASSERT_EQ(engine->paragraphs[0].lines.size(), 1u);
      const auto& line = engine->paragraphs[0].lines[0];
      float pen = line.x;
      for (const LayoutRun& run : line.runs) {
        const std::u32string codePoints = run.text();
        if (codePoints.empty()) {
          continue;
        }
        const std::string expected = referenceGlyphs(record, codePoints, run.level % 2 != 0);
        ASSERT_FALSE(expected.empty()) << "hb-shape gave no glyphs";
        EXPECT_EQ(layoutGlyphs(run), expected) << "run " << run.index;
        for (const auto& glyph : run.glyphs) {
          EXPECT_NEAR(glyph.transform[12], pen + glyph.xOffset, 1e-3f);
          EXPECT_NEAR(glyph.transform[13], -line.y + glyph.yOffset, 1e-3f);
          pen += glyph.xAdvance;
        }
        ++runs;
      }
      ++strings;
    }
  }
  std::printf("compared %zu strings, %zu runs with hb-shape\n", strings, runs);
  EXPECT_GE(strings, 60u);
}

}  // namespace
}  // namespace waveform_test
