// The IRE labels laid out in a real font: the cache keeps one layout per text, settings and font
// (so the two threads' scales live side by side), and the labels are placed in their column.
#include "scope/label_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"

namespace waveform_test {
namespace {

using plugin::Scopes::LabelLayout;
using plugin::Scopes::LabelLayoutCache;
using plugin::Scopes::labelParagraphSettings;

class LabelLayoutTest : public LayoutFixture {
 protected:
  static LabelLayout label(const std::u16string& text, float fontSize,
                           const vesk::project::FontRecord& font) {
    return layout(text, font, labelParagraphSettings(fontSize, 300));
  }
};

TEST_F(LabelLayoutTest, TheCacheKeepsEachThreadsScaleAndStartsAfreshWhenFull) {
  const vesk::project::FontRecord font = installed(u"DejaVuSans");
  REQUIRE_FONT(font, "DejaVuSans");
  LabelLayoutCache cache;
  int layouts = 0;
  const auto find = [&](const std::u16string& text, float fontSize) {
    return cache.find(text, labelParagraphSettings(fontSize, 300), font, [&] {
      ++layouts;
      return label(text, fontSize, font);
    });
  };
  // The render thread at scale 1 and the interface thread at scale 2, frame after frame.
  const LabelLayout render = find(u"100", 10);
  const LabelLayout interface = find(u"100", 20);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(find(u"100", 10), render);
    EXPECT_EQ(find(u"100", 20), interface);
  }
  EXPECT_EQ(layouts, 2);
  vesk::project::FontRecord other = font;
  other.faceIndex = 1;  // another face of the same file is another font
  cache.find(u"100", labelParagraphSettings(10, 300), other, [&] { return render; });
  EXPECT_EQ(cache.size(), 3u);
  for (size_t i = cache.size(); i <= LabelLayoutCache::kCapacity; ++i) {
    cache.find(std::u16string(1, char16_t(u'A' + i)), labelParagraphSettings(10, 300), font,
               [&] { return render; });
  }
  EXPECT_EQ(cache.size(), 1u);
}

// The column is 1.3 times the first label's width; the first label's left edge lands at 0.15 of
// it and the right-aligned others end where it ends; each baseline sits the strikeout height
// below its guideline.
TEST_F(LabelLayoutTest, LabelsArePlacedInTheirColumnOnTheirGuidelines) {
  const vesk::project::FontRecord font = installed(u"DejaVuSans");
  REQUIRE_FONT(font, "DejaVuSans");
  const plugin::Scopes::GuidelineList guidelines = {{90, u"100"}, {45, u"50"}, {0, u"0"}};
  std::vector<LabelLayout> blocks;
  for (const auto& guideline : guidelines) {
    blocks.push_back(label(guideline.label, 20, font));
  }
  const float width = plugin::Scopes::layoutWidth(*blocks[0]);
  ASSERT_GT(width, 20.0f);  // three digits of a 20-pixel font
  const plugin::Scopes::PlacedLabels placed =
      plugin::Scopes::placeLabels(blocks, guidelines, 20, 0.25f, 3);
  EXPECT_FLOAT_EQ(placed.columnWidth, 1.3f * width);
  ASSERT_EQ(placed.offsets.size(), 3u);
  const float firstLeft = plugin::Scopes::layoutLeftBound(*blocks[0]) + placed.offsets[0][0];
  EXPECT_NEAR(firstLeft, 0.15f * width, 1e-3f);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(placed.offsets[i][1], 3 + guidelines[i].y - 0.25f * 20) << i;
    const float right = plugin::Scopes::layoutLeftBound(*blocks[i]) + placed.offsets[i][0] +
                        plugin::Scopes::layoutWidth(*blocks[i]);
    EXPECT_NEAR(right, firstLeft + width, 0.5f) << "label " << i << " ends with the first";
  }
}

}  // namespace
}  // namespace waveform_test
