// The formats a text is set in: the character format every token of one text shares, and the
// paragraph settings a label is made with.
#ifndef WAVEFORM_TEXT_TEXT_FORMAT_H
#define WAVEFORM_TEXT_TEXT_FORMAT_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk::project {

struct FormatId {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};
};

// A reserved record of the format; kept so the format keeps its shape.
struct FormatExtraRecord {
  std::array<uint8_t, 16> bytes{};
};

// The character format of a text. Made once by the set-up path and shared by its tokens.
struct TextTokenFormat {
  FormatId id;
  std::u16string familyName;
  std::u16string styleName;
  std::u16string postScriptName;  // the face's name, first in the face look-up
  int32_t pixelSize = 0;
  std::array<float, 4> color{1, 1, 1, 1};
  float tracking = 0;  // extra advance after every glyph, in multiples of pixelSize
  float leading = 0;   // line spacing factor (the paragraph's leading times its vertical scale)
  uint32_t capsMode = 0;
  uint32_t baselineMode = 0;
  uint8_t reserved1 = 0;
  uint8_t reserved2 = 0;
  float verticalScale = 1;
  float horizontalScale = 1;
  float baselineShift = 0;  // in multiples of pixelSize
  uint32_t reserved3 = 0;
  std::vector<FormatExtraRecord> extraRecords;
};

}  // namespace vesk::project

namespace Plugin::Text {

// How a label is set: its size, box and paragraph spacing. Copied by value.
struct ParagraphSettings {
  float fontSize = 50.0f;   // pixels; rounded up to whole pixels for the format
  float boxWidth = 700.0f;  // the box spans -boxWidth / 2 to +boxWidth / 2
  float verticalScale = 1.0f;
  float leading = 1.0f;
  float paragraphSpacing = 2.0f;       // after every paragraph, in multiples of fontSize
  float finalParagraphSpacing = 0.0f;  // after the last one, when larger than paragraphSpacing
  // 0 left, 1 centre, 2 right, 3 justified; any other value justifies the last line too.
  uint32_t alignment = 3;
  uint32_t reserved1 = 1;
  float rendererValue = 0.0f;  // handed to the renderer unchanged
  // In justified lines, the share of the extra width given to white space (1) rather than
  // spread over all glyphs (0).
  float wordSpacingShare = 1.0f;
  float reserved2 = 1.0f;
  float reserved3 = 1.0f;
  float reserved4 = 0.0f;
  bool labelFlag = false;  // not read by the text engine; part of the label cache's key
};

}  // namespace Plugin::Text

#endif  // WAVEFORM_TEXT_TEXT_FORMAT_H
