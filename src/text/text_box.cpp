#include "text/text_box.h"

namespace vesk::plugin::lib {
namespace {

using vesk::project::TextToken;
using vesk::project::TextTokenFormat;

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

uint32_t scalarOrReplacement(uint32_t value) {
  return value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ? 0xFFFD : value;
}

}  // namespace

std::u32string decodeUtf8(const std::string& utf8Text) {
  std::u32string codePoints;
  codePoints.reserve(utf8Text.size());
  const size_t size = utf8Text.size();
  size_t i = 0;
  while (i < size) {
    const uint8_t lead = static_cast<uint8_t>(utf8Text[i]);
    if (lead < 0x80) {
      codePoints.push_back(lead);
      ++i;
      continue;
    }
    if (isContinuation(lead) || lead >= 0xFE) {
      // A stray continuation byte goes together with the continuation bytes after it.
      ++i;
      while (i < size && isContinuation(static_cast<uint8_t>(utf8Text[i]))) {
        ++i;
      }
      continue;
    }
    const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
    if (length > 4) {
      // Five- and six-byte forms decode to nothing.
      i += length;
      continue;
    }
    uint32_t value = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      // Bytes beyond the end of the text count as zero bits.
      const uint8_t byte = i + k < size ? static_cast<uint8_t>(utf8Text[i + k]) : 0x80;
      value = (value << 6) | (byte & 0x3F);
    }
    codePoints.push_back(scalarOrReplacement(value));
    i += length;
  }
  return codePoints;
}

void TextBox::setText(const std::string& utf8Text, const std::shared_ptr<TextTokenFormat>& format,
                      uint32_t alignment, float paragraphSpacing, float finalParagraphSpacing,
                      float glyphStretchShare) {
  if (format) {
    formats.push_back(format);
  }
  std::shared_ptr<TextToken> lastParagraph;
  const vesk::project::TokenChain chain = vesk::project::buildTokenChain(
      decodeUtf8(utf8Text),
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
