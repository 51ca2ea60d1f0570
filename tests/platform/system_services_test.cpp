/*
 * Checks the Linux system services against the environment and files they read: locale names and
 * variables mapped to language ids, user font folders and hives, installed-font names, font data
 * and face enumeration from real font files, GUIDs, wide-space classification and UTF-8/UTF-16
 * conversion. Tests that change environment variables hold a ScopedEnvironment, which records the
 * variables when built and restores them when destroyed. The ConfiguredFonts fixture points
 * fontconfig at a private configuration, cache and HOME in a temporary folder before each test
 * creates its services, so enumeration sees only the fonts the test copies in. Tests that need
 * system fonts pass each file through REQUIRE_FILE first.
 */
#include "platform/system_services.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "ci_or_skip.h"
#include "freetype_face.h"
#include "platform/utf16_text.h"
#include "test_files.h"

namespace waveform_test {
namespace {

namespace fs = std::filesystem;
using platform::EnumeratedFace, platform::FontHive, platform::InstalledFont, platform::toUtf16,
    platform::toUtf8;

// System font files the expectations are written against; every test that opens one checks it with
// REQUIRE_FILE before use.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kDejaVuSans = kDejaVu + "DejaVuSans.ttf";
const std::string kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
const std::string kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
const std::string kInterRoman = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
const std::string kWenQuanYi = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, which
// then differs from any font's data.
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An installed-font list as (name, file) pairs; a list that cannot be read fails.
using Entries = std::vector<std::pair<std::u16string, std::u16string>>;
// The value_or keeps a missing list from throwing bad_optional_access, so the test carries on with
// an empty list after the failed expectation.
Entries entries(const std::optional<std::vector<InstalledFont>>& list) {
  Entries pairs;
  EXPECT_TRUE(list.has_value());
  for (const InstalledFont& font : list.value_or(std::vector<InstalledFont>{})) {
    pairs.emplace_back(font.name, font.file);
  }
  return pairs;
}

// Sets and unsets environment variables for one test and puts every one back afterwards.
class ScopedEnvironment {
 public:
  // Copies each value into a string at once, because the pointer getenv returns can be invalidated
  // by later setenv calls; an unset variable is recorded as nullopt, not as empty.
  explicit ScopedEnvironment(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      const char* value = std::getenv(name.c_str());
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // Puts every recorded variable back, unsetting those that were unset, so values a test set do
  // not reach later tests.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      set(name, value);
    }
  }

