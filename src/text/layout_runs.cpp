#include "text/layout_steps.h"

namespace vesk::plugin::lib {
namespace {

using vesk::project::TextToken;
using vesk::project::TextTokenFormat;

const TextTokenFormat* formatOf(const TextToken& token) {
  const TextToken* source = &token;
  if (token.kind == TextToken::kParagraph && token.next &&
      token.next->kind == TextToken::kCharacter) {
    source = token.next.get();
  }
  return source->format.lock().get();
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
  if (!run.start) {
    return nullptr;
  }
  const TextToken* source = run.start.get();
  if (source->kind == TextToken::kParagraph && source->next &&
      source->next->kind == TextToken::kCharacter) {
    source = source->next.get();
  }
  return source->format.lock();
}

std::vector<LayoutParagraph> paragraphsOf(UnicodeHelper& unicodeData,
                                          const std::vector<BidiEntry>& entries) {
  std::vector<LayoutParagraph> paragraphs;
  size_t runLength = 0;
  auto startRun = [&](const std::shared_ptr<TextToken>& token, int32_t level, bool whitespace) {
    LayoutParagraph& paragraph = paragraphs.back();
    if (!paragraph.runs.empty()) {
      paragraph.runs.back().end = token;
    }
    LayoutRun run;
    run.start = token;
    run.level = level;
    run.isWhitespace = whitespace;
    run.index = static_cast<int32_t>(paragraph.runs.size());
    paragraph.runs.push_back(std::move(run));
    runLength = 0;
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
    LayoutRun& run = paragraphs.back().runs.back();
    const bool newRun =
        whitespace != run.isWhitespace ||
        (entry.level != run.level && entry.token != run.start) ||
        fontDiffers(formatOf(*entry.token), formatOf(*run.start)) ||
        runLength >= kMaxRunCodePoints;
    if (newRun) {
      startRun(entry.token, entry.level, whitespace);
    }
    ++runLength;
  }
  return paragraphs;
}

}  // namespace vesk::plugin::lib
