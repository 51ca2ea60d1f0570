/*
 * Lays one text out with the effect's own engine and prints the result. printLayout first checks
 * that the requested font is in the shared catalogue and takes its record. It then builds a
 * FreeTypeFont over the catalogue and a ParagraphSettings from the LayoutOptions, and has
 * createTextLayouts fill an engine list. The local print walks the first engine's paragraphs,
 * lines, runs and glyphs in that order.
 */
#include "layout_printer.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "fonts/font_cache.h"
#include "fonts/freetype_font.h"
#include "platform/utf16_text.h"
#include "text/text_layout_setup.h"

namespace {

using vesk::plugin::lib::LayoutRun;
using vesk::plugin::lib::TextLayoutEngine;
using vesk::project::TextToken;

void print(const TextLayoutEngine& engine) {
  for (size_t p = 0; p < engine.paragraphs.size(); ++p) {
    const auto& paragraph = engine.paragraphs[p];
    std::printf(
        "paragraph %zu: %s, alignment %u\n", p + 1,
        paragraph.direction == vesk::plugin::lib::kRightToLeft ? "right-to-left" : "left-to-right",
        paragraph.alignment);
    for (size_t l = 0; l < paragraph.lines.size(); ++l) {
      const auto& line = paragraph.lines[l];
      std::printf("  line %zu: x %.2f, baseline %.2f, width %.2f\n", l + 1, line.x, line.y,
                  line.width);
      for (const LayoutRun& run : line.runs) {
        // A run with no glyphs whose only token is a paragraph token stands for the paragraph
        // break itself, so it is skipped and the run numbering shows a gap there.
        if (run.glyphs.empty() && run.start && run.start->kind == TextToken::kParagraph &&
            run.start->next == run.end) {
          continue;  // the paragraph's own token: nothing to show
        }
        std::printf("    run %d: level %d, %s, width %.2f \"%s\"\n", run.index, run.level,
                    run.isWhitespace ? "white space" : "word", run.width(),
                    platform::toUtf8(vesk::project::utf16Of(run.text())).c_str());
        for (const auto& glyph : run.glyphs) {
          // Elements 12 and 13 of the glyph's transform are printed as its x and y position. The
          // cluster is read through the glyph's clusterIndex into the run's cluster table, not
          // from the glyph.
          std::printf("      glyph %u  cluster %u  advance %.3f  at (%.3f, %.3f)\n",
                      glyph.glyphIndex(), run.clusters[glyph.clusterIndex].cluster, glyph.xAdvance,
                      glyph.transform[12], glyph.transform[13]);
        }
      }
    }
  }
}

}  // namespace

int printLayout(const std::u32string& text, const LayoutOptions& options,
                const std::filesystem::path& unicodeDataFolder) {
  auto catalogue = vesk::project::FontCache::instance();
  // The one name is passed in each of the three places, as the option may be a PostScript, full or
  // family name. When no face matches, the tool stops with status 1 before any font is built.
  if (!catalogue->hasFont(options.fontName, options.fontName, options.fontName)) {
    std::fprintf(stderr, "vtpl-text: no font \"%s\" is installed; see vtpl-fonts\n",
                 platform::toUtf8(options.fontName).c_str());
    return 1;
  }
  const vesk::project::FontRecord record =
      catalogue->findFont(options.fontName, options.fontName, options.fontName);
  vesk::plugin::lib::FreeTypeFont font(catalogue, platform::systemServices(), unicodeDataFolder);
  Plugin::Text::ParagraphSettings settings;
  settings.fontSize = options.size;
  settings.boxWidth = options.width;
  settings.alignment = options.alignment;
  vesk::plugin::lib::TextLayoutEngines engines;
  // One text, one record and one settings object are passed, so engines.front() below is the
  // layout of this text.
  vesk::plugin::lib::createTextLayouts(font, {vesk::project::utf16Of(text)}, {record}, {settings},
                                       engines, false);
  // The size is rounded up to whole pixels for the heading only; a size of 12.3 prints as 13
  // pixels.
  std::printf("font %s (%s, face %d), %d pixels, box %.2f wide\n",
              platform::toUtf8(record.postScriptName).c_str(),
              platform::toUtf8(record.filePath).c_str(), record.faceIndex,
              static_cast<int>(std::ceil(options.size)), options.width);
  print(*engines.front());
  return 0;
}
