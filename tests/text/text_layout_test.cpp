// The layout's own rules on installed fonts: the text model the set-up path builds, lines broken
// to the box and aligned in it, visual order, justification, vertical placement, and untrusted
// texts and fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "layout_fixture.h"
#include "platform/utf16_text.h"
#include "text/text_box.h"

namespace waveform_test {
namespace {

using Plugin::Text::ParagraphSettings;
using vesk::plugin::lib::LayoutLine;
using vesk::plugin::lib::LayoutRun;
using vesk::plugin::lib::TextBox;
using vesk::plugin::lib::TextLayoutEngine;
using vesk::plugin::lib::TextLayoutEngines;
using vesk::project::FontRecord;
using vesk::project::TextToken;
using vesk::project::TextTokenFormat;

// The line's text in visual run order, runs separated by '|'; empty runs left out.
std::u32string visualRuns(const LayoutLine& line) {
  std::u32string text;
  for (const LayoutRun& run : line.runs) {
    if (!run.text().empty()) {
      text += (text.empty() ? U"" : U"|") + run.text();
    }
  }
  return text;
}

// The left and right ends of the ink-bearing runs of a placed line (words, not white space).
std::pair<float, float> wordExtent(const LayoutLine& line) {
  float left = 1e30f, right = -1e30f;
  for (const LayoutRun& run : line.runs) {
    for (const auto& glyph : run.glyphs) {
      if (!run.isWhitespace) {
        left = std::min(left, glyph.transform[12] - glyph.xOffset);
        right = std::max(right, glyph.transform[12] - glyph.xOffset + glyph.width());
      }
    }
  }
  return {left, right};
}

class TextLayout : public LayoutFixture {
 protected:
  void SetUp() override {
    dejaVu_ = installed(u"DejaVuSans");
    REQUIRE_FONT(dejaVu_, "DejaVuSans");
  }
  FontRecord dejaVu_;
};

TEST(TextBoxModel, EveryParagraphTokenCarriesTheSettingsAndEveryTokenTheFormat) {
  const auto format = std::make_shared<TextTokenFormat>();
  const struct {
    float final;
    float lastSpaceAfter;
  } cases[] = {{30, 30}, {5, 10}};
  for (const auto& c : cases) {
    TextBox box;
    box.setText("ab\n\ncd\xFF", format, 4, 10, c.final, 0.25f);
    std::string chain;
    std::vector<float> spaceAfter;
    for (auto token = box.firstToken; token; token = token->next) {
      EXPECT_EQ(token->format.lock(), format);
      if (token->kind == TextToken::kParagraph) {
        chain += "P";
        EXPECT_EQ(token->alignment, 4u);
        EXPECT_EQ(token->glyphStretchShare, 0.25f);
        spaceAfter.push_back(token->spaceAfter);
      } else {
        chain += token->codePoint == 0xFFFD ? '?' : static_cast<char>(token->codePoint);
      }
    }
    EXPECT_EQ(chain, "PabPPcd?");
    EXPECT_EQ(spaceAfter, (std::vector<float>{10, 10, c.lastSpaceAfter}));
    EXPECT_EQ(box.lastToken->codePoint, 0xFFFDu);
  }
}

TEST_F(TextLayout, AlignmentCodesFollowTheTextsDirectionAndMirroring) {
  const struct {
    const char16_t* text;
    uint32_t alignment;
    bool mirror;
    uint32_t code;
  } cases[] = {
      {u"abc", 0, true, 0},     {u"abc", 3, false, 3},        {u"abc", 9, false, 6},
      {u"\u05D0", 0, true, 2},  {u"\u05D0", 0, false, 0},     {u"\u05D0", 2, true, 0},
      {u"\u05D0", 3, false, 5}, {u"12 \u05D0 a", 1, true, 1}, {u"12 a \u05D0", 2, true, 2},
  };
  for (const auto& c : cases) {
    const auto engine = layout(c.text, dejaVu_, settings(20, 300, c.alignment), c.mirror);
    EXPECT_EQ(engine->paragraphs[0].alignment, c.code)
        << platform::toUtf8(c.text) << " alignment " << c.alignment;
  }
}

TEST_F(TextLayout, ALabelStartsAtTheBoxEdgeWithNothingShapedForItsParagraph) {
  const auto engine = layout(u"120", dejaVu_, settings(20, 300));
  const LayoutLine& line = engine->paragraphs[0].lines[0];
  std::vector<uint32_t> glyphs;
  for (const LayoutRun& run : line.runs) {
    for (const auto& glyph : run.glyphs) {
      glyphs.push_back(glyph.glyphIndex());
      // Built once with its distance band as wide as the label's size.
      EXPECT_EQ(glyph.outline->outerBandWidth, 20.0f);
    }
  }
  EXPECT_EQ(glyphs, (std::vector<uint32_t>{20, 21, 19}));  // "1", "2", "0" in DejaVu Sans
  EXPECT_EQ(wordExtent(line).first, 0.0f);
}

TEST_F(TextLayout, LinesBreakBetweenWordsWithTheSpaceHangingAtTheEnd) {
  const float word = layout(u"Scope", dejaVu_, settings(20, 1e6f))->paragraphs[0].lines[0].width;
  const struct {
    const char16_t* text;
    float boxWidth;
    std::vector<std::u32string> lines;
  } cases[] = {
      {u"Scope Scope", word * 1.5f, {U"Scope| ", U"Scope"}},
      {u"Scope Scope", word * 2.5f, {U"Scope| |Scope"}},
      {u"   ", word, {U"   "}},
      // Two spaces never start a line, however narrow the box.
      {u"Scope  Scope", word * 0.5f, {U"Scope|  ", U"Scope"}},
      // The space after a right-to-left word at the end of a left-to-right line hangs at the
      // line's end, not inside the right-to-left stretch.
      {u"Scope \u05D0\u05D1 \u05D2\u05D3",
       word * 1.75f,
       {U"Scope| |\u05D0\u05D1| ", U"\u05D2\u05D3"}},
      // A word in two scripts is shaped in two runs but is still one word.
      {u"Scope Scope\u0444\u043E\u0440\u043C\u0430",
       word * 2.5f,
       {U"Scope| ", U"Scope|\u0444\u043E\u0440\u043C\u0430"}},
  };
  for (const auto& c : cases) {
    const auto engine = layout(c.text, dejaVu_, settings(20, c.boxWidth));
    std::vector<std::u32string> lines;
    for (const LayoutLine& line : engine->paragraphs[0].lines) {
      lines.push_back(visualRuns(line));
    }
    EXPECT_EQ(lines, c.lines) << platform::toUtf8(c.text) << " in " << c.boxWidth;
  }
  EXPECT_FLOAT_EQ(
      layout(u"Scope Scope", dejaVu_, settings(20, word * 1.5f))->paragraphs[0].lines[0].width,
      word);
}

TEST_F(TextLayout, RightToLeftRunsAreReversedOnTheirLine) {
  const auto engine =
      layout(u"abc \u05D0\u05D1\u05D2 \u05D3\u05D4 xyz", dejaVu_, settings(20, 1e6f));
  const LayoutLine& line = engine->paragraphs[0].lines[0];
  EXPECT_EQ(visualRuns(line), U"abc| |\u05D3\u05D4| |\u05D0\u05D1\u05D2| |xyz");
  // Inside a right-to-left run HarfBuzz gives the glyphs in visual order: the last letter first.
  const LayoutRun& hebrew = line.runs[line.runs.size() - 3];
  EXPECT_EQ(hebrew.clusters[hebrew.glyphs.front().clusterIndex].cluster, 2u);
  float x = -1;
  for (const LayoutRun& run : line.runs) {
    for (const auto& glyph : run.glyphs) {
      EXPECT_GT(glyph.transform[12], x);
      x = glyph.transform[12];
    }
  }
}

// Three boxes and every alignment: each word fits in the box (a word wider than the box alone
// on its line excepted), right-aligned lines end at the box's right edge, centred lines are
// centred and justified lines with spaces between words (but the last) fill the box.
TEST_F(TextLayout, EveryAlignmentKeepsTheWordsInsideTheBox) {
  const std::u16string texts[] = {
      u"The waveform scope measures luma levels from -20 to 120 IRE across "
      u"the picture, Unbreakablewordthatisverylong and short words.",
      // Right to left: the spaces at a line's end hang on its left.
      u"\u05D4\u05E1\u05E7\u05D5\u05E4 \u05DE\u05D5\u05D3\u05D3 (120 IRE) \u05D0\u05EA "
      u"\u05D4\u05EA\u05DE\u05D5\u05E0\u05D4 \u05DB\u05D5\u05DC\u05D4 \u05DE-20, "
      u"\u05D5\u05D2\u05DD \u05D0\u05EA \u05D4\u05E6\u05D1\u05E2\u05D9\u05DD \u05E9\u05DC\u05D4."};
  for (const auto& text : texts)
    for (const float boxWidth : {90.0f, 200.0f, 420.0f}) {
      for (uint32_t alignment = 0; alignment <= 4; ++alignment) {
        SCOPED_TRACE(platform::toUtf8(text.substr(0, 3)) + " in box " + std::to_string(boxWidth) +
                     ", alignment " + std::to_string(alignment));
        const auto engine = layout(text, dejaVu_, settings(16, boxWidth, alignment));
        const auto& lines = engine->paragraphs[0].lines;
        ASSERT_GT(lines.size(), 1u);
        for (size_t l = 0; l < lines.size(); ++l) {
          const auto [left, right] = wordExtent(lines[l]);
          const bool overlong = right - left > boxWidth;
          if (!overlong) {
            EXPECT_GE(left, -0.01f);
            EXPECT_LE(right, boxWidth + 0.01f);
          }
          const bool last = l + 1 == lines.size();
          // Justification widens the spaces between words; a line of one word keeps its width.
          const bool betweenWords = visualRuns(lines[l]).find(U"| |") != std::u32string::npos;
          if (alignment == 2 || (alignment >= 3 && (!last || alignment == 4) && betweenWords)) {
            EXPECT_NEAR(right, boxWidth, 0.5f) << "line " << l;
          }
          if (alignment == 1 && !overlong) {
            EXPECT_NEAR(left, boxWidth - right, 0.5f) << "line " << l;
          }
        }
      }
    }
}

TEST_F(TextLayout, AWordWiderThanTheBoxIsSplitWhereItFits) {
  const FontRecord cjk = installed(u"WenQuanYi Micro Hei");
  REQUIRE_FONT(cjk, "WenQuanYi Micro Hei");
  const std::u16string text(12, u'\u6C34');  // twelve ideographs, one word
  const float glyph = layout(u"\u6C34", cjk, settings(20, 1e6f))->paragraphs[0].lines[0].width;
  const auto engine = layout(text, cjk, settings(20, glyph * 5.5f));
  std::vector<size_t> counts;
  for (const LayoutLine& line : engine->paragraphs[0].lines) {
    counts.push_back(visualRuns(line).size());
    EXPECT_LE(line.width, glyph * 5.5f);
  }
  EXPECT_EQ(counts, (std::vector<size_t>{5, 5, 2}));
  // A zero width space is a break point.
  EXPECT_EQ(layout(u"Waveform\u200Bscope", dejaVu_, settings(20, 120))->paragraphs[0].lines.size(),
            2u);
  // Without a break point a word overflows its one line.
  EXPECT_EQ(layout(u"Waveformscope", dejaVu_, settings(20, 30))->paragraphs[0].lines.size(), 1u);
}

TEST_F(TextLayout, JustifiedLinesWidenSpacesOrGlyphsByTheirShare) {
  const std::u16string text = u"aa bb cc dd ee ff gg hh ii jj kk ll";
  for (const float wordSpacingShare : {1.0f, 0.0f}) {
    ParagraphSettings s = settings(20, 150, 3);
    s.wordSpacingShare = wordSpacingShare;
    const auto engine = layout(text, dejaVu_, s);
    const auto& lines = engine->paragraphs[0].lines;
    ASSERT_GT(lines.size(), 2u);
    for (size_t l = 0; l < lines.size(); ++l) {
      float wordScale = 1, spaceScale = 1;
      for (const LayoutRun& run : lines[l].runs) {
        for (const auto& glyph : run.glyphs) {
          (run.isWhitespace ? spaceScale : wordScale) = glyph.advanceScale;
        }
      }
      const bool last = l + 1 == lines.size();
      EXPECT_EQ(spaceScale > 1, !last) << "line " << l;
      EXPECT_EQ(wordScale > 1, !last && wordSpacingShare == 0.0f) << "line " << l;
    }
  }
}

// A box made by hand, as the set-up path never makes it: unwrapped, or with indents.
TEST_F(TextLayout, UnwrappedTextsEndAtTheOriginAndIndentsNarrowTheLines) {
  const auto laidOut = [&](uint32_t wrap, uint32_t alignment, float indent) {
    auto format = std::make_shared<TextTokenFormat>();
    format->familyName = dejaVu_.familyName;
    format->styleName = dejaVu_.styleName;
    format->postScriptName = dejaVu_.postScriptName;
    format->pixelSize = 20;
    format->leading = 1;
    auto box = std::make_shared<TextBox>();
    box->wrap = wrap;
    box->right = 200;
    box->setText("one two three four five six seven", format, alignment, 0, 0, 0);
    box->firstToken->leftIndent = indent;
    box->firstToken->rightIndent = indent;
    box->firstToken->firstLineIndent = indent;
    return std::make_shared<TextLayoutEngine>(*font_, box, nullptr, false, 0);
  };
  for (const uint32_t alignment : {vesk::project::kAlignRight, vesk::project::kAlignCentre}) {
    const auto engine = laidOut(0, alignment, 0);
    const auto& lines = engine->paragraphs[0].lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].x, alignment == vesk::project::kAlignRight ? -lines[0].width
                                                                        : -lines[0].width / 2);
  }
  const auto left = laidOut(1, vesk::project::kAlignLeft, 15);
  const auto right = laidOut(1, vesk::project::kAlignRight, 15);
  const auto& leftLines = left->paragraphs[0].lines;
  ASSERT_GT(leftLines.size(), 1u);
  EXPECT_FLOAT_EQ(leftLines[0].x, 30);  // first-line and left indent
  EXPECT_FLOAT_EQ(leftLines[1].x, 15);
  for (const auto& line : leftLines) {
    EXPECT_LE(line.x + line.width, 200 - 15 + 0.01f);
  }
  for (const auto& line : right->paragraphs[0].lines) {
    EXPECT_FLOAT_EQ(line.x + line.width, 200 - 15);
  }
}

