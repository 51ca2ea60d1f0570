// Lays texts out as the labels are laid out (createTextLayouts) with installed fonts from this
// machine's catalogue, for the layout tests.
#ifndef WAVEFORM_TESTS_TEXT_LAYOUT_FIXTURE_H
#define WAVEFORM_TESTS_TEXT_LAYOUT_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ci_or_skip.h"
#include "fonts/freetype_font.h"
#include "text/text_layout_setup.h"

namespace waveform_test {

class LayoutFixture : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    font_ = std::make_shared<vesk::plugin::lib::FreeTypeFont>(vesk::project::FontCache::instance(),
                                                              nullptr, WAVEFORM_UNICODE_DIR);
  }
  static void TearDownTestSuite() { font_.reset(); }

  // The catalogue's record of an installed font; an empty record when the name is not installed.
  static vesk::project::FontRecord installed(const std::u16string& name) {
    auto catalogue = vesk::project::FontCache::instance();
    return catalogue->hasFont(name, name, name) ? catalogue->findFont(name, name, name)
                                                : vesk::project::FontRecord();
  }

  static std::shared_ptr<vesk::plugin::lib::TextLayoutEngine> layout(
      const std::u16string& text, const vesk::project::FontRecord& record,
      const Plugin::Text::ParagraphSettings& settings, bool mirror = false) {
    vesk::plugin::lib::TextLayoutEngines engines;
    vesk::plugin::lib::createTextLayouts(*font_, {text}, {record}, {settings}, engines, mirror);
    return engines.front();
  }

  static Plugin::Text::ParagraphSettings settings(float fontSize, float boxWidth,
                                                  uint32_t alignment = 0) {
    Plugin::Text::ParagraphSettings s;
    s.fontSize = fontSize;
    s.boxWidth = boxWidth;
    s.alignment = alignment;
    return s;
  }

  static inline std::shared_ptr<vesk::plugin::lib::FreeTypeFont> font_;
};

// Ends the test (a failure under CI) when the font is not installed.
#define REQUIRE_FONT(record, name)                                                             \
  do {                                                                                         \
    if ((record).filePath.empty()) {                                                           \
      CI_OR_SKIP("font " << (name) << " is not installed (install it with scripts/setup.sh)"); \
    }                                                                                          \
  } while (false)

}  // namespace waveform_test

#endif  // WAVEFORM_TESTS_TEXT_LAYOUT_FIXTURE_H
