// The font catalogue on a fake system (installed-font lists, enumerated faces and font files the
// tests write) and on this machine.
#include "fonts/font_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ci_or_skip.h"
#include "listed_outline_faces.h"
#include "platform/utf16_text.h"
#include "sfnt_writer.h"

namespace waveform_test {
namespace {

using platform::EnumeratedFace;
using platform::FontHive;
using platform::InstalledFont;
using vesk::project::FontCache;
using vesk::project::FontRecord;

using platform::toUtf16;
using platform::toUtf8;

// A system whose fonts the test chooses.
class FakeSystem : public platform::SystemServices {
 public:
  // Left empty, this makes the FontCache constructor throw, as the last fake-system test shows.
  // The fixture sets it to the fonts folder with a trailing '/', so relative file names are simply
  // appended to it.
  std::optional<std::u16string> folder;
  // Lists are kept per hive. A hive with no entry answers an empty list, not std::nullopt, so each
  // cache sees both hives as present.
  std::map<FontHive, std::vector<InstalledFont>> lists;
  // Faces are kept in the order the tests add them. The default-font test pops the last ones off,
  // so this order matters there.
  std::vector<EnumeratedFace> faces;
  // It is mutable because enumerateFaces is const. It records each name the cache asks for, so the
  // long-name test can check that only the first 31 units are asked.
  mutable std::vector<std::u16string> askedFaceNames;              // by the second enumeration pass
  // Only families placed here get a substitute. Any other family answers std::nullopt.
  std::map<std::u16string, platform::SubstituteFace> substitutes;  // by family

