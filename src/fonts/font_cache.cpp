/*
 * Catalogues the installed fonts once, on first use, and answers name lookups from that catalogue.
 * Loading reads the installed-font lists of the machine and then the user hive into
 * registryFonts_, which maps names to a file, face and instance. It then enumerates families and
 * their faces, fills each face the registry knows from its file, indexes the records under their
 * names and picks a default. The registry and the open file readers live only during loading.
 * Queries call ensureLoaded, then hold the recursive mutex, and findFont memoises its last answer.
 */
#include "fonts/font_cache.h"

#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <stdexcept>
#include <tuple>

#include "platform/utf16_text.h"

namespace vesk::project {
namespace {

constexpr char16_t kVerticalFaceMark = u'@';
constexpr size_t kLongestFaceName = 31;  // what the enumeration of one family takes
// Marks an empty memo in lastIndex_ and a miss in lookUp.
constexpr int32_t kNoIndex = -1;

// Keeps only faces of the device or TrueType type, and drops those whose name begins with
// kVerticalFaceMark. An empty face name passes.
bool isEnumerable(const platform::EnumeratedFace& face) {
  const bool scalableOrDevice =
      face.fontType == platform::kDeviceFontType || face.fontType == platform::kTrueTypeFontType;
  return scalableOrDevice && (face.faceName.empty() || face.faceName[0] != kVerticalFaceMark);
}

bool isRegularStyle(const std::u16string& style) {
  return style.empty() || style == u"Regular";
}

// How far a face is from the upright, normal-width face of weight 400: a face without a file
// farthest, then a named instance, then a slanted face, then by weight, then by width.
using Irregularity = std::tuple<bool, bool, bool, int, int>;
// Tuples compare element by element, so the smaller tuple is the more regular face, and an earlier
// element outweighs all later ones. An upright weight-700 face (false, false, false, 300, 0) beats
// a slanted weight-400 face (false, false, true, 0, 0), because slant is compared before weight.
// Without a reader the style is a default StyleClass, but the leading true already ranks such a
// face after every face with a file.
Irregularity irregularityOf(const FontRecord& record, const FontFileReader* reader) {
  const FontFileReader::StyleClass style =
      reader != nullptr ? reader->styleClass(record.faceIndex) : FontFileReader::StyleClass{};
  return {reader == nullptr, record.instanceId != 0, style.slanted, std::abs(style.weight - 400),
          std::abs(style.width - 5)};
}

// The record an enumeration reports before anything is read from the file.
FontRecord enumeratedRecord(const platform::EnumeratedFace& face) {
  // The gdi names set here are never replaced later; only the other names may be overwritten from
  // the file.
  FontRecord record;
  record.familyName = record.gdiFamilyName = face.faceName;
  record.styleName = face.style;
  record.fullName = record.postScriptName = record.gdiFullName = face.fullName;
  return record;
}

// Each name read from the file replaces the enumerated one only when it is not empty, so a file
// missing a name keeps what the enumeration reported.
void fillFromFile(FontRecord& record, const FontFileReader& reader) {
  const int32_t face = record.faceIndex;
  record.sampleText = reader.sampleText(face);
  if (const std::u16string family = reader.familyNameUtf16(face); !family.empty()) {
    record.familyName = family;
  }
  record.embeddable = reader.isEmbeddable(face);
  record.subscriptSize = reader.subscriptSize(face);
  record.subscriptOffset = reader.subscriptOffset(face);
  record.superscriptSize = reader.superscriptSize(face);
  record.superscriptOffset = reader.superscriptOffset(face);
  record.strikeoutSize = reader.strikeoutSize(face);
  record.strikeoutPosition = reader.strikeoutPosition(face);
  record.underlinePosition = reader.underlinePosition(face);
  record.underlineThickness = reader.underlineThickness(face);

  // For a named instance, the instance's subfamily name becomes the style, and the full name is
  // the face's full name plus a space and that style. The PostScript name falls back to that full
  // name. The early return keeps the face's own names out. When no instance has that id, the
  // face's names apply as for instance 0.
  if (record.instanceId > 0) {
    for (const NamedInstance& instance : reader.namedInstances(face)) {
      if (instance.subfamilyNameID != record.instanceId) {
        continue;
      }
      record.styleName = utf8ToUtf16(instance.subfamilyName);
      record.fullName = reader.fullNameUtf16(face) + u" " + record.styleName;
      record.postScriptName =
          instance.postScriptName.empty() ? record.fullName : utf8ToUtf16(instance.postScriptName);
      return;
    }
  }
  if (std::u16string style = reader.styleNameUtf16(face); !style.empty()) {
    record.styleName = std::move(style);
  }
  if (std::u16string full = reader.fullNameUtf16(face); !full.empty()) {
    record.fullName = std::move(full);
  }
  if (std::u16string postScript = reader.postScriptNameUtf16(face); !postScript.empty()) {
    record.postScriptName = std::move(postScript);
  }
}

// The search resumes at the erase point, so every occurrence is removed, including one that the
// erase brings together.
void removeAll(std::u16string& text, const std::u16string& part) {
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
}

}  // namespace

// Two forms are kept as absolute: an uppercase drive letter followed by ":\" and at least one more
// unit, or a path starting with '/'. Anything else is joined to the fonts folder, so "name.ttf"
// becomes fontsFolder_ followed by "name.ttf". A lowercase drive letter counts as relative.
std::u16string resolveFontFile(const std::u16string& fontsFolder, const std::u16string& file) {
  const bool drivePath =
      file.size() >= 4 && file[0] >= u'A' && file[0] <= u'Z' && file[1] == u':' && file[2] == u'\\';
  const bool posixPath = !file.empty() && file[0] == u'/';
  return drivePath || posixPath ? file : fontsFolder + file;
}

// Each unit is lowered with towlower before the suffixes are removed, so only their lowercase
// forms need searching: "Some Font (TrueType)" becomes "some font".
std::u16string displayNameKey(const std::u16string& displayName) {
  std::u16string key = displayName;
  for (char16_t& unit : key) {
    // Surrogate halves are not characters of their own; they stay as they are.
    if (unit < 0xD800 || unit > 0xDFFF) {
      unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
    }
  }
  removeAll(key, u" (truetype)");
  removeAll(key, u" (opentype)");
  return key;
}

// A function-local mutex serialises creation. If the constructor throws, cache stays null and the
// next call tries again. Every caller shares the one object.
std::shared_ptr<FontCache> FontCache::instance() {
  static std::mutex creation;
  static std::shared_ptr<FontCache> cache;
  const std::lock_guard<std::mutex> guard(creation);
  if (cache == nullptr) {
    cache = std::make_shared<FontCache>(platform::systemServices());
  }
  return cache;
}

FontCache::FontCache(std::shared_ptr<const platform::SystemServices> services)
    : services_(std::move(services)) {
  const std::optional<std::u16string> folder =
      services_ != nullptr ? services_->fontsFolder() : std::nullopt;
  if (!folder || folder->empty()) {
    throw std::runtime_error("Cannot get system fonts path");
  }
  fontsFolder_ = *folder;
  // A separator is appended when missing, so resolveFontFile can join folder and file by plain
  // concatenation: "/fonts" becomes "/fonts/".
  if (fontsFolder_.back() != u'/' && fontsFolder_.back() != u'\\') {
    fontsFolder_ += u'/';
  }
}

void FontCache::ensureLoaded() {
  if (loaded_) {
    return;
  }
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  // Checked again under the lock, so two threads that both saw loaded_ false do not both load.
  if (loaded_) {
    return;
  }
  // Set first: a load that fails part-way is not repeated.
  loaded_ = true;
  load();
}

// The order matters. The registry must be filled before enumeration, because addEnumeratedFace
// looks faces up in it. The readers must stay until index has run, because irregularityOf reads
// style classes through them. Only then are both dropped, which closes the files.
void FontCache::load() {
  records_.clear();
  byPostScriptName_.clear();
  byFullName_.clear();
  byGdiFullName_.clear();
  byFamily_.clear();
  familyNames_.clear();
  registryFonts_.clear();
  defaultIndex_ = 0;
  lastIndex_ = kNoIndex;

  // A per-user font replaces a machine font of the same name.
  readInstalledFonts(platform::FontHive::kMachine);
  readInstalledFonts(platform::FontHive::kUser);
  std::map<std::u16string, FontRecord> loaded;  // by PostScript name; the first one stays
  enumerateFaces(loaded);
  index(loaded);
  chooseDefault();
  registryFonts_.clear();
  readers_.clear();
}

// Opens each path at most once per load; the reader stays in readers_ until load clears it, and so
// does the returned reference.
const FontFileReader& FontCache::readerFor(const std::u16string& path) {
  std::unique_ptr<FontFileReader>& reader = readers_[path];
  if (reader == nullptr) {
    reader = std::make_unique<FontFileReader>(path, services_->userLanguageId());
  }
  return *reader;
}

void FontCache::readInstalledFonts(platform::FontHive hive) {
  const std::optional<std::vector<platform::InstalledFont>> fonts = services_->installedFonts(hive);
  // A hive the platform cannot list is skipped without error.
  if (!fonts) {
    return;
  }
  for (const platform::InstalledFont& font : *fonts) {
    const std::u16string path = resolveFontFile(fontsFolder_, font.file);
    const FontFileReader& reader = readerFor(path);
    bool named = false;
    for (int32_t face = 0; face < reader.faceCount(); ++face) {
      const std::vector<NamedInstance>& instances = reader.namedInstances(face);
      for (const NamedInstance& instance : instances) {
        if (!instance.postScriptName.empty()) {
          // An instance with its own PostScript name can also be found under that name.
          registryFonts_[utf8ToUtf16(instance.postScriptName)] = {instance.subfamilyNameID, face,
                                                                  path};
        }
      }
      // The face and each of its instances under a name, the instance's style appended.
      const auto addNames = [&](const std::u16string& name) {
        // A later entry with the same key overwrites an earlier one, both within a hive and when
        // the user hive follows the machine hive.
        registryFonts_[name] = {0, face, path};
        for (const NamedInstance& instance : instances) {
          registryFonts_[name + u" " + utf8ToUtf16(instance.subfamilyName)] = {
              instance.subfamilyNameID, face, path};
        }
      };
      const std::u16string postScriptName = reader.postScriptNameUtf16(face);
      if (!postScriptName.empty()) {
        named = true;
        addNames(postScriptName);
      }
      const std::u16string fullName = reader.fullNameUtf16(face);
      // The full name is added only when it differs from the PostScript name, so the same keys are
      // not written twice.
      if (!fullName.empty() && fullName != postScriptName) {
        addNames(fullName);
      }
    }
    // A file without names is still known under its display name.
    if (!named) {
      // Registered as face 0, instance 0, under displayNameKey of the listed name. This also
      // covers files whose faces have full names but no PostScript name.
      registryFonts_[displayNameKey(font.name)] = {0, 0, path};
    }
  }
}

void FontCache::enumerateFaces(std::map<std::u16string, FontRecord>& loaded) {
  // One face per family first, then every face of each of those families.
  std::map<std::u16string, FontRecord> families;
  for (const platform::EnumeratedFace& face : services_->enumerateFamilies()) {
    // Without file reading, this pass yields one record per PostScript name, the first one
    // enumerated, and supplies family names for the next pass.
    addEnumeratedFace(face, false, families);
  }
  for (const auto& [postScriptName, family] : families) {
    if (family.familyName.empty()) {
      continue;
    }
    for (const platform::EnumeratedFace& face :
         services_->enumerateFaces(family.familyName.substr(0, kLongestFaceName))) {
      addEnumeratedFace(face, true, loaded);
    }
  }
}

// A face found in the registry by its full name gets the file path, face index and instance id,
// then names and metrics from the file. Any other face keeps only its enumerated names and an
// empty filePath. emplace leaves an earlier record with the same PostScript name in place.
void FontCache::addEnumeratedFace(const platform::EnumeratedFace& face, bool readFile,
                                  std::map<std::u16string, FontRecord>& into) {
  if (!isEnumerable(face)) {
    return;
  }
  FontRecord record = enumeratedRecord(face);
  const auto entry = registryFonts_.find(face.fullName);
  if (readFile && entry != registryFonts_.end()) {
    record.filePath = resolveFontFile(fontsFolder_, entry->second.filePath);
    record.faceIndex = entry->second.faceIndex;
    record.instanceId = entry->second.instanceId;
    fillFromFile(record, readerFor(record.filePath));
  }
  into.emplace(record.postScriptName, std::move(record));
}

// Each record's position in records_ becomes its value in the name maps, and a later record with
// the same full name or gdi full name takes over that entry. loaded is walked in PostScript-name
// order, which decides what counts as last or first. For example, a family whose "Bold" face sorts
// before its "Regular" face is first named by Bold, then Regular overwrites it, and later styled
// faces are ignored.
void FontCache::index(std::map<std::u16string, FontRecord>& loaded) {
  records_.reserve(loaded.size());
  std::set<std::u16string> withRegularStyle;
  std::map<std::u16string, Irregularity> named;  // of the face a family names, while it has none
  for (auto& [postScriptName, record] : loaded) {
    const auto at = static_cast<int32_t>(records_.size());
    if (!record.postScriptName.empty()) {
      byPostScriptName_[record.postScriptName] = at;
    }
    if (!record.fullName.empty()) {
      byFullName_[record.fullName] = at;
    }
    if (!record.gdiFullName.empty()) {
      byGdiFullName_[record.gdiFullName] = at;
    }
    // A family names its last face styled "Regular" (or not styled). A family without one, such
    // as one whose regular face is its "Roman" or "Book", names its most regular face, the
    // first of equals.
    if (isRegularStyle(record.styleName)) {
      withRegularStyle.insert(record.familyName);
      byFamily_[record.familyName] = at;
    } else if (withRegularStyle.count(record.familyName) == 0) {
      const Irregularity irregularity =
          irregularityOf(record, record.filePath.empty() ? nullptr : &readerFor(record.filePath));
      const auto best = named.find(record.familyName);
      if (best == named.end() || irregularity < best->second) {
        named[record.familyName] = irregularity;
        byFamily_[record.familyName] = at;
      }
    }
    // The set keeps each family name once, however many faces share it.
    familyNames_.insert(record.familyName);
    records_.push_back(std::move(record));
  }
}

// The two listed families are tried in turn. Each matching record becomes the default as the scan
// passes it, and the first match with a regular style stops the scan. A family with only Bold and
// Italic faces therefore gives its last match. When neither family matches, position 0 is used; on
// an empty catalogue recordAt then returns an empty record.
void FontCache::chooseDefault() {
  for (const std::u16string family : {u"Arial", u"Courier New"}) {
    bool matched = false;
    for (size_t i = 0; i < records_.size(); ++i) {
      const FontRecord& record = records_[i];
      if (record.familyName != family && record.gdiFamilyName != family) {
        continue;
      }
      matched = true;
      defaultIndex_ = static_cast<int32_t>(i);
      if (isRegularStyle(record.styleName)) {
        break;
      }
    }
    if (matched) {
      return;
    }
  }
  defaultIndex_ = 0;
}

// Five map and name pairs are tried in order, and the first hit wins. They are the PostScript name
// among PostScript names, then among full names, then the full name among full names and among gdi
// full names, and finally the family among family names.
int32_t FontCache::lookUp(const std::u16string& postScriptName, const std::u16string& familyName,
                          const std::u16string& fullName) const {
  const std::pair<const std::map<std::u16string, int32_t>*, const std::u16string*> tries[] = {
      {&byPostScriptName_, &postScriptName},
      {&byFullName_, &postScriptName},
      {&byFullName_, &fullName},
      {&byGdiFullName_, &fullName},
      {&byFamily_, &familyName},
  };
  for (const auto& [map, name] : tries) {
    if (const auto found = map->find(*name); found != map->end()) {
      return found->second;
    }
  }
  return kNoIndex;
}

FontRecord FontCache::recordAt(int32_t index) const {
  // Nothing installed at all: an empty record.
  return index >= 0 && static_cast<size_t>(index) < records_.size() ? records_[index]
                                                                    : FontRecord{};
}

std::set<std::u16string> FontCache::familyNames() {
  ensureLoaded();
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  return familyNames_;
}

FontRecord FontCache::findFont(const std::u16string& postScriptName,
                               const std::u16string& familyName, const std::u16string& fullName) {
  ensureLoaded();
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  // An empty PostScript name is replaced by the full name, both for the memo and for the lookup.
  const std::u16string& postScript = postScriptName.empty() ? fullName : postScriptName;
  // The memo looks at the two names only, not at the family.
  if (lastIndex_ != kNoIndex && postScript == lastPostScriptName_ && fullName == lastFullName_) {
    return recordAt(lastIndex_);
  }
  lastPostScriptName_ = postScript;
  lastFullName_ = fullName;
  const int32_t found = lookUp(postScript, familyName, fullName);
  // A miss stores the default in the memo, so asking again for the same missing names returns the
  // default without searching.
  lastIndex_ = found != kNoIndex ? found : defaultIndex_;
  return recordAt(lastIndex_);
}

// Uses the same fallback for an empty PostScript name as findFont, but without the memo and
// without the default, so only a real match counts.
bool FontCache::hasFont(const std::u16string& postScriptName, const std::u16string& familyName,
                        const std::u16string& fullName) {
  ensureLoaded();
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  const std::u16string& postScript = postScriptName.empty() ? fullName : postScriptName;
  return lookUp(postScript, familyName, fullName) != kNoIndex;
}

std::vector<FontRecord> FontCache::records() {
  ensureLoaded();
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  return records_;
}

namespace {

// A record whose file the font code could open: a catalogue can hold a face whose file it
// lost, and text set in it would come out empty.
bool hasReadableFile(const FontRecord& record) {
  // The file must open for reading under its UTF-8 path; an empty path fails at once.
  return !record.filePath.empty() && std::ifstream(platform::toUtf8(record.filePath)).good();
}

}  // namespace

// The names are tried first, each as PostScript name, full name and family at once; a hit counts
// only if its file opens, and the choice is marked false. Next, each family goes to the platform's
// substitution. A substitute counts only when a record with the same file and face index and
// instance 0 has a readable file, and that choice is marked true. nullopt means nothing qualified.
std::optional<FontChoice> FontCache::firstAvailable(const std::vector<std::u16string>& names,
                                                    const std::vector<std::u16string>& families) {
  ensureLoaded();
  const std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (const std::u16string& name : names) {
    const int32_t index = lookUp(name, name, name);
    if (index != kNoIndex && hasReadableFile(records_[index])) {
      return FontChoice{records_[index], name, false};
    }
  }
  for (const std::u16string& family : families) {
    const std::optional<platform::SubstituteFace> substitute = services_->substituteFace(family);
    if (!substitute) {
      continue;
    }
    for (const FontRecord& record : records_) {
      if (record.filePath == substitute->filePath && record.faceIndex == substitute->faceIndex &&
          record.instanceId == 0 && hasReadableFile(record)) {
        return FontChoice{record, family, true};
      }
    }
  }
  return std::nullopt;
}

FontRecord fontRecordForName(const std::u16string& name) {
  // An empty name gives an empty record without touching the cache, so nothing is loaded. Any
  // other name serves as all three names, and a miss yields the default font's record.
  return name.empty() ? FontRecord{} : FontCache::instance()->findFont(name, name, name);
}

bool isFontAvailable(const char16_t* name) {
  // A null name gives false without creating or loading the cache.
  if (name == nullptr) {
    return false;
  }
  const std::u16string text(name);
  return FontCache::instance()->hasFont(text, text, text);
}

}  // namespace vesk::project
