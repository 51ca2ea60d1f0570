#include "text/layout_steps.h"

#include "fonts/harfbuzz_wrapper.h"

namespace vesk::plugin::lib {
namespace {

using vesk::project::TextToken;
using vesk::project::TextTokenFormat;

// The token whose format sets a run starting at `token`: a paragraph token passes it on to
// its first character.
const TextToken& formatSource(const TextToken& token) {
  return token.kind == TextToken::kParagraph && token.next &&
                 token.next->kind == TextToken::kCharacter
             ? *token.next
             : token;
}

const TextTokenFormat* formatOf(const TextToken& token) {
  return formatSource(token).format.lock().get();
}

// Whether two formats need runs of their own: another font or size, or another baseline.
bool fontDiffers(const TextTokenFormat* a, const TextTokenFormat* b) {
  if (a == b) {
    return false;
  }
  if (a == nullptr || b == nullptr) {
    return true;
  }
  return a->familyName != b->familyName || a->styleName != b->styleName ||
         a->pixelSize != b->pixelSize || a->baselineMode != b->baselineMode;
}

}  // namespace

std::shared_ptr<TextTokenFormat> runFormat(const LayoutRun& run) {
  return run.start ? formatSource(*run.start).format.lock() : nullptr;
}

std::vector<LayoutParagraph> paragraphsOf(UnicodeHelper& unicodeData,
                                          const std::vector<BidiEntry>& entries) {
  std::vector<LayoutParagraph> paragraphs;
  size_t runLength = 0;
  uint32_t runScript = 0;  // the first script of the run's characters that has one
  auto startRun = [&](const std::shared_ptr<TextToken>& token, int32_t level, bool whitespace,
                      bool continuesWord = false) {
    LayoutParagraph& paragraph = paragraphs.back();
    if (!paragraph.runs.empty()) {
      paragraph.runs.back().end = token;
    }
    LayoutRun run;
    run.start = token;
    run.level = level;
    run.isWhitespace = whitespace;
    run.continuesWord = continuesWord;
    run.index = static_cast<int32_t>(paragraph.runs.size());
    paragraph.runs.push_back(std::move(run));
    runLength = 0;
    runScript = 0;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    const BidiEntry& entry = entries[i];
    if (entry.token->kind == TextToken::kParagraph) {
      if (!paragraphs.empty() && !paragraphs.back().runs.empty()) {
        paragraphs.back().runs.back().end = entry.token;
      }
      LayoutParagraph paragraph;
      paragraph.token = entry.token;
      paragraph.alignment = entry.token->alignment;
      paragraph.glyphStretchShare = entry.token->glyphStretchShare;
      paragraph.direction = (entry.level & 1) != 0 ? kRightToLeft : kLeftToRight;
      paragraphs.push_back(std::move(paragraph));
      const bool hasNext = i + 1 < entries.size();
      startRun(entry.token, hasNext ? entries[i + 1].level : entry.level, true);
      continue;
    }
    if (paragraphs.empty()) {
      continue;  // a chain always starts with a paragraph token
    }
    const bool whitespace = unicodeData.isWhitespace(entry.token->codePoint);
    const uint32_t script = scriptOf(entry.token->codePoint);
    LayoutRun& run = paragraphs.back().runs.back();
    const bool newRun = whitespace != run.isWhitespace ||
                        (entry.level != run.level && entry.token != run.start) ||
                        fontDiffers(formatOf(*entry.token), formatOf(*run.start));
    // HarfBuzz shapes a run in one script, and its cost grows faster than a run's length: a
    // word that changes script, or a very long one, is shaped in parts that stay together.
    const bool newPart =
        (script != 0 && runScript != 0 && script != runScript) || runLength >= kMaxRunCodePoints;
    if (newRun || newPart) {
      startRun(entry.token, entry.level, whitespace, !newRun);
    }
    runScript = runScript != 0 ? runScript : script;
    ++runLength;
  }
  return paragraphs;
}

}  // namespace vesk::plugin::lib
