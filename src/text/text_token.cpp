/*
 * Builds a text's token chain and converts between UTF-16 and code points. buildTokenChain walks
 * the code points once, appending a paragraph token first and after each break and a character
 * token otherwise. Tokens own their successors but see predecessors and formats only weakly, and
 * the destructor unwinds the forward links in a loop.
 */
#include "text/text_token.h"

namespace vesk::project {

TextToken::~TextToken() {
  std::shared_ptr<TextToken> rest = std::move(next);
  // Only a token this one alone holds is released here; it hands its own successor over first.
  while (rest && rest.use_count() == 1) {
    // The move-assignment empties rest->next before the old token is dropped, so that token's
    // destructor finds next empty and ends at once.
    rest = std::move(rest->next);
  }
}

void TextToken::setFormat(const std::shared_ptr<TextTokenFormat>& newFormat) {
  // format is a weak pointer, so it lapses once every owner of the format lets it go.
  format = newFormat;
  if (kind != kCharacter) {
    return;
  }
  const std::shared_ptr<TextToken> before = previous.lock();
  if (before && before->kind == kParagraph) {
    before->format = newFormat;
  }
}

bool isLineBreak(uint32_t codePoint) {
  return (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 ||
         codePoint == 0x2029;
}

TokenChain buildTokenChain(const std::u32string& codePoints,
                           const std::function<std::shared_ptr<TextToken>()>& newParagraph,
                           const std::shared_ptr<TextTokenFormat>& format) {
  TokenChain chain{newParagraph(), nullptr};
  std::shared_ptr<TextToken> current = chain.first;
  auto append = [&current](std::shared_ptr<TextToken> token) {
    token->previous = current;
    current->next = token;
    current = std::move(token);
  };
  for (size_t i = 0; i < codePoints.size(); ++i) {
    const uint32_t c = codePoints[i];
    // A CR LF pair makes one break: a, CR, LF, b gives paragraph, a, paragraph, b.
    if (c == 0x0A && i > 0 && codePoints[i - 1] == 0x0D) {
      continue;
    }
    if (isLineBreak(c)) {
      append(newParagraph());
      continue;
    }
    append(std::make_shared<TextToken>(TextToken::kCharacter, c));
    // The format is set after append because setFormat reaches the paragraph token through
    // previous, which append has just filled in.
    current->setFormat(format);
  }
  chain.last = current;
  return chain;
}

std::shared_ptr<TextToken> makeTokenChain(const std::u32string& codePoints) {
  return buildTokenChain(
             codePoints, [] { return std::make_shared<TextToken>(TextToken::kParagraph); }, nullptr)
      .first;
}

std::u32string codePointsOf(const std::u16string& text) {
  std::u32string codePoints;
  codePoints.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    // A high surrogate at the end pairs with 0, which is no low surrogate, so it becomes U+FFFD.
    const uint32_t low = i + 1 < text.size() ? text[i + 1] : 0;
    if (high && low >= 0xDC00 && low <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      codePoints.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      ++i;
    } else {
      codePoints.push_back(unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
  }
  return codePoints;
}

std::u16string utf16Of(const std::u32string& codePoints) {
  std::u16string text;
  text.reserve(codePoints.size());
  for (const char32_t c : codePoints) {
    if (c >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(c);
    }
  }
  return text;
}

std::shared_ptr<TextToken> makeTokenChain(const std::u16string& text) {
  return makeTokenChain(codePointsOf(text));
}

}  // namespace vesk::project
