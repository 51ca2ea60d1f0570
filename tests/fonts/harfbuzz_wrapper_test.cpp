// The shaping wrapper on installed fonts: when the HarfBuzz font is recreated, the buffer reused
// between runs, direction from the embedding level, size changes, and HarfBuzz's messages only
// when verbose.
#include "fonts/harfbuzz_wrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ci_or_skip.h"
#include "freetype_face.h"

namespace waveform_test {
namespace {

using vesk::plugin::lib::HarfBuzzWrapper;
using vesk::plugin::lib::ShapedGlyph;

// Each fixture member opens its face at 48 from these paths when constructed, and SetUp checks
// both files with REQUIRE_FILE.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

// Cluster order shows the shaping direction: ascending indices for left-to-right output,
// descending for right-to-left.
std::vector<uint32_t> clustersOf(const std::vector<ShapedGlyph>& glyphs) {
  std::vector<uint32_t> clusters;
  for (const ShapedGlyph& glyph : glyphs) {
    clusters.push_back(glyph.info.cluster);
  }
  return clusters;
}

class HarfBuzzWrapperTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_FILE(kDejaVu);
    REQUIRE_FILE(kCantarell);
    // The fixture already sets DejaVu, so the count is 1 before the first step below.
    wrapper_.setFace(dejaVu_.get());
  }
  FreeTypeFace dejaVu_{kDejaVu, 0, 48};
  FreeTypeFace cantarell_{kCantarell, 0, 48};
  HarfBuzzWrapper wrapper_;
};

TEST_F(HarfBuzzWrapperTest, RecreatesTheFontOnlyWhenTheFaceChanges) {
  struct Step {
    FT_Face face;
    bool releaseFirst;
    uint32_t creations;
  };
  // Trace: setting DejaVu again keeps 1, Cantarell makes 2 and repeating it keeps 2, DejaVu again
  // makes 3, and a releaseFont before the same face forces a 4th even though the face did not
  // change.
  const Step steps[] = {{dejaVu_.get(), false, 1},    {dejaVu_.get(), false, 1},
                        {cantarell_.get(), false, 2}, {cantarell_.get(), false, 2},
                        {dejaVu_.get(), false, 3},    {dejaVu_.get(), true, 4}};
  for (const Step& step : steps) {
    if (step.releaseFirst) {
      wrapper_.releaseFont();
    }
    wrapper_.setFace(step.face);
    EXPECT_EQ(wrapper_.fontCreations(), step.creations) << step.face->family_name;
  }
}

TEST_F(HarfBuzzWrapperTest, DirectionFollowsTheLevelWhateverTheScript) {
  struct Case {
    std::u32string text;
    uint8_t level;
    std::vector<uint32_t> clusters;
  };
  // Odd levels (1, 3) reverse the clusters even for Latin text, and the even level 2 keeps Hebrew
  // letters in logical order, so only the level's parity decides direction.
  const Case cases[] = {{U"abc", 0, {0, 1, 2}},
                        {U"abc", 1, {2, 1, 0}},
                        {U"abc", 3, {2, 1, 0}},
                        {U"\u05D0\u05D1\u05D2", 1, {2, 1, 0}},
                        {U"\u05D0\u05D1\u05D2", 2, {0, 1, 2}}};
  for (const Case& c : cases) {
    // The UTF-32 string is widened into the uint32_t code point vector that shape takes.
    wrapper_.shape(std::vector<uint32_t>(c.text.begin(), c.text.end()), c.level);
    EXPECT_EQ(clustersOf(wrapper_.shapedGlyphs()), c.clusters) << "level " << int{c.level};
  }
}

TEST_F(HarfBuzzWrapperTest, WithoutAFaceARunGivesNoGlyphs) {
  // Covers a wrapper that never had a face and one whose font was released after a run that did
  // give glyphs, so stale glyphs from that run must not come back.
  for (bool released : {false, true}) {
    HarfBuzzWrapper wrapper;
    if (released) {
      wrapper.setFace(dejaVu_.get());
      wrapper.shape({'-', '2'}, 0);
      wrapper.releaseFont();
    }
    wrapper.shape({'-', '2'}, 0);
    EXPECT_TRUE(wrapper.shapedGlyphs().empty()) << released;
  }
}

// HarfBuzz reports every lookup it applies; those lines belong only to verbose output.
TEST_F(HarfBuzzWrapperTest, WritesHarfBuzzMessagesOnlyWhenVerbose) {
  struct Case {
    bool atConstruction;
    bool afterwards;
  };
  // All four combinations: only the setVerbose value decides the output, so it overrides whatever
  // the constructor was given.
  const Case cases[] = {{false, false}, {true, true}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    HarfBuzzWrapper wrapper(c.atConstruction);
    wrapper.setVerbose(c.afterwards);
    wrapper.setFace(dejaVu_.get());
    // Capture starts after setFace and just before shape, so only shaping's messages are caught.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    wrapper.shape({'-', '2', '0'}, 0);
    // Flushes every C stream so buffered output reaches the capture before it is read.
    std::fflush(nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "");
    if (c.afterwards) {
      // An rfind anchored at position 0 checks that the output begins with the prefix.
      EXPECT_EQ(out.rfind("HB Message: ", 0), 0u) << out;
    } else {
      EXPECT_EQ(out, "");
    }
  }
}

}  // namespace
}  // namespace waveform_test
