/*
 * Picks the labels' font from the catalogue, falling back to a substitute family, and copies a
 * font record's names into label settings while keeping the whole record.
 */
#include "scope/label_text_settings.h"

namespace plugin::Scopes {

std::optional<vesk::project::FontChoice> chooseLabelFont(vesk::project::FontCache& cache) {
  return cache.firstAvailable(kLabelFontPreferences, {kLabelFontSubstitutedFamily});
}

LabelTextSettings labelTextSettingsFor(const vesk::project::FontRecord& record) {
  return {record.familyName,     record.styleName,   record.fullName,
          record.postScriptName, record.filePath,    record.sampleText,
          record.gdiFamilyName,  record.gdiFullName, record};
}

}  // namespace plugin::Scopes
