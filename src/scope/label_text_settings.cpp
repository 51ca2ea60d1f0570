#include "scope/label_text_settings.h"

namespace plugin::Scopes {

LabelTextSettings labelTextSettingsFor(const vesk::project::FontRecord& record) {
  return {record.familyName,     record.styleName,   record.fullName,
          record.postScriptName, record.filePath,    record.sampleText,
          record.gdiFamilyName,  record.gdiFullName, record};
}

}  // namespace plugin::Scopes
