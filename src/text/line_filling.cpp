#include <algorithm>

#include "text/layout_steps.h"

#include "fonts/harfbuzz_wrapper.h"

namespace vesk::plugin::lib {
namespace {

using vesk::project::TextToken;

// Where a word may be split: before white space, a hyphen, a zero width space, or a character
// above U+24FF (ideographs, kana, Hangul), but never before a mark or other character that
// belongs to the one before it.
bool isBreakPoint(uint32_t codePoint) {
  return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x20 || codePoint == 0x2D ||
         codePoint == 0x85 || codePoint == 0x200B || codePoint == 0x2028 || codePoint == 0x2029 ||
         (codePoint > 0x24FF && !attachesToPrevious(codePoint));
}

LayoutRun runPart(const LayoutRun& run, std::shared_ptr<TextToken> start,
                  std::shared_ptr<TextToken> end) {
  LayoutRun part;
  part.start = std::move(start);
  part.end = std::move(end);
  part.isWhitespace = run.isWhitespace;
  part.continuesWord = run.continuesWord;
  part.level = run.level;
  return part;
}

// The token index at which to split `run`, or 0 to leave it whole.
size_t splitPoint(const LayoutRun& run, const std::vector<std::shared_ptr<TextToken>>& tokens,
                  RunShaper& shaper, float firstLineWidth) {
  std::vector<size_t> points;
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (isBreakPoint(tokens[i]->codePoint)) {
      points.push_back(i);
    }
  }
  auto prefixWidth = [&](size_t point) {
    LayoutRun prefix = runPart(run, tokens.front(), tokens[point]);
    shaper.shape(prefix);
    return prefix.width();
  };
  size_t kept = 0;
  if (firstLineWidth <= run.width() * 0.5f) {
    // At least twice the line: the first line takes the longest prefix that fits.
    for (const size_t point : points) {
      const float width = prefixWidth(point);
      if (width < firstLineWidth || kept == 0) {
        kept = point;
      }
      if (!(width < firstLineWidth)) {
        break;
      }
    }
  } else {
    float keptWidth = run.width();
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
      const float width = prefixWidth(*point);
      if (width < keptWidth) {
        kept = *point;
        keptWidth = width;
      }
      if (keptWidth <= firstLineWidth) {
        break;
      }
    }
  }
  return kept;
}

}  // namespace

float LayoutGlyph::width() const {
  const float horizontalScale = format ? format->horizontalScale : 1.0f;
  return xAdvance * horizontalScale * advanceScale + extraAdvance;
}

float LayoutRun::width() const {
  float sum = 0;
  for (const LayoutGlyph& glyph : glyphs) {
    sum += glyph.width();
  }
  return sum;
}

std::u32string LayoutRun::text() const {
  std::u32string codePoints;
  for (const TextToken* token = start.get(); token != nullptr && token != end.get();
       token = token->next.get()) {
    if (token->kind == TextToken::kCharacter) {
      codePoints += static_cast<char32_t>(token->codePoint);
    }
  }
  return codePoints;
}

float lineWidth(const std::vector<LayoutRun>& runs) {
  float width = 0;
  float pendingWhitespace = 0;
  const LayoutGlyph* lastGlyph = nullptr;
  for (const LayoutRun& run : runs) {
    if (run.isWhitespace) {
      pendingWhitespace += run.width();
    } else {
      width += pendingWhitespace + run.width();
      pendingWhitespace = 0;
    }
    if (!run.glyphs.empty()) {
      lastGlyph = &run.glyphs.back();
    }
  }
  return lastGlyph != nullptr ? width - lastGlyph->extraAdvance : width;
}

void splitLongWords(LayoutParagraph& paragraph, RunShaper& shaper, float firstLineWidth) {
  std::vector<LayoutRun>& runs = paragraph.runs;
  for (size_t r = 0; r < runs.size(); ++r) {
    if (runs[r].isWhitespace || !(runs[r].width() > firstLineWidth)) {
      continue;
    }
    std::vector<std::shared_ptr<TextToken>> tokens;
    for (std::shared_ptr<TextToken> token = runs[r].start; token && token != runs[r].end;
         token = token->next) {
      tokens.push_back(token);
    }
    const size_t point = splitPoint(runs[r], tokens, shaper, firstLineWidth);
    if (point == 0) {
      continue;
    }
    LayoutRun rest = runPart(runs[r], tokens[point], runs[r].end);
    rest.continuesWord = false;  // split where a line may start
    runs[r] = runPart(runs[r], tokens.front(), tokens[point]);
    shaper.shape(runs[r]);
    shaper.shape(rest);
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, std::move(rest));
    // The rest is examined again as the next run.
  }
  for (size_t r = 0; r < runs.size(); ++r) {
    runs[r].index = static_cast<int32_t>(r);
  }
}

