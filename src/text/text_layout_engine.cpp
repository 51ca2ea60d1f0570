/*
 * Lays out a TextBox and positions its glyphs. The constructor works under the font's mutex: it
 * resolves bidi levels over the box's token chain, splits them into paragraphs, and shapes every
 * run with one RunShaper. It then splits long words and fills lines, and positionLines gives each
 * line a baseline y and a start x from alignment, indents and justification. place, called
 * afterwards, turns those positions into a transform per glyph, plus a clip rectangle when the box
 * wraps.
 */
#include "text/text_layout_engine.h"

#include <algorithm>
#include <mutex>

#include "fonts/freetype_font.h"
#include "text/layout_steps.h"

namespace vesk::plugin::lib {
namespace {

using qvtl::geometry::multiplyMatrices;
using qvtl::geometry::scalingMatrix;
using qvtl::geometry::translationMatrix;

using vesk::project::TextToken;
using vesk::project::TextTokenFormat;

// Every alignment code from kJustifyLastLeft upwards counts as justified.
bool isJustified(uint32_t alignment) {
  return alignment >= vesk::project::kJustifyLastLeft;
}

// The line's height: its tallest run, or its empty height when it has no glyphs.
float heightOf(const LayoutLine& line) {
  float height = 0;
  bool anyGlyph = false;
  for (const LayoutRun& run : line.runs) {
    height = std::max(height, run.height);
    anyGlyph = anyGlyph || !run.glyphs.empty();
  }
  return anyGlyph ? height : line.emptyHeight;
}

// Widens the glyphs of a justified line so that it fills `available`.
void stretch(LayoutLine& line, float available, float glyphShare) {
  const float width = line.width;
  // Catches zero, negative and NaN widths, so no division by zero follows.
  if (!(width > 0)) {
    return;
  }
  const float extra = std::max(0.0f, available - width);
  float spaces = 0;
  bool wordFollows = false;
  // The spaces between words; hanging white space stays as wide as it is.
  for (size_t i = line.runs.size(); i-- > line.hangingRuns;) {
    if (line.runs[i].isWhitespace && wordFollows) {
      spaces += line.runs[i].width();
    }
    wordFollows = wordFollows || !line.runs[i].isWhitespace;
  }
  // Without inner spaces, width stands in so that spaceScale stays finite.
  spaces = spaces > 0 ? spaces : width;
  // Example: width 100, available 120 (extra 20), spaces 10. With glyphShare 0, wordScale is 1 and
  // spaceScale is 3, so the spaces grow from 10 to 30. With glyphShare 0.5, wordScale is 1.1 and
  // spaceScale is 1.5 + 0.6 = 2.1.
  const float wordScale = glyphShare * (extra + width) / width + (1 - glyphShare);
  const float spaceScale =
      (1 - glyphShare) * (extra + spaces) / spaces + glyphShare * (extra + width) / width;
  for (LayoutRun& run : line.runs) {
    for (LayoutGlyph& glyph : run.glyphs) {
      if (!run.isWhitespace) {
        // Word glyphs only take a scale that widens them; below 1 they keep their advanceScale.
        glyph.advanceScale = wordScale > 1.0f ? wordScale : glyph.advanceScale;
      } else {
        // Every white-space run gets spaceScale, hanging and trailing runs included.
        glyph.advanceScale = spaceScale;
      }
    }
  }
}

// A distance in the units of a glyph scaled by `scale`. A scale of zero (a user can type a
// vertical scale of 0) flattens the glyph to nothing: every clip bound becomes 0, an empty
// rectangle, instead of a division by zero.
float inGlyphUnits(float distance, float scale) {
  return scale != 0 ? distance / scale : 0.0f;
}

}  // namespace

TextLayoutEngine::TextLayoutEngine(FreeTypeFont& font, std::shared_ptr<TextBox> textBox,
                                   std::shared_ptr<void> companionObject, bool isFirst,
                                   float startOffset)
    : box(std::move(textBox)), companion(std::move(companionObject)) {
  // Held for the whole layout, because the shaper switches face and pixel size on the shared font.
  std::lock_guard<std::recursive_mutex> lock(font.mutex());
  std::vector<BidiEntry> entries;
  UnicodeHelper& unicodeData = *font.unicodeHelper();
  resolveLevels(unicodeData, entries, box->firstToken, 0);
  paragraphs = paragraphsOf(unicodeData, entries);

  const bool wrap = box->wrap == 1;
  // Without wrapping the width is unbounded, so no line breaks for width.
  const float boxWidth = wrap ? box->wrapWidth() : std::numeric_limits<float>::max();
  RunShaper shaper(font);
  for (LayoutParagraph& paragraph : paragraphs) {
    const TextToken& token = *paragraph.token;
    for (LayoutRun& run : paragraph.runs) {
      shaper.shape(run);
    }
    const float indents = wrap ? token.leftIndent + token.rightIndent : 0.0f;
    const float firstLine = boxWidth - token.firstLineIndent - indents;
    splitLongWords(paragraph, shaper, firstLine);
    const std::shared_ptr<TextTokenFormat> format = token.format.lock();
    // The format is held weakly. If it is gone the empty height is 0; otherwise, for example,
    // pixelSize 50 and leading 1.2 give 50.
    const float emptyHeight =
        format ? std::max(static_cast<float>(format->pixelSize), format->leading) : 0.0f;
    fillLines(paragraph, firstLine, boxWidth - indents, emptyHeight);
  }
  positionLines(isFirst, startOffset);
}

void TextLayoutEngine::positionLines(bool isFirst, float startOffset) {
  const bool wrap = box->wrap == 1;
  // Lines downwards from the start offset, each at its baseline.
  float y = startOffset;
  bool firstLine = true;
  for (size_t p = 0; p < paragraphs.size(); ++p) {
    LayoutParagraph& paragraph = paragraphs[p];
    const TextToken& token = *paragraph.token;
    // Only the first paragraph of a first layout skips its space before.
    if (p != 0 || !isFirst) {
      y += token.spaceBefore;
    }
    const float available = wrap ? box->wrapWidth() - token.leftIndent - token.rightIndent : 0.0f;
    const bool justified = wrap && isJustified(paragraph.alignment);
    for (size_t l = 0; l < paragraph.lines.size(); ++l) {
      LayoutLine& line = paragraph.lines[l];
      const float height = heightOf(line);
      // The first line of a first layout sits on startOffset and records its height. Every other
      // line's baseline lies its height below the previous one.
      if (firstLine && isFirst) {
        firstLineHeight = height;
      } else {
        y += height;
      }
      firstLine = false;
      line.y = y;
      // An empty line still advances y but keeps its x unchanged.
      if (line.runs.empty()) {
        continue;
      }
      const bool first = l == 0;
      const float w = line.width;
      const uint32_t alignment = paragraph.alignment;
      if (justified) {
        const bool last = l + 1 == paragraph.lines.size();
        // Justified lines except the last are stretched to the available width; kJustifyAll
        // stretches the last line too.
        if (!last || alignment == vesk::project::kJustifyAll) {
          stretch(line, available - (first ? token.firstLineIndent : 0.0f),
                  paragraph.glyphStretchShare);
          line.x = (first ? token.firstLineIndent : 0.0f) + token.leftIndent;
          continue;
        }
      }
      switch (alignment) {
        case vesk::project::kAlignCentre:
        case vesk::project::kJustifyLastCentre:
          // Example: available 600, w 400, first-line indent 20, wrapping: x = 100 + 10, and the
          // left indent is added after. Without wrapping, available is 0, so the line is centred
          // on x 0.
          line.x = (available - w) * 0.5f +
                   (first ? (wrap ? token.firstLineIndent * 0.5f : token.firstLineIndent) : 0.0f);
          break;
        case vesk::project::kAlignRight:
        case vesk::project::kJustifyLastRight:
          // Without wrapping this gives -w, so the line ends at x 0.
          line.x = available - w + (first && !wrap ? token.firstLineIndent : 0.0f);
          break;
        default:
          // A justified paragraph's last line is not indented.
          line.x = first && !justified ? token.firstLineIndent : 0.0f;
          break;
      }
      line.x += wrap ? token.leftIndent : 0.0f;
    }
    // Added after the last paragraph too, so endOffset includes the final spacing.
    y += token.spaceAfter;
  }
  endOffset = y;
}

void TextLayoutEngine::place(const TextBox& textBox, const Matrix4& baseTransform) {
  const bool wrap = textBox.wrap == 1;
  for (LayoutParagraph& paragraph : paragraphs) {
    for (LayoutLine& line : paragraph.lines) {
      float hanging = 0;
      for (size_t r = 0; r < line.hangingRuns && r < line.runs.size(); ++r) {
        hanging += line.runs[r].width();
      }
      // The pen starts left of line.x by the hanging width, so the counted runs begin at line.x. y
      // is negated because lines were placed downwards.
      Matrix4 pen = multiplyMatrices(translationMatrix(line.x - hanging, -line.y), baseTransform);
      for (LayoutRun& run : line.runs) {
        for (LayoutGlyph& glyph : run.glyphs) {
          const TextTokenFormat* format = glyph.format.get();
          const float horizontal = format ? format->horizontalScale : 1.0f;
          const float vertical = format ? format->verticalScale : 1.0f;
          const float shift =
              format ? static_cast<float>(format->pixelSize) * format->baselineShift : 0.0f;
          const Matrix4 offset =
              translationMatrix(glyph.xOffset * horizontal * glyph.advanceScale,
                                shift + glyph.yOffset * vertical * glyph.advanceScale);
          glyph.transform =
              multiplyMatrices(scalingMatrix(horizontal, vertical), multiplyMatrices(offset, pen));
          if (wrap) {
            // dx and dy are the differences of elements 12 and 13 between the glyph and base
            // transforms. Each clip edge is divided by the glyph's scale: with horizontal 2, dx
            // 100 and wrap width 700, left is -50 and right is 300.
            const float dx = glyph.transform[12] - baseTransform[12];
            const float dy = glyph.transform[13] - baseTransform[13];
            glyph.clipped = true;
            glyph.clip = {
                inGlyphUnits(-dx, horizontal), inGlyphUnits(textBox.wrapWidth() - dx, horizontal),
                inGlyphUnits(textBox.bottom - textBox.top - textBox.clipBottomInset - dy, vertical),
                inGlyphUnits(textBox.clipTop - dy, vertical)};
          }
          // Tracking is added unscaled; the advance is scaled by horizontalScale and by the
          // justification scale.
          pen =
              multiplyMatrices(translationMatrix(glyph.extraAdvance + glyph.xAdvance * horizontal *
                                                                          glyph.advanceScale,
                                                 glyph.yAdvance * vertical * glyph.advanceScale),
                               pen);
        }
      }
    }
  }
}

}  // namespace vesk::plugin::lib
