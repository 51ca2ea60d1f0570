// The token chain a text is made of before layout: one paragraph token at the start of every
// paragraph and one character token for every code point, linked forwards by shared pointers and
// backwards by weak ones so that the chain frees itself when its first token goes.
#ifndef WAVEFORM_TEXT_TEXT_TOKEN_H
#define WAVEFORM_TEXT_TEXT_TOKEN_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "text/text_format.h"

namespace vesk::project {

// Paragraph alignment codes of a paragraph token.
enum ParagraphAlignment : uint32_t {
  kAlignLeft = 0,
  kAlignCentre = 1,
  kAlignRight = 2,
  kJustifyLastLeft = 3,
  kJustifyLastCentre = 4,
  kJustifyLastRight = 5,
  kJustifyAll = 6,
};

struct TextToken {
  static constexpr uint32_t kCharacter = 0;
  static constexpr uint32_t kParagraph = 1;

  explicit TextToken(uint32_t tokenKind, uint32_t character = 0)
      : kind(tokenKind), codePoint(character) {}
  // Unlinks the rest of the chain one token at a time: a long chain released by recursive
  // destructors would overflow the stack.
  ~TextToken();
  TextToken(const TextToken&) = delete;
  TextToken& operator=(const TextToken&) = delete;

  uint32_t kind = kCharacter;
  std::shared_ptr<TextToken> next;
  std::weak_ptr<TextToken> previous;
  uint32_t codePoint = 0;  // 0 in a paragraph token
  std::weak_ptr<TextTokenFormat> format;
  // Paragraph tokens only.
  uint32_t alignment = kAlignLeft;
  float glyphStretchShare = 0;  // in justified lines, the share of extra width spread over glyphs
  float leftIndent = 0;
  float rightIndent = 0;
  float firstLineIndent = 0;
  float spaceBefore = 0;
  float spaceAfter = 0;

  // Sets the format; a paragraph's first character also sets it on its paragraph token, so that
  // every paragraph token carries the format of its first character.
  void setFormat(const std::shared_ptr<TextTokenFormat>& newFormat);
};

// U+000A, U+000B, U+000C, U+000D, U+0085, U+2028 and U+2029: each starts a new paragraph
// (a U+000A directly after a U+000D belongs to the same break).
bool isLineBreak(uint32_t codePoint);

struct TokenChain {
  std::shared_ptr<TextToken> first;
  std::shared_ptr<TextToken> last;
};

// The chain of `codePoints`: a paragraph token from `newParagraph` first and after every break
// (a text ending in a break ends with an empty paragraph), a character token in `format` for
// every other code point. An empty text gives one empty paragraph.
TokenChain buildTokenChain(const std::u32string& codePoints,
                           const std::function<std::shared_ptr<TextToken>()>& newParagraph,
                           const std::shared_ptr<TextTokenFormat>& format);
// The same with plain paragraph tokens and no format.
std::shared_ptr<TextToken> makeTokenChain(const std::u32string& codePoints);
// The same for UTF-16: a surrogate pair is one code point, an unpaired surrogate U+FFFD.
std::shared_ptr<TextToken> makeTokenChain(const std::u16string& text);
std::u32string codePointsOf(const std::u16string& text);
// The inverse: code points above U+FFFF become surrogate pairs.
std::u16string utf16Of(const std::u32string& codePoints);

}  // namespace vesk::project

#endif  // WAVEFORM_TEXT_TEXT_TOKEN_H