void fillLines(LayoutParagraph& paragraph, float firstLineWidth, float lineWidthAfterFirst,
               float emptyHeight) {
  struct Filling {
    std::vector<LayoutRun> runs;  // logical order
    float width = 0;
    bool hasWord = false;
  };
  std::vector<Filling> fillings(1);
  float available = firstLineWidth;
  const std::vector<LayoutRun>& runs = paragraph.runs;
  // A word shaped in parts may start a line only where it may be split.
  auto mayStartLine = [&runs](size_t r) {
    return !runs[r].isWhitespace &&
           (!runs[r].continuesWord || isBreakPoint(runs[r].start->codePoint));
  };
  // What must fit for a line to take run r: the run and the parts of its word up to the next
  // point where a line may start.
  std::vector<float> widths(runs.size());
  std::vector<float> untilBreak(runs.size());
  for (size_t r = runs.size(); r-- > 0;) {
    widths[r] = runs[r].width();
    const bool joined = r + 1 < runs.size() && !runs[r + 1].isWhitespace && !mayStartLine(r + 1);
    untilBreak[r] = widths[r] + (joined ? untilBreak[r + 1] : 0.0f);
  }
  for (size_t r = 0; r < runs.size(); ++r) {
    const LayoutRun& run = runs[r];
    Filling* line = &fillings.back();
    const float width = widths[r];
    // A word wider than what is left starts a new line, unless the line holds no word yet: an
    // over-long word overflows its own line rather than leave an empty one behind.
    if (mayStartLine(r) && line->hasWord && line->width + untilBreak[r] > available) {
      fillings.emplace_back();
      line = &fillings.back();
      available = lineWidthAfterFirst;
    }
    line->runs.push_back(run);
    line->width += width;
    line->hasWord = line->hasWord || !run.isWhitespace;
  }
  paragraph.lines.clear();
  const int32_t paragraphLevel = paragraph.direction == kRightToLeft ? 1 : 0;
  for (Filling& filling : fillings) {
    // Rule L1 at the end of every line: the white space there takes the paragraph's level, so
    // that it hangs at the line's end rather than inside a right-to-left stretch.
    for (size_t i = filling.runs.size(); i-- > 0 && filling.runs[i].isWhitespace;) {
      filling.runs[i].level = paragraphLevel;
      filling.runs[i].direction = paragraph.direction;
    }
    LayoutLine line;
    line.emptyHeight = emptyHeight;
    line.width = lineWidth(filling.runs);
    // Which runs count towards the width: all but the white space after the last word.
    const size_t count = filling.runs.size();
    std::vector<bool> counted(count, false);
    bool wordFollows = false;
    int32_t highest = 0;
    for (size_t i = count; i-- > 0;) {
      wordFollows = wordFollows || !filling.runs[i].isWhitespace;
      counted[i] = wordFollows;
      highest = std::max(highest, filling.runs[i].level);
    }
    // Rule L2 over whole runs: from the highest level down to 1, reverse every stretch of runs
    // at that level or above.
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i) {
      order[i] = i;
    }
    for (int32_t level = highest; level >= 1; --level) {
      for (size_t i = 0; i < count;) {
        if (filling.runs[order[i]].level < level) {
          ++i;
          continue;
        }
        size_t end = i;
        while (end < count && filling.runs[order[end]].level >= level) {
          ++end;
        }
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                     order.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
      }
    }
    bool countedSeen = false;
    for (const size_t i : order) {
      countedSeen = countedSeen || counted[i];
      if (!countedSeen) {
        ++line.hangingRuns;
      }
      line.runs.push_back(std::move(filling.runs[i]));
    }
    if (!countedSeen) {
      line.hangingRuns = 0;  // nothing but white space: it starts where the line starts
    }
    paragraph.lines.push_back(std::move(line));
  }
}

}  // namespace vesk::plugin::lib
