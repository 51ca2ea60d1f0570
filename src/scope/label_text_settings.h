// The text style of the scope's labels: the names and file of the font the labels are set in,
// and the whole catalogue record they came from.
#ifndef WAVEFORM_SCOPE_LABEL_TEXT_SETTINGS_H
#define WAVEFORM_SCOPE_LABEL_TEXT_SETTINGS_H

#include <optional>
#include <string>
#include <vector>

#include "fonts/font_cache.h"

namespace plugin::Scopes {

struct LabelTextSettings {
  std::u16string familyName;
  std::u16string styleName;
  std::u16string fullName;
  std::u16string postScriptName;
  std::u16string filePath;
  std::string sampleText;
  std::u16string gdiFamilyName;
  std::u16string gdiFullName;
  // The names alone cannot rebuild the font: the face in a collection, the named instance and the
  // metrics (strikeout and underline places) come only with the record, so the label code selects
  // the font from this.
  vesk::project::FontRecord record;
};

// The fonts the labels are set in by preference: the first the catalogue holds is used.
inline const std::vector<std::u16string> kLabelFontPreferences = {
    u"Inter_QVL-Regular", u"TrebuchetMS", u"ArialMT", u"Arial"};

// The family the system is asked to substitute when none of the preferences is installed: the
// last and most common of them. The others are PostScript names of single faces, for which a
// font configuration has no rules and would answer its general default.
inline constexpr char16_t kLabelFontSubstitutedFamily[] = u"Arial";

// The labels' font: the first of the preferences the catalogue holds with a readable file. A
// stock Linux machine has none of them, and a scope without numbers is no use, so then the face
// the system substitutes for "Arial" (a metric-compatible sans serif where one is installed) is
// used, again only with a readable file. None when neither exists: the labels are left out.
std::optional<vesk::project::FontChoice> chooseLabelFont(vesk::project::FontCache& cache);

// The settings of labels set in the record's font.
LabelTextSettings labelTextSettingsFor(const vesk::project::FontRecord& record);

}  // namespace plugin::Scopes

#endif  // WAVEFORM_SCOPE_LABEL_TEXT_SETTINGS_H