TEST_F(TextLayout, LinesGoDownByTheirHeightAndParagraphsBySpacing) {
  ParagraphSettings s = settings(20, 60);
  s.paragraphSpacing = 0.5f;
  TextLayoutEngines engines;
  // The first text's first line is kept apart as the first line height; the second text of
  // the same call starts where the first started.
  createTextLayouts(*font_, {u"aaa bbb\nccc", u"x"}, {dejaVu_, dejaVu_}, {s, s}, engines, false);
  const auto& first = *engines[0];
  const float lineHeight = first.firstLineHeight;
  EXPECT_GT(lineHeight, 20.0f);
  EXPECT_EQ(first.paragraphs[0].lines[0].y, 0.0f);
  EXPECT_FLOAT_EQ(first.paragraphs[0].lines[1].y, lineHeight);
  EXPECT_FLOAT_EQ(first.paragraphs[1].lines[0].y, 2 * lineHeight + 10);
  EXPECT_FLOAT_EQ(first.endOffset, 2 * lineHeight + 20);
  EXPECT_FLOAT_EQ(engines[1]->endOffset, first.endOffset);
  // A later call starts at the last end offset and does not keep its first line apart.
  createTextLayouts(*font_, {u"y"}, {dejaVu_}, {s}, engines, false);
  EXPECT_FLOAT_EQ(engines[2]->paragraphs[0].lines[0].y, first.endOffset + lineHeight);
}

