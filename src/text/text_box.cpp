/*
 * Builds a TextBox's token chain. buildTokenChain calls the lambda for every paragraph token it
 * makes; the lambda stamps alignment, spacing, stretch share and format, and keeps the latest
 * token so that the last paragraph's spacing can be raised afterwards.
 */
#include "text/text_box.h"

#include "platform/utf16_text.h"

namespace vesk::plugin::lib {

using vesk::project::TextToken;
using vesk::project::TextTokenFormat;

void TextBox::setText(const std::string& utf8Text, const std::shared_ptr<TextTokenFormat>& format,
                      uint32_t alignment, float paragraphSpacing, float finalParagraphSpacing,
                      float glyphStretchShare) {
  // Tokens hold the format weakly, so pushing it here keeps it alive. Repeated calls accumulate
  // formats.
  if (format) {
    formats.push_back(format);
  }
  std::shared_ptr<TextToken> lastParagraph;
  const vesk::project::TokenChain chain = vesk::project::buildTokenChain(
      vesk::project::codePointsOf(platform::toUtf16(utf8Text)),
      [&]() {
        auto token = std::make_shared<TextToken>(TextToken::kParagraph);
        token->alignment = alignment;
        token->spaceAfter = paragraphSpacing;
        token->glyphStretchShare = glyphStretchShare;
        token->format = format;
        lastParagraph = token;
        return token;
      },
      format);
  if (finalParagraphSpacing > paragraphSpacing) {
    lastParagraph->spaceAfter = finalParagraphSpacing;
  }
  firstToken = chain.first;
  lastToken = chain.last;
}

}  // namespace vesk::plugin::lib
