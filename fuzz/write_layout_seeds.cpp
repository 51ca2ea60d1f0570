// Writes the seed inputs of the text layout fuzzer into the folder it is given: scope labels, a
// mixed Hebrew and Latin text with brackets, Arabic with a zero width joiner, a long line of CJK
// ideographs, and a text with CR LF and a paragraph separator, at ordinary settings.
//   write_layout_seeds FOLDER
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "text_layout_input.h"

namespace {

struct Seed {
  const char* name;
  uint32_t font;  // 0 DejaVu Sans, 1 Cantarell, 2 Inter, 3 WenQuanYi Micro Hei
  uint32_t alignment;
  std::u16string text;
};

std::u16string cjkLine() {
  std::u16string text;
  for (char16_t c = u'\u4E00'; text.size() < 600; c = static_cast<char16_t>(c + 37)) {
    text += c;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_layout_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const Seed seeds[] = {
      {"label_120", 0, 2, u"120"},
      {"label_minus_20", 0, 2, u"-20"},
      {"hebrew_latin_brackets", 0, 3,
       u"\u05E9\u05DC\u05D5\u05DD (world) [\u05E2\u05D5\u05DC\u05DD] and {\u05D0\u05D1\u05D2 "
       u"abc} 123 \u05D3\u05D4\u05D5."},
      {"arabic_zwj", 1, 1,
       u"\u0644\u200D\u0627 \u0633\u0644\u0627\u0645 \u0639\u200D "
       u"\u0645\u0631\u062D\u0628\u0627 12"},
      {"long_cjk_line", 3, 0, cjkLine()},
      {"cr_lf_paragraph_separator", 2, 4,
       u"First line\r\nsecond line\u2029third paragraph, justified to the box"},
  };
  // Label size 20 px in a 200 px box; the others at 24 px in a 300 px box.
  for (const Seed& seed : seeds) {
    const bool label = seed.text.size() <= 3;
    const std::array<float, text_layout_fuzz::kSettingCount> values = {
        label ? 20.0f : 24.0f, label ? 200.0f : 300.0f, 1.0f, 1.0f, 2.0f, 0.0f, 1.0f};
    std::ofstream(folder / seed.name, std::ios::binary)
        << text_layout_fuzz::encode(seed.font, seed.alignment, false, values, seed.text);
  }
  return 0;
}
