// vtpl-text: the effect's own text engine on a text typed at the command line, for a user whose
// label comes out in an unexpected order.
//   vtpl-text bidi [--ltr | --rtl] TEXT
// TEXT may hold \uXXXX and \U00XXXXXX escapes (and \\ for a backslash), so that right-to-left
// text can be typed on any terminal.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layout_printer.h"
#include "platform/utf16_text.h"
#include "text/bidi_levels.h"
#include "text/bidi_line.h"
#include "text/bidi_paragraph.h"

namespace {

using vesk::plugin::lib::BidiClass;
using vesk::plugin::lib::BidiEntry;
using vesk::plugin::lib::UnicodeHelper;
using vesk::project::TextToken;

// print indexes this table by the numeric value of a BidiClass, so its 23 names must stay in that
// enum's order.
const char* const kClassNames[] = {"L",   "R",   "AL",  "EN",  "ES",  "ET",  "AN",  "CS",
                                   "NSM", "BN",  "B",   "S",   "WS",  "ON",  "LRE", "LRO",
                                   "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"};

// Prints the specific problem first, then the usage of both commands; status 2 marks bad
// arguments.
int usage(const char* problem) {
  std::fprintf(stderr,
               "vtpl-text: %s\n"
               "usage: vtpl-text bidi [--ltr | --rtl] TEXT\n"
               "  prints every character of TEXT with its bidi class and resolved level, and the\n"
               "  visual order of each paragraph\n"
               "  --ltr, --rtl  the paragraph direction (default: from the text)\n"
               "usage: vtpl-text layout [--font NAME] [--size PX] [--width PX] [--align A] TEXT\n"
               "  lays TEXT out as a label is laid out and prints each line's runs and every\n"
               "  glyph's id, cluster, advance and position (y up from the first baseline)\n"
               "  --font NAME  PostScript, full or family name (default DejaVuSans)\n"
               "  --size PX    font size in pixels (default 50)\n"
               "  --width PX   box width (default 700)\n"
               "  --align A    left, centre, right, justify or justify-all (default left)\n"
               "TEXT may hold \\uXXXX and \\U00XXXXXX escapes (\\\\ for a backslash)\n",
               problem);
  return 2;
}

// The code points of `text` with its escapes replaced; nothing when an escape is malformed.
std::optional<std::u32string> unescaped(const std::string& text) {
  // The text is converted to whole code points before scanning, so an escape is found per
  // character, never in the middle of a multi-byte sequence.
  const std::u32string in = vesk::project::codePointsOf(platform::toUtf16(text));
  std::u32string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != U'\\') {
      out += in[i];
      continue;
    }
    // A doubled backslash gives one backslash, and the second is skipped so it cannot start an
    // escape.
    if (i + 1 < in.size() && in[i + 1] == U'\\') {
      out += U'\\';
      ++i;
      continue;
    }
    // u takes four hex digits and U eight; any other letter after a backslash, or a lone trailing
    // backslash, is malformed.
    const size_t digits = i + 1 < in.size() && in[i + 1] == U'u'   ? 4
                          : i + 1 < in.size() && in[i + 1] == U'U' ? 8
                                                                   : 0;
    if (digits == 0 || i + 2 + digits > in.size()) {
      return std::nullopt;
    }
    uint32_t value = 0;
    for (size_t k = i + 2; k < i + 2 + digits; ++k) {
      const char32_t c = in[k];
      const int digit = c >= U'0' && c <= U'9'   ? int(c - U'0')
                        : c >= U'a' && c <= U'f' ? int(c - U'a' + 10)
                        : c >= U'A' && c <= U'F' ? int(c - U'A' + 10)
                                                 : -1;
      if (digit < 0) {
        return std::nullopt;
      }
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    // Only Unicode scalar values are accepted, so values past 0x10FFFF and surrogate halves are
    // rejected.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return std::nullopt;
    }
    out += static_cast<char32_t>(value);
    i += 1 + digits;
  }
  return out;
}

// The build copies the data files beside the tool; elsewhere Debian's copies are read.
std::filesystem::path dataFolder() {
  std::error_code error;
  // The tool's own folder is found through Linux's /proc link. If that fails, or the folder holds
  // no UnicodeData.txt, the fixed system folder is used.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && std::filesystem::exists(self.parent_path() / "UnicodeData.txt")) {
    return self.parent_path();
  }
  return "/usr/share/unicode";
}

// One paragraph as printed: its characters in logical order, with the removed ones.
struct PrintedParagraph {
  // The resolved level of the paragraph token that opens this paragraph.
  int level = 0;
  std::vector<uint32_t> codePoints;
  std::vector<BidiClass> classes;
  // One level for each code point. Characters that the resolver left without an entry hold
  // kRemovedBidiLevel and print as x.
  std::vector<int16_t> levels;
};