  std::optional<std::u16string> fontsFolder() const override { return folder; }
  std::optional<std::vector<InstalledFont>> installedFonts(FontHive hive) const override {
    const auto found = lists.find(hive);
    return found != lists.end() ? found->second : std::vector<InstalledFont>{};
  }
  // This returns the first face of each distinct faceName, in insertion order. For example, faces
  // Fam Bold, Fam Regular, Other Bold give Fam Bold and Other Bold.
  std::vector<EnumeratedFace> enumerateFamilies() const override {
    std::vector<EnumeratedFace> families;
    std::set<std::u16string> seen;
    for (const EnumeratedFace& face : faces) {
      if (seen.insert(face.faceName).second) {
        families.push_back(face);
      }
    }
    return families;
  }
  std::vector<EnumeratedFace> enumerateFaces(const std::u16string& faceName) const override {
    askedFaceNames.push_back(faceName);
    std::vector<EnumeratedFace> found;
    for (const EnumeratedFace& face : faces) {
      // The stored name is cut to 31 units before comparing. A family longer than that is
      // therefore found by its first 31 units, while a shorter name, whose substr is the whole
      // name, must match exactly.
      if (face.faceName.substr(0, 31) == faceName) {
        found.push_back(face);
      }
    }
    return found;
  }
  // No font data at all: fonts here are read only from the files the tests write.
  platform::FontData fontData(const std::u16string&, bool, bool) const override { return {}; }
  std::optional<platform::SubstituteFace> substituteFace(
      const std::u16string& family) const override {
    const auto found = substitutes.find(family);
    return found != substitutes.end() ? std::optional(found->second) : std::nullopt;
  }
  // These remaining services answer fixed values, the same in every test.
  uint16_t userLanguageId() const override { return 0x0409; }
  std::u16string moduleFolder() const override { return u"/"; }
  std::array<uint8_t, 16> newGuid() const override { return {}; }
  bool isWideSpace(char32_t) const override { return false; }
};

// A fake system with its fonts folder in a fresh temporary folder.
class FontCacheOnFakeSystem : public testing::Test {
 protected:
  // The folder is named after the running test, so tests never share files. Removing it first
  // clears anything left by an earlier run of the same test.
  void SetUp() override {
    root_ = std::filesystem::path(testing::TempDir()) /
            ("font_cache_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "fonts");
    system_ = std::make_shared<FakeSystem>();
    // The trailing '/' lets expected paths be built as fontsFolder() + name, as the resolved file
    // paths are.
    system_->folder = toUtf16((root_ / "fonts").string() + "/");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Writes a font with these Windows English names under the root (a path relative to it).
  std::u16string writeFont(const std::string& relativePath, const std::u16string& family,
                           const std::u16string& style, const std::u16string& fullName,
                           const std::u16string& postScriptName) {
    // This returns the written path in UTF-16, ready to be given to install as an absolute file
    // name.
    return writeBytes(relativePath, namedFont(family, style, fullName, postScriptName).build());
  }
  // Missing parent folders are created first. A failed write is reported through EXPECT_TRUE, but
  // the path is still returned.
  std::u16string writeBytes(const std::string& relativePath, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = root_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(writeFile(path.string(), bytes));
    return toUtf16(path.string());
  }
  // Entries are appended, so within one hive they keep the order in which they were installed.
  void install(FontHive hive, const std::u16string& name, const std::u16string& file) {
    system_->lists[hive].push_back({name, file});
  }
  // The type defaults to TrueType. The raster and device tests pass other types to check which
  // faces get listed.
  void enumerate(const std::u16string& family, const std::u16string& style,
                 const std::u16string& fullName, int32_t type = platform::kTrueTypeFontType) {
    system_->faces.push_back({family, style, fullName, type});
  }
  // A family of faces, each in its own file in the fonts folder, installed and enumerated; the
  // OS/2 fields of a style as given, else the defaults (weight 400, normal width, upright).
  void addFamily(const std::u16string& family, const std::vector<std::u16string>& styles,
                 const std::map<std::u16string, Os2Fields>& os2 = {}) {
    // For family "Fam" and style "Bold", this writes fonts/Fam-Bold.ttf with PostScript name
    // "Fam-Bold" and full name "Fam Bold". It installs it in the machine hive as "Fam Bold
    // (TrueType)" under the bare file name, which resolves against the fonts folder.
    for (const std::u16string& style : styles) {
      const std::u16string postScript = family + u"-" + style;
      const std::u16string full = family + u" " + style;
      const std::string file = toUtf8(postScript) + ".ttf";
      const auto fields = os2.find(style);
      writeBytes("fonts/" + file, namedFont(family, style, full, postScript)
                                      .setOs2(fields != os2.end() ? fields->second : Os2Fields{})
                                      .build());
      install(FontHive::kMachine, full + u" (TrueType)", toUtf16(file));
      enumerate(family, style, full);
    }
  }
  // This dereferences the optional, so it may only be called while the folder is set.
  std::u16string fontsFolder() const { return *system_->folder; }

  std::filesystem::path root_;
  std::shared_ptr<FakeSystem> system_;
};

// The key is lower-cased, and every " (TrueType)" or " (OpenType)" is dropped wherever it occurs,
// not only at the end.
TEST(FontCacheNames, DisplayNamesBecomeLowerCaseKeysWithoutTheFormat) {
  using vesk::project::displayNameKey;
  EXPECT_EQ(displayNameKey(u"Foo Bold (TrueType)"), u"foo bold");
  EXPECT_EQ(displayNameKey(u"Bar Sans (OpenType)"), u"bar sans");
  EXPECT_EQ(displayNameKey(u"A (TrueType) & B (TrueType)"), u"a & b");
  EXPECT_EQ(displayNameKey(u"Plain"), u"plain");
}

// A name is appended to the folder unless it starts with '/' or with an upper-case letter, a colon
// and a backslash followed by more. So "D:/x.ttf", which has a forward slash, becomes
// "/fonts/D:/x.ttf".
TEST(FontCacheNames, FileNamesResolveAgainstTheFontsFolder) {
  using vesk::project::resolveFontFile;
  const std::u16string folder = u"/fonts/";
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"arial.ttf", u"/fonts/arial.ttf"},
      {u"c:\\fonts\\x.ttf", u"/fonts/c:\\fonts\\x.ttf"},  // a lower-case drive is relative
      {u"C:\\Fonts\\x.ttf", u"C:\\Fonts\\x.ttf"},
      {u"D:/x.ttf", u"/fonts/D:/x.ttf"},
      {u"C:\\", u"/fonts/C:\\"},  // too short to be a drive path
      {u"/usr/share/fonts/x.ttf", u"/usr/share/fonts/x.ttf"},
      {u"sub/dir/y.otf", u"/fonts/sub/dir/y.otf"},
  };
  for (const auto& [file, path] : cases) {
    EXPECT_EQ(resolveFontFile(folder, file), path) << toUtf8(file);
  }
}

// The file holds ten bytes of text that no font reader accepts. Only the installed list ties it to
// a path, and the enumeration supplies every name.
TEST_F(FontCacheOnFakeSystem, FileThatCannotBeReadIsKnownByItsDisplayName) {
  writeBytes("fonts/foo.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
  install(FontHive::kMachine, u"Foo Bold (TrueType)", u"foo.ttf");
  enumerate(u"Foo", u"Bold", u"foo bold");
  FontCache cache(system_);
  // The lower-case enumerated full name is given as the PostScript name. With nothing read from
  // the file, that full name also stands as the PostScript and GDI full names.
  const FontRecord r = cache.findFont(u"foo bold", u"", u"");
  // Nothing could be read from the file: the enumeration's names stay.
  EXPECT_EQ(std::tie(r.filePath, r.familyName, r.styleName, r.postScriptName, r.gdiFullName),
            std::make_tuple(fontsFolder() + u"foo.ttf", u"Foo", u"Bold", u"foo bold", u"foo bold"));
}

// One file sits in the fonts folder under a relative name. The other sits outside it and is
// installed by its absolute path, which must stay unchanged.
TEST_F(FontCacheOnFakeSystem, NamesComeFromTheFileAndPathsResolve) {
  writeFont("fonts/rel.ttf", u"Rel Sans", u"Bold", u"Rel Sans Bold", u"RelSans-Bold");
  const std::u16string outside =
      writeFont("elsewhere/abs.ttf", u"Abs Serif", u"Regular", u"Abs Serif", u"AbsSerif");
  install(FontHive::kMachine, u"Rel Sans Bold (TrueType)", u"rel.ttf");
  install(FontHive::kMachine, u"Abs Serif (TrueType)", outside);
  // The enumeration knows the faces by other names; the files' names win.
  enumerate(u"RelSans", u"Bold", u"Rel Sans Bold");
  enumerate(u"AbsSerif", u"Normal", u"Abs Serif");
  enumerate(u"Unfiled", u"Regular", u"Unfiled Regular");
  FontCache cache(system_);

  const FontRecord rel = cache.findFont(u"RelSans-Bold", u"", u"");
  // gdiFamilyName keeps the enumeration's "RelSans", while familyName comes from the file, so both
  // sources are recorded side by side.
  EXPECT_EQ(std::tie(rel.filePath, rel.familyName, rel.gdiFamilyName, rel.styleName, rel.fullName),
            std::make_tuple(fontsFolder() + u"rel.ttf", u"Rel Sans", u"RelSans", u"Bold",
                            u"Rel Sans Bold"));
  // A positive strikeout size shows that metrics were read from the file, not only names.
  EXPECT_GT(rel.strikeoutSize, 0.0f);
  // The file's full name alone finds the face. Its style "Regular" from the file replaces the
  // enumeration's "Normal".
  const FontRecord abs = cache.findFont(u"", u"", u"Abs Serif");
  EXPECT_EQ(std::tie(abs.filePath, abs.postScriptName, abs.styleName),
            std::make_tuple(outside, u"AbsSerif", u"Regular"));
  // A face no list names keeps the enumeration's names, no file and no metrics.
  const FontRecord unfiled = cache.findFont(u"Unfiled Regular", u"", u"");
  EXPECT_EQ(unfiled.postScriptName, u"Unfiled Regular");
  EXPECT_TRUE(unfiled.filePath.empty());
  EXPECT_EQ(unfiled.strikeoutSize, 0.0f);
  EXPECT_FALSE(unfiled.embeddable);
  // Family names come from the files where a file was read, and from the enumeration for the face
  // without a file.
  EXPECT_EQ(cache.familyNames(), (std::set<std::u16string>{u"Abs Serif", u"Rel Sans", u"Unfiled"}));
}

// The name entries 257, 258 and 259 hold the strings the instances are found by. The asserts below
// show the records carry instanceId 257 for Light and 258 for Bold.
TEST_F(FontCacheOnFakeSystem, NamedInstancesOfAVariableFontAreFacesOfTheirOwn) {
  SfntFont font = namedFont(u"Var Sans", u"Regular", u"Var Sans Regular", u"VarSans-Regular");
  font.addName(3, 1033, 257, u"Light")
      .addName(3, 1033, 258, u"Bold")
      .addName(3, 1033, 259, u"VarSans-BoldInstance")
      .setFvar({1, {{257, 0}, {258, 259}}, true});
  writeBytes("fonts/var.ttf", font.build());
  install(FontHive::kMachine, u"Var Sans (TrueType)", u"var.ttf");
  enumerate(u"Var Sans", u"Regular", u"Var Sans Regular");
  // The enumerated full name of an instance is the base full name, a space and the instance's
  // style name. The Bold record's fullName follows the same rule.
  enumerate(u"Var Sans", u"Light", u"Var Sans Regular Light");
  enumerate(u"Var Sans", u"Bold", u"VarSans-BoldInstance");
  FontCache cache(system_);

  const FontRecord plain = cache.findFont(u"VarSans-Regular", u"", u"");
  EXPECT_EQ(std::tie(plain.instanceId, plain.styleName), std::make_tuple(0, u"Regular"));
  // An instance without a PostScript name of its own is known by its full name.
  const FontRecord light = cache.findFont(u"Var Sans Regular Light", u"", u"");
  EXPECT_EQ(std::tie(light.instanceId, light.styleName, light.fullName, light.postScriptName),
            std::make_tuple(257, u"Light", u"Var Sans Regular Light", u"Var Sans Regular Light"));
  const FontRecord bold = cache.findFont(u"VarSans-BoldInstance", u"", u"");
  EXPECT_EQ(std::tie(bold.instanceId, bold.styleName, bold.fullName, bold.filePath),
            std::make_tuple(258, u"Bold", u"Var Sans Regular Bold", fontsFolder() + u"var.ttf"));
  // The base face and its two named instances give three records from a single file.
  EXPECT_EQ(cache.records().size(), 3u);
  // The family names its plain regular face.
  EXPECT_EQ(cache.findFont(u"x", u"Var Sans", u"y").postScriptName, u"VarSans-Regular");
}

// Both hives list the same display name and the same names inside the files. The user hive's file
// is the one the record points to.
TEST_F(FontCacheOnFakeSystem, UserFontReplacesAMachineFontOfTheSameName) {
  writeFont("fonts/shared.ttf", u"Shared", u"Regular", u"Shared Regular", u"Shared-Regular");
  const std::u16string mine = writeFont("home/fonts/shared.ttf", u"Shared", u"Regular",
                                        u"Shared Regular", u"Shared-Regular");
  install(FontHive::kMachine, u"Shared Regular (TrueType)", u"shared.ttf");
  install(FontHive::kUser, u"Shared Regular (TrueType)", mine);
  enumerate(u"Shared", u"Regular", u"Shared Regular");
  FontCache cache(system_);
  EXPECT_EQ(cache.findFont(u"Shared-Regular", u"", u"").filePath, mine);
}

// Three families exercise the regular-face choice. Fam has a face named Regular, Other has none
// and takes its first face, and Serif takes the face whose OS/2 fields are the defaults.
TEST_F(FontCacheOnFakeSystem, LookupsTryPostScriptThenFullNamesThenFamily) {
  addFamily(u"Fam", {u"Bold", u"Regular", u"Italic"});
  addFamily(u"Other", {u"Bold", u"Black"});  // no "Regular" face, equally regular: the first
  // No "Regular" face: the upright face of weight 400 and normal width, wherever it comes.
  Os2Fields bold, condensed, italic;
  bold.weightClass = 700;
  condensed.widthClass = 3;
  // fsSelection 1 sets the italic bit. So Roman is the only Serif face that is upright, of weight
  // 400 and of normal width.
  italic.fsSelection = 1;
  addFamily(u"Serif", {u"Bold", u"Condensed", u"Italic", u"Roman"},
            {{u"Bold", bold}, {u"Condensed", condensed}, {u"Italic", italic}});
  FontCache cache(system_);
  // hasFont succeeds on the family alone, but fails when no name matches. findFont would fall back
  // to a default in that case instead.
  EXPECT_TRUE(cache.hasFont(u"", u"Other", u"nothing"));
  EXPECT_FALSE(cache.hasFont(u"nothing", u"No Such Family", u"nothing"));
  struct Case {
    std::u16string postScript, family, full, expected;
  };
  const Case cases[] = {
      {u"Fam-Bold", u"Fam", u"Fam Regular", u"Fam-Bold"},  // PostScript name first
      {u"Fam Bold", u"", u"", u"Fam-Bold"},                // a full name given as PostScript
      {u"", u"", u"Fam Bold", u"Fam-Bold"},                // the full name alone
      {u"x", u"", u"Fam Bold", u"Fam-Bold"},
      {u"x", u"Fam", u"y", u"Fam-Regular"},  // only the family matches
      {u"", u"Other", u"nothing else", u"Other-Black"},
      {u"", u"Serif", u"nothing at all", u"Serif-Roman"},
  };
  // Each case gives all three names. The expected face shows which name decided: a later name is
  // used only when the earlier ones match nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(cache.findFont(c.postScript, c.family, c.full).postScriptName, c.expected)
        << toUtf8(c.postScript) << " / " << toUtf8(c.family) << " / " << toUtf8(c.full);
  }
}

// The memo is keyed on the PostScript and full names only. A miss followed by a family match is
// remembered under those two names, whatever family a later call passes.
TEST_F(FontCacheOnFakeSystem, TheMemoLooksAtTheNamesNotTheFamily) {
  addFamily(u"Fam", {u"Regular"});
  addFamily(u"Other", {u"Bold"});
  FontCache cache(system_);
  EXPECT_EQ(cache.findFont(u"none", u"Fam", u"none").postScriptName, u"Fam-Regular");
  // The same two names with another family: the remembered record.
  EXPECT_EQ(cache.findFont(u"none", u"Other", u"none").postScriptName, u"Fam-Regular");
  EXPECT_EQ(cache.findFont(u"none", u"Other", u"none2").postScriptName, u"Other-Bold");
  // hasFont does not use the memo.
  EXPECT_TRUE(cache.hasFont(u"none", u"Other", u"none2"));
}

// The faces are popped from the end of the list, so Arial must be added last and Courier New
// before it. A new cache is built each round, so each round reads the shortened list.
TEST_F(FontCacheOnFakeSystem, DefaultIsRegularArialThenCourierNewThenTheFirst) {
  addFamily(u"Aardvark", {u"Regular"});
  addFamily(u"Courier New", {u"Regular"});
  addFamily(u"Arial", {u"Bold", u"Regular", u"Black"});
  // Each round drops the family the round before chose.
  for (const std::u16string family : {u"Arial", u"Courier New", u"Aardvark"}) {
    FontCache cache(system_);
    // Arial is chosen by its Regular face even though its Bold face is listed first.
    EXPECT_EQ(cache.findFont(u"zzz", u"zzz", u"zzz").postScriptName, family + u"-Regular");
    // findFont hands out the default, yet hasFont still reports that no font matched.
    EXPECT_FALSE(cache.hasFont(u"zzz", u"zzz", u"zzz"));
    while (!system_->faces.empty() && system_->faces.back().faceName == family) {
      system_->faces.pop_back();
    }
  }
}

// The first preferred name with a readable file, else the system's substitute for a family,
// only when the catalogue holds that face with a readable file.
TEST_F(FontCacheOnFakeSystem, FirstAvailableTakesAPreferenceElseTheSystemsSubstitute) {
  // addFamily writes each family's file, so every preferred face starts with a readable file.
  addFamily(u"First", {u"Regular"});
  addFamily(u"Second", {u"Regular"});
  addFamily(u"Metric", {u"Regular"});
  // This is the path a substitute must name to match the catalogued Metric face.
  const std::u16string metricFile = fontsFolder() + u"Metric-Regular.ttf";
  const struct {
    const char* what;
    std::vector<std::u16string> names;
    std::u16string lostFile;  // deleted once catalogued
    std::optional<platform::SubstituteFace> substitute;
    std::u16string chosen;  // PostScript name; empty: none
    bool substituted;
  } cases[] = {
      {"first preference", {u"First-Regular", u"Second"}, u"", {}, u"First-Regular", false},
      {"its file lost",
       {u"First-Regular", u"Second"},
       u"First-Regular",
       {},
       u"Second-Regular",
       false},
      {"substitute",
       {u"Absent"},
       u"",
       platform::SubstituteFace{metricFile, 0},
       u"Metric-Regular",
       true},
      {"substitute's other face",
       {u"Absent"},
       u"",
       platform::SubstituteFace{metricFile, 1},
       u"",
       false},
      {"substitute outside",
       {u"Absent"},
       u"",
       platform::SubstituteFace{u"/elsewhere.ttf", 0},
       u"",
       false},
      {"substitute's file lost",
       {u"Absent"},
       u"Metric-Regular",
       platform::SubstituteFace{metricFile, 0},
       u"",
       false},
  };
  // Each case rebuilds the files and substitutes a previous case may have deleted or set, so cases
  // do not depend on their order.
  for (const auto& c : cases) {
    // The files a case before deleted come back.
    writeFont("fonts/First-Regular.ttf", u"First", u"Regular", u"First Regular", u"First-Regular");
    writeFont("fonts/Metric-Regular.ttf", u"Metric", u"Regular", u"Metric Regular",
              u"Metric-Regular");
    system_->substitutes.clear();
    if (c.substitute) {
      // The substitute is registered only for "Arial", the second fallback family. "Nothing" has
      // none, so a miss there must move on to the next family.
      system_->substitutes[u"Arial"] = *c.substitute;
    }
    FontCache cache(system_);
    cache.records();  // catalogued before the file goes
    if (!c.lostFile.empty()) {
      // lostFile holds a PostScript name. Its file is that name with ".ttf" in the fonts folder,
      // the name addFamily and writeFont gave it.
      std::filesystem::remove(toUtf8(fontsFolder() + c.lostFile + u".ttf"));
    }
    // In the second case, "Second" is a family name and still yields its regular face once
    // First-Regular's file is gone. A substitute counts only when both its path and its face index
    // match a catalogued face with a readable file.
    const auto choice = cache.firstAvailable(c.names, {u"Nothing", u"Arial"});
    EXPECT_EQ(choice ? choice->record.postScriptName : u"", c.chosen) << c.what;
    EXPECT_EQ(choice && choice->substituted, c.substituted) << c.what;
  }
}

// Raster faces and faces whose name begins with '@' are dropped, while device-type faces are kept.
// That leaves two records: Shown and Printer.
TEST_F(FontCacheOnFakeSystem, RasterAndVerticalFacesAreNeverListed) {
  addFamily(u"Shown", {u"Regular"});
  enumerate(u"Bitmap", u"Regular", u"Bitmap Regular", platform::kRasterFontType);
  enumerate(u"@Shown", u"Regular", u"@Shown Regular");
  enumerate(u"Printer", u"Regular", u"Printer Regular", platform::kDeviceFontType);
  FontCache cache(system_);
  EXPECT_EQ(cache.familyNames(), (std::set<std::u16string>{u"Printer", u"Shown"}));
  EXPECT_FALSE(cache.hasFont(u"Bitmap Regular", u"Bitmap", u""));
  EXPECT_FALSE(cache.hasFont(u"@Shown Regular", u"@Shown", u""));
  EXPECT_EQ(cache.records().size(), 2u);
}

// The family is longer than 31 units. It must be listed under its full name, while the enumeration
// is asked once, by its cut name.
TEST_F(FontCacheOnFakeSystem, LongFamilyNamesAreEnumeratedByTheirFirst31Units) {
  const std::u16string family = u"A Family Name Longer Than Thirty-One Units";
  addFamily(family, {u"Regular"});
  FontCache cache(system_);
  EXPECT_EQ(cache.familyNames(), std::set<std::u16string>{family});
  EXPECT_EQ(cache.findFont(u"", family, u"x").styleName, u"Regular");
  EXPECT_EQ(system_->askedFaceNames, std::vector<std::u16string>{family.substr(0, 31)});
}

// With nothing installed, findFont has no default to give and returns an empty path.
TEST_F(FontCacheOnFakeSystem, NothingInstalledGivesEmptyRecordsAndNoFontsFolderAnError) {
  FontCache cache(system_);
  EXPECT_TRUE(cache.familyNames().empty());
  EXPECT_FALSE(cache.hasFont(u"Arial", u"Arial", u"Arial"));
  EXPECT_EQ(cache.findFont(u"Arial", u"Arial", u"Arial").filePath, u"");
  // Without a fonts folder, construction itself throws, with this exact message.
  system_->folder.reset();
  try {
    FontCache failing(system_);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Cannot get system fonts path");
  }
}

// This machine's catalogue through fontconfig: every DejaVu face by each of its names.
TEST(FontCacheOnThisMachine, EveryDejaVuFaceIsFoundByEachOfItsNames) {
  // This test reads the real system catalogue. It needs the DejaVu folder present and checks every
  // face of every file in it.
  const std::filesystem::path folder = "/usr/share/fonts/truetype/dejavu";
  REQUIRE_FILE(folder);
  FontCache cache(platform::systemServices());
  const std::set<std::u16string> families = cache.familyNames();
  int faces = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const vesk::project::FontFileReader reader(toUtf16(entry.path().string()), 0x0409);
    // Collections are counted face by face. At least six faces must be checked for the test to
    // pass.
    for (int32_t face = 0; face < reader.faceCount(); ++face, ++faces) {
      const std::u16string postScript = reader.postScriptNameUtf16(face);
      const std::u16string full = reader.fullNameUtf16(face);
      const std::u16string family = reader.familyNameUtf16(face);
      const std::string what = entry.path().string();
      EXPECT_EQ(cache.findFont(postScript, u"", u"").filePath, toUtf16(entry.path().string()))
          << what;
      EXPECT_EQ(cache.findFont(u"", u"", full).postScriptName, postScript) << what;
      // "x" and "y" match nothing, so only the family name can decide which record is returned.
      EXPECT_EQ(cache.findFont(u"x", family, u"y").familyName, family) << what;
      EXPECT_TRUE(cache.hasFont(postScript, u"", u"")) << what;
      EXPECT_EQ(families.count(family), 1u) << what;
    }
  }
  EXPECT_GE(faces, 6);
}

// The files of the TrueType and OpenType faces fontconfig lists.
std::set<std::string> listedOutlineFiles() {
  std::set<std::string> files;
  for (const auto& [file, index] : listedOutlineFaces()) {
    files.insert(file);
  }
  return files;
}

// Every record has a file and every listed file a record, in the user's language too: the
// installed-font lists and the enumeration must name each face alike. Debian's URW fonts come as
// Type 1 and OpenType files of the same names; the WenQuanYi faces have Chinese names. A file
// whose every face repeats the PostScript name of another file's face cannot have a record of
// its own, as records are told apart by that name.
TEST(FontCacheOnThisMachine, EveryRecordHasAFileAndEveryListedFileARecordInEachLocale) {
  REQUIRE_FILE("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
  REQUIRE_FILE("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
  // LC_ALL is saved so it can be restored once every locale has been tried.
  const char* const saved = std::getenv("LC_ALL");
  const std::set<std::string> listed = listedOutlineFiles();
  for (const char* locale : {"C", "zh_CN.UTF-8", "zh_TW.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    // New system services and a new cache are made for each locale, so each locale's names are
    // read afresh.
    FontCache cache(platform::createSystemServices());
    std::set<std::string> files;
    std::set<std::u16string> postScriptNames;
    for (const FontRecord& record : cache.records()) {
      EXPECT_TRUE(std::ifstream(toUtf8(record.filePath)).good())
          << locale << ": " << toUtf8(record.postScriptName) << " has no readable file";
      files.insert(toUtf8(record.filePath));
      postScriptNames.insert(record.postScriptName);
    }
    for (const std::string& file : listed) {
      const vesk::project::FontFileReader reader(toUtf16(file), 0x0409);
      // A file with no faces never counts as repeated, so it must have a record of its own.
      bool repeated = reader.faceCount() > 0;
      for (int32_t face = 0; face < reader.faceCount(); ++face) {
        repeated = repeated && postScriptNames.count(reader.postScriptNameUtf16(face)) > 0;
      }
      EXPECT_TRUE(files.count(file) > 0 || repeated) << locale << ": " << file;
    }
    // Even an unknown name gets a default face with a file on this machine, in every locale.
    EXPECT_FALSE(cache.findFont(u"No Such Font", u"", u"").filePath.empty()) << locale;
  }
  // This restores the saved value, or removes LC_ALL if it was unset before.
  saved != nullptr ? setenv("LC_ALL", saved, 1) : unsetenv("LC_ALL");
}

}  // namespace
}  // namespace waveform_test