  // Nullopt unsets the variable, while an empty string sets it to empty; the tests rely on the two
  // being different cases.
  static void set(const std::string& name, const std::optional<std::string>& value) {
    value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Creates the parent folders first, so nested targets such as sub/Machine.ttf work, and overwrites
// any earlier copy.
void copyInto(const std::string& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Codesets and unknown modifiers are ignored; a missing or unknown territory gives the
// language's first row; aliases, BCP 47 script subtags, case and '-' for '_' are understood.
TEST(LanguageIdForLocale, ParsesLocaleNames) {
  // Each locale name with the id expected for it; 0x0409 is the fallback expected for unknown,
  // empty, C and POSIX names.
  const std::pair<std::string, uint16_t> cases[] = {
      {"de_DE", 0x0407},      {"de_AT.UTF-8@euro", 0x0C07},
      {"de", 0x0407},         {"de_XX", 0x0407},
      {"es", 0x0C0A},         {"es_419", 0x580A},
      {"zh_HK.Big5", 0x0C04}, {"iw_IL", 0x040D},
      {"no_NO", 0x0414},      {"ca_ES@valencia", 0x0803},
      {"sr_RS", 0x281A},      {"sr_RS@latin", 0x241A},
      {"sr-Latn-RS", 0x241A}, {"uz_UZ@cyrillic", 0x0843},
      {"DE_at", 0x0C07},      {"de-AT", 0x0C07},
      {"xx_YY", 0x0409},      {"", 0x0409},
      {"C", 0x0409},          {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},
  };
  for (const auto& [locale, expected] : cases) {
    EXPECT_EQ(platform::languageIdForLocale(locale), expected) << "\"" << locale << "\"";
  }
}

// The services are created once and the variables change between cases, so the results show that
// userLanguageId reads the environment on each call; an empty LC_ALL or LC_MESSAGES counts as
// unset.
TEST(UserLanguageId, TakesLcAllThenLcMessagesThenLangOnEveryCall) {
  ScopedEnvironment environment({"LC_ALL", "LC_MESSAGES", "LANG"});
  const std::optional<std::string> unset;
  const std::tuple<std::optional<std::string>, std::optional<std::string>,
                   std::optional<std::string>, uint16_t>
      cases[] = {
          {unset, unset, unset, 0x0409},           {unset, unset, "de_AT.UTF-8", 0x0C07},
          {unset, "fr_CA", "de_AT.UTF-8", 0x0C0C}, {"ja_JP.UTF-8", "fr_CA", "de_AT.UTF-8", 0x0411},
          {"", "fr_CA", "de_AT.UTF-8", 0x0C0C},    {"", "", "", 0x0409},
      };
  const auto services = platform::systemServices();
  for (const auto& [lcAll, lcMessages, lang, expected] : cases) {
    ScopedEnvironment::set("LC_ALL", lcAll);
    ScopedEnvironment::set("LC_MESSAGES", lcMessages);
    ScopedEnvironment::set("LANG", lang);
    EXPECT_EQ(services->userLanguageId(), expected)
        << lcAll.value_or("-") << " " << lcMessages.value_or("-") << " " << lang.value_or("-");
  }
}

// A relative or empty XDG_DATA_HOME falls back to HOME/.local/share/fonts, a trailing slash on
// HOME is not doubled, no HOME leaves only the XDG folder, and an empty HOME with no XDG gives
// none.
TEST(UserFontFolders, FollowXdgDataHomeAndHome) {
  ScopedEnvironment environment({"HOME", "XDG_DATA_HOME"});
  const std::optional<std::string> unset;
  const std::tuple<std::optional<std::string>, std::optional<std::string>, std::vector<std::string>>
      cases[] = {
          {"/home/ada", unset, {"/home/ada/.local/share/fonts/", "/home/ada/.fonts/"}},
          {"/home/ada/", "", {"/home/ada/.local/share/fonts/", "/home/ada/.fonts/"}},
          {"/home/ada", "/data/ada", {"/data/ada/fonts/", "/home/ada/.fonts/"}},
          {"/home/ada", "relative/data", {"/home/ada/.local/share/fonts/", "/home/ada/.fonts/"}},
          {unset, "/data/ada/", {"/data/ada/fonts/"}},
          {"", unset, {}},
      };
  for (const auto& [home, dataHome, expected] : cases) {
    ScopedEnvironment::set("HOME", home);
    ScopedEnvironment::set("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(platform::userFontFolders(), expected)
        << home.value_or("-") << " " << dataHome.value_or("-");
  }
}

// A file is a user font only if its normalised path lies under a folder: "//" and "./" collapse,
// ".." can lead out of the folder, and ".fontsextra" does not count as inside ".fonts/".
TEST(FontHiveOfFile, IsUserOnlyInsideAUserFontFolder) {
  const std::vector<std::string> userFolders = {"/home/ada/.local/share/fonts/",
                                                "/home/ada/.fonts/"};
  const std::pair<std::string, FontHive> cases[] = {
      {"/home/ada/.local/share/fonts/a.ttf", FontHive::kUser},
      {"/home/ada/.local/share/fonts/sub/dir/a.otf", FontHive::kUser},
      {"/home/ada//.fonts/./a.ttf", FontHive::kUser},
      {"/home/ada/.fontsextra/a.ttf", FontHive::kMachine},
      {"/home/ada/.fonts/../a.ttf", FontHive::kMachine},
      {"/usr/share/fonts/truetype/a.ttf", FontHive::kMachine},
  };
  for (const auto& [file, expected] : cases) {
    EXPECT_EQ(platform::fontHiveOfFile(file, userFolders), expected) << file;
  }
  // With no user folders at all, every file is a machine font.
  EXPECT_EQ(platform::fontHiveOfFile("/home/ada/.fonts/a.ttf", {}), FontHive::kMachine);
}

// Only outline faces in TrueType or CFF format get a name; CFF is labelled OpenType, and an empty
// style is left out with its space.
TEST(InstalledFontName, NamesTrueTypeAndOpenTypeOutlinesOnly) {
  const std::tuple<std::u16string, std::string, bool, std::optional<std::u16string>> cases[] = {
      {u"Book", "TrueType", true, u"DejaVu Sans Book (TrueType)"},
      {u"Book", "CFF", true, u"DejaVu Sans Book (OpenType)"},
      {u"", "TrueType", true, u"DejaVu Sans (TrueType)"},
      {u"Book", "TrueType", false, std::nullopt},
      {u"Book", "BDF", false, std::nullopt},
      {u"Book", "Type 1", true, std::nullopt},
      {u"Book", "", true, std::nullopt},
  };
  for (const auto& [style, format, outline, expected] : cases) {
    EXPECT_EQ(platform::installedFontName(u"DejaVu Sans", style, format, outline), expected)
        << format << " " << outline;
  }
}

// For each family and style, the returned bytes must be the whole matching file, and the face
// index must open, in FreeType, a face of that family.
TEST(SystemFonts, FontDataIsTheWholeFileAndFaceOfTheBestMatch) {
  struct Case {
    std::u16string family;
    bool bold, italic;
    std::string file;
    int32_t faceIndex;
  };
  const Case cases[] = {
      {u"DejaVu Sans", false, false, kDejaVu + "DejaVuSans.ttf", 0},
      {u"DejaVu Sans", true, false, kDejaVu + "DejaVuSans-Bold.ttf", 0},
      {u"DejaVu Sans", false, true, kDejaVu + "DejaVuSans-Oblique.ttf", 0},
      {u"DejaVu Sans", true, true, kDejaVu + "DejaVuSans-BoldOblique.ttf", 0},
      {u"WenQuanYi Micro Hei Mono", false, false, kWenQuanYi, 1},  // the second face of two
      {u"Inter", true, false, kInterRoman, 0},  // a named instance: its face, not the instance
  };
  const auto services = platform::systemServices();
  for (const Case& c : cases) {
    REQUIRE_FILE(c.file);
    const platform::FontData data = services->fontData(c.family, c.bold, c.italic);
    EXPECT_TRUE(data.bytes == fileBytes(c.file)) << "not the bytes of " << c.file;
    // Asserted, so a wrong index stops the case before FreeType opens the file at it.
    ASSERT_EQ(data.faceIndex, c.faceIndex) << c.file;
    FreeTypeFace face(c.file, data.faceIndex);
    ASSERT_NE(face.get(), nullptr) << c.file;
    EXPECT_EQ(face->family_name, toUtf8(c.family));
  }
}

// A one-glyph bitmap font in BDF.
const char* const kBitmapFont = R"(STARTFONT 2.1
FONT -test-Pixel Test-Medium-R-Normal--8-80-75-75-C-80-ISO10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 8 1 0 0
STARTPROPERTIES 3
FAMILY_NAME "Pixel Test"
FONT_ASCENT 1
FONT_DESCENT 0
ENDPROPERTIES
CHARS 1
STARTCHAR A
ENCODING 65
SWIDTH 1000 0
DWIDTH 8 0
BBX 8 1 0 0
BITMAP
7E
ENDCHAR
ENDFONT
)";

// A configuration of the test's own with a private cache in a temporary HOME. (The system one's
// XDG folder brings in every folder of XDG_DATA_DIRS, so the user's folders are named by path.)
class ConfiguredFonts : public testing::Test {
 protected:
  // Writes a configuration that lists the machine folder, the two user folders under "~" and a
  // private cache, then points fontconfig at it; HOME moves into the temporary root, so "~"
  // resolves there, and FONTCONFIG_PATH and FONTCONFIG_SYSROOT are unset so neither can redirect
  // the lookup.
  void SetUp() override {
    fs::create_directories(machine_);
    std::ofstream(root_ / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        << "<fontconfig><dir>" << machine_.string() << "</dir><dir>~/.local/share/fonts</dir>"
        << "<dir>~/.fonts</dir><cachedir>" << (root_ / "cache").string()
        << "</cachedir></fontconfig>\n";
    ScopedEnvironment::set("FONTCONFIG_FILE", (root_ / "fonts.conf").string());
    ScopedEnvironment::set("FONTCONFIG_PATH", std::nullopt);
    ScopedEnvironment::set("FONTCONFIG_SYSROOT", std::nullopt);
    ScopedEnvironment::set("HOME", (root_ / "home").string());
    ScopedEnvironment::set("XDG_DATA_HOME", std::nullopt);
    ScopedEnvironment::set("XDG_CACHE_HOME", (root_ / "xdg-cache").string());
  }
  // Removes the fonts, configuration and cache together; environment_ is destroyed after this, so
  // the variables come back last.
  void TearDown() override { fs::remove_all(root_); }

  // Declared before the folders so it records the variables before SetUp changes them.
  ScopedEnvironment environment_{{"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                                  "HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}};
  const fs::path root_ = freshFolder("platform_configured_fonts");
  const fs::path machine_ = root_ / "machine";
};

// The services are created only after every file is in place, so their lists include the copies.
TEST_F(ConfiguredFonts, ListsOutlineFontsByHiveAndEnumeratesEveryFace) {
  for (const std::string& file :
       {kDejaVuSans, kDejaVu + "DejaVuSans-Bold.ttf", kDejaVu + "DejaVuSansCondensed-Bold.ttf",
        kDejaVu + "DejaVuSerif.ttf", kCantarell, kInter, kWenQuanYi}) {
    REQUIRE_FILE(file);
  }
  copyInto(kDejaVuSans, machine_ / "sub" / "Machine.ttf");
  copyInto(kDejaVu + "DejaVuSansCondensed-Bold.ttf", machine_ / "Condensed.ttf");
  copyInto(kCantarell, machine_ / "Cantarell.otf");
  copyInto(kInter, machine_ / "Inter.ttf");
  copyInto(kWenQuanYi, machine_ / "wqy.ttc");
  // A bitmap face, which must be missing from the installed lists but listed as a raster face by
  // enumeration.
  std::ofstream(machine_ / "pixel.bdf") << kBitmapFont;
  const fs::path dataFile = root_ / "home/.local/share/fonts/Data.ttf";
  const fs::path legacyFile = root_ / "home/.fonts/Legacy.ttf";
  copyInto(kDejaVu + "DejaVuSans-Bold.ttf", dataFile);
  copyInto(kDejaVu + "DejaVuSerif.ttf", legacyFile);

  const auto services = platform::createSystemServices();
  // The folder is reported with a trailing slash.
  EXPECT_EQ(services->fontsFolder(), toUtf16(machine_.string() + "/"));
  // Machine files are named relative to the folder, user files by their absolute paths, in path
  // order; a collection or a variable font once, by its first face; the bitmap font not at all.
  EXPECT_EQ(entries(services->installedFonts(FontHive::kMachine)),
            (Entries{{u"Cantarell Regular (OpenType)", u"Cantarell.otf"},
                     {u"DejaVu Sans Condensed Bold (TrueType)", u"Condensed.ttf"},
                     {u"Inter Regular (TrueType)", u"Inter.ttf"},
                     {u"DejaVu Sans Book (TrueType)", u"sub/Machine.ttf"},
                     {u"WenQuanYi Micro Hei Regular (TrueType)", u"wqy.ttc"}}));
  // User entries come in path order: home/.fonts/Legacy.ttf sorts before home/.local/… because "f"
  // sorts before "l".
  EXPECT_EQ(entries(services->installedFonts(FontHive::kUser)),
            (Entries{{u"DejaVu Serif Book (TrueType)", toUtf16(legacyFile.string())},
                     {u"DejaVu Sans Bold (TrueType)", toUtf16(dataFile.string())}}));

  // One face stands for each family, the most regular one.
  std::vector<std::string> families;
  // Joins each family's face name, style and full name, tagging raster faces, so the list compares
  // as plain strings.
  for (const EnumeratedFace& face : services->enumerateFamilies()) {
    families.push_back(toUtf8(face.faceName + u" / " + face.style + u" / " + face.fullName) +
                       (face.fontType == platform::kRasterFontType ? " (raster)" : ""));
  }
  EXPECT_EQ(families, (std::vector<std::string>{
                          "Cantarell / Regular / Cantarell Regular",
                          "DejaVu Sans / Book / DejaVu Sans",
                          "DejaVu Serif / Book / DejaVu Serif",
                          "Inter / Regular / Inter",
                          "Pixel Test / Regular / Pixel Test Regular (raster)",
                          "WenQuanYi Micro Hei / Regular / WenQuanYi Micro Hei",
                          "WenQuanYi Micro Hei Mono / Regular / WenQuanYi Micro Hei Mono",
                      }));
  // Each style once; the legacy family with the legacy style; named instances with their style
  // in their full name; a bitmap face as a raster face.
  const std::tuple<std::u16string, std::u16string, std::u16string, int32_t> faces[] = {
      {u"DejaVu Sans", u"Bold", u"DejaVu Sans Bold", platform::kTrueTypeFontType},
      {u"DejaVu Sans", u"Condensed Bold", u"DejaVu Sans Condensed Bold",
       platform::kTrueTypeFontType},
      {u"DejaVu Sans Condensed", u"Bold", u"DejaVu Sans Condensed Bold",
       platform::kTrueTypeFontType},
      {u"Inter", u"Bold", u"Inter Bold", platform::kTrueTypeFontType},
      {u"Inter", u"Semi Bold Italic", u"Inter Semi Bold Italic", platform::kTrueTypeFontType},
      {u"Pixel Test", u"Regular", u"Pixel Test Regular", platform::kRasterFontType},
  };
  // For each expected face, every face returned must carry the family asked for, no style and full
  // name may repeat, and exactly one must match; each bool adds 0 or 1 to matches.
  for (const auto& [family, style, fullName, fontType] : faces) {
    std::set<std::pair<std::u16string, std::u16string>> seen;
    int matches = 0;
    for (const EnumeratedFace& face : services->enumerateFaces(family)) {
      EXPECT_EQ(face.faceName, family);
      EXPECT_TRUE(seen.emplace(face.style, face.fullName).second) << toUtf8(face.fullName);
      matches += face.style == style && face.fullName == fullName && face.fontType == fontType;
    }
    EXPECT_EQ(matches, 1) << toUtf8(family) << " / " << toUtf8(style);
  }
  // Unknown families have no faces and no data; fontconfig would substitute a generic family
  // for one, but the services must not.
  EXPECT_TRUE(services->enumerateFaces(u"No Such Family").empty());
  EXPECT_TRUE(services->fontData(u"No Such Family", true, true).bytes.empty());
  // A generic alias such as sans-serif must give no data either.
  EXPECT_TRUE(services->fontData(u"sans-serif", false, false).bytes.empty());
}

// With nothing copied in, both hives must still return a list, since entries fails on nullopt, and
// the list must be empty.
TEST_F(ConfiguredFonts, EmptyHivesAreEmptyLists) {
  const auto services = platform::createSystemServices();
  EXPECT_EQ(entries(services->installedFonts(FontHive::kMachine)), Entries{});
  EXPECT_EQ(entries(services->installedFonts(FontHive::kUser)), Entries{});
  EXPECT_TRUE(services->enumerateFamilies().empty());
}

// Expected as the folder of the running executable, with a trailing slash.
TEST(SystemServices, KnowsItsModuleFolder) {
  EXPECT_EQ(toUtf8(platform::systemServices()->moduleFolder()),
            fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

TEST(NewGuid, GivesDistinctVersion4GuidsWrittenInFiveGroups) {
  // Bytes are written as lowercase hex in groups of 8-4-4-4-12.
  EXPECT_EQ(platform::guidText({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x46, 0x77, 0x88, 0x99, 0xAA,
                                0xBB, 0xCC, 0xDD, 0xEE, 0xFF}),
            "00112233-4455-4677-8899-aabbccddeeff");
  const auto services = platform::systemServices();
  std::set<std::array<uint8_t, 16>> guids;
  for (int i = 0; i < 1000; ++i) {
    const std::array<uint8_t, 16> guid = services->newGuid();
    // The high nibble of byte 6 holds the version, which must be 4.
    EXPECT_EQ(guid[6] >> 4, 4) << platform::guidText(guid);
    // The top two bits of byte 8 hold the variant, which must be binary 10.
    EXPECT_EQ(guid[8] >> 6, 2) << platform::guidText(guid);
    guids.insert(guid);
  }
  // A set of all 1000 means no GUID repeated.
  EXPECT_EQ(guids.size(), 1000u);
}

TEST(IsWideSpace, MatchesGlibcInAUtf8Locale) {
  // Copied, because the string setlocale returns can be overwritten by its next call.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  const auto services = platform::systemServices();
  int mismatches = 0;
  // Runs through every code point up to U+10FFFF; char32_t holds 0x110000, so the loop ends.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const bool glibc = std::iswspace(static_cast<wint_t>(c)) != 0;
    // Every mismatch is counted, but only the first 20 are reported.
    if (services->isWideSpace(c) != glibc && ++mismatches <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<uint32_t>(c) << ": glibc " << glibc;
    }
  }
  // Restores the locale before the final check, so a failure does not leave it changed.
  std::setlocale(LC_CTYPE, previous.c_str());
  EXPECT_EQ(mismatches, 0);
}

// Each malformed sequence becomes one U+FFFD: a byte that starts none, or the longest
// well-formed beginning of a sequence cut short.
TEST(Utf16Text, ConvertsUtf8AndReplacesMalformedSequences) {
  // "\xC0\x80" gives two replacements, since C0 starts no sequence and 80 is a lone continuation;
  // "\xF0\x9F\x98" followed by "\xC3\xA9" gives one replacement for the cut-short prefix, then é.
  const std::pair<std::string, std::u16string> cases[] = {
      {"Abc", u"Abc"},
      {"\xC3\xA9\xE6\x96\x87", u"\u00E9\u6587"},
      {"\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", u"\U0001F600\U0010FFFF"},
      {"a\x80z\xFF", u"a\uFFFDz\uFFFD"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xE6\x96", u"\uFFFD"},                            // cut short at the end
      {"\xE6\x96z", u"\uFFFDz"},
      {"\xF0\x9F\x98\xC3\xA9", u"\uFFFD\u00E9"},
  };
  for (const auto& [utf8, utf16] : cases) {
    EXPECT_EQ(toUtf16(utf8), utf16) << testing::PrintToString(utf8);
  }
  EXPECT_EQ(toUtf8(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
  // A lone surrogate is written as the encoded U+FFFD, while toUtf8Strict rejects the whole
  // string.
  EXPECT_EQ(toUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
  EXPECT_EQ(platform::toUtf8Strict(u"a\xD800"), std::nullopt);
}

}  // namespace
}  // namespace waveform_test
