// The text of one layout: a chain of tokens (a paragraph token at the start of every paragraph,
// a character token for every code point) and the box the text is broken and clipped to.
#ifndef WAVEFORM_TEXT_TEXT_BOX_H
#define WAVEFORM_TEXT_TEXT_BOX_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/text_format.h"
#include "text/text_token.h"

namespace vesk::plugin::lib {

class TextBox {
 public:
  // Builds the chain from UTF-8 text: U+000A to U+000D, U+0085, U+2028 and U+2029 each start a
  // new paragraph (CR LF is one break), every other code point becomes a character token.
  // Every paragraph token gets `alignment`, `paragraphSpacing` after it and `glyphStretchShare`;
  // the last one gets `finalParagraphSpacing` after it instead when that is larger. Malformed
  // UTF-8 decodes as everywhere in the plug-in: U+FFFD for each maximal malformed subpart.
  void setText(const std::string& utf8Text,
               const std::shared_ptr<vesk::project::TextTokenFormat>& format, uint32_t alignment,
               float paragraphSpacing, float finalParagraphSpacing, float glyphStretchShare);

  std::shared_ptr<vesk::project::TextToken> firstToken;
  std::shared_ptr<vesk::project::TextToken> lastToken;
  uint32_t wrap = 1;  // 1: lines are broken to the box width; 0: no width limit
  float clipBottomInset = 0;
  float clipTop = 0;
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  // Tokens hold their format weakly; the box keeps it alive for as long as its text lives.
  std::vector<std::shared_ptr<vesk::project::TextTokenFormat>> formats;

  float wrapWidth() const { return right - left; }
};

}  // namespace vesk::plugin::lib

#endif  // WAVEFORM_TEXT_TEXT_BOX_H
