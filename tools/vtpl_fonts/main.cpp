// vtpl-fonts: the catalogue of installed fonts as the plug-in sees it, for a user whose labels do
// not come out in the font they expect. Unlike vtpl-host this tool runs the effect's own font
// code, so that what it prints is exactly what the effect finds.
//   vtpl-fonts [--family NAME] [--find NAME] [--label-font]
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "fonts/font_cache.h"
#include "platform/utf16_text.h"
#include "scope/label_text_settings.h"

namespace {

using vesk::project::FontCache;
using vesk::project::FontRecord;

// The catalogue keeps its names as UTF-16; printf needs UTF-8.
std::string utf8(const std::u16string& text) {
  return platform::toUtf8(text);
}

std::u16string utf16(const std::string& text) {
  return vesk::project::utf8ToUtf16(text);
}

void printRecord(const FontRecord& record) {
  // One face per row, in the column order of printHeading. The temporary strings from utf8 live
  // until printf returns, so their c_str pointers stay valid. A record without a file prints "(no
  // file)".
  std::printf("%s | %s | %s | %s | %s | %d | %d | %.4g\n", utf8(record.postScriptName).c_str(),
              utf8(record.fullName).c_str(), utf8(record.familyName).c_str(),
              utf8(record.styleName).c_str(),
              record.filePath.empty() ? "(no file)" : utf8(record.filePath).c_str(),
              record.faceIndex, record.instanceId, record.strikeoutPosition);
}

void printHeading() {
  std::printf(
      "PostScript name | full name | family | style | file | face | instance | strikeout "
      "position (em)\n");
}

// Quotes each preferred label font in order and joins them with commas; names A and B give "A",
// "B" with their quotes.
std::string labelPreferences() {
  std::string list;
  for (const std::u16string& name : plugin::Scopes::kLabelFontPreferences) {
    list += (list.empty() ? "\"" : ", \"") + utf8(name) + "\"";
  }
  return list;
}

// The face the scope's labels are set in, and why that one.
int printLabelFont(FontCache& cache) {
  // An empty choice means neither a preferred font nor a substitute with a readable file was
  // found. Otherwise the substituted flag tells which of the two messages applies.
  const std::optional<vesk::project::FontChoice> choice = plugin::Scopes::chooseLabelFont(cache);
  if (!choice) {
    std::printf(
        "No label font: none of %s is installed, and the system substitutes no installed "
        "face with a readable file for them; the scope is drawn without labels.\n",
        labelPreferences().c_str());
    // Status 1 lets a script tell that the scope will be drawn without labels.
    return 1;
  }
  if (choice->substituted) {
    std::printf(
        "The labels use the system's substitute for \"%s\", because none of %s is "
        "installed:\n",
        utf8(choice->preferredName).c_str(), labelPreferences().c_str());
  } else {
    std::printf("The labels use \"%s\", the first installed of %s:\n",
                utf8(choice->preferredName).c_str(), labelPreferences().c_str());
  }
  printHeading();
  printRecord(choice->record);
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: vtpl-fonts [--family NAME] [--find NAME] [--label-font]\n"
               "  lists the installed fonts as the Waveform effect's catalogue holds them;\n"
               "  --family NAME  only the faces of that family\n"
               "  --find NAME    the face the effect uses for a font name, and whether the name\n"
               "                 itself is installed (otherwise the default font is used; exit\n"
               "                 status 1)\n"
               "  --label-font   the face the scope's labels are set in, and why (exit status 1\n"
               "                 when there is none)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string family;
  std::string find;
  bool labelFont = false;
  // Options may come in any order. A repeated --family or --find keeps the last value.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--label-font") {
      labelFont = true;
    } else if ((argument == "--family" || argument == "--find") && i + 1 < argc) {
      (argument == "--family" ? family : find) = argv[++i];
    } else {
      return usage();
    }
  }
  try {
    const std::shared_ptr<FontCache> cache = FontCache::instance();
    // The modes are exclusive: --label-font wins over --find, which wins over the listing, and
    // --family only filters the listing.
    if (labelFont) {
      return printLabelFont(*cache);
    }
    if (!find.empty()) {
      const bool installed = vesk::project::isFontAvailable(utf16(find).c_str());
      std::printf("\"%s\" is %s; the effect uses:\n", find.c_str(),
                  installed ? "installed" : "not installed, so the default font stands in");
      printHeading();
      // A record is printed even for a name that is not installed, namely the face that stands in
      // for it.
      printRecord(vesk::project::fontRecordForName(utf16(find)));
      return installed ? 0 : 1;
    }
    const std::vector<FontRecord> records = cache->records();
    // The face and family counts are for the whole catalogue, even when --family limits the rows
    // printed below.
    std::printf("Fonts folder: %s\n%zu faces in %zu families\n", utf8(cache->fontsFolder()).c_str(),
                records.size(), cache->familyNames().size());
    printHeading();
    for (const FontRecord& record : records) {
      // The match is an exact comparison of UTF-16 strings, so the family name must be given with
      // its exact case.
      if (family.empty() || record.familyName == utf16(family)) {
        printRecord(record);
      }
    }
  } catch (const std::exception& error) {
    // Failures inside the catalogue end in status 1, not 2, so they can be told apart from bad
    // arguments.
    std::fprintf(stderr, "vtpl-fonts: %s\n", error.what());
    return 1;
  }
  return 0;
}
