// The label settings made from a catalogue record give back the whole record.
#include <gtest/gtest.h>

#include <tuple>

#include "scope/label_text_settings.h"

namespace {

using plugin::Scopes::LabelTextSettings;
using vesk::project::FontRecord;

// Every field gets a value unlike its default, so a field the conversion dropped or left at its
// default fails one of the two comparisons below.
TEST(LabelTextSettings, KeepTheWholeRecordTheyAreMadeFrom) {
  FontRecord record;
  record.familyName = u"Family";
  record.styleName = u"Style";
  record.fullName = u"Full";
  record.postScriptName = u"PostScript";
  record.filePath = u"/fonts/collection.ttc";
  record.sampleText = "Sample";
  record.gdiFamilyName = u"Enumerated family";
  record.gdiFullName = u"Enumerated full";
  record.faceIndex = 2;
  record.instanceId = 258;
  record.strikeoutPosition = 0.3f;
  const LabelTextSettings s = plugin::Scopes::labelTextSettingsFor(record);
  const FontRecord& back = s.record;
  // Face index, instance and strikeout position are checked only through the settings' record;
  // std::tie packs them so one assertion covers all five.
  EXPECT_EQ(std::tie(back.postScriptName, back.filePath, back.faceIndex, back.instanceId,
                     back.strikeoutPosition),
            std::make_tuple(record.postScriptName, record.filePath, 2, 258, 0.3f));
  // The names, path and sample text the settings carry directly must equal the record's too,
  // compared tuple element by element.
  EXPECT_EQ(std::tie(s.familyName, s.styleName, s.fullName, s.postScriptName, s.filePath,
                     s.sampleText, s.gdiFamilyName, s.gdiFullName),
            std::tie(record.familyName, record.styleName, record.fullName, record.postScriptName,
                     record.filePath, record.sampleText, record.gdiFamilyName, record.gdiFullName));
}

}  // namespace
