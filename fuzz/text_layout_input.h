// How the text layout fuzzer reads its input, shared with the program that writes its seeds.
//
// Byte 0: bit 0 mirrors left and right alignment for right-to-left text, bits 1-2 pick one of
// the fonts, bits 3-5 the alignment (0 to 7; 4 and above justify every line).
// Bytes 1-14: seven settings, two bytes each (little-endian): font size, box width, vertical
// scale, leading, paragraph spacing, final paragraph spacing, word spacing share. The sixteen
// highest codes stand for values a user can type but no slider gives (not a number, infinities,
// zero of either sign, the float limits, huge and tiny values); every other code maps linearly
// onto a range a little wider than the sensible one, so that ordinary layouts are common.
// The rest: the text as UTF-16 units (little-endian), unpaired surrogates included; an odd last
// byte is ignored.
#ifndef WAVEFORM_FUZZ_TEXT_LAYOUT_INPUT_H
#define WAVEFORM_FUZZ_TEXT_LAYOUT_INPUT_H

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "text/text_format.h"

namespace text_layout_fuzz {

inline constexpr size_t kSettingCount = 7;
inline constexpr size_t kHeaderBytes = 1 + 2 * kSettingCount;
inline constexpr uint16_t kFirstSpecialCode = 0xFFF0;

struct Range {
  float low;
  float high;
};

// Font size, box width, vertical scale, leading, paragraph spacing, final spacing, word share.
inline constexpr std::array<Range, kSettingCount> kRanges = {{{-10.0f, 300.0f},
                                                              {-100.0f, 2000.0f},
                                                              {-1.0f, 4.0f},
                                                              {-1.0f, 4.0f},
                                                              {-2.0f, 6.0f},
                                                              {-2.0f, 6.0f},
                                                              {-0.5f, 1.5f}}};

inline float specialValue(uint16_t code) {
  const std::array<float, 16> values = {std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        0.0f,
                                        -0.0f,
                                        FLT_MAX,
                                        -FLT_MAX,
                                        FLT_MIN,
                                        std::numeric_limits<float>::denorm_min(),
                                        1e9f,
                                        -1e9f,
                                        1e-9f,
                                        4096.5f,
                                        -1.0f,
                                        65536.0f,
                                        1e20f};
  return values[code - kFirstSpecialCode];
}

inline float settingValue(size_t field, uint16_t code) {
  if (code >= kFirstSpecialCode) {
    return specialValue(code);
  }
  const Range range = kRanges[field];
  return range.low +
         (range.high - range.low) * (static_cast<float>(code) / (kFirstSpecialCode - 1));
}

// The code whose value is nearest to `value` inside the field's range (for seeds).
inline uint16_t settingCode(size_t field, float value) {
  const Range range = kRanges[field];
  const float share = (value - range.low) / (range.high - range.low);
  return static_cast<uint16_t>(std::lround(share * (kFirstSpecialCode - 1)));
}

struct Input {
  Plugin::Text::ParagraphSettings settings;
  bool mirror = false;
  uint32_t font = 0;  // 0 to 3
  std::u16string text;
};

inline Input decode(const uint8_t* data, size_t size) {
  Input input;
  if (size < kHeaderBytes) {
    return input;
  }
  input.mirror = (data[0] & 1) != 0;
  input.font = (data[0] >> 1) & 3;
  input.settings.alignment = (data[0] >> 3) & 7;
  std::array<float, kSettingCount> values{};
  for (size_t i = 0; i < kSettingCount; ++i) {
    values[i] = settingValue(i, static_cast<uint16_t>(data[1 + 2 * i] | data[2 + 2 * i] << 8));
  }
  Plugin::Text::ParagraphSettings& s = input.settings;
  s.fontSize = values[0];
  s.boxWidth = values[1];
  s.verticalScale = values[2];
  s.leading = values[3];
  s.paragraphSpacing = values[4];
  s.finalParagraphSpacing = values[5];
  s.wordSpacingShare = values[6];
  for (size_t i = kHeaderBytes; i + 1 < size; i += 2) {
    input.text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  }
  return input;
}

// The bytes of an input with ordinary settings (the inverse of decode for in-range values).
inline std::string encode(uint32_t font, uint32_t alignment, bool mirror,
                          const std::array<float, kSettingCount>& values,
                          const std::u16string& text) {
  std::string bytes;
  bytes += static_cast<char>((mirror ? 1 : 0) | (font & 3) << 1 | (alignment & 7) << 3);
  for (size_t i = 0; i < kSettingCount; ++i) {
    const uint16_t code = settingCode(i, values[i]);
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>(code >> 8);
  }
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

}  // namespace text_layout_fuzz

#endif  // WAVEFORM_FUZZ_TEXT_LAYOUT_INPUT_H
