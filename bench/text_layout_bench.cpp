// Times the label set-up path, createTextLayouts, in the label font (DejaVu Sans, as this
// machine's catalogue finds it) at the label size of 20 pixels in a 200-pixel box:
//   - the 15 labels of an extended-range scope ("120" down to "-20"), one call and one engine
//     per label: cold, on a fresh font object (font file read, Unicode data read, every glyph
//     converted and triangulated on first use), and warm, the same font object again (every
//     outline cached); per label, median over the runs;
//   - one 2,000-character paragraph of Latin, Hebrew and Arabic words, digits and brackets in a
//     700-pixel box, bidi, shaping and line filling included, with the outlines cached;
//   - both again on a font object whose outline cache is full (2,000 outlines of other text).
// The catalogue is loaded before anything is timed (its first load is font_cache_bench's subject).
//   text_layout_bench [--runs N]
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_runs.h"
#include "fonts/font_cache.h"
#include "fonts/freetype_font.h"
#include "platform/system_services.h"
#include "platform/utf16_text.h"
#include "text/text_layout_setup.h"

namespace {

using vesk::plugin::lib::FreeTypeFont;
using vesk::plugin::lib::TextLayoutEngines;
using vesk::project::FontRecord;
using waveform_bench::median;
using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::vector<std::u16string> scopeLabels() {
  std::vector<std::u16string> labels;
  for (int value = 120; value >= -20; value -= 10) {
    const std::string text = std::to_string(value);
    labels.emplace_back(text.begin(), text.end());
  }
  return labels;
}

// Latin, Hebrew and Arabic words, numbers and brackets, cycled up to `length` UTF-16 units.
std::u16string mixedParagraph(size_t length) {
  const std::u16string pieces[] = {
      u"Waveform levels ",
      u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ",
      u"(-20 to 120) ",
      u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ",
      u"[\u05D0\u05D1\u05D2 123] ",
      u"\u0627\u0644\u0646\u0635 \u0627\u0644\u0639\u0631\u0628\u064A ",
      u"{AVAWAY 45.6%} "};
  return waveform_bench::cycledText(pieces, length);
}

Plugin::Text::ParagraphSettings labelSettings(float boxWidth) {
  Plugin::Text::ParagraphSettings settings;
  settings.fontSize = 20.0f;
  settings.boxWidth = boxWidth;
  settings.alignment = 2;
  return settings;
}

// Lays every label out in its own call, each into its own engine; the total in microseconds.
double layOutLabels(FreeTypeFont& font, const FontRecord& record,
                    const std::vector<std::u16string>& labels) {
  const Plugin::Text::ParagraphSettings settings = labelSettings(200.0f);
  const Clock::time_point start = Clock::now();
  for (const std::u16string& label : labels) {
    TextLayoutEngines engines;
    vesk::plugin::lib::createTextLayouts(font, {label}, {record}, {settings}, engines, false);
  }
  return microsecondsSince(start);
}

// Lays `text` out in a box of `boxWidth` pixels; the number of lines.
size_t layOutLines(FreeTypeFont& font, const FontRecord& record, const std::u16string& text,
                   float boxWidth) {
  TextLayoutEngines engines;
  vesk::plugin::lib::createTextLayouts(font, {text}, {record}, {labelSettings(boxWidth)}, engines,
                                       false);
  size_t lines = 0;
  for (const auto& paragraph : engines.front()->paragraphs) {
    lines += paragraph.lines.size();
  }
  return lines;
}

// The paragraph laid out in a 700-pixel box; microseconds.
double layOutParagraph(FreeTypeFont& font, const FontRecord& record,
                       const std::u16string& paragraph) {
  const Clock::time_point start = Clock::now();
  layOutLines(font, record, paragraph, 700.0f);
  return microsecondsSince(start);
}

// Every character from `first` up to `end`, in words of 16 characters.
std::u16string everyCharacter(char16_t first, char16_t end) {
  std::u16string text;
  for (char16_t c = first; c < end; ++c) {
    text += c;
    if (c % 16 == 0) {
      text += u' ';
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = waveform_bench::runsOption(argc, argv, 20, "text_layout_bench");
  if (runs < 0) {
    return 2;
  }
  const auto catalogue = vesk::project::FontCache::instance();
  if (!catalogue->hasFont(u"DejaVuSans", u"DejaVu Sans", u"DejaVu Sans")) {
    std::fprintf(stderr,
                 "text_layout_bench: DejaVu Sans is not installed (run scripts/setup.sh)\n");
    return 1;
  }
  const FontRecord record = catalogue->findFont(u"DejaVuSans", u"DejaVu Sans", u"DejaVu Sans");
  const auto services = platform::systemServices();
  const std::vector<std::u16string> labels = scopeLabels();

  std::vector<double> cold;
  std::vector<double> coldFirst;
  std::vector<double> warm;
  for (int run = 0; run < runs; ++run) {
    FreeTypeFont font(catalogue, services, WAVEFORM_BUILD_DIR);
    const Clock::time_point start = Clock::now();
    {
      TextLayoutEngines engines;
      vesk::plugin::lib::createTextLayouts(font, {labels.front()}, {record},
                                           {labelSettings(200.0f)}, engines, false);
    }
    coldFirst.push_back(microsecondsSince(start));
    FreeTypeFont fresh(catalogue, services, WAVEFORM_BUILD_DIR);
    cold.push_back(layOutLabels(fresh, record, labels) / labels.size());
    warm.push_back(layOutLabels(fresh, record, labels) / labels.size());
  }

  const std::u16string paragraph = mixedParagraph(2000);
  FreeTypeFont paragraphFont(catalogue, services, WAVEFORM_BUILD_DIR);
  layOutParagraph(paragraphFont, record, paragraph);  // fills the outline cache
  std::vector<double> whole;
  for (int run = 0; run < runs; ++run) {
    whole.push_back(layOutParagraph(paragraphFont, record, paragraph));
  }

  // The same once the font's outline cache is full: a text of every character from U+0021 to
  // U+1FFF fills it with the first 2,000 outlines (the labels' digits and minus among them);
  // outlines beyond those are built again on every request.
  FreeTypeFont full(catalogue, services, WAVEFORM_BUILD_DIR);
  const Clock::time_point fillStart = Clock::now();
  const size_t fillLines = layOutLines(full, record, everyCharacter(0x21, 0x2000), 700.0f);
  const double fill = microsecondsSince(fillStart);
  layOutLabels(full, record, labels);
  layOutParagraph(full, record, paragraph);
  std::vector<double> warmFull;
  std::vector<double> wholeFull;
  for (int run = 0; run < runs; ++run) {
    warmFull.push_back(layOutLabels(full, record, labels) / labels.size());
    wholeFull.push_back(layOutParagraph(full, record, paragraph));
  }

  std::printf("text layout through createTextLayouts, %s at 20 px, median of %d runs\n",
              platform::toUtf8(record.postScriptName).c_str(), runs);
  std::printf("  15 scope labels, 200 px box, one call and engine per label\n");
  std::printf("    cold  %9.2f us per label (fresh font object; first label alone %.2f us)\n",
              median(cold), median(coldFirst));
  std::printf("    warm  %9.2f us per label (same font object, outlines cached)\n", median(warm));
  std::printf("  2,000-character mixed Latin, Hebrew, Arabic paragraph, 700 px box, %zu lines\n",
              layOutLines(paragraphFont, record, paragraph, 700.0f));
  std::printf("    warm  %9.3f ms (outlines cached)\n", median(whole) / 1e3);
  std::printf("  with a full outline cache (U+0021 to U+1FFF laid out first: %zu lines, %.0f ms)\n",
              fillLines, fill / 1e3);
  std::printf("    labels     %9.2f us per label\n", median(warmFull));
  std::printf("    paragraph  %9.3f ms\n", median(wholeFull) / 1e3);
  return 0;
}
