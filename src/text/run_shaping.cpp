/*
 * Shapes one LayoutRun. It sets the run format's face and pixel size on the shared FreeTypeFont,
 * then passes the run's character code points to the font's HarfBuzz wrapper in the direction of
 * the run's bidi level. Every glyph that has an outline becomes a LayoutGlyph with pixel offsets
 * and advances, and the run's height, top and bottom are taken over those glyphs. Glyphs are then
 * grouped by HarfBuzz cluster and the clusters are sorted by code-point index. Each cluster gets
 * the tokens from its first code point up to the next cluster's.
 */
#include <algorithm>

#include "fonts/freetype_font.h"
#include "text/layout_steps.h"

namespace vesk::plugin::lib {

using vesk::project::FontRecord;
using vesk::project::TextToken;
using vesk::project::TextTokenFormat;

// The cache compares format pointers, not contents. A repeat only skips the face look-up; setFont
// and setPixelSize still run on every call.
void RunShaper::selectFont(const std::shared_ptr<TextTokenFormat>& format) {
  if (format != lastFormat_) {
    // Every run of a text usually shares one format: look its face up once.
    lastFormat_ = format;
    const auto& catalogue = font_.fontCache();
    // With a font cache the face is looked up by PostScript name, family name and "family style";
    // without one the font's current face is kept.
    record_ = catalogue ? catalogue->findFont(format->postScriptName, format->familyName,
                                              format->familyName + u" " + format->styleName)
                        : font_.currentFont();
  }
  font_.setFont(record_);
  font_.setPixelSize(static_cast<float>(format->pixelSize));
}

void RunShaper::shape(LayoutRun& run) {
  const std::shared_ptr<TextTokenFormat> format = runFormat(run);
  if (format) {
    selectFont(format);
  }
  // Without a format the font's current face and size apply, with leading 1 and no tracking.
  const FontRecord& record = format ? record_ : font_.currentFont();
  const float pixelSize = format ? static_cast<float>(format->pixelSize) : font_.pixelSize();
  const float leading = format ? format->leading : 1.0f;
  const float tracking = format ? format->tracking : 0.0f;

  std::vector<uint32_t> codePoints;
  std::vector<std::shared_ptr<TextToken>> tokens;
  // Collects from start up to, not including, end. codePoints[i] and tokens[i] stay paired, so a
  // HarfBuzz cluster value, which is a code-point index, also indexes tokens.
  for (std::shared_ptr<TextToken> token = run.start; token && token != run.end;
       token = token->next) {
    // A paragraph token stands for the break, not for a character to draw.
    if (token->kind == TextToken::kCharacter) {
      codePoints.push_back(token->codePoint);
      tokens.push_back(token);
    }
  }
  // Odd levels are right to left: level 1 or 3 gives kRightToLeft, 0 or 2 left to right.
  run.direction = (run.level & 1) != 0 ? kRightToLeft : kLeftToRight;
  run.glyphs.clear();
  run.clusters.clear();
  // Cleared before the empty check, so a run without characters ends with no glyphs and zero
  // metrics.
  run.height = run.top = run.bottom = 0;
  if (codePoints.empty()) {
    return;
  }
  HarfBuzzWrapper& harfBuzz = *font_.harfBuzz();
  harfBuzz.shape(codePoints, static_cast<uint8_t>(run.level & 1));
  bool measured = false;
  for (const ShapedGlyph& shaped : harfBuzz.shapedGlyphs()) {
    CharacterOutlinePtr outline =
        font_.characterOutline(shaped.info.glyphIndex, record, pixelSize, pixelSize);
    // A glyph without an outline is dropped: it gets no cluster entry, no LayoutGlyph and no share
    // of the metrics.
    if (!outline) {
      continue;
    }
    // HarfBuzz gives a cluster's glyphs one after another: the last cluster is almost always it.
    auto cluster =
        !run.clusters.empty() && run.clusters.back().cluster == shaped.info.cluster
            ? run.clusters.end() - 1
            : std::find_if(run.clusters.begin(), run.clusters.end(),
                           [&](const GlyphCluster& c) { return c.cluster == shaped.info.cluster; });
    if (cluster == run.clusters.end()) {
      run.clusters.push_back({shaped.info.cluster, {}, {}});
      cluster = run.clusters.end() - 1;
    }
    cluster->glyphs.push_back(static_cast<uint32_t>(run.glyphs.size()));
    LayoutGlyph glyph;
    glyph.outline = outline;
    glyph.format = format;
    glyph.extraAdvance = pixelSize * tracking;
    // Positions come in 1/64 pixel: an xAdvance of 1280 becomes 20 pixels.
    glyph.xOffset = static_cast<float>(shaped.position.xOffset) / 64.0f;
    glyph.yOffset = static_cast<float>(shaped.position.yOffset) / 64.0f;
    glyph.xAdvance = static_cast<float>(shaped.position.xAdvance) / 64.0f;
    glyph.yAdvance = static_cast<float>(shaped.position.yAdvance) / 64.0f;
    const float height = pixelSize * outline->lineHeight * leading;
    const float top = pixelSize * outline->ascender + glyph.yOffset;
    const float bottom = pixelSize * outline->descender + glyph.yOffset;
    // The first measured glyph sets all three values outright, so a negative top or a positive
    // bottom is not lost to a zero start.
    run.height = measured ? std::max(run.height, height) : height;
    run.top = measured ? std::max(run.top, top) : top;
    run.bottom = measured ? std::min(run.bottom, bottom) : bottom;
    measured = true;
    run.glyphs.push_back(std::move(glyph));
  }
  // Right-to-left output lists clusters with falling values; sorting makes each cluster's range
  // end where the next one starts.
  std::sort(run.clusters.begin(), run.clusters.end(),
            [](const GlyphCluster& a, const GlyphCluster& b) { return a.cluster < b.cluster; });
  for (size_t c = 0; c < run.clusters.size(); ++c) {
    GlyphCluster& cluster = run.clusters[c];
    // Example: clusters 0, 2 and 3 over five tokens get tokens [0,2), [2,3) and [3,5). Clamping to
    // tokens.size() and taking max(from, to) keep every range in bounds and never reversed.
    const size_t from = std::min<size_t>(cluster.cluster, tokens.size());
    const size_t to = c + 1 < run.clusters.size()
                          ? std::min<size_t>(run.clusters[c + 1].cluster, tokens.size())
                          : tokens.size();
    cluster.tokens.assign(tokens.begin() + from, tokens.begin() + std::max(from, to));
    for (const uint32_t glyph : cluster.glyphs) {
      // Set after the sort: sorting moves clusters but leaves their glyph indices into run.glyphs
      // unchanged.
      run.glyphs[glyph].clusterIndex = static_cast<uint32_t>(c);
    }
  }
}

}  // namespace vesk::plugin::lib