TEST_F(TextLayout, JoinersReachTheShaper) {
  // A lam followed by a zero-width joiner takes its initial form, not the isolated one.
  const auto glyphOf = [&](const std::u16string& text) {
    const auto engine = layout(text, dejaVu_, settings(20, 300));
    for (const LayoutRun& run : engine->paragraphs[0].runs) {
      if (!run.glyphs.empty()) {
        return run.glyphs.front().glyphIndex();
      }
    }
    return 0u;
  };
  EXPECT_NE(glyphOf(u"\u0644\u200D"), glyphOf(u"\u0644"));
}

// Untrusted texts and fonts: a layout or a clear error, never a crash or a hang.
TEST_F(TextLayout, UntrustedTextsAndFontsGiveALayout) {
  const std::u16string words = [] {
    std::u16string text;
    while (text.size() < 100000) {
      text += u"Word \u05D0\u05D1 (12) \u0628\u064A ";
    }
    return text;
  }();
  const std::u16string texts[] = {
      words,
      std::u16string(100000, u'\u6C34'),
      u"a" + std::u16string(100000, u'\u0301'),
      std::u16string(100000, u'\xD800'),
      u"\xDC00\xD800"
      u"12\xDBFF",
  };
  for (const std::u16string& text : texts) {
    const auto engine = layout(text, dejaVu_, settings(20, 300));
    size_t glyphs = 0;
    for (const auto& line : engine->paragraphs[0].lines) {
      for (const auto& run : line.runs) {
        glyphs += run.glyphs.size();
      }
    }
    EXPECT_GT(glyphs, 0u);
  }
  // Sizes and shares a user may type: a size that is no number, a share beyond 0..1.
  ParagraphSettings noSize = settings(std::nanf(""), 100);
  noSize.paragraphSpacing = 1;
  EXPECT_TRUE(std::isfinite(layout(u"a\nb", dejaVu_, noSize)->paragraphs[1].lines[0].y));
  // A vertical scale of 0 (found by fuzzing): the clip rectangles were divided by it.
  ParagraphSettings flat = settings(20, 200);
  flat.verticalScale = 0;
  const auto flattened = layout(u"ab cd", dejaVu_, flat);
  for (const auto& run : flattened->paragraphs[0].lines[0].runs) {
    for (const auto& glyph : run.glyphs) {
      EXPECT_TRUE(std::all_of(glyph.clip.begin(), glyph.clip.end(),
                              [](float bound) { return std::isfinite(bound); }));
    }
  }
  ParagraphSettings typed = settings(20, 100, 3);
  typed.wordSpacingShare = -3;
  const auto engine = layout(u"aa bb cc dd ee ff gg hh", dejaVu_, typed);
  for (const auto& line : engine->paragraphs[0].lines) {
    for (const auto& run : line.runs) {
      for (const auto& glyph : run.glyphs) {
        EXPECT_GE(glyph.advanceScale, 1.0f);
      }
    }
  }
  // A record whose file was replaced on disk, and a face index past the file's faces: the
  // default font sets the text.
  const std::filesystem::path replaced =
      std::filesystem::temp_directory_path() / "text_layout_test_replaced.ttf";
  std::ofstream(replaced) << "not a font any more";
  FontRecord broken = dejaVu_;
  broken.postScriptName = u"ReplacedOnDisk";
  broken.filePath = platform::toUtf16(replaced.string());
  FontRecord pastTheFaces = dejaVu_;
  pastTheFaces.postScriptName = u"PastTheFaces";
  pastTheFaces.faceIndex = 7;
  for (const FontRecord& record : {broken, pastTheFaces}) {
    const auto engine = layout(u"120", record, settings(20, 300));
    EXPECT_EQ(wordExtent(engine->paragraphs[0].lines[0]).first, 0.0f);
    EXPECT_EQ(engine->paragraphs[0].lines[0].runs.back().glyphs.size(), 3u);
  }
  std::filesystem::remove(replaced);
}

}  // namespace
}  // namespace waveform_test
