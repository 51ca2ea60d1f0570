// The text style of the scope's labels: the names and file of the font the labels are set in,
// and the whole catalogue record they came from.
#ifndef WAVEFORM_SCOPE_LABEL_TEXT_SETTINGS_H
#define WAVEFORM_SCOPE_LABEL_TEXT_SETTINGS_H

#include <map>
#include <memory>
#include <string>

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

// The settings of labels set in the record's font.
LabelTextSettings labelTextSettingsFor(const vesk::project::FontRecord& record);

// The last rendered form of one label, kept per label text.
class RenderedLabel;
using LabelCache = std::map<std::u16string, std::shared_ptr<RenderedLabel>>;

}  // namespace plugin::Scopes

#endif  // WAVEFORM_SCOPE_LABEL_TEXT_SETTINGS_H