void print(const PrintedParagraph& paragraph, size_t number) {
  std::printf("paragraph %zu: level %d\n", number, paragraph.level);
  for (size_t i = 0; i < paragraph.codePoints.size(); ++i) {
    const int16_t level = paragraph.levels[i];
    // The class column is padded to three characters. The temporary from std::to_string lives
    // until printf returns.
    std::printf(
        "  U+%04X  %-3s  %s\n", paragraph.codePoints[i],
        kClassNames[static_cast<uint32_t>(paragraph.classes[i])],
        level == vesk::plugin::lib::kRemovedBidiLevel ? "x" : std::to_string(level).c_str());
  }
  // A copy is used, so the line-end reset changes only the levels used for ordering, not the
  // levels printed above. visualOrder gives indices into codePoints.
  std::vector<int16_t> lineLevels = paragraph.levels;
  vesk::plugin::lib::resetLineEndLevels(paragraph.classes, lineLevels, paragraph.level);
  std::printf("  visual order:");
  for (int index : vesk::plugin::lib::visualOrder(lineLevels)) {
    std::printf(" U+%04X", paragraph.codePoints[index]);
  }
  std::printf("\n");
}

int bidi(const std::u32string& text, int32_t direction) {
  UnicodeHelper unicodeData(dataFolder());
  // resolveLevels writes an entry for each token it keeps. Tokens that have no entry in the map
  // were removed from the resolution.
  const std::shared_ptr<TextToken> first = vesk::project::makeTokenChain(text);
  std::vector<BidiEntry> entries;
  vesk::plugin::lib::resolveLevels(unicodeData, entries, first, direction);
  std::map<const TextToken*, const BidiEntry*> resolved;
  for (const BidiEntry& entry : entries) {
    // The map holds pointers into entries, which is not changed after this point, so the pointers
    // stay valid.
    resolved[entry.token.get()] = &entry;
  }
  std::vector<PrintedParagraph> paragraphs;
  for (const TextToken* token = first.get(); token != nullptr; token = token->next.get()) {
    const BidiEntry* entry = resolved.count(token) ? resolved[token] : nullptr;
    if (token->kind == TextToken::kParagraph) {
      // A paragraph token opens a new printed paragraph with its own level, and later characters
      // go to the latest one. The chain must therefore begin with a paragraph token.
      paragraphs.push_back({entry->level, {}, {}, {}});
    } else {
      paragraphs.back().codePoints.push_back(token->codePoint);
      // The class is looked up from the data files again, so removed characters show their class
      // as well.
      paragraphs.back().classes.push_back(unicodeData.bidiClass(token->codePoint));
      paragraphs.back().levels.push_back(entry ? entry->level
                                               : vesk::plugin::lib::kRemovedBidiLevel);
    }
  }
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    print(paragraphs[i], i + 1);
  }
  return 0;
}

}  // namespace

// A positive number of pixels, or nothing.
std::optional<float> pixels(const std::string& text) {
  try {
    size_t used = 0;
    const float value = std::stof(text, &used);
    // The whole string must be a number: "50" is accepted and "50px" is not. Zero, negative
    // numbers, NaN and values of 1e6 or more give nothing, as do the exceptions stof throws when
    // nothing converts or the value is out of range.
    return used == text.size() && value > 0 && value < 1e6f ? std::optional<float>(value)
                                                            : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Both spellings of centre give code 1. The codes are the alignment values that ParagraphSettings
// takes.
const std::map<std::string, uint32_t> kAlignments = {
    {"left", 0}, {"centre", 1}, {"center", 1}, {"right", 2}, {"justify", 3}, {"justify-all", 4}};

int main(int argc, char** argv) {
  // The command must come first; its options and the text follow from argv[2].
  const std::string command = argc < 2 ? std::string() : argv[1];
  if (command != "bidi" && command != "layout") {
    return usage(argc < 2 ? "no command given" : "unknown command (\"bidi\" or \"layout\")");
  }
  int32_t direction = 0;
  LayoutOptions layout;
  std::optional<std::string> text;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (command == "bidi" && (argument == "--ltr" || argument == "--rtl")) {
      // 1 asks for left-to-right and -1 for right-to-left; the default of 0 leaves the direction
      // to the text.
      direction = argument == "--ltr" ? 1 : -1;
    } else if (command == "layout" && argument == "--font" && hasValue) {
      layout.fontName = platform::toUtf16(argv[++i]);
    } else if (command == "layout" && (argument == "--size" || argument == "--width") && hasValue) {
      const std::optional<float> value = pixels(argv[++i]);
      if (!value) {
        return usage("--size and --width take a positive number of pixels");
      }
      (argument == "--size" ? layout.size : layout.width) = *value;
    } else if (command == "layout" && argument == "--align" && hasValue) {
      const auto found = kAlignments.find(argv[++i]);
      if (found == kAlignments.end()) {
        return usage("--align takes left, centre, right, justify or justify-all");
      }
      layout.alignment = found->second;
    } else if (argument.rfind("--", 0) == 0 || text) {
      return usage(text ? "more than one text given" : "unknown option or missing value");
    } else {
      text = argument;
    }
  }
  if (!text) {
    return usage("no text given");
  }
  // Escapes are decoded once here, before either command runs, so both bidi and layout see the
  // same code points.
  const std::optional<std::u32string> codePoints = unescaped(*text);
  if (!codePoints) {
    return usage("malformed escape (\\uXXXX or \\U00XXXXXX, a scalar value, or \\\\)");
  }
  try {
    // The same data folder serves the bidi classes and the layout engine; a failure in either is
    // reported with status 1.
    return command == "bidi" ? bidi(*codePoints, direction)
                             : printLayout(*codePoints, layout, dataFolder());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vtpl-text: %s\n", error.what());
    return 1;
  }
}
