// Lays arbitrary text out through the label set-up path, createTextLayouts, with settings a user
// could type (not-a-number, infinite, negative and huge values included) in one of a few installed
// fonts, then reads every glyph's transform and outline. The work must end (libFuzzer's timeout
// catches a hang) without a crash or leak, every glyph's cluster must be one of its run's, and
// every triangle index must name a vertex of its outline. The input's layout is described in
// text_layout_input.h.
//
// The fonts are looked up by name in this machine's catalogue once, at start-up: DejaVu Sans
// (the label font), Cantarell (an OpenType font with cubic outlines), a named instance of the
// variable Inter, and WenQuanYi Micro Hei (a face of a .ttc collection). Missing ones are left
// out; the font bits of the input pick among those found. One font object serves every input,
// as the process-wide one does, so its outline cache carries over from input to input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fonts/font_cache.h"
#include "fonts/freetype_font.h"
#include "platform/system_services.h"
#include "text/text_layout_setup.h"
#include "text_layout_input.h"

namespace {

using vesk::plugin::lib::LayoutGlyph;
using vesk::plugin::lib::LayoutRun;
using vesk::plugin::lib::TextLayoutEngine;
using vesk::project::FontRecord;

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "text_layout_fuzzer: %s\n", what);
    std::abort();
  }
}

struct Fonts {
  std::shared_ptr<vesk::plugin::lib::FreeTypeFont> font;
  std::vector<FontRecord> records;
};

Fonts& fonts() {
  static Fonts fonts = [] {
    Fonts made;
    const auto catalogue = vesk::project::FontCache::instance();
    for (const std::u16string name :
         {u"DejaVuSans", u"Cantarell-Regular", u"Inter Bold", u"WenQuanYi Micro Hei"}) {
      if (catalogue->hasFont(name, name, name)) {
        made.records.push_back(catalogue->findFont(name, name, name));
      }
    }
    check(!made.records.empty(), "none of the fonts is installed");
    made.font = std::make_shared<vesk::plugin::lib::FreeTypeFont>(
        catalogue, platform::systemServices(), "/usr/share/unicode");
    return made;
  }();
  return fonts;
}

// Reads every number of the glyph's transform and outline, so that a dangling or half-built
// outline shows up under the sanitizers.
float touch(const LayoutGlyph& glyph, const LayoutRun& run) {
  check(glyph.clusterIndex < run.clusters.size(), "a glyph's cluster is not one of its run's");
  float sum = glyph.xOffset + glyph.yOffset + glyph.xAdvance + glyph.yAdvance + glyph.width();
  for (const float value : glyph.transform) {
    sum += value;
  }
  for (const float value : glyph.clip) {
    sum += value;
  }
  if (!glyph.outline) {
    return sum;
  }
  const qvtl::geometry::CharacterOutline& outline = *glyph.outline;
  check(outline.indices.size() % 3 == 0, "an outline's index count is not a multiple of 3");
  for (const uint32_t index : outline.indices) {
    check(index < outline.vertices.size(), "a triangle index names no vertex");
    sum += outline.vertices[index].x + outline.vertices[index].y;
  }
  for (const auto& contour : outline.contours) {
    for (const auto& point : contour.path.points) {
      sum += point.x + point.y;
    }
  }
  return sum + outline.ascender + outline.descender + outline.lineHeight;
}

// An exception is not a crash (the plug-in catches every one at its entry points), but a text
// that throws is a label that disappears: each different message is printed once.
void report(const std::exception& error) {
  static std::set<std::string> seen;
  if (seen.insert(error.what()).second) {
    std::fprintf(stderr, "text_layout_fuzzer: createTextLayouts threw: %s\n", error.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fonts& set = fonts();
  if (size < text_layout_fuzz::kHeaderBytes) {
    return 0;
  }
  const text_layout_fuzz::Input input = text_layout_fuzz::decode(data, size);
  const FontRecord& record = set.records[input.font % set.records.size()];
  vesk::plugin::lib::TextLayoutEngines engines;
  try {
    vesk::plugin::lib::createTextLayouts(*set.font, {input.text}, {record}, {input.settings},
                                         engines, input.mirror);
  } catch (const std::exception& error) {
    report(error);
    return 0;
  }
  check(engines.size() == 1, "one text did not give one engine");
  volatile float sink = engines.front()->endOffset + engines.front()->firstLineHeight;
  for (const auto& paragraph : engines.front()->paragraphs) {
    for (const auto& line : paragraph.lines) {
      sink = sink + line.x + line.y + line.width;
      for (const LayoutRun& run : line.runs) {
        for (const LayoutGlyph& glyph : run.glyphs) {
          sink = sink + touch(glyph, run);
        }
      }
    }
  }
  (void)sink;
  return 0;
}
